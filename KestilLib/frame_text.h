#pragma once
// The one-line text form of frames used in console prints: lists in square brackets with
// ", " between elements, texts without quotes, null as null, maps as {key: value}. Control
// characters in texts print escaped (\n, \u001b ...), so a frame cannot forge or hide lines, and
// a print stops after kMaxFrameTextLength characters with "...".
#include "KestilLib/kestil_json.h"

#include <QString>

namespace kestil {

inline constexpr qsizetype kMaxFrameTextLength = 2000;

QString frameText(const Json& value);
// The same, with the value of every secret-bearing member (isSecretKey) shown as "***", at any
// depth: for requests, which may carry passwords, cookies or keys.
QString redactedFrameText(const Json& value);
// Members whose values are never printed: passwords, the IR service's cookies, keys and codes.
bool isSecretKey(const std::string& key);

} // namespace kestil
