/*
 * Turns point records and a trend answer into request rows, chart series, an axis label and CSV
 * lines. buildTrendRows shapes what is asked; the answer, an object of point id to attribute to
 * slot array, is then walked by buildTrendSeries and trendCsvLines through the same
 * forEachSlotList, so series and columns come in the same order. The chart thins the slots, the
 * export keeps them all. Nothing is remembered between calls; words and the temperature unit are
 * read from ksys() at each call.
 */
#include "KestilWidget/reports/trend_report.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/reports/csv_report.h"
#include "KestilWidget/reports/point_name.h"

namespace kestil::trend_report {

namespace {

// The trend's own series colours; a 13th series starts the list again.
const std::array<QColor, 12>& colorsList()
{
    static const std::array<QColor, 12> colors{
        QColor::fromRgba(0xFF179BE0), QColor::fromRgba(0xFFFD4F4D), QColor::fromRgba(0xFF7ACD26),
        QColor::fromRgba(0xFF8AB3F0), QColor::fromRgba(0xFFFD951C), QColor::fromRgba(0xFF00D4A0),
        QColor::fromRgba(0xFFE8C618), QColor::fromRgba(0xFF744CCB), QColor::fromRgba(0xFFADB268),
        QColor::fromRgba(0xFFF14444), QColor::fromRgba(0xFF131314), QColor::fromRgba(0xFFE84B4B)};
    return colors;
}

using json::text;

// Returns a reference into records or to a shared empty object, so the caller must keep records
// alive while using it. An unknown id reads as a record without fields.
const Json& recordIn(const Json& records, const std::string& id)
{
    static const Json none = Json::object();
    if (!records.is_object())
        return none;
    const auto it = records.find(id);
    return it != records.end() ? *it : none;
}

bool isTemperature(const std::string& attribute)
{
    return attribute == "sp" || attribute == "temp";
}

// Counts slots, not minutes: 48 hours are 576 slots of 5 minutes, and a step of 4 keeps 144 of
// them, as many as 24 hours with a step of 2. A period not listed keeps every slot. The step must
// stay at least 1, or the loop in buildTrendSeries would not advance.
int thinningStep(int hours)
{
    switch (hours) {
    case 24:
        return 2;
    case 48:
        return 4;
    case 168:
        return 12;
    default:
        return 1;
    }
}

// A temperature in the display unit, as the chart draws it; Celsius values stay as received.
std::optional<double> displayed(const Json& value, const std::string& attribute, bool convert)
{
    const std::optional<double> number = json::number(value);
    if (!number)
        return std::nullopt;
    const double x = *number;
    if (!convert)
        return x;
    // Set points have their own conversion; every other attribute goes through tempConvert, so
    // convert may be true only for temperature data.
    return attribute == "sp" ? ksys().spConvert(x) : ksys().tempConvert(x);
}

// The answer's (point, attribute, samples) in its order; anything not of that shape is skipped.
template <typename F> void forEachSlotList(const Json& data, F&& f)
{
    if (!data.is_object())
        return;
    for (const auto& [id, attributes] : data.items()) {
        if (!attributes.is_object())
            continue;
        for (const auto& [attribute, samples] : attributes.items())
            if (samples.is_array())
                f(id, attribute, samples);
    }
}

// A slot's key and value, or nothing for a slot of another shape. A stamp sent as a number
// matched its slot by its text, and reads as that text.
std::optional<std::pair<QString, const Json*>> slotOf(const Json& slot)
{
    if (!slot.is_array() || slot.size() < 2)
        return std::nullopt;
    const QString key = json::textOrNumber(slot[0]);
    if (key.isEmpty())
        return std::nullopt;
    // The pointer refers into the answer itself, so the result is usable only while that answer
    // lives.
    return std::make_pair(key, &slot[1]);
}

constexpr int kSlotMinutes = 5;

} // namespace

const QStringList& categories()
{
    static const QStringList list{"temp", "humi", "co", "co2", "pm25", "tvoc", "others"};
    return list;
}

std::optional<QString> categoryOf(const Json& record)
{
    const QString type = text(record, "type");
    if (type != QLatin1String("Value") && type != QLatin1String("Ac"))
        return std::nullopt;
    const QString usage = text(record, "usage");
    // The usage decides here for both types: an "ac" point that stores neither value is left out
    // altogether instead of falling through to "others".
    if (usage == QLatin1String("ac")) {
        if (json::flag(record, "store_sp") || json::flag(record, "store_temp"))
            return QStringLiteral("temp");
        return std::nullopt;
    }
    if (categories().contains(usage) && usage != QLatin1String("others"))
        return usage;
    return QStringLiteral("others");
}

Json buildTrendRows(const QString& category, const QStringList& selection, const Json& pointList)
{
    // id -> attributes in the order first met.
    std::map<std::string, std::vector<std::string>> attributes;
    if (pointList.is_array())
        for (const Json& pair : pointList) {
            if (!pair.is_array() || pair.size() < 2 || !pair[0].is_string() || !pair[1].is_string())
                continue;
            // A vector searched from the front, since a sorted set would lose the first-met order
            // that the rows follow.
            auto& list = attributes[pair[0].get<std::string>()];
            const std::string attribute = pair[1].get<std::string>();
            if (std::find(list.begin(), list.end(), attribute) == list.end())
                list.push_back(attribute);
        }
    const bool temp = category == QLatin1String("temp");
    Json rows = Json::array();
    // The cut comes before the lookup, so a selected point missing from the list still uses up a
    // place: with 5 points selected on "co2" and the second one missing, 3 rows result.
    for (const QString& id : selection.mid(0, temp ? 9 : 4)) {
        const auto it = attributes.find(id.toStdString());
        if (it == attributes.end())
            continue;
        if (!temp) {
            rows.push_back(Json::array({it->first, "non"}));
            continue;
        }
        for (const std::string& attribute : it->second)
            rows.push_back(Json::array({it->first, attribute}));
    }
    return rows;
}

ChartSeries buildTrendSeries(const Json& data, int hours, bool temperatureTab, const Json& records)
{
    // For 48 hours the loop takes slots 0, 4, 8 and so on, placed at minutes 0, 20 and 40. A
    // malformed slot is left out without moving the later ones, while a slot whose value is no
    // number stays as a point without a value.
    const int step = thinningStep(hours);
    const bool fahrenheit = temperatureTab && ksys().tempUnit() == QLatin1String("F");
    ChartSeries series;
    forEachSlotList(data, [&](const std::string& id, const std::string& attribute,
                              const Json& samples) {
        ChartProperty s;
        // The answer holds one slot per 5 minutes from the start: a sample's place is its
        // position, its stamp only the local time it is shown with.
        for (size_t i = 0; i < samples.size(); i += size_t(step))
            if (const auto slot = slotOf(samples[i]))
                s.points.push_back({slot->first, displayed(*slot->second, attribute, fahrenheit),
                                    int(i) * kSlotMinutes});
        const QString pointId = QString::fromStdString(id);
        // A point the controller no longer holds goes by its id, as its CSV column does: the
        // legend counts named series only.
        QString name = pointNameIn(recordIn(records, id), pointId);
        if (isTemperature(attribute))
            name += QLatin1Char('-') + ksys().getWord(QString::fromStdString(attribute));
        s.name = name;
        // The colour index is the count of series so far, so it must be read before the push for
        // the first series to get the first colour. An empty sample array still takes a series and
        // a colour.
        s.color = colorsList()[series.size() % colorsList().size()];
        series.push_back(std::move(s));
    });
    return series;
}

QString trendLeftLabel(const QString& category, const QStringList& othersSelection,
                       const Json& records)
{
    auto word = [](const char* key) { return ksys().getWord(QString::fromLatin1(key)); };
    if (category == QLatin1String("temp"))
        return word("temp") + "[" + word("DEG") + "]";
    if (category == QLatin1String("humi"))
        return word("humi") + "[%]";
    if (category == QLatin1String("co"))
        return word("co") + "[ppm]";
    if (category == QLatin1String("co2"))
        return word("co2") + "[ppm]";
    if (category == QLatin1String("pm25"))
        return word("pm25") + QStringLiteral("[µg/m3]");
    if (category == QLatin1String("tvoc"))
        return word("tvoc") + "[mg/m3]";
    if (category != QLatin1String("others") || othersSelection.isEmpty())
        return {};
    const Json& record = recordIn(records, othersSelection.first().toStdString());
    const QString usage = text(record, "usage");
    const QString unit = text(record, "unit");
    if (usage.isEmpty() || unit.isEmpty())
        return {};
    return ksys().getWord(usage) + " [" + unit + "]";
}

QList<QStringList> trendCsvLines(const Json& data, const Json& records)
{
    // The conversion is decided per attribute here, not per tab as in buildTrendSeries, because no
    // category is passed in.
    const bool fahrenheit = ksys().tempUnit() == QLatin1String("F");
    // Two empty cells stand above the date and time columns. Names, units and columns must each
    // grow by one entry per sample array, or the headings no longer match the values under them.
    QStringList names{QString(), QString()};
    QStringList units{ksys().getWord("date"), ksys().getWord("time")};
    std::vector<std::pair<std::string, const Json*>> columns;
    forEachSlotList(data,
                    [&](const std::string& id, const std::string& attribute, const Json& samples) {
                        const Json& record = recordIn(records, id);
                        QString name = pointNameIn(record, QString::fromStdString(id));
                        if (isTemperature(attribute)) {
                            name += "(" + ksys().getWord(QString::fromStdString(attribute)) + ")";
                            units << ksys().getWord("DEG");
                        } else {
                            const QString unit = text(record, "unit");
                            units << (unit.isEmpty() ? QString() : ksys().getWord(unit));
                        }
                        names << csv::textCell(name);
                        // Only the address of the samples is kept, so data has to stay unchanged
                        // until the lines are built.
                        columns.emplace_back(attribute, &samples);
                    });
    QList<QStringList> lines{{ksys().getWord("trend_graph")}, {QString()}, names, units};
    // Slots by position: every column of one answer holds the same period.
    size_t slotCount = 0;
    for (const auto& column : columns)
        slotCount = std::max(slotCount, column.second->size());
    for (size_t i = 0; i < slotCount; ++i) {
        // The slot's date and time from the first column that has it.
        QString key;
        for (const auto& column : columns)
            if (const auto slot =
                    i < column.second->size() ? slotOf((*column.second)[i]) : std::nullopt;
                slot && key.isEmpty())
                key = slot->first;
        // The stamp is cut by position as yyyyMMddHHmm; characters after the twelfth are ignored.
        QStringList line{key.mid(0, 4) + "-" + key.mid(4, 2) + "-" + key.mid(6, 2),
                         key.mid(8, 2) + ":" + key.mid(10, 2)};
        for (const auto& [attribute, samples] : columns) {
            const auto slot = i < samples->size() ? slotOf((*samples)[i]) : std::nullopt;
            // A missing or non-numeric value still writes an empty cell, which keeps the later
            // columns in place. The number test also has to come before the dereference of
            // displayed below, which returns nothing when it finds no number.
            if (!slot || !slot->second->is_number()) {
                line << QString();
                continue;
            }
            if (fahrenheit && isTemperature(attribute))
                line << chart_text::shortest(*displayed(*slot->second, attribute, true));
            else
                line << csv::valueCell(*slot->second);
        }
        lines << line;
    }
    return lines;
}

QString trendFileName(QDate day)
{
    // Month and day are padded to two digits, so month 3 and day 7 end the name in "0307.csv".
    return QStringLiteral("TrendData") + QString::number(day.year()) +
           QStringLiteral("%1%2.csv")
               .arg(day.month(), 2, 10, QLatin1Char('0'))
               .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// Data and records are taken by value, so the coroutine owns them whatever the caller does with
// its own. An invalid day returns false before anything is saved.
QCoro::Task<bool> exportTrendCsv(const QObject* opener, Json data, QDate day, Json records)
{
    if (!day.isValid())
        co_return false;
    co_return co_await csv::saveReport(opener, trendFileName(day),
                                       csv::bytes(trendCsvLines(data, records)));
}

} // namespace kestil::trend_report
