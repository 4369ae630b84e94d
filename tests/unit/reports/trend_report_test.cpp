// The trend graph: its data functions over tables, and the page against the fake controller.
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/operation_shapes.h"
#include "KestilWidget/charts/chart_line_painter.h"
#include "KestilWidget/charts/chart_state.h"
#include "KestilWidget/reports/csv_report.h"
#include "KestilWidget/reports/trend_graph_page_model.h"
#include "KestilWidget/reports/trend_report.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <ctime>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

Json jsonOf(const char* text)
{
    return Json::parse(text);
}

// `count` five-minute samples from 2024-03-05 00:00 holding `value` (null every `gapEvery`).
Json samples(int count, const Json& value, int gapEvery = 0)
{
    Json out = Json::array();
    QDateTime t(QDate(2024, 3, 5), QTime(0, 0));
    // With gapEvery 3 the null slots are 1, 4, 7 and so on, so slot 0 keeps its value. A gapEvery
    // of 0 means no gaps and is tested first, which also keeps the modulo from dividing by zero.
    for (int i = 0; i < count; ++i, t = t.addSecs(300))
        out.push_back(Json::array({t.toString("yyyyMMddHHmm").toStdString(),
                                   gapEvery && i % gapEvery == 1 ? Json() : value}));
    return out;
}

// The fatal check leaves this helper alone; the calling test runs on after a failure.
void unit(const char* letter)
{
    ASSERT_TRUE(runTask(ksys().setTempUnit(QString::fromLatin1(letter))).value_or(false));
}

TEST(TrendReport, CategoriesRowsAndLabels)
{
    loadShellCore();
    struct CategoryCase
    {
        const char* record;
        std::optional<QString> category;
    };
    // An Ac record needs one of its two store flags to be true, and either one puts it under
    // "temp". A Value record goes by its usage, and an unknown or absent usage falls to "others".
    // Other types have no category, even with a usage that names one.
    const std::vector<CategoryCase> categories{
        {R"({"type": "Ac", "usage": "ac", "store_temp": true})", "temp"},
        {R"({"type": "Ac", "usage": "ac", "store_sp": true, "store_temp": false})", "temp"},
        {R"({"type": "Ac", "usage": "ac"})", std::nullopt},
        {R"({"type": "Value", "usage": "humi"})", "humi"},
        {R"({"type": "Value", "usage": "lux"})", "others"},
        {R"({"type": "Value"})", "others"},
        {R"({"type": "Meter", "usage": "temp"})", std::nullopt},
    };
    for (const CategoryCase& c : categories)
        EXPECT_EQ(trend_report::categoryOf(jsonOf(c.record)), c.category) << c.record;

    const Json list = jsonOf(R"([["A", "temp"], ["B", "temp"], ["A", "sp"], ["A", "temp"],
                                ["h1", "non"], ["h2", "non"], ["h3", "non"], ["h4", "non"],
                                ["h5", "non"]])");
    // Rows follow the order of the chosen points, not that of the list: B comes first although the
    // list starts with A. Within a point the list's order holds, its repeated ["A", "temp"] counts
    // once, and C, which the list does not have, is dropped.
    EXPECT_EQ(trend_report::buildTrendRows("temp", {"B", "C", "A"}, list),
              jsonOf(R"([["B", "temp"], ["A", "temp"], ["A", "sp"]])"));
    // Five points are chosen and four rows come back: the graph's limit cuts off h5.
    EXPECT_EQ(trend_report::buildTrendRows("humi", {"h1", "h2", "h3", "h4", "h5"}, list),
              jsonOf(R"([["h1", "non"], ["h2", "non"], ["h3", "non"], ["h4", "non"]])"));
    EXPECT_EQ(trend_report::buildTrendRows("co", {"X"}, list), Json::array());

    const Json records =
        jsonOf(R"({"o1": {"usage": "lux", "unit": "lx"}, "o2": {"usage": "lux"}})");
    // The temperature label shows the unit set at the moment, so it is fixed before the labels are
    // compared.
    unit("C");
    struct LabelCase
    {
        QString category;
        QStringList others;
        QString label;
    };
    // The fixed categories bring their own unit, while "others" takes usage and unit from the
    // records of the chosen points. With o2 first, which has no unit, the label stays empty
    // although o1 has one.
    const std::vector<LabelCase> labels{
        {"temp", {}, ksys().getWord("temp") + "[°C]"},
        {"humi", {}, ksys().getWord("humi") + "[%]"},
        {"pm25", {}, ksys().getWord("pm25") + "[µg/m3]"},
        {"tvoc", {}, ksys().getWord("tvoc") + "[mg/m3]"},
        {"others", {"o1"}, "lux [lx]"},
        {"others", {"o2", "o1"}, ""},
        {"others", {}, ""},
        {"", {"o1"}, ""},
    };
    for (const LabelCase& c : labels)
        EXPECT_EQ(trend_report::trendLeftLabel(c.category, c.others, records), c.label)
            << c.category.toStdString();
}

