// The energy report's builders: export rows, series naming, totals and colours from answers.
#include "KestilWidget/reports/csv_report.h"
#include "KestilWidget/reports/energy_report.h"

#include <gtest/gtest.h>

using namespace kestil;
using namespace kestil::energy_report;

namespace {

const QStringList kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Builds the records from which the builders take meter names: {{"a", "A"}} becomes {"a": {"name":
// "A"}}. An id given twice keeps its later name.
Json records(std::initializer_list<std::pair<const char*, const char*>> names)
{
    Json out = Json::object();
    for (const auto& [id, name] : names)
        out[id] = {{"name", name}};
    return out;
}

QStringList seriesNames(const ChartSeries& series)
{
    QStringList out;
    for (const ChartProperty& s : series)
        out << s.name.value_or(QString());
    return out;
}

// Meter a reads h at hour h and meter b reads 1, so hour h adds h + 1 to the total: 1 after hour
// 0, 1 + 2 = 3 after hour 1, and 276 + 24 = 300 after hour 23. The meters' own rows hold single
// readings, not a running sum.
TEST(EnergyReport, DayRowsHoldRunningTotalOfAllMeters)
{
    Json answer = Json::object();
    answer["a"] = Json::array();
    answer["b"] = Json::array();
    for (int h = 0; h < 24; ++h) {
        answer["a"].push_back(h);
        answer["b"].push_back(1);
    }
    const Json rows =
        exportRows("day", QDate(2024, 3, 15), answer, records({{"a", "A"}, {"b", "B"}}));
    ASSERT_EQ(rows.size(), 3u);
    // Digits sort before letters, so "total" can only come first in an object that keeps its keys
    // in insertion order. The 25 members are this one and the 24 hours.
    EXPECT_EQ(rows[0].begin().key(), "total");
    EXPECT_EQ(rows[0].size(), 25u);
    EXPECT_EQ(rows[0]["202403150000"], 1);
    EXPECT_EQ(rows[0]["202403150100"], 3);
    // sum over h of (h + 1) for h < 24.
    EXPECT_EQ(rows[0]["202403152300"], 300);
    // Json compares 300 and 300.0 as equal, so the integer type needs a check of its own.
    EXPECT_TRUE(rows[0]["202403152300"].is_number_integer());
    EXPECT_EQ(rows[1]["device"], "A");
    EXPECT_EQ(rows[2]["202403150500"], 1);

    const ChartSeries series =
        chartSeries("day", answer, records({{"a", "A"}, {"b", "B"}}), kMonths, "Sum");
    ASSERT_EQ(series.size(), 3u);
    // The two builders differ in order: the total is the first export row but the last series of
    // the chart.
    EXPECT_EQ(seriesNames(series), (QStringList{"A", "B", "Sum"}));
    EXPECT_TRUE(series[2].flagged());
    EXPECT_EQ(series[2].points[23].label, "23");
    EXPECT_EQ(series[2].points[23].value, 300.0);
}

TEST(EnergyReport, WholeNumbersPastTheirTypeAddAsReals)
{
    // Hour 0: two counts whose sum no int64 holds; hour 1: one count only an unsigned holds.
    const Json answer = Json::parse(R"({"a": [9223372036854775807, 1, 0],
                                        "b": [9223372036854775807, 18446744073709551615, 2]})");
    const Json rows = exportRows("day", QDate(2024, 3, 15), answer, records({{"a", "A"}}));
    ASSERT_EQ(rows.size(), 3u);
    const Json& total = rows[0];
    EXPECT_TRUE(total["202403150000"].is_number_float());
    // Both counts are 2^63 - 1, which rounds to 2^63 as a double, so the sum is exactly 2^64.
    EXPECT_DOUBLE_EQ(total["202403150000"].get<double>(), 0x1p64);
    // The running 2^64 gains 1 and 2^64 - 1. The latter rounds to 2^64, and the 1 is lost in the
    // spacing between doubles of this size, which leaves 2^65.
    EXPECT_DOUBLE_EQ(total["202403150100"].get<double>(), 0x1p64 + 0x1p64);
    EXPECT_GT(total["202403150200"].get<double>(), 0);
}

TEST(EnergyReport, MetersWithoutReadingsDrawNothing)
{
    const Json recs = records({{"a", "A"}, {"b", "B"}});
    // The day tab reads an array by hour, the other two an object keyed by date. A text or a plain
    // number fits neither shape.
    for (const char* tab : {"day", "month", "year"}) {
        SCOPED_TRACE(tab);
        // Values that are no readings: no series at all, so the page says there is no data.
        EXPECT_TRUE(chartSeries(tab, Json{{"a", "abc"}, {"b", 3}}, recs, kMonths, "T").empty());
        // Beside a meter with readings, such a meter is left out.
        const Json mixed = {{"a", "abc"},
                            {"b", std::string(tab) == "day" ? Json{1, 2} : Json{{"20240101", 1}}}};
        const ChartSeries series = chartSeries(tab, mixed, recs, kMonths, "T");
        ASSERT_EQ(series.size(), 2u);
        EXPECT_EQ(series[0].name, "B");
        EXPECT_TRUE(series[1].flagged());
    }
}

// The total carries on through an hour in which no meter has a reading: 1 after hour 0, still 1
// after hour 1, then 1 + 2 + 3 = 6 after hour 2. A meter's own point keeps its label but has no
// value.
TEST(EnergyReport, HoursWithoutReadingKeepTheirPlaceWithoutABar)
{
    const Json answer = Json::parse(R"({"a": [1, null, 2], "b": [null, null, 3]})");
    const Json recs = records({{"a", "A"}, {"b", "B"}});
    const ChartSeries series = chartSeries("day", answer, recs, kMonths, "total");
    ASSERT_EQ(series.size(), 3u);
    EXPECT_EQ(series[0].points[1].label, "01");
    EXPECT_FALSE(series[0].points[1].value.has_value());
    EXPECT_FALSE(series[1].points[0].value.has_value());
    EXPECT_EQ(series[2].points[1].value, 1.0);
    EXPECT_EQ(series[2].points[2].value, 6.0);
    // The rows keep the integers of the sums; an hour without a reading has an empty cell.
    const Json rows = exportRows("day", QDate(2024, 1, 1), answer, recs);
    EXPECT_EQ(rows[0]["202401010100"], 1);
    EXPECT_EQ(rows[0]["202401010200"], 6);
    EXPECT_TRUE(rows[0]["202401010200"].is_number_integer());
    // The table opens with the title, a blank line, the unit and the headings, so hour h stands at
    // index 4 + h and index 5 is 01:00.
    const QList<QStringList> lines =
        exportTable(rows, 0, {"Energy", "kWh", "Year", "Month", "Date", "Time", "total"});
    EXPECT_EQ(lines[5], (QStringList{"2024-01-01", "01:00", "1", "", ""}));
}

TEST(EnergyReport, ChartTotalIsRoundedRowsAreNot)
{
    Json answer = {{"a", {0.1}}, {"b", {0.2}}};
    const Json recs = records({{"a", "A"}, {"b", "B"}});
    const Json rows = exportRows("day", QDate(2024, 1, 1), answer, recs);
    EXPECT_EQ(chart_text::shortest(rows[0]["202401010000"].get<double>()), "0.30000000000000004");
    const ChartSeries series = chartSeries("day", answer, recs, kMonths, "total");
    EXPECT_EQ(series.back().points[0].value, 0.3);
}

// The chart tells meters of one name apart by a number. With "X", "X-2", "X" the third meter would
// become "X-2", which is already taken, and the chart shows a single series of that name. The
// export does not rename, so it still has three device rows.
TEST(EnergyReport, NamingTable)
{
    struct Case
    {
        std::vector<const char*> names;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {{"Main", "Main", "Main"}, {"Main", "Main-2", "Main-3", "total"}},
        {{"X", "X-2", "X"}, {"X", "X-2", "total"}},
        {{"A", "B"}, {"A", "B", "total"}},
    };
    for (const Case& c : cases) {
        Json answer = Json::object();
        Json recs = Json::object();
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            const std::string id = "p" + std::to_string(i);
            answer[id] = {{"202401", 1}};
            recs[id] = {{"name", c.names[i]}};
        }
        EXPECT_EQ(seriesNames(chartSeries("year", answer, recs, kMonths, "total")), c.expected);
        // Every meter keeps its export row under its own name.
        const Json rows = exportRows("year", QDate(), answer, recs);
        ASSERT_EQ(rows.size(), c.names.size() + 1);
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(rows[i + 1]["device"], c.names[i]);
    }
}

TEST(EnergyReport, TheTotalTakesTheGivenWordOnEveryTab)
{
    const struct
    {
        const char* tab;
        const char* answer;
    } cases[] = {
        {"day", R"({"a": [1, 2]})"},
        {"month", R"({"a": {"20240101": 1, "20240102": 2}})"},
        {"year", R"({"a": {"202401": 1, "202402": 2}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        const ChartSeries series =
            chartSeries(c.tab, Json::parse(c.answer), records({{"a", "A"}}), kMonths, "合計");
        ASSERT_EQ(series.size(), 2u);
        EXPECT_TRUE(series.back().flagged());
        EXPECT_EQ(series.back().name, "合計");
    }
}

// Meters take ten colours in turn, so series 10 has the colour of series 0. By that count the
// total at index 11 would look like series 1, hence its fixed colour.
TEST(EnergyReport, ColoursRepeatEveryTenTotalKeepsItsOwn)
{
    Json answer = Json::object();
    Json recs = Json::object();
    for (int i = 0; i < 11; ++i) {
        const std::string id = "m" + std::to_string(10 + i);
        answer[id] = {{"20240101", 1.0}};
        recs[id] = {{"name", id}};
    }
    const ChartSeries series = chartSeries("month", answer, recs, kMonths, "total");
    ASSERT_EQ(series.size(), 12u);
    EXPECT_EQ(series[0].color, QColor::fromRgba(0xFF179BE0));
    EXPECT_EQ(series[10].color, QColor::fromRgba(0xFF179BE0));
    EXPECT_EQ(series[11].color, QColor::fromRgba(0xFFCC0000));
    EXPECT_EQ(colorsList().size(), 13u);
}

// Meter b has no February. The total runs on all the same: 5 + 1.5 = 6.5 for January, then 6.5 + 7
// = 13.5.
TEST(EnergyReport, YearLabelsAndMissingMonths)
{
    Json answer = {{"a", {{"202401", 5}, {"202402", 7}}}, {"b", {{"202401", 1.5}}}};
    const Json recs = records({{"a", "A"}, {"b", "B"}});
    const ChartSeries series = chartSeries("year", answer, recs, kMonths, "total");
    EXPECT_EQ(series[0].points[1].label, "Feb");
    EXPECT_EQ(series[2].points[0].label, "");
    EXPECT_EQ(series[2].name, "total");
    EXPECT_EQ(series[2].points[1].value, 13.5);
    const Json rows = exportRows("year", QDate(), answer, recs);
    // Year values as sent, a missing month as 0.0.
    EXPECT_TRUE(rows[1]["202401000000"].is_number_integer());
    EXPECT_TRUE(rows[2]["202402000000"].is_number_float());
    EXPECT_EQ(rows[0]["202402000000"], 13.5);
}

// Day 5 reads -4, the other five days 2. The chart leaves the negative day out of its total as
// well, giving 10, while the rows count it and end at 10 - 4 = 6, so the two totals differ from
// that day on.
TEST(EnergyReport, NegativeDayHasNoBarButStaysInRows)
{
    Json days = Json::object();
    for (int d = 1; d <= 6; ++d)
        days[QStringLiteral("202403%1").arg(d, 2, 10, QLatin1Char('0')).toStdString()] =
            d == 5 ? -4 : 2;
    const Json answer = {{"a", days}};
    const Json recs = records({{"a", "A"}});
    const ChartSeries series = chartSeries("month", answer, recs, kMonths, "total");
    ASSERT_EQ(series[0].points.size(), 6u);
    EXPECT_EQ(series[0].points[4].label, "5");
    EXPECT_FALSE(series[0].points[4].value.has_value());
    EXPECT_EQ(series[1].points[5].value, 10.0);
    const Json rows = exportRows("month", QDate(), answer, recs);
    EXPECT_EQ(rows[1]["202403050000"], -4.0);
    EXPECT_EQ(rows[0]["202403060000"], 6.0);
}

// A year text has to be a number as a whole and within range: "20a4" is refused rather than read
// as far as its digits go, and so are 0 and 10000.
TEST(EnergyReport, PeriodsAndYears)
{
    EXPECT_EQ(nextMonth(2023, 12), std::make_pair(2024, 1));
    EXPECT_EQ(nextMonth(2024, 3), std::make_pair(2024, 4));
    EXPECT_EQ(yearOf("2024"), 2024);
    for (const char* bad : {"0", "10000", "../x", "", "20a4"})
        EXPECT_FALSE(yearOf(bad).has_value()) << bad;
}

TEST(EnergyReport, EmptyAnswerGivesNothing)
{
    EXPECT_TRUE(exportRows("day", QDate(2024, 1, 1), Json::object(), Json::object()).empty());
    EXPECT_TRUE(chartSeries("day", Json::object(), Json::object(), kMonths, "total").empty());
}

} // namespace

namespace {

// A cell with a comma or quotes is quoted and its quotes are doubled. A device name starting with
// = or - gets a leading apostrophe, because spreadsheet programs would take it for a formula,
// while the number -1.5 stays bare. 10.0 keeps its decimal, the hour missing for "=cmd" is an
// empty cell, and no line break follows the last line.
TEST(EnergyExport, CsvGoldenBytes)
{
    const Json rows = Json::parse(R"([
        {"total": "-", "202401010000": 5, "202401010100": 10.0},
        {"device": "A, \"big\"", "202401010000": 5, "202401010100": 5.0},
        {"device": "=cmd", "202401010000": 0},
        {"device": "-2 kW", "202401010000": -1.5, "202401010100": 0.30000000000000004}])");
    const ExportWords words{"Energy", "kWh", "Year", "Month", "Date", "Time", "total"};
    // The byte order mark is a literal of its own: with the E of "Energy" right behind it, \xBF
    // would be read as a longer hex escape.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") +
                                "Energy\r\n\r\nkWh\r\n"
                                "Date,Time,total,\"A, \"\"big\"\"\",'=cmd,'-2 kW\r\n"
                                "2024-01-01,00:00,5,5,0,-1.5\r\n"
                                "2024-01-01,01:00,10.0,5.0,,0.30000000000000004";
    EXPECT_EQ(csv::bytes(exportTable(rows, 0, words)), expected);

