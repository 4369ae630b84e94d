// The report menu's gates, and the energy and water report against the fake controller.
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_config.h"
#include "KestilWidget/reports/csv_report.h"
#include "KestilWidget/reports/energy_management_page_model.h"
#include "KestilWidget/reports/energy_report.h"
#include "KestilWidget/reports/report_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

QStringList names(const QList<ReportEntry>& card)
{
    QStringList out;
    for (const ReportEntry& e : card)
        out << e.name;
    return out;
}

TEST(ReportMenu, GatesTable)
{
    struct Case
    {
        const char* what;
        QStringList offered;
        bool energy;
        bool water;
        QStringList first;
        QStringList second;
    };
    const std::vector<Case> cases{
        {"everything",
         {"trend_graph", "energy_graph", "op_report", "err_report"},
         true,
         true,
         {"trend_graph", "energy_man", "water_man"},
         {"op_report", "err_report"}},
        {"energy without meters", {"energy_graph"}, false, false, {}, {}},
        {"meters without the function", {"op_report"}, true, true, {}, {"op_report"}},
        {"only an energy meter",
         {"energy_graph", "err_report"},
         true,
         false,
         {"energy_man"},
         {"err_report"}},
        {"only ppd: two empty cards", {"ppd"}, true, true, {}, {}},
    };
    for (const Case& c : cases) {
        const auto menu = reportMenu([&](const QString& key) { return c.offered.contains(key); },
                                     c.energy, c.water);
        ASSERT_EQ(menu.size(), 2) << c.what;
        EXPECT_EQ(names(menu[0]), c.first) << c.what;
        EXPECT_EQ(names(menu[1]), c.second) << c.what;
    }
}

TEST(ReportMenu, FindsMetersOfAnyTypeAndRelabels)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    auto* change = new TextProvider(QStringLiteral("EN"));
    ksys().setProvider(keys::language_change, change);
    ReportPageModel menu;
    menu.rebuild();
    // p033, a "Value" point of usage "emeter", counts as much as the meters.
    EXPECT_TRUE(menu.hasEnergyMeter());
    EXPECT_TRUE(menu.hasWaterMeter());
    const QVariantList first = menu.cards().value(0).toList();
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[1].toMap().value("name"), "energy_man");
    EXPECT_EQ(first[2].toMap().value("name"), "water_man");
    const int revision = menu.labelRevision();
    change->set(QStringLiteral("JP"));
    EXPECT_GT(menu.labelRevision(), revision);
}

// The keys the report registers, in their order; all go when it is left.
const QStringList kPageKeys{keys::meterList,     keys::deviceSelected, keys::selDev,
                            keys::dateSelection, keys::yearmonth,      keys::year,
                            keys::selectedTab,   keys::chartData,      keys::chartPointList};

class EnergyPage : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(live.loggedIn); }
    ListProvider* list(const QString& key) { return ksys().getProviderAs<ListProvider>(key); }
    static QStringList seriesNames(const EnergyManagementPageModel& page)
    {
        QStringList out;
        for (const ChartProperty& s : page.series()->series())
            out << s.name.value_or(QString());
        return out;
    }
    LiveSystem live;
};