TEST(TrendReport, SeriesThinConvertAndName)
{
    loadShellCore();
    const Json records = jsonOf(R"({"A": {"name": "Living AC"}, "H": {"name": "Hall"}})");
    // The label of the second point shows the step, as the first is at 00:00. Up to 12 hours every
    // five-minute sample stays (12 * 12 = 144). 24 hours keep every second one (288 / 2 = 144), 48
    // every fourth (576 / 4 = 144) and 168 every twelfth, one an hour (2016 / 12 = 168).
    struct ThinCase
    {
        int hours;
        size_t points;
        QString second;
    };
    // 48 hours hold 576 samples; 168 hours 2016.
    for (const ThinCase& c : std::vector<ThinCase>{{6, 72, "202403050005"},
                                                   {12, 144, "202403050005"},
                                                   {24, 144, "202403050010"},
                                                   {48, 144, "202403050020"},
                                                   {168, 168, "202403050100"}}) {
        const Json data{{"H", {{"non", samples(c.hours * 12, 50)}}}};
        const ChartSeries series = trend_report::buildTrendSeries(data, c.hours, false, records);
        ASSERT_EQ(series.size(), 1u);
        EXPECT_EQ(series[0].points.size(), c.points) << c.hours;
        EXPECT_EQ(series[0].points[1].label, c.second) << c.hours;
    }

    // The "sp" series of A is put together from two calls, the first slot of one and the second of
    // the other, so its times still run 00:00, 00:05 while the value changes from 36 to 14.
    const Json data{
        {"A",
         {{"temp", samples(2, 21.3)}, {"sp", Json::array({samples(1, 36)[0], samples(2, 14)[1]})}}},
        {"Z", {{"sp", samples(2, 25.0, 2)}}},
        {"H", {{"non", samples(2, 50)}}}};
    unit("F");
    // In Fahrenheit "temp" is rounded to a tenth and "sp" to a whole degree: 21.3 becomes 70.34
    // and so 70.3, 36 becomes 96.8 and so 97, 14 becomes 57.2 and so 57. Names carry the attribute
    // for these two, while "non" leaves the plain name.
    const ChartSeries temp = trend_report::buildTrendSeries(data, 6, true, records);
    ASSERT_EQ(temp.size(), 4u);
    EXPECT_EQ(temp[0].name, "Living AC-" + ksys().getWord("temp"));
    EXPECT_EQ(temp[0].points[0].value, 70.3);
    EXPECT_EQ(temp[1].name, "Living AC-" + ksys().getWord("sp"));
    EXPECT_EQ(temp[1].points[0].value, 97);
    EXPECT_EQ(temp[1].points[1].value, 57);
    // A point the controller no longer holds goes by its id; a null slot is a gap.
    EXPECT_EQ(temp[2].name, "Z-" + ksys().getWord("sp"));
    // The gap keeps its point, without a value, so later samples do not move up a slot.
    EXPECT_EQ(temp[2].points[1].value, std::nullopt);
    EXPECT_EQ(temp[3].name, "Hall");
    EXPECT_EQ(temp[0].color, QColor::fromRgba(0xFF179BE0));
    EXPECT_EQ(temp[1].color, QColor::fromRgba(0xFFFD4F4D));
    // Only the temperature tab converts.
    const ChartSeries humi = trend_report::buildTrendSeries(data, 6, false, records);
    // The unit is still Fahrenheit here; the false flag alone keeps 50 and 21.3 as they came.
    EXPECT_EQ(humi[3].points[0].value, 50);
    EXPECT_EQ(humi[0].points[0].value, 21.3);
    unit("C");
    // The other way round: the flag is set, but in Celsius there is nothing to convert.
    EXPECT_EQ(trend_report::buildTrendSeries(data, 6, true, records)[0].points[0].value, 21.3);

    // The 13th series starts the colours again.
    Json many = Json::object();
    for (int i = 0; i < 13; ++i)
        many["p" + std::to_string(i)]["non"] = samples(1, 1);
    const ChartSeries thirteen = trend_report::buildTrendSeries(many, 6, false, records);
    EXPECT_EQ(thirteen[12].color, thirteen[0].color);
}

