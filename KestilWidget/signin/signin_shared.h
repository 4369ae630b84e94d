#pragma once
// What the sign-in page models share: the JSON readers and the log category.

#include "KestilLib/kestil_json.h"
#include "KestilLib/kestil_log.h"

#include <QString>
