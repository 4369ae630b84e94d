/*
 * Builds and converts the JSON shapes of actions, trends and meter values. For trends and meters,
 * one function first lays out the cells for the requested points and a merge function then puts
 * received data over them, so a point without data still has its null or zero cells. Actions go
 * from pair lists to maps and back: interlockProgramsWithActionMaps() keeps the original pairs
 * where a map cannot give them back, and actionPairsOver() rebuilds a list from such pairs. The
 * functions keep no state between calls.
 */
#include "KestilLib/operation_shapes.h"

#include "KestilLib/text_length.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace kestil {

namespace {

// Five minutes: 12 slots an hour, 288 in a day of 24 hours.
constexpr qint64 kTrendSlotSeconds = 300;

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The requested point ids that are texts, in order.
std::vector<std::string> textIds(const Json& points)
{
    std::vector<std::string> ids;
    if (points.is_array())
        for (const Json& id : points)
            if (id.is_string())
                ids.push_back(id.get<std::string>());
    return ids;
}

// A null, a true or a text such as "12" is no reading.
bool isReading(const Json& value)
{
    return value.is_number();
}

std::string dayKey(const QDate& day)
{
    return (QString::number(day.year()) + twoDigits(day.month()) + twoDigits(day.day()))
        .toStdString();
}

} // namespace

// A member present in the record wins, even when it is null. Record {"a": 1} with held {"a": 2,
// "b": 3, "c": 4} and "c" kept out gives {"a": 1, "b": 3}.
Json withHeld(Json record, const Json& held, std::initializer_list<std::string_view> keptOut)
{
    if (held.is_object())
        for (const auto& [key, value] : held.items())
            if (!record.contains(key) &&
                std::find(keptOut.begin(), keptOut.end(), key) == keptOut.end())
                record[key] = value;
    return record;
}

bool nameRuleHolds(const QString& name)
{
    return nameRefusal(name).isEmpty();
}

// An empty result means the name is accepted. size() counts UTF-16 units, so an emoji takes at
// least two of the limit.
QString nameRefusal(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("no_name");
    if (name.size() > kNameUnitLimit)
        return QStringLiteral("name_too_long");
    return {};
}

Json actionMapToList(const Json& actions)
{
    if (actions.is_array())
        return actions;
    Json list = Json::array();
    if (actions.is_object())
        for (const auto& [target, command] : actions.items())
            list.push_back(Json::array({target, command}));
    return list;
}

// A later pair for the same target replaces the earlier one: [["a", 1], ["b", 2], ["a", 3]] gives
// a the command 3. A pair without a command gets null, and entries without a text as target are
// left out.
Json actionListToMap(const Json& pairs)
{
    Json map = Json::object();
    if (!pairs.is_array())
        return map;
    for (const Json& pair : pairs) {
        if (!pair.is_array() || pair.empty() || !pair[0].is_string())
            continue;
        map[pair[0].get<std::string>()] = pair.size() > 1 ? pair[1] : Json();
    }
    return map;
}

Json interlockProgramsWithActionMaps(const Json& payload)
{
    if (!json::field(payload, "program").is_object())
        return payload;
    Json copy = payload;
    for (auto& [id, program] : copy["program"].items()) {
        if (!program.is_object())
            continue;
        // A copy, because program["action"] is replaced before the pairs are compared.
        const Json actions = json::field(program, "action");
        if (actions.is_array() || !actions.is_object())
            program["action"] = actionListToMap(actions);
        // Turning the map back into a list shows whether it lost anything. [["a", 1], ["a", 2]]
        // comes back as [["a", 2]], so the original pairs are kept beside the map.
        if (actions.is_array() && actionMapToList(program["action"]) != actions)
            program[heldActionPairs] = actions;
    }
    return copy;
}

// Keeps the held order and the repeats of targets whose command did not change. Held [["a", 1],
// ["b", 2], ["a", 3]] with actions {"a": 3, "b": 5, "c": 6} gives [["a", 1], ["b", 5], ["a", 3],
// ["c", 6]]; a target missing from the actions is dropped.
Json actionPairsOver(const Json& heldPairs, const Json& actions)
{
    if (!heldPairs.is_array() || !actions.is_object())
        return actionMapToList(actions);
    const Json before = actionListToMap(heldPairs);
    Json list = Json::array();
    std::set<std::string> placed;
    for (const Json& pair : heldPairs) {
        if (!pair.is_array() || pair.empty() || !pair[0].is_string()) {
            list.push_back(pair);
            continue;
        }
        const std::string target = pair[0].get<std::string>();
        const auto now = actions.find(target);
        if (now == actions.end())
            continue;
        // Compared with the last held command, the one the map showed. A changed target that was
        // repeated gets a single pair, at its first place.
        if (*now == before.at(target))
            list.push_back(pair);
        else if (placed.insert(target).second)
            list.push_back(Json::array({target, *now}));
    }
    for (const auto& [target, commands] : actions.items())
        if (!before.contains(target))
            list.push_back(Json::array({target, commands}));
    return list;
}

namespace {

// The stamp as the grid keys it: short enough to stay inside the string, so a day of slots
// costs no allocation for its stamps.
std::string stampText(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime time = t.time();
    char text[48];
    std::snprintf(text, sizeof text, "%d%02d%02d%02d%02d", d.year(), d.month(), d.day(),
                  time.hour(), time.minute());
    return text;
}

} // namespace

QString trendStamp(const QDateTime& t)
{
    return QString::fromStdString(stampText(t));
}