// A day of a clock change in New York, from the request's slot grid through the controller's
// rows to the places the line chart draws them. The controller stamps its rows with local time,
// so the hour that clocks going back repeat comes twice: its two runs fill their own slots, in
// the order the rows come, and the chart places each sample by its slot. The hour that clocks
// going forward skip has no slot.
TEST(TrendReport, ClockChangeDays)
{
    loadShellCore();
    // A null array means the variable was not set, which differs from an empty value; the end of
    // the test needs this to choose between unsetting and restoring it.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // The C library rereads TZ at this call, so it must follow the change and come before the
    // first local time is built.
    tzset();
    struct Case
    {
        const char* what;
        QDate day;
        int hours;
        // Local hours that come twice, and those that never come.
        QStringList twice;
        QStringList never;
    };
    const std::vector<Case> cases{
        {"autumn, 6 hours", QDate(2025, 11, 2), 6, {"01"}, {}},
        {"autumn, 24 hours thinned to 10 minutes", QDate(2025, 11, 2), 24, {"01"}, {}},
        {"spring, 6 hours", QDate(2025, 3, 9), 6, {}, {"02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QDateTime start(c.day, QTime(0, 0));
        // Adds elapsed seconds, not clock hours, so the number of slots stays 12 per hour asked.
        // Six hours from midnight end at 05:00 on the autumn day and at 07:00 on the spring day.
        const QDateTime end = start.addSecs(qint64(c.hours) * 3600);
        const Json pair = Json::parse(R"([["H", "non"]])");
        TrendGrid grid = makeTrendGrid(start, end, pair);
        // The controller's rows in time order, each holding its slot's number; for the skipped
        // hour it sends rows too, which no slot takes.
        Json rows = Json::array();
        // Each row's value is its own running number, so a sample in the wrong slot shows by its
        // number, even where two rows carry the same local stamp.
        size_t count = 0;
        for (QDateTime t = start; t < end; t = t.addSecs(300), ++count)
            rows.push_back(Json::array({trendStamp(t).toStdString(), count}));
        // The value 999 is no slot number within these grids, so a slot that took one of these
        // rows would fail the check below.
        for (const QString& hour : c.never)
            rows.push_back(
                Json::array({(c.day.toString("yyyyMMdd") + hour + "00").toStdString(), 999}));
        mergeTrendRows(grid, Json{{"H", {{"non", rows}}}});
        const Json& cells = grid.result["H"]["non"];
        ASSERT_EQ(cells.size(), size_t(c.hours) * 12);
        for (size_t i = 0; i < cells.size(); ++i)
            ASSERT_EQ(cells[i][1], i) << "slot " << i;

        ChartSeries series = trend_report::buildTrendSeries(grid.result, c.hours, false, {});
        ASSERT_EQ(series.size(), 1u);
        // 24 hours are 288 slots, thinned to 144 points; the 6-hour cases keep all 72.
        const int step = c.hours == 24 ? 2 : 1;
        ASSERT_EQ(series[0].points.size(), cells.size() / size_t(step));
        // Counts the full hours by name: characters 8 and 9 of a yyyyMMddHHmm label are the hour.
        // In autumn the label for 01:00 occurs twice, an hour apart, and ten-minute thinning keeps
        // both.
        QMap<QString, int> perHour;
        for (const ChartPoint& p : series[0].points)
            if (p.label.endsWith("00"))
                ++perHour[p.label.mid(8, 2)];
        for (const QString& hour : c.twice)
            EXPECT_EQ(perHour.value(hour), 2) << hour.toStdString();
        for (const QString& hour : c.never)
            EXPECT_EQ(perHour.value(hour), 0) << hour.toStdString();

        // Every sample at the place of its slot, one line without a jump.
        ChartLinePainter painter(series, c.hours, start);
        const ChartLineLayout l = painter.layout(QSizeF(900, 400));
        ASSERT_EQ(l.drawnPoints.size(), series[0].points.size());
        // The layout's own measure of one slot, so the check holds for any margins: point k must
        // lie k slot widths to the right of startX.
        const double slotWidth = l._fixedWidth / l.slotCount;
        for (size_t k = 0; k < l.drawnPoints.size(); ++k) {
            const ChartPointProperty& p = l.drawnPoints[k];
            EXPECT_NEAR((p.offset->x() - l.startX) / slotWidth, double(k), 1e-6) << k;
            // With a step of 2, point 5 holds the number of slot 10.
            EXPECT_EQ(p.value, double(k * size_t(step))) << k;
        }
        // A single path with a single piece: the repeated hour neither breaks the line nor sends
        // it back to the left.
        ASSERT_EQ(l.paths.size(), 1u);
        EXPECT_EQ(l.paths[0].size(), 1u);
    }
    // Put back as found, for the tests that run later in this process, and read again by tzset()
    // below.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST(TrendReport, CsvOfEverySlot)
{
    loadShellCore();
    unit("F");
    // A comma and quotation marks in one name, and a leading "=" in the other, are the cases a CSV
    // field must escape.
    const Json records = jsonOf(R"({"A": {"name": "Living, \"main\" AC"},
                                   "H": {"name": "=Hall", "unit": "%"}})");
    // Two days of five-minute samples; every third slot of H is null, beginning with slot 1.
    const Json data{{"A", {{"temp", samples(576, 21.3)}}}, {"H", {{"non", samples(576, 50, 3)}}}};
    const QList<QStringList> lines = trend_report::trendCsvLines(data, records);
    // Four head lines and a line per slot: the export does not thin as the chart does.
    ASSERT_EQ(lines.size(), 4 + 576);
    EXPECT_EQ(lines[0], QStringList{ksys().getWord("trend_graph")});
    EXPECT_EQ(lines[2], (QStringList{"", "", "Living, \"main\" AC(" + ksys().getWord("temp") + ")",
                                     "'=Hall"}));
    EXPECT_EQ(lines[3], (QStringList{ksys().getWord("date"), ksys().getWord("time"), "°F", "%"}));
    EXPECT_EQ(lines[4], (QStringList{"2024-03-05", "00:00", "70.3", "50"}));
    // A null slot gives an empty cell, and the line stays because A has a value at that time.
    EXPECT_EQ(lines[5], (QStringList{"2024-03-05", "00:05", "70.3", ""}));
    // Slot 575 is 2875 minutes after the start, which is 23:55 on the second day.
    EXPECT_EQ(lines.last(), (QStringList{"2024-03-06", "23:55", "70.3", "50"}));
    const QByteArray bytes = csv::bytes(lines);
    // A field with a comma or a quotation mark is put in quotation marks, and those inside it are
    // doubled.
    EXPECT_TRUE(bytes.contains(",\"Living, \"\"main\"\" AC(")) << bytes.left(200).toStdString();
    EXPECT_EQ(trend_report::trendFileName(QDate(2024, 3, 5)), "TrendData20240305.csv");
    // Without data the head lines remain.
    EXPECT_EQ(trend_report::trendCsvLines(Json::object(), records).size(), 4);
    unit("C");
}

class TrendPage : public ::testing::Test
{
protected:
    // The clock is left alone here, so a test that depends on the date sets it before it builds
    // its page.
    void SetUp() override { ASSERT_TRUE(live.loggedIn); }
    void TearDown() override { clock::reset(); }
    template <typename P> P* provider(const QString& key) { return ksys().getProviderAs<P>(key); }
    // Says that loading has ended, not how: "empty" and any failure end the wait as well.
    bool settled(const TrendGraphPageModel& page)
    {
        return waitUntil([&] { return page.chartState() != "loading"; }, 5s);
    }
    LiveSystem live;
};

TEST_F(TrendPage, AsksThePeriodAndFollowsTheSheet)
{
    // Saved selections would decide the first request, so they are cleared before the page is
    // built.
    for (const char* category : {"temp", "humi", "co2", "others"})
        ASSERT_TRUE(runTask(ksys().setTrendChartSettings(category, Json::array())));
    clock::setNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    TrendGraphPageModel page;
    EXPECT_EQ(page.tabLabels(),
              (QStringList{"temp", "humi", "co", "co2", "pm25", "tvoc", "others"}));
    EXPECT_EQ(page.pointsOf("temp"), (QStringList{"p001", "p005", "p023", "p048"}));
    EXPECT_EQ(page.pointsOf("others"), (QStringList{"p027", "p033", "p046", "p047"}));
    // Nothing saved: the first point, not saved yet.
    EXPECT_EQ(provider<ListProvider>(keys::trend::selections[0])->get(), QVariantList{"p001"});
    EXPECT_TRUE(ksys().trendChartSettings()["temp"].empty());
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.chartState(), "data");
    // p001's two attributes; 48 hours thinned to one point every 20 minutes.
    ASSERT_EQ(page.series()->count(), 2);
    // 48 hours at one point every 20 minutes are 48 * 3 = 144.
    EXPECT_EQ(page.series()->series()[0].points.size(), 144u);

    // Two settings change after this, and each may send a request of its own; the check takes the
    // last frame, which knows both.
    size_t from = live.fixture.fake.receivedFrames().size();
    provider<TextProvider>(keys::duration)->set("24");
    provider<TextProvider>(keys::timeSelection)->set("06:00");
    ASSERT_TRUE(settled(page));
    const auto frames = live.framesOf("data", from);
    ASSERT_FALSE(frames.empty());
    const Json ask = frames.back()[1];
    EXPECT_EQ(ask[0], "get_trend");
    // 24 hours from 06:00 on 5 March end at 06:00 on 6 March.
    for (const auto& [key, value] : {std::pair{"fy", 2024},
                                     {"fm", 3},
                                     {"fd", 5},
                                     {"fh", 6},
                                     {"fmin", 0},
                                     {"ty", 2024},
                                     {"tm", 3},
                                     {"td", 6},
                                     {"th", 6},
                                     {"tmin", 0}})
        EXPECT_EQ(ask[1][key], value) << key;
    // One chosen point gives two pairs, one for each attribute it keeps.
    EXPECT_EQ(ask[1]["points"], jsonOf(R"([["p001", "temp"], ["p001", "sp"]])"));

    // Six ticked: the first four in list order, saved before the request goes out.
    provider<IntProvider>(keys::selectedTab)->set(6);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.currentCategory(), "others");
    page.selectDevices();
    // Nothing was saved for this category either, so the sheet opens with its first item ticked,
    // by index and not by id.
    EXPECT_EQ(provider<ListProvider>(keys::selDev)->get(), QVariantList{0});
    EXPECT_EQ(page.deviceItems().size(), 4);
    // Indexes into deviceItems, ticked out of order; they are saved below in the list's order.
    provider<ListProvider>(keys::selDev)->set({3, 1, 0, 2});
    from = live.fixture.fake.receivedFrames().size();
    runTask(page.applySelectionTask());
    EXPECT_EQ(ksys().trendChartSettings()["others"], jsonOf(R"(["p027", "p033", "p046", "p047"])"));
    ASSERT_TRUE(settled(page));
    // p027 and p033 keep no trend: they are left out of the request.
    ASSERT_FALSE(live.framesOf("data", from).empty());
    EXPECT_EQ(live.framesOf("data", from).back()[1][1]["points"],
              jsonOf(R"([["p046", "non"], ["p047", "non"]])"));
    EXPECT_EQ(page.leftLabel(), ksys().getWord("humidity") + " [%]");

    // Closed unchanged: saved and asked again.
    page.selectDevices();
    from = live.fixture.fake.receivedFrames().size();
    runTask(page.applySelectionTask());
    ASSERT_TRUE(settled(page));
    EXPECT_FALSE(live.framesOf("data", from).empty());

    page.removeProviders();
    EXPECT_EQ(ksys().getProvider(keys::tabSelectionValues), nullptr);
}

