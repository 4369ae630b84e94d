#pragma once
// What the sign-in page models share: their log category and reading a text of a record.

#include "kestil_json.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcSignin)

namespace kestil {

// The string under `key` of a record; empty when it is not a string.
inline QString textOf(const Json& record, const char* key)
{
    if (!record.is_object() || !record.contains(key) || !record[key].is_string())
        return {};
    return QString::fromStdString(record[key].get<std::string>());
}

} // namespace kestil
