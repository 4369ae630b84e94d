/*
 * Turns one answer of meter readings into rows for export and bars for the chart, two separate
 * walks that share the point records for names. The rows then go to exportTable, which cuts their
 * slot keys at fixed positions, so the key layout in exportRows and those cuts must change
 * together. On the chart side the meters' points come first, then their names, then the running
 * total over them. Nothing is kept between calls beyond constant tables.
 */
#include "KestilWidget/reports/energy_report.h"

#include "KestilWidget/reports/csv_report.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace kestil::energy_report {

namespace {

// An unknown id, or records that are not an object, give an empty name. The export writes it as it
// is, while the chart falls back through seriesNameOf.
QString nameOf(const Json& records, const std::string& id)
{
    const auto it = records.is_object() ? records.find(id) : records.end();
    return it == records.end() ? QString() : json::text(*it, "name");
}

// A series needs a name for its legend entry: an unknown point goes by its id.
QString seriesNameOf(const Json& records, const std::string& id)
{
    const QString name = nameOf(records, id);
    return name.isEmpty() ? QString::fromStdString(id) : name;
}

double realOf(const Json& value)
{
    return json::number(value).value_or(0.0);
}

// Sums keep the number kind: integers stay integers, anything else becomes a real. A slot
// without a reading (null) adds nothing.
Json added(const Json& a, const Json& b)
{
    if (a.is_null())
        return b;
    if (b.is_null())
        return a;
    // Whole numbers past 2^63 (or their sum) are summed as reals rather than wrapping.
    const auto whole = [](const Json& v) {
        // The JSON library counts unsigned values as integers too, so those above the signed
        // maximum are ruled out before they are read as int64.
        return v.is_number_integer() &&
               (!v.is_number_unsigned() ||
                v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max()));
    };
    std::int64_t sum = 0;
    // 2 and 3 give the integer 5; 2 and 0.5 give the real 2.5. On overflow the built-in returns
    // true, so its wrapped `sum` is dropped and the reals are added instead.
    if (whole(a) && whole(b) &&
        !__builtin_add_overflow(a.get<std::int64_t>(), b.get<std::int64_t>(), &sum))
        return sum;
    return realOf(a) + realOf(b);
}

// The month and year cells come from the meter that reported most of them.
std::vector<std::string> longestKeys(const Json& answer)
{
    // On a tie the first meter wins, since a later one needs strictly more keys to replace it:
    // with 28, 31 and 31 days the second meter's keys are used.
    std::vector<std::string> keys;
    std::size_t most = 0;
    for (const auto& [id, values] : answer.items()) {
        if (!values.is_object() || (values.size() <= most && !keys.empty()))
            continue;
        if (values.size() > most || keys.empty()) {
            most = values.size();
            keys.clear();
            for (const auto& [key, value] : values.items())
                keys.push_back(key);
        }
    }
    return keys;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Makes one meter's points without name or colour, which chartSeries sets later. The day tab
// expects an array whose index is the hour, the other tabs an object keyed by date; values of
// another kind give no points.
ChartProperty meterSeries(const QString& tab, const Json& values, const QStringList& monthNames)
{
    ChartProperty series;
    if (tab == QLatin1String("day")) {
        // An hour without a number is no reading: it keeps its place without a bar.
        if (values.is_array())
            for (std::size_t i = 0; i < values.size(); ++i)
                series.points.push_back({twoDigits(int(i)), json::number(values[i])});
        return series;
    }
    const bool month = tab == QLatin1String("month");
    // Number of the day (month tab) or month (year tab) -> value, in first-seen order.
    std::vector<std::pair<int, std::optional<double>>> cells;
    int taken = 0;
    if (values.is_object())
        for (const auto& [key, value] : values.items()) {
            if (!month && taken++ >= 12)
                break;
            // The number is what follows the year and month, or just the year: "20240305" gives
            // day 5, and "202403" gives month 3, whose name is entry 2 of monthNames.
            const int number = QString::fromStdString(key).mid(month ? 6 : 4).toInt();
            // A negative day keeps its place without a bar; the total skips it.
            std::optional<double> v;
            if (value.is_number() && (!month || value.get<double>() >= 0))
                v = value.get<double>();
            // Keys with the same number share one bar: the later value replaces the earlier one
            // but keeps its place.
            const auto same = std::find_if(cells.begin(), cells.end(),
                                           [number](const auto& s) { return s.first == number; });
            if (same != cells.end())
                same->second = v;
            else
                cells.emplace_back(number, v);
        }
    for (const auto& [number, value] : cells)
        series.points.push_back(
            {month ? QString::number(number) : monthNames.value(number - 1), value});
    return series;
}

// Adds the meters' points by position, skipping missing ones, and carries the sum forward: meters
// with 1.5, 2 and 0.5, 1 give 2, then 5.
ChartProperty totalSeries(const QString& tab, const ChartSeries& meters, const QString& totalName)
{
    std::size_t length = 0;
    for (const ChartProperty& s : meters)
        length = std::max(length, s.points.size());
    ChartProperty total;
    double previous = 0;
    for (std::size_t j = 0; j < length; ++j) {
        double sum = 0;
        for (const ChartProperty& s : meters)
            if (j < s.points.size() && s.points[j].value)
                sum += *s.points[j].value;
        if (j > 0)
            sum += previous;
        // The next slot builds on the rounded value, so these totals can differ slightly from the
        // unrounded ones of exportRows.
        if (chart_text::decimalCount(sum) > 2)
            sum = chart_text::rounded(sum, 2);
        previous = sum;
        const QString label = tab == QLatin1String("day")     ? twoDigits(int(j))
                              : tab == QLatin1String("month") ? QString::number(j + 1)
                                                              : QString();
        total.points.push_back({label, sum});
    }
    total.name = totalName;
    total.flag = true;
    return total;
}

} // namespace