TEST_F(TrendPage, NewestRunWinsAndANewTouchPerAnswer)
{
    clock::setNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    TrendGraphPageModel page;
    ASSERT_TRUE(settled(page));
    // Kept for its address alone, to compare at the end; it is not read after a new answer may
    // have replaced it.
    PointProvider* touch = installLineTimeChartoffsetProvider();
    // The first answer arrives after the second: the second stays.
    live.fixture.fake.reverseNextReplies("data", 2);
    // Tab 1 asks for "humi" and tab 3 for "co2". With the replies reversed the "humi" answer comes
    // last, so a page that showed whatever arrived last would end on the wrong series.
    provider<IntProvider>(keys::selectedTab)->set(1);
    provider<IntProvider>(keys::selectedTab)->set(3);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.currentCategory(), "co2");
    ASSERT_TRUE(waitUntil([&] { return page.series()->count() == 1; }));
    EXPECT_EQ(page.series()->series()[0].name, "Living CO2");
    // A touch on the old chart must not carry over to the new data, so the answer has brought a
    // provider at another address.
    EXPECT_NE(installLineTimeChartoffsetProvider(), touch);
}

TEST(TrendPageEmpty, WithoutCategoriesNoTabsAndNothingToSelect)
{
    // This test builds its own system, since the points have to be changed while it is set up.
    // Value points become Status, a type without a category, and Ac points lose both store flags,
    // so no point is left that keeps a trend.
    LiveSystem live("admin", "kestil-admin", [](ControllerFixture& f) {
        for (auto& [id, point] : f.backend.points().items())
            if (point.value("type", std::string()) == "Value")
                point["type"] = "Status";
            else if (point.value("type", std::string()) == "Ac")
                point.erase("store_temp"), point.erase("store_sp"), point["usage"] = "ac";
    });
    ASSERT_TRUE(live.loggedIn);
    TrendGraphPageModel page;
    EXPECT_TRUE(page.tabLabels().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return page.chartState() != "loading"; }, 5s));
    EXPECT_EQ(page.chartState(), "empty");
    EXPECT_EQ(page.currentCategory(), "");
    page.selectDevices();
    EXPECT_TRUE(ksys().getProviderAs<ListProvider>(keys::selDev)->get().isEmpty());
    // With nothing to show the page must not keep asking; one request at most is allowed.
    EXPECT_TRUE(live.framesOf("data").size() <= 1);
}

