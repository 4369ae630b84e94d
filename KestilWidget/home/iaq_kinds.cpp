/*
 * Turns a point's Json record into what the air-quality pages show: a kind, a unit key, and a
 * coloured value box. The small lookups feed classifyTileEntry, which picks the value field by
 * point type, converts temperatures to the display unit and compares the result with the room's
 * two thresholds. The functions keep no state between calls, so the result depends on the
 * arguments alone, including the unit conversion passed in.
 */
#include "KestilWidget/home/iaq_kinds.h"

#include "KestilLib/string_table.h"
#include "KestilWidget/charts/chart_property.h"

#include <algorithm>
#include <optional>

namespace kestil::iaq {

namespace {
bool isAc(const Json& point)
{
    return json::text(point, "type") == QLatin1String("Ac");
}
} // namespace

bool isTemperature(const Json& point)
{
    return isAc(point) || json::text(point, "usage") == QLatin1String("temp");
}

QString kindOf(const Json& point, const QString& absent)
{
    // Tested before "usage", so an "Ac" record counts as "temp" even when it carries another usage
    // or none.
    if (isAc(point))
        return QStringLiteral("temp");
    const QString usage = json::text(point, "usage");
    return usage.isEmpty() ? absent : usage;
}

QString unitKeyOf(const Json& point)
{
    // A temperature sensor's own unit text names °C, but its values show in the display unit.
    return isTemperature(point) ? QStringLiteral("DEG") : json::text(point, "unit");
}

bool isRangeKind(const QString& kind)
{
    return kind == QLatin1String("temp") || kind == QLatin1String("humi");
}

QString thresholdText(double value)
{
    return chart_text::shortest(value);
}

double thresholdAt(const Json& pair, size_t index)
{
    // The size is checked before indexing, so a pair holding one number gives 0 for index 1.
    return pair.is_array() && pair.size() > index && pair[index].is_number()
               ? pair[index].get<double>()
               : 0.0;
}

TileEntry classifyTileEntry(const Json& point, const Json& thresholds,
                            const std::function<double(double)>& toDisplay)
{
    const QString type = json::text(point, "type");
    const char* valueKey = nullptr;
    int decimals = 0;
    TileEntry entry;
    if (type == QLatin1String("Ac")) {
        valueKey = "temp";
        decimals = 1;
        entry.kindKey = QStringLiteral("temp");
        entry.unitKey = QStringLiteral("DEG");
    } else if (type == QLatin1String("Value") || type == QLatin1String("Dehumi")) {
        valueKey = "av";
        const std::optional<qint64> ndp = json::integer(point, "ndp");
        // A negative "ndp" is raised to 0 before the narrowing to int; "Dehumi" ignores the field
        // and stays at 0 decimals.
        if (type == QLatin1String("Value") && ndp)
            decimals = int(std::clamp<qint64>(*ndp, 0, 1074));
        entry.kindKey = json::text(point, "usage");
        entry.unitKey = unitKeyOf(point);
    }
    const Json value = valueKey ? json::field(point, valueKey) : Json();
    // Other types have no value key and end here with a null value. Level stays -1, while a kind
    // and unit found above are kept.
    if (!value.is_number() || !json::flag(point, "comm_stat")) {
        entry.colour = QStringLiteral("fontGray");
        entry.text = QStringLiteral("NA");
        return entry;
    }
    const bool temp = entry.kindKey == QLatin1String("temp");
    const auto bound = [&](size_t index) -> std::optional<double> {
        if (!thresholds.is_array() || thresholds.size() <= index || !thresholds[index].is_number())
            return std::nullopt;
        const double x = thresholds[index].get<double>();
        // Bounds are converted like the value, so both sides of a comparison are in one unit.
        return temp ? toDisplay(x) : x;
    };
    double x = value.get<double>();
    if (temp)
        x = toDisplay(x);
    const std::optional<double> yellow = bound(0);
    const std::optional<double> red = bound(1);
    entry.level = 0;
    if (isRangeKind(entry.kindKey)) {
        // With humi bounds [40, 60], 65 and 35 give level 1, while 60 gives 0.
        if ((red && x > *red) || (yellow && x < *yellow))
            entry.level = 1;
    } else if (red && x > *red) {
        // Red goes first because a value above it usually passes yellow too: with [1000, 1500],
        // 1600 gives 2 and 1200 gives 1.
        entry.level = 2;
    } else if (yellow && x > *yellow) {
        entry.level = 1;
    }
    static const QString colours[] = {QStringLiteral("green"), QStringLiteral("yellow"),
                                      QStringLiteral("orange")};
    // The level is the array index, so it must stay within 0 to 2 here.
    entry.colour = colours[entry.level];
    entry.text = decimalText(x, decimals);
    return entry;
}

} // namespace kestil::iaq
