#pragma once
// Records, frames and settings keep member order and int vs real as received.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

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

// As above, for a record the controller holds; empty when it holds none.
inline QString text(const std::shared_ptr<Json>& record, const char* key)
{
    return record ? text(*record, key) : QString();
}

// The text of a record's member as it stays in the record (std::string: controller records, no
// trip through QString); nothing (not "") when the member is missing or no text, for records
// that are refused when they lack a member.
inline std::optional<std::string> heldText(const Json& record, const char* key)
{
    const Json& value = field(record, key);
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

// As `heldText`, "" when the member is missing or no text.
inline std::string stdText(const Json& record, const char* key)
{
    return heldText(record, key).value_or(std::string());
}

// As `text`, with numbers written out (3, 21.5): operation values arrive as either.
inline QString textOrNumber(const Json& value)
{
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(value.get<double>());
    return text(value);
}

// Any value as JSON writes it, a text without quotes: null reads "null", which the scene pages
// compare as the owner of a scene that names none.
inline QString written(const Json& value)
{
    return value.is_string() ? text(value) : QString::fromStdString(value.dump());
}

// As `written`, but null reads as empty: what a history line or an editor field shows.
inline QString shown(const Json& value)
{
    return value.is_null() ? QString() : written(value);
}

// A record's member as `shown`; empty when it is missing.
inline QString shown(const Json& record, const char* key)
{
    return shown(field(record, key));
}

// True only for the boolean true: a flag of another type is no flag.
inline bool isTrue(const Json& value)
{
    return value.is_boolean() && value.get<bool>();
}

// A record's flag; false when it is missing or no boolean.
inline bool flag(const Json& record, const char* key)
{
    return isTrue(field(record, key));
}

// A number, whole or real; nothing for anything else.
inline std::optional<double> number(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    return value.get<double>();
}

inline std::optional<double> number(const Json& record, const char* key)
{
    return number(field(record, key));
}

// A whole number; nothing for a real, a text, a whole number past what a qint64 holds or anything
// else.
inline std::optional<qint64> integer(const Json& value)
{
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() &&
         value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())))
        return std::nullopt;
    return value.get<qint64>();
}

inline std::optional<qint64> integer(const Json& record, const char* key)
{
    return integer(field(record, key));
}

// A member that must be a map or a list to be read; an empty one when it is missing or of
// another type, so callers can walk it without a check.
inline const Json& object(const Json& record, const char* key)
{
    static const Json none = Json::object();
    const Json& value = field(record, key);
    return value.is_object() ? value : none;
}

inline const Json& array(const Json& record, const char* key)
{
    static const Json none = Json::array();
    const Json& value = field(record, key);
    return value.is_array() ? value : none;
}

// Whether a record holds a member outside `known`, one that its editor cannot show.
inline bool holdsOtherMembers(const Json& record, std::initializer_list<std::string_view> known)
{
    if (!record.is_object())
        return false;
    for (const auto& [key, value] : record.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            return true;
    return false;
}

// Every JSON text from outside (links, discovery, files, the secure store, the IR service) is
// read by `parse`: nesting is capped, so every recursive walk over a parsed value (printing,
// copying, converting for QML) stays far from the end of the stack.
inline constexpr int maxDepth = 64;

enum class Refusal
{
    none,
    notJson,
    tooDeep,
};

// Why a text was refused, for prints: "not JSON", "nested deeper than 64 levels".
QString refusalText(Refusal why);

// The value of a JSON text nested at most `depthLimit` levels (an array or object is one
// level), or a discarded value with the reason in `why`. Stops reading at the first level too
// deep, so a deep text costs no more than its first levels.
Json parse(std::string_view text, Refusal* why = nullptr, int depthLimit = maxDepth);
inline Json parse(const QByteArray& text, Refusal* why = nullptr, int depthLimit = maxDepth)
{
    return parse(std::string_view(text.constData(), size_t(text.size())), why, depthLimit);
}

// The entries of a store (a top-level object) that were read whole, as an object: a member
// nested too deep is left out and counted in `dropped`; a text cut short or with junk in it
// keeps the members before the damage, leaves out the one it cut and says why in `why`. A text
// that is no object gives an empty object, `why` telling a text that is no JSON.
Json parseWholeMembers(std::string_view text, Refusal* why, int* dropped);

} // namespace kestil::json