TEST_F(TrendPage, ExportSavesTheDataShownAndNothingWhileANewReadWaits)
{
    ScriptedUiHost ui;
    ui.answer = true;
    QTemporaryDir downloads;
    const ConfigGuard config;
    kestilConfig().downloadsFolder = downloads.path();
    clock::setNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    TrendGraphPageModel page;
    ASSERT_TRUE(settled(page));
    ASSERT_TRUE(runTask(page.exportTask()).value_or(false));
    QFile file(downloads.filePath("TrendData20240305.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 48 hours of five-minute slots are 576 lines below four head lines, with a break between
    // lines but none after the last, although the chart itself draws 144 points.
    EXPECT_EQ(file.readAll().count("\r\n"), 3 + 576);
    // Another day asked: its read alone counts, and while it waits there is nothing to save.
    live.fixture.fake.withholdReplies("data", "get_trend");
    provider<DateProvider>(keys::dateSelection)->set(QDate(2024, 3, 9).startOfDay());
    // Drops what the first export left, so the count below belongs to the refused one.
    ui.dialogs.clear();
    EXPECT_FALSE(runTask(page.exportTask()).value_or(true));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, ksys().getWord("nothing_to_save"));
    // Still the first day's file alone: the refused export wrote none for 9 March.
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files), QStringList{"TrendData20240305.csv"});
}

} // namespace
