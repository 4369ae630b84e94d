#pragma once
// What the System pages show of a record's field.

#include "KestilLib/kestil_json.h"

#include <QString>

namespace kestil {

// The field `key` of a record as text: a string as it is, a number as written; else empty.
inline QString recordText(const Json& record, const char* key)
{
    if (!record.is_object())
        return {};
    const Json value = record.value(key, Json());
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::fromStdString(value.dump());
    return {};
}

} // namespace kestil