// The end is exclusive: 10:00 to 10:12 gives cells for 10:00, 10:05 and 10:10, each [stamp, null].
// An invalid or reversed range leaves the requested points with empty arrays.
TrendGrid makeTrendGrid(const QDateTime& start, const QDateTime& end, const Json& points)
{
    TrendGrid grid;
    if (!points.is_array())
        return grid;
    // The cells are the same for every pair: make them once.
    Json cells = Json::array();
    if (start.isValid() && end.isValid() && start < end) {
        // Only a size to reserve: 10:00 to 10:10 gives 600 / 300 + 1 = 3, though two cells are
        // made.
        const size_t count = size_t(start.secsTo(end) / kTrendSlotSeconds) + 1;
        auto& list = cells.get_ref<Json::array_t&>();
        list.reserve(count);
        grid.slotsOf.reserve(count);
        size_t n = 0;
        for (QDateTime t = start; t < end; t = t.addSecs(kTrendSlotSeconds), ++n) {
            std::string stamp = stampText(t);
            Json cell = Json::array();
            auto& pair = cell.get_ref<Json::array_t&>();
            pair.reserve(2);
            pair.emplace_back(stamp);
            pair.emplace_back(nullptr);
            list.push_back(std::move(cell));
            // The cell already has its own copy of the stamp, so it can be moved. When clocks go
            // back an hour, a local stamp comes twice and gets two indexes, 12 apart.
            grid.slotsOf[std::move(stamp)].push_back(n);
        }
    }
    for (const Json& pair : points) {
        if (!pair.is_array() || pair.size() < 2 || !pair[0].is_string() || !pair[1].is_string())
            continue;
        Json& point = grid.result[pair[0].get<std::string>()];
        if (!point.is_object())
            point = Json::object();
        point[pair[1].get<std::string>()] = cells;
    }
    return grid;
}

// A row replaces the whole cell of its stamp. Rows for a point or attribute not in the grid, or
// with a stamp between slots, are dropped.
void mergeTrendRows(TrendGrid& grid, const Json& data)
{
    if (!data.is_object())
        return;
    for (const auto& [pointId, attributes] : data.items()) {
        if (!attributes.is_object() || !grid.result.contains(pointId))
            continue;
        Json& point = grid.result[pointId];
        for (const auto& [attribute, rows] : attributes.items()) {
            if (!rows.is_array() || !point.contains(attribute))
                continue;
            Json& cells = point[attribute];
            // Rows taken so far per stamp: the second row of a repeated hour is its second
            // occurrence.
            std::unordered_map<std::string, size_t> taken;
            for (const Json& row : rows) {
                if (!row.is_array() || row.empty())
                    continue;
                const std::string stamp =
                    row[0].is_string() ? row[0].get<std::string>() : row[0].dump();
                const auto it = grid.slotsOf.find(stamp);
                if (it == grid.slotsOf.end() || it->second.empty())
                    continue;
                // Extra rows fall on the last slot, where the latest wins: with slots 18 and 30,
                // the first row goes to 18, the second and third to 30.
                const size_t nth = std::min(taken[stamp]++, it->second.size() - 1);
                const size_t slot = it->second[nth];
                if (slot < cells.size())
                    cells[slot] = row;
            }
        }
    }
}

Json dailyMeterZeros(const Json& points)
{
    Json result = Json::object();
    const Json zeros = Json(std::vector<int>(24, 0));
    for (const std::string& id : textIds(points))
        result[id] = zeros;
    return result;
}

// The end month is exclusive: January to March of a leap year gives 31 + 29 = 60 days. An invalid
// month gives no days.
Json monthlyMeterZeros(int fy, int fm, int ty, int tm, const Json& points)
{
    Json days = Json::object();
    const QDate end(ty, tm, 1);
    for (QDate day(fy, fm, 1); day.isValid() && end.isValid() && day < end; day = day.addDays(1))
        days[dayKey(day)] = 0;
    Json result = Json::object();
    for (const std::string& id : textIds(points))
        result[id] = days;
    return result;
}

// Both years are included: 2023 to 2024 gives 24 keys, 202301 to 202412.
Json yearlyMeterZeros(int fy, int ty, const Json& points)
{
    Json months = Json::object();
    for (int year = fy; year <= ty; ++year)
        for (int month = 1; month <= 12; ++month)
            months[(QString::number(year) + twoDigits(month)).toStdString()] = 0;
    Json result = Json::object();
    for (const std::string& id : textIds(points))
        result[id] = months;
    return result;
}

// An array without a single number is skipped and the zeros stay. Otherwise it replaces the whole
// entry, with null for what is no number: [3, "x"] becomes [3, null]. True means at least one id
// was taken.
bool mergeDailyMeter(Json& result, const Json& data)
{
    if (!data.is_object())
        return false;
    bool read = false;
    for (const auto& [id, values] : data.items()) {
        if (!values.is_array() || std::none_of(values.begin(), values.end(), isReading))
            continue;
        Json hours = Json::array();
        for (const Json& value : values)
            hours.push_back(isReading(value) ? value : Json());
        result[id] = std::move(hours);
        read = true;
    }
    return read;
}

// Fills only cells already laid out. The first pass looks for a reading among them, so that values
// without one leave the zeros alone; the second writes, turning other values at known keys into
// null.
bool mergePeriodMeter(Json& result, const Json& data)
{
    if (!data.is_object())
        return false;
    bool read = false;
    for (const auto& [id, values] : data.items()) {
        if (!result.contains(id) || !values.is_object())
            continue;
        Json& cells = result[id];
        bool readings = false;
        for (const auto& [key, value] : values.items())
            readings = readings || (cells.contains(key) && isReading(value));
        if (!readings)
            continue;
        for (const auto& [key, value] : values.items())
            if (cells.contains(key))
                cells[key] = isReading(value) ? value : Json();
        read = true;
    }
    return read;
}

} // namespace kestil
