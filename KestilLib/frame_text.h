#pragma once
// The one-line text form of frames used in console prints: lists in square brackets with
// ", " between elements, texts without quotes, null as null, maps as {key: value}.
#include "kestil_json.h"

#include <QString>

namespace kestil {

QString frameText(const Json& value);
// The same, with the value of every "passwd" member left out, for requests that may carry one.
QString redactedFrameText(const Json& value);

} // namespace kestil