    const QList<QStringList> year = exportTable(
        Json::parse(R"([{"total": "-", "202401000000": 1}, {"device": "A", "202401000000": 1}])"),
        2, words);
    ASSERT_EQ(year.size(), 5);
    EXPECT_EQ(year[3], (QStringList{"Year", "Month", "total", "A"}));
    EXPECT_EQ(year[4], (QStringList{"2024", "01", "1", "1"}));
    EXPECT_TRUE(exportTable(Json::array(), 0, words).isEmpty());
}

// Each case fills in just what its tab needs: the day for tab 0, year and month for tab 1, the
// year text for tab 2. The month is padded, so March 2024 gives 202403. The year text would become
// part of the name, so one that is no valid year gives no name at all.
TEST(EnergyExport, FileNames)
{
    struct Case
    {
        QString type;
        int tab;
        QDate day;
        int year, month;
        QString yearText;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {"E", 0, QDate(2024, 3, 15), 0, 0, "", "EnergyManagement20240315.csv"},
        {"W", 1, {}, 2024, 3, "", "WaterManagement202403.csv"},
        {"E", 1, {}, 2023, 12, "", "EnergyManagement202312.csv"},
        {"E", 2, {}, 0, 0, "2024", "EnergyManagement2024.csv"},
        {"E", 2, {}, 0, 0, "../../x", std::nullopt},
        {"E", 2, {}, 0, 0, "0", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto name = exportFileName(c.type, c.tab, c.day, c.year, c.month, c.yearText);
        EXPECT_EQ(name, c.expected) << c.yearText.toStdString();
        // The names made here have to pass the check for report file names, so a change to either
        // rule must keep the other in step.
        if (name) {
            EXPECT_TRUE(csv::isReportFileName(*name));
        }
    }
    for (const char* bad : {"../x.csv", "a/b.csv", "x.csv.sh", ".csv", "x y.csv"})
        EXPECT_FALSE(csv::isReportFileName(bad)) << bad;
}

} // namespace