// Built once on first use, so the returned reference stays valid. chartSeries picks entries by
// fixed index, so reordering the array changes the chart's colours.
const std::array<QColor, 13>& colorsList()
{
    static const std::array<QColor, 13> colors{
        QColor::fromRgba(0xFF179BE0), QColor::fromRgba(0xFFFD4F4D), QColor::fromRgba(0xFF7ACD26),
        QColor::fromRgba(0xFF8AB3F0), QColor::fromRgba(0xFFFD951C), QColor::fromRgba(0xFF00D4A0),
        QColor::fromRgba(0xFFE8C618), QColor::fromRgba(0xFF744CCB), QColor::fromRgba(0xFFADB268),
        QColor::fromRgba(0xFFF14444), QColor::fromRgba(0xFF131314), QColor::fromRgba(0xFFE84B4B),
        QColor::fromRgba(0xFFCC0000)};
    return colors;
}

Json exportRows(const QString& tab, QDate day, const Json& answer, const Json& records)
{
    Json rows = Json::array();
    if (!answer.is_object() || answer.empty())
        return rows;
    Json total = Json::object();
    total["total"] = "-";
    const bool isDay = tab == QLatin1String("day");
    const bool isMonth = tab == QLatin1String("month");
    const std::vector<std::string> keys = isDay ? std::vector<std::string>{} : longestKeys(answer);
    const std::string dayPrefix = day.toString(QStringLiteral("yyyyMMdd")).toStdString();
    std::vector<Json> meters;
    for (const auto& [id, values] : answer.items()) {
        Json row = Json::object();
        row["device"] = nameOf(records, id).toStdString();
        // The total takes the value before it is moved into the row; the other way round it would
        // read a moved-from value. The first meter with a slot sets its total, so a null stays
        // null until a reading arrives.
        auto put = [&](const std::string& slot, Json value) {
            total[slot] = total.contains(slot) ? added(total[slot], value) : value;
            row[slot] = std::move(value);
        };
        if (isDay) {
            // Hour 5 of 5 March 2024 gets the key "202403050500". Month and year keys are padded
            // with zeros to the same layout.
            if (values.is_array())
                for (std::size_t h = 0; h < values.size(); ++h)
                    put(dayPrefix + twoDigits(int(h)).toStdString() + "00", values[h]);
        } else {
            for (const std::string& key : keys) {
                const auto it = values.is_object() ? values.find(key) : values.end();
                // A key this meter lacks counts as 0.0, unlike one it has without a number, which
                // the month tab leaves empty.
                Json value = it != values.end() ? *it : Json(0.0);
                // A day's reading is written as a real; a day without one (no number) stays an
                // empty cell, as it has no bar.
                if (isMonth)
                    value = value.is_number() ? Json(realOf(value)) : Json();
                put(key + (isMonth ? "0000" : "000000"), std::move(value));
            }
        }
        meters.push_back(std::move(row));
    }
    // Running total over the cells, unrounded.
    const Json* previous = nullptr;
    // Works in place: `previous` points at a cell that is already cumulative, so 2, 3, null, 1
    // becomes 2, 5, 5, 6. Adding a key to `total` inside this loop could leave that pointer
    // dangling.
    for (auto& [key, value] : total.items()) {
        if (key == "total")
            continue;
        if (previous)
            value = added(value, *previous);
        previous = &value;
    }
    rows.push_back(std::move(total));
    for (Json& row : meters)
        rows.push_back(std::move(row));
    return rows;
}

// The first meter with a name stores 0 and each later one adds 1, so three meters called "Pump"
// give 2. It must use the same names as chartSeries, which looks its counts up here.
QHash<QString, int> nameCounts(const Json& answer, const Json& records)
{
    QHash<QString, int> counts;
    if (answer.is_object())
        for (const auto& [id, values] : answer.items()) {
            const QString name = seriesNameOf(records, id);
            const auto it = counts.find(name);
            if (it == counts.end())
                counts.insert(name, 0);
            else
                ++*it;
        }
    return counts;
}