TEST_F(EnergyPage, LoadsAllMetersThenFollowsSheetAndTabs)
{
    ASSERT_TRUE(runTask(ksys().setEnergyChartSettings("E", {})));
    size_t from = live.fixture.fake.receivedFrames().size();
    EnergyManagementPageModel page;
    page.setType("E");
    page.setup();
    for (const QString& key : kPageKeys)
        EXPECT_NE(ksys().getProvider(key), nullptr) << key.toStdString();
    // Each load empties what the load before showed as it starts (the first has nothing to
    // empty), hands "chartPointList" a new list, the page's series, and then sets refresh.
    auto* pointList = ksys().getProviderAs<ChartSeriesProvider>(keys::chartPointList);
    ASSERT_EQ(pointList, page.chartPointList());
    int listsHeard = 0;
    QObject::connect(pointList, &StateProvider::valueChanged, [&] { ++listsHeard; });
    const qint64 refreshed = page.refresh()->get();
    EXPECT_EQ(page.meters(), (QStringList{"p009", "p018", "p032"}));
    EXPECT_EQ(page.unit(), "kWh");
    EXPECT_TRUE(page.loading());
    // The sheet cannot open while the first load runs.
    page.selectMeters();
    EXPECT_TRUE(list(keys::selDev)->get().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    EXPECT_EQ(listsHeard, 1);
    EXPECT_EQ(pointList->get(), page.series());
    EXPECT_GT(page.refresh()->get(), refreshed);
    const auto day = live.framesOf("data", from);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0][1][0], "hourly_meter");
    EXPECT_EQ(day[0][1][1]["points"], Json::parse(R"(["p009", "p018", "p032"])"));
    EXPECT_EQ(seriesNames(page),
              (QStringList{"Main Energy", "Solar Meter", "Heat Pump Meter", "Total"}));
    EXPECT_EQ(page.series()->series()[0].points.size(), 24u);
    EXPECT_EQ(page.exportRows().size(), 4u);

    // The sheet closed unchanged still saves and reloads.
    page.selectMeters();
    EXPECT_EQ(list(keys::selDev)->get(), (QVariantList{0, 1, 2}));
    from = live.fixture.fake.receivedFrames().size();
    ChartSeriesList* before = page.series();
    page.applySelection();
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    EXPECT_EQ(live.framesOf("data", from).size(), 1u);
    EXPECT_EQ(listsHeard, 3);
    EXPECT_NE(page.series(), before);
    EXPECT_EQ(page.series()->count(), 4);

    // Untick all: nothing asked, the empty state, an empty saved list.
    page.selectMeters();
    list(keys::selDev)->set({});
    from = live.fixture.fake.receivedFrames().size();
    page.applySelection();
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    EXPECT_TRUE(live.framesOf("data", from).empty());
    EXPECT_EQ(page.series()->count(), 0);
    EXPECT_EQ(page.emptyWord(), "no_data_found");
    EXPECT_EQ(page.unit(), "");
    EXPECT_TRUE(page.exportRows().empty());
    EXPECT_TRUE(ksys().energyChartSettings("E").isEmpty());

    // Two meters back, then the month tab in December asks up to January.
    page.selectMeters();
    list(keys::selDev)->set({0, 2});
    page.applySelection();
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    EXPECT_EQ(ksys().energyChartSettings("E"), (QStringList{"p009", "p032"}));
    ksys().getProviderAs<IntProvider>(keys::selectedTab)->set(1);
    EXPECT_EQ(page.currentTab(), "month");
    ASSERT_TRUE(waitUntil([&] { return !page.waiting(); }));
    from = live.fixture.fake.receivedFrames().size();
    list(keys::yearmonth)->set({2023, 12});
    ASSERT_TRUE(waitUntil([&] { return !live.framesOf("data", from).empty(); }));
    const Json month = live.framesOf("data", from)[0][1];
    EXPECT_EQ(month[0], "daily_meter");
    EXPECT_EQ(month[1]["fy"], 2023);
    EXPECT_EQ(month[1]["fm"], 12);
    EXPECT_EQ(month[1]["ty"], 2024);
    EXPECT_EQ(month[1]["tm"], 1);
    ASSERT_TRUE(waitUntil([&] { return !page.waiting(); }));
    EXPECT_EQ(page.series()->series()[0].points.size(), 31u);
    EXPECT_EQ(page.series()->series()[2].name, "Total");

    page.removeProviders();
    for (const QString& key : kPageKeys)
        EXPECT_EQ(ksys().getProvider(key), nullptr) << key.toStdString();
}

