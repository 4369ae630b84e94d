#pragma once
// What the sign-in page models share: reading a text of a record, and the log category.

#include "KestilLib/kestil_json.h"
#include "KestilLib/kestil_log.h"

#include <QString>

namespace kestil {

// The string under `key` of a record; empty when it is not a string.
inline QString textOf(const Json& record, const char* key)
{
    if (!record.is_object() || !record.contains(key) || !record[key].is_string())
        return {};
    return QString::fromStdString(record[key].get<std::string>());
}

} // namespace kestil
