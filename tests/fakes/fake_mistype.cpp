/*
 * Replaces members of a JSON value with values of another kind, to try how a reader copes with
 * wrong types. The choice depends only on the seed, the settings, the member's path and its
 * present kind, so the same input changes alike in every run and in any order of calls.
 * mistypedFrame() finds the part of a reply that carries data and leaves command words, record ids
 * and refusals alone; the recursive walk below then decides member by member.
 */
#include "tests/fakes/fake_mistype.h"

#include <array>

namespace kestil::fake {

namespace {

// The order must match the enumerators' values, because replacement() uses a kind's value as its
// index here.
constexpr std::array<JsonKind, 6> kKinds{JsonKind::Null, JsonKind::Number, JsonKind::Text,
                                         JsonKind::List, JsonKind::Map,    JsonKind::Bool};

// FNV-1a over the seed and the path, then mixed, so neighbouring paths decide apart.
quint32 hashOf(quint32 seed, const std::string& path)
{
    quint32 h = 2166136261u;
    for (int i = 0; i < 4; ++i)
        h = (h ^ ((seed >> (8 * i)) & 0xFFu)) * 16777619u;
    for (char c : path)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // The mixing matters because replacement() cuts the hash up: the low 16 bits decide whether a
    // member changes, the high 16 the kind, and the top byte the sample value.
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// The variant picks a sample by remainder: 5 gives -1 as a number, "42" as text and the filled
// list or map, while an even one gives the empty list or map.
Json valueOf(JsonKind kind, quint32 variant)
{
    switch (kind) {
    case JsonKind::Null:
        return nullptr;
    case JsonKind::Number: {
        static const std::array<Json, 4> numbers{Json(42), Json(-1), Json(0), Json(2.5)};
        return numbers[variant % numbers.size()];
    }
    case JsonKind::Text: {
        static const std::array<const char*, 3> texts{"x", "", "42"};
        return texts[variant % texts.size()];
    }
    case JsonKind::List:
        return variant % 2 ? Json::array({42, "x"}) : Json::array();
    case JsonKind::Map:
        return variant % 2 ? Json{{"x", 42}} : Json::object();
    case JsonKind::Bool:
        return variant % 2 == 1;
    }
    return nullptr;
}

// The replacement of the member at `path`, or none when it stays.
std::optional<Json> replacement(const Json& member, const Mistype& mistype, const std::string& path)
{
    const quint32 h = hashOf(mistype.seed, path);
    // A rate of 0.25 makes the limit 16384 of 65536, so about a quarter of the paths change; 0
    // changes none and 1 all that may change.
    if ((h & 0xFFFFu) >= static_cast<quint32>(mistype.rate * 65536.0))
        return std::nullopt;
    const JsonKind own = jsonKindOf(member);
    // Without a fixed kind the step from the member's own index is 1 to 5 modulo 6, so it never
    // lands on itself: own index 2 with remainder 4 gives (2 + 1 + 4) % 6 = 1.
    JsonKind kind;
    if (mistype.only) {
        // A member already of the wanted kind stays, so the actual share of changes can be below
        // the rate.
        if (*mistype.only == own)
            return std::nullopt;
        kind = *mistype.only;
    } else {
        // One of the five other kinds.
        kind = kKinds[(static_cast<size_t>(own) + 1 + (h >> 16) % 5) % kKinds.size()];
    }
    return valueOf(kind, h >> 24);
}

void mistypeMembers(Json& value, const Mistype& mistype, const std::string& path)
{
    // A replaced member is not entered, as its old content is gone; a kept list or map is searched
    // further. Keys and list lengths stay as they were.
    auto visit = [&](Json& member, const std::string& at) {
        if (auto other = replacement(member, mistype, at))
            member = std::move(*other);
        else if (member.is_structured())
            mistypeMembers(member, mistype, at);
    };
    if (value.is_object())
        for (auto& [key, member] : value.items())
            visit(member, path + "/" + key);
    else if (value.is_array())
        for (size_t i = 0; i < value.size(); ++i)
            visit(value[i], path + "/" + std::to_string(i));
}

// A map of id -> record: each record's members.
Json mistypedRecords(Json records, const Mistype& mistype, const std::string& path)
{
    // Ids and the records themselves keep their kind; only what is inside a record changes, under
    // paths such as "point/7/name".
    if (records.is_object())
        for (auto& [id, record] : records.items())
            if (record.is_object())
                mistypeMembers(record, mistype, path + "/" + id);
    return records;
}

// Recognises answers such as {"result":"NG"}, which must arrive unchanged to be read as a refusal.
bool isRefusal(const Json& payload)
{
    return payload.is_object() && payload.contains("result");
}

} // namespace

const char* jsonKindName(JsonKind kind)
{
    switch (kind) {
    case JsonKind::Null:
        return "null";
    case JsonKind::Number:
        return "number";
    case JsonKind::Text:
        return "text";
    case JsonKind::List:
        return "list";
    case JsonKind::Map:
        return "map";
    case JsonKind::Bool:
        return "bool";
    }
    return "";
}

// The match is exact, including case; an unknown name gives nothing.
std::optional<JsonKind> jsonKindNamed(std::string_view name)
{
    for (JsonKind kind : kKinds)
        if (name == jsonKindName(kind))
            return kind;
    return std::nullopt;
}

// Whole and fractional numbers count as one kind, and whatever matches no test, a discarded value
// included, counts as Null.
JsonKind jsonKindOf(const Json& value)
{
    if (value.is_number())
        return JsonKind::Number;
    if (value.is_string())
        return JsonKind::Text;
    if (value.is_array())
        return JsonKind::List;
    if (value.is_object())
        return JsonKind::Map;
    if (value.is_boolean())
        return JsonKind::Bool;
    return JsonKind::Null;
}

// The value itself keeps its kind, since only its members are visited.
Json mistyped(Json value, const Mistype& mistype, const std::string& path)
{
    mistypeMembers(value, mistype, path);
    return value;
}

// Returns a changed copy; a frame that is not a list of a command word and a payload comes back as
// it is.
Json mistypedFrame(const Json& inner, const Mistype& mistype)
{
    if (!inner.is_array() || inner.size() < 2 || !inner[0].is_string())
        return inner;
    const std::string command = inner[0].get<std::string>();
    Json out = inner;
    Json& payload = out[1];
    if (command == "mplist" || command == "cos") {
        // A push names the members the list did: they change alike.
        payload = mistypedRecords(payload, mistype, "point");
    } else if (command == "get_account_list") {
        if (!isRefusal(payload))
            payload = mistypedRecords(payload, mistype, "account");
    } else if (command == "read_json") {
        // Only the file's content changes; the members around "data" stay readable.
        if (payload.is_object() && payload.contains("data"))
            payload["data"] = mistyped(payload["data"], mistype, "file");
    } else if (payload.is_array() && payload.size() == 2 && payload[0].is_string()) {
        // A function command's [sub-command, data].
        const std::string sub = payload[0].get<std::string>();
        Json& data = payload[1];
        if (isRefusal(data))
            return out;
        if ((command == "group" && sub == "get_groups") ||
            (command == "changeover" && sub == "get_groups") ||
            (command == "scene" && (sub == "get_scenes" || sub == "add_scene"))) {
            // The path holds the command but not the sub-command, so a scene in an "add_scene"
            // answer changes just as it does in "get_scenes".
            data = mistypedRecords(data, mistype, command);
        } else if ((command == "schedule" || command == "interlock") && sub == "get_program") {
            // The records sit one level deeper here, grouped by kind; the kind joins the path so
            // that equal ids in two groups are decided apart.
            if (data.is_object())
                for (auto& [kind, records] : data.items())
                    records = mistypedRecords(records, mistype, command + "/" + kind);
        } else if (command == "data") {
            // A report's rows: per point (under "data"), or the list itself.
            if (data.is_object() && data.contains("data"))
                data["data"] = mistyped(data["data"], mistype, "data/" + sub);
            else if (data.is_array())
                data = mistyped(data, mistype, "data/" + sub);
        }
    }
    return out;
}

} // namespace kestil::fake
