#pragma once
// A test mode of the fake: the records it serves (points, groups, scenes, programs, accounts,
// files, report data, status pushes) with members replaced by values of another JSON type, the
// same way for the same seed and member every time, so a page can be opened twice on the same
// household. The fake's own copy stays as it was, so it keeps answering requests.

#include "KestilLib/kestil_json.h"

#include <QtGlobal>
#include <optional>
#include <string>
#include <string_view>

namespace kestil::fake {

enum class JsonKind
{
    Null,
    Number,
    Text,
    List,
    Map,
    Bool,
};

// "null", "number", "text", "list", "map", "bool".
const char* jsonKindName(JsonKind kind);
std::optional<JsonKind> jsonKindNamed(std::string_view name);
JsonKind jsonKindOf(const Json& value);

struct Mistype
{
    quint32 seed = 0;
    // Every replacement of this kind (members already of it stay); any other kind when unset.
    std::optional<JsonKind> only;
    // The chance of each member, at any depth below a record, to be replaced.
    double rate = 0.25;
};

// `value` with the members below it replaced as `mistype` says; `path` names `value`, so the
// same member of the same record is replaced alike wherever it is served.
Json mistyped(Json value, const Mistype& mistype, const std::string& path);
// An inner frame the fake sends (a reply or a push) with its records mistyped; refusals and
// frames without records pass unchanged.
Json mistypedFrame(const Json& inner, const Mistype& mistype);

} // namespace kestil::fake