TEST_F(EnergyPage, SavedEmptySelectionOpensWithAllAndWaterSeesOnlyItsMeter)
{
    ASSERT_TRUE(runTask(ksys().setEnergyChartSettings("E", {"p999"})));
    {
        EnergyManagementPageModel page;
        page.setup();
        EXPECT_EQ(list(keys::deviceSelected)->get(), (QVariantList{"p009", "p018", "p032"}));
    }
    EnergyManagementPageModel water;
    water.setType("W");
    water.setup();
    EXPECT_EQ(water.title(), "water_man");
    EXPECT_EQ(water.meters(), QStringList{"p031"});
    EXPECT_EQ(water.unit(), "m³");
    ASSERT_TRUE(waitUntil([&] { return !water.loading(); }));
    EXPECT_EQ(seriesNames(water), (QStringList{"Water Meter", "Total"}));
}

// Replies of the controller per tab, through the request's merge to the chart and the CSV: a
// meter value that is no number is no reading (no bar, an empty cell), and a reply without a
// single reading shows "no_data_found" as an empty one does; a real 0 is a reading. The month
// asked is February 2025.
TEST_F(EnergyPage, RepliesWithoutReadingsAreNoData)
{
    struct Case
    {
        const char* what;
        int tab;
        const char* sub;
        const char* data;
        // The first series' labels and values ("-" no value); none: "no_data_found".
        std::optional<QStringList> points;
        // The first meter's first cells in the CSV.
        QStringList cells = {};
    };
    const std::vector<Case> cases{
        {"day: texts and nulls, a text for a list", 0, "hourly_meter",
         R"({"p009": ["1", null, "x"], "p018": "text", "p032": [[], {}]})", std::nullopt},
        {"day: real zeros draw, a text beside them is no bar", 0, "hourly_meter",
         R"({"p009": [0, "x", 0.0], "p018": null})", QStringList{"00:0", "01:-", "02:0"},
         QStringList{"0", "", "0.0"}},
        {"month: texts, nulls and maps; a text for a map", 1, "daily_meter",
         R"({"p009": {"20250201": "3", "20250202": null, "20250203": {}}, "p018": "x"})",
         std::nullopt},
        {"month: a text beside readings is no bar and an empty cell", 1, "daily_meter",
         R"({"p009": {"20250201": 2, "20250202": "x", "20250203": 0}})",
         QStringList{"1:2", "2:-", "3:0"}, QStringList{"2.0", "", "0.0"}},
        {"month: only keys of other months are no reading", 1, "daily_meter",
         R"({"p009": {"20250301": 4, "20250229": 5}})", std::nullopt},
        {"year: texts, nulls and maps; a text for a map", 2, "monthly_meter",
         R"({"p009": {"202501": "5", "202502": null, "202503": {"a": 1}}, "p032": "x"})",
         std::nullopt},
        {"year: a real 0 draws", 2, "monthly_meter", R"({"p009": {"202501": 0, "202502": "x"}})",
         QStringList{"Jan:0", "Feb:-", "Mar:0"}, QStringList{"0", "", "0"}},
    };
    ASSERT_TRUE(runTask(ksys().setEnergyChartSettings("E", {})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live.fixture.fake.setReply(
            "data", Json::array({"data", Json::array({c.sub, {{"data", Json::parse(c.data)}}})}));
        EnergyManagementPageModel page;
        page.setup();
        ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
        int shown = 0;
        QObject::connect(&page, &EnergyManagementPageModel::chartChanged, [&] { ++shown; });
        ksys()
            .getProviderAs<DateProvider>(keys::dateSelection)
            ->set(QDate(2025, 2, 14).startOfDay());
        list(keys::yearmonth)->set({2025, 2});
        ksys().getProviderAs<TextProvider>(keys::year)->set(QStringLiteral("2025"));
        ksys().getProviderAs<IntProvider>(keys::selectedTab)->set(c.tab);
        ASSERT_TRUE(waitUntil([&] { return shown > 0 && !page.waiting(); }));
        const ChartSeries& series = page.series()->series();
        if (!c.points) {
            EXPECT_EQ(series.size(), 0u);
            EXPECT_EQ(page.emptyWord(), "no_data_found");
            EXPECT_TRUE(page.exportRows().empty());
            continue;
        }
        ASSERT_FALSE(series.empty());
        QStringList points;
        for (const ChartPoint& p : series[0].points)
            points << p.label + ":" + (p.value ? QString::number(*p.value) : QStringLiteral("-"));
        EXPECT_EQ(points.mid(0, int(c.points->size())), *c.points);
        // Title, empty line, unit and header, then a line a slot: the date (and the hour, or
        // the year and the month), the running total, then the meters.
        const QList<QStringList> lines = energy_report::exportTable(
            page.exportRows(), c.tab, {"Energy", "kWh", "Year", "Month", "Date", "Time", "total"});
        const int column = c.tab == 1 ? 2 : 3;
        QStringList cells;
        for (qsizetype i = 0; i < c.cells.size() && 4 + i < lines.size(); ++i)
            cells << lines[4 + i].value(column, "?");
        EXPECT_EQ(cells.join(u'|').toStdString(), c.cells.join(u'|').toStdString());
    }
    live.fixture.fake.clearReplyRules();
}

// A month reply with keys that are no day of the month asked: no 29 or 30 February.
TEST_F(EnergyPage, MonthKeysOutsideTheMonthAreLeftOut)
{
    ASSERT_TRUE(runTask(ksys().setEnergyChartSettings("E", {"p009"})));
    live.fixture.fake.setReply(
        "data", Json::array({"data", Json::array({"daily_meter", {{"data", Json::parse(R"(
            {"p009": {"20250201": 1, "20250228": 2, "20250229": 5, "20250230": 7,
                      "20250301": 9}})")}}})}));
    EnergyManagementPageModel page;
    page.setup();
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    int shown = 0;
    QObject::connect(&page, &EnergyManagementPageModel::chartChanged, [&] { ++shown; });
    list(keys::yearmonth)->set({2025, 2});
    ksys().getProviderAs<IntProvider>(keys::selectedTab)->set(1);
    ASSERT_TRUE(waitUntil([&] { return shown > 0 && !page.waiting(); }));
    const ChartSeries& series = page.series()->series();
    ASSERT_EQ(series.size(), 2u);
    ASSERT_EQ(series[0].points.size(), 28u);
    EXPECT_EQ(series[0].points.back().label, "28");
    EXPECT_EQ(series[0].points.back().value, 2.0);
    EXPECT_EQ(series[1].points.back().value, 3.0) << "the running total";
    const Json rows = page.exportRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 1u + 28u);
    EXPECT_FALSE(rows[1].contains("202502290000"));
    EXPECT_FALSE(rows[1].contains("202502300000"));
    live.fixture.fake.clearReplyRules();
}

TEST_F(EnergyPage, WithheldReplyEmptiesTheChartWithTheTimeoutWord)
{
    const ConfigGuard config;
    kestilConfig().replyTimeout = 200ms;
    live.fixture.fake.withholdReplies("data", "hourly_meter");
    EnergyManagementPageModel page;
    page.setup();
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }, 5s));
    EXPECT_FALSE(page.waiting());
    EXPECT_EQ(page.series()->count(), 0);
    EXPECT_EQ(page.emptyWord(), "connection_timeout");
}

} // namespace

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ReportSaver, AsksThenReplacesOnlyByACompleteFile)
{
    loadShellCore();
    ScriptedUiHost ui;
    QTemporaryDir downloads;
    const ConfigGuard config;
    kestilConfig().downloadsFolder = downloads.path();
    const QString path = downloads.filePath("EnergyManagement2024.csv");
    auto entries = [&] {
        return QDir(downloads.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };

    // Cancel or a dismissed dialog: nothing written.
    for (const QVariant& answer : {QVariant(false), QVariant()}) {
        ui.answer = answer;
        EXPECT_FALSE(
            runTask(csv::saveReport(nullptr, "EnergyManagement2024.csv", "new")).value_or(true));
        EXPECT_TRUE(entries().isEmpty());
    }
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_TRUE(ui.dialogs[0].text.endsWith(QDir::toNativeSeparators(path)));

    // "save": an older file of the name is replaced by the new bytes.
    ui.answer = true;
    ASSERT_TRUE(csv::writeFile(path, "old"));
    EXPECT_TRUE(
        runTask(csv::saveReport(nullptr, "EnergyManagement2024.csv", "new")).value_or(false));
    EXPECT_EQ(readAll(path), "new");

    // A write that cannot end (the name is a folder that holds a file): "failed", the folder
    // as it was, no file left behind.
    const QString blocked = downloads.filePath("WaterManagement2024.csv");
    ASSERT_TRUE(QDir().mkpath(blocked));
    ASSERT_TRUE(csv::writeFile(blocked + "/keep", "kept"));
    const QStringList was = entries();
    ui.dialogs.clear();
    EXPECT_FALSE(
        runTask(csv::saveReport(nullptr, "WaterManagement2024.csv", "new")).value_or(true));
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].text, ksys().getWord("failed"));
    EXPECT_EQ(entries(), was);
    EXPECT_EQ(readAll(blocked + "/keep"), "kept");

    // A name from elsewhere is never asked for nor written.
    ui.dialogs.clear();
    EXPECT_FALSE(runTask(csv::saveReport(nullptr, "../x.csv", "new")).value_or(true));
    EXPECT_TRUE(ui.dialogs.empty());

    // No folder to write to (missing, or a file in its place): the user is told so and asked
    // nothing; nothing is made in its place.
    const QString file = downloads.filePath("notAFolder");
    ASSERT_TRUE(csv::writeFile(file, "x"));
    for (const QString& folder : {downloads.filePath("gone"), file}) {
        kestilConfig().downloadsFolder = folder;
        const QStringList was = entries();
        ui.dialogs.clear();
        EXPECT_FALSE(
            runTask(csv::saveReport(nullptr, "EnergyManagement2024.csv", "new")).value_or(true));
        ASSERT_EQ(ui.dialogs.size(), 1u) << folder.toStdString();
        EXPECT_EQ(ui.dialogs[0].text, ksys().getWord("no_downloads"));
        EXPECT_EQ(entries(), was);
        EXPECT_EQ(readAll(file), "x");
    }
    // A folder that is there but takes no files (even for root: a process folder): a failure,
    // said before anything is asked.
    kestilConfig().downloadsFolder = QStringLiteral("/proc/self");
    ui.dialogs.clear();
    EXPECT_FALSE(
        runTask(csv::saveReport(nullptr, "EnergyManagement2024.csv", "new")).value_or(true));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, ksys().getWord("failed"));
}

