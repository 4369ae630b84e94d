#pragma once
// Pure shaping of operation frames and replies: the name rule, interlock actions between the
// app's map form and the wire's pair list, the trend slot grid and the zero-filled meter maps.
#include "KestilLib/kestil_json.h"

#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestil {

inline std::string str(const QString& text)
{
    return text.toStdString();
}

// A function command: [command, [sub, argument]], or [command, [sub]] without an argument.
inline Json request(const char* command, const char* sub, Json argument)
{
    return Json::array({command, Json::array({sub, std::move(argument)})});
}
inline Json request(const char* command, const char* sub)
{
    return Json::array({command, Json::array({sub})});
}

// Names of scenes, programs, groups and accounts: 1 to 50 UTF-16 code units, the controller's
// bound (`kNameUnitLimit`), however few characters a person counts in them.
bool nameRuleHolds(const QString& name);
// The word of why a name cannot be saved: "no_name" for none, "name_too_long" past the bound
// (a name held from the controller may be); empty when the rule holds.
QString nameRefusal(const QString& name);

// The record with every member of `held` (the record as the controller holds it) that it does
// not set, as held and after its own, but those of `keptOut`: a change sends back what the app
// does not know.
Json withHeld(Json record, const Json& held, std::initializer_list<std::string_view> keptOut = {});

// {target: CommandMap} -> [[target, CommandMap], ...] in the map's order. A list is passed on
// as it is; anything else gives [].
Json actionMapToList(const Json& actions);
// [[target, CommandMap], ...] -> {target: CommandMap}: pairs whose target is not a text are
// dropped, a later pair of the same target replaces the earlier one.
Json actionListToMap(const Json& pairs);
// A shallow copy of an interlock "get_program" payload whose programs carry their "action" as
// a map; a payload without a "program" map comes back unchanged. A program whose list the map
// cannot give back (a pair without a text target, a target named twice) also keeps that list,
// as received, under `heldActionPairs`, so that a change is built on it.
Json interlockProgramsWithActionMaps(const Json& payload);
inline constexpr char heldActionPairs[] = "held_action_pairs";
// An ActionMap as the wire's pairs, built on the list the controller holds: a target whose
// commands are unchanged goes back as held (every pair of it), a changed one once where it first
// stood, a removed one not at all; pairs the map cannot hold stay in their places, and targets
// new to the list follow in the map's order.
Json actionPairsOver(const Json& heldPairs, const Json& actions);

// The slot stamp: the local year's digits, then two-digit month, day, hour and minute.
QString trendStamp(const QDateTime& localTime);

// The empty trend result with one [stamp, null] slot every 300 s from start (included) to end
// (excluded) for every requested [point id, attribute] pair, and the stamp -> slot indexes, in
// time order: a stamp that local time repeats (clocks going back) has two.
struct TrendGrid
{
    Json result = Json::object();
    std::unordered_map<std::string, std::vector<size_t>> slotsOf;
};
TrendGrid makeTrendGrid(const QDateTime& start, const QDateTime& end, const Json& points);
// Puts each sample row of the reply's {point id: {attribute: [rows]}} into the slot of its
// stamp; the rows of a repeated stamp fill its slots in the order they come (a further row
// replaces the last). Rows of other stamps, points or attributes are ignored.
void mergeTrendRows(TrendGrid& grid, const Json& data);

// Meter maps with 0 in every slot of the asked range.
Json dailyMeterZeros(const Json& points);                                   // {id: [24 zeros]}
Json monthlyMeterZeros(int fy, int fm, int ty, int tm, const Json& points); // {id: {yyyyMMdd: 0}}
Json yearlyMeterZeros(int fy, int ty, const Json& points);                  // {id: {yyyyMM: 0}}
// A reading is a number: a meter's entry that holds none is no entry, and a value of another
// type beside readings is null (no reading, no bar). Both merges answer whether any reading
// came.
// Daily form: every list entry of data with a reading replaces its point's list, unasked points
// included.
bool mergeDailyMeter(Json& result, const Json& data);
// Monthly and yearly forms: the entries of asked points are written into their maps, at the
// keys of the asked range only (no 30 February).
bool mergePeriodMeter(Json& result, const Json& data);

} // namespace kestil