ChartSeries chartSeries(const QString& tab, const Json& answer, const Json& records,
                        const QStringList& monthNames, const QString& totalName)
{
    ChartSeries series;
    if (!answer.is_object() || answer.empty())
        return series;
    const QHash<QString, int> counts = nameCounts(answer, records);
    QSet<QString> given;
    for (const auto& [id, values] : answer.items()) {
        // A meter without a single reading has nothing to draw.
        ChartProperty s = meterSeries(tab, values, monthNames);
        if (s.points.empty() ||
            std::none_of(values.begin(), values.end(), [](const Json& v) { return v.is_number(); }))
            continue;
        const QString name = seriesNameOf(records, id);
        QString chosen;
        if (!given.contains(name)) {
            chosen = name;
        } else {
            // With a count of 2, k runs over 2 and 3, so the candidates are N-2 and N-3.
            for (int k = 2; k - 1 <= counts.value(name); ++k) {
                const QString candidate = name + QLatin1Char('-') + QString::number(k);
                if (!given.contains(candidate)) {
                    chosen = candidate;
                    break;
                }
            }
        }
        if (chosen.isEmpty())
            continue;
        given.insert(chosen);
        s.name = chosen;
        series.push_back(std::move(s));
    }
    // Then the page shows that there is no data, not an empty frame without axes.
    if (series.empty())
        return series;
    ChartProperty total = totalSeries(tab, series, totalName);
    series.push_back(std::move(total));
    // Colours go by place among the drawn meters, so a skipped meter uses none up; the eleventh
    // starts again at entry 0.
    for (std::size_t j = 0; j < series.size(); ++j)
        series[j].color = series[j].flagged() ? colorsList()[12] : colorsList()[j % 10];
    return series;
}

// The first row decides the lines, one per slot, and a row without that slot gets an empty cell.
// Header and lines walk `rows` in the same order, which keeps the columns under their names.
QList<QStringList> exportTable(const Json& rows, int tab, const ExportWords& words)
{
    QList<QStringList> lines;
    if (!rows.is_array() || rows.empty() || !rows[0].is_object())
        return lines;
    lines << QStringList{words.title} << QStringList{QString()}
          << QStringList{csv::textCell(words.unit)};
    QStringList header = tab == 2 ? QStringList{words.year, words.month} : QStringList{words.date};
    if (tab == 0)
        header << words.time;
    for (const Json& row : rows) {
        // The total row is known by its first key, so exportRows has to set "total" before the
        // slots.
        const bool total = row.is_object() && !row.empty() && row.begin().key() == "total";
        header << (total ? words.total : csv::textCell(json::text(row, "device")));
    }
    lines << header;
    for (const auto& [key, value] : rows[0].items()) {
        if (key == "total" || key == "device")
            continue;
        // "202403050500" gives 2024-03-05 and 05:00 on the day tab, the date alone on the month
        // tab, and 2024 and 03 on the year tab.
        const QString k = QString::fromStdString(key);
        const QString date =
            k.mid(0, 4) + QLatin1Char('-') + k.mid(4, 2) + QLatin1Char('-') + k.mid(6, 2);
        QStringList line = tab == 2 ? QStringList{k.mid(0, 4), k.mid(4, 2)}
                           : tab == 1
                               ? QStringList{date}
                               : QStringList{date, k.mid(8, 2) + QLatin1Char(':') + k.mid(10)};
        for (const Json& row : rows) {
            const auto cell = row.is_object() ? row.find(key) : row.end();
            line << (cell != row.end() ? csv::valueCell(*cell) : QString());
        }
        lines << line;
    }
    return lines;
}

// Checks just the inputs of the chosen tab; for "E", year 2024 and month 3 give
// "EnergyManagement202403.csv". The year text goes in as typed, so "0024" keeps its zeros.
std::optional<QString> exportFileName(const QString& type, int tab, QDate day, int year, int month,
                                      const QString& yearText)
{
    QString name = type == QLatin1String("W") ? QStringLiteral("WaterManagement")
                                              : QStringLiteral("EnergyManagement");
    if (tab == 0) {
        if (!day.isValid())
            return std::nullopt;
        name += day.toString(QStringLiteral("yyyyMMdd"));
    } else if (tab == 1) {
        if (year < 1 || year > 9999 || month < 1 || month > 12)
            return std::nullopt;
        name += QStringLiteral("%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    } else {
        const std::optional<int> whole = yearOf(yearText);
        if (!whole)
            return std::nullopt;
        name += yearText;
    }
    return name + QStringLiteral(".csv");
}

// (2024, 12) gives (2025, 1). The month is not range-checked here.
std::pair<int, int> nextMonth(int year, int month)
{
    return month + 1 == 13 ? std::pair{year + 1, 1} : std::pair{year, month + 1};
}

// The pattern keeps signs and long digit strings away from toInt; "0" passes it but fails the
// lower bound.
std::optional<int> yearOf(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int year = text.toInt();
    return year >= 1 && year <= 9999 ? std::optional<int>(year) : std::nullopt;
}

} // namespace kestil::energy_report
