#pragma once
// What the System pages show of a record's field.

#include "KestilLib/kestil_json.h"

#include <QString>

namespace kestil {

// The field `key` of a record as text: a string as it is, a number as written; else empty.
inline QString recordText(const Json& record, const char* key)
{
    const Json& value = json::field(record, key);
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::fromStdString(value.dump());
    return {};
}

} // namespace kestil
