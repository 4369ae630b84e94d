#pragma once
// Records, frames and settings keep member order and int vs real as received.
#include <QString>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// Reading records without a throw: what is missing or of another type reads as nothing.
namespace kestil::json {

// A JSON text as a QString; empty for anything else.
inline QString text(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// A member of a record; null when the record is no object or lacks it.
inline const Json& field(const Json& record, const char* key)
{
    static const Json none;
    if (!record.is_object())
        return none;
    const auto it = record.find(key);
    return it == record.end() ? none : *it;
}

// The text of a record's member; empty when it is missing or no text.
inline QString text(const Json& record, const char* key)
{
    return text(field(record, key));
}

} // namespace kestil::json