TEST_F(EnergyPage, ExportWritesTheRowsOfTheLastLoad)
{
    ScriptedUiHost ui;
    ui.answer = true;
    QTemporaryDir downloads;
    const ConfigGuard config;
    kestilConfig().downloadsFolder = downloads.path();
    EnergyManagementPageModel page;
    page.setup();
    EXPECT_TRUE(page.exportRows().empty());
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    ASSERT_FALSE(page.exportRows().empty());
    // Downloads not there yet: nothing written, the rows kept for the next try.
    kestilConfig().downloadsFolder = downloads.filePath("Downloads");
    EXPECT_FALSE(runTask(page.exportTask()).value_or(true));
    EXPECT_FALSE(page.exportRows().empty());
    ASSERT_TRUE(QDir().mkpath(kestilConfig().downloadsFolder));
    ASSERT_TRUE(runTask(page.exportTask()).value_or(false));
    const QString name =
        "Downloads/EnergyManagement" + clock::now().date().toString("yyyyMMdd") + ".csv";
    const QByteArray text = readAll(downloads.filePath(name));
    ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF"
                                "Energy management\r\n\r\nkWh\r\nDate,Time,Total,"));
    // Title, empty, unit, header and 24 hours.
    EXPECT_EQ(text.count("\r\n"), 27);
}

} // namespace
