/*
 * Defines the logging categories that the header declares; the quoted names are what Qt's logging
 * filter rules match.
 */
#include "KestilLib/kestil_log.h"

namespace kestil {

Q_LOGGING_CATEGORY(lcLink, "kestil.link")
Q_LOGGING_CATEGORY(lcCore, "kestil.core")
Q_LOGGING_CATEGORY(lcWords, "kestil.words")
Q_LOGGING_CATEGORY(lcSettings, "kestil.settings")
Q_LOGGING_CATEGORY(lcProvider, "kestil.provider")
Q_LOGGING_CATEGORY(lcDates, "kestil.dates")
Q_LOGGING_CATEGORY(lcUi, "kestil.ui")
Q_LOGGING_CATEGORY(lcApp, "kestil.app")

} // namespace kestil
