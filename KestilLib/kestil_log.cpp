#include "kestil_log.h"

Q_LOGGING_CATEGORY(lcLink, "kestil.link")
