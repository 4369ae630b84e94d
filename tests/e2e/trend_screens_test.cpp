// The trend graph, operation-time and error reports from the report tab, in the app's root view
// on a real display (Xvfb) against the fake controller: tabs, the point sheet, the period tabs
// and the save button, each step saved to KESTIL_SCREENSHOT_DIR.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilWidget/charts/chart_line.h"
#include "KestilWidget/charts/chart_state.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QDate>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <set>

using namespace kestil;
using kestil::test::waitUntil;

using TrendScreens = test::SignedInApp;

namespace {

// The "data" requests of that sub-command the fake received since `from`: [sub, arguments].
std::vector<Json> requests(const test::ControllerFixture& fixture, const char* sub, size_t from)
{
    std::vector<Json> found;
    for (const Json& frame : fixture.innerFramesReceived(from))
        if (frame.is_array() && frame.size() > 1 && frame[0] == "data" && frame[1].is_array() &&
            !frame[1].empty() && frame[1][0] == sub)
            found.push_back(frame[1]);
    return found;
}

} // namespace

TEST_F(TrendScreens, TrendOperationAndErrorReports)
{
    using test::pressKey;
    using test::tap;
    auto dataFrames = [&](const char* sub, size_t from) { return requests(fixture, sub, from); };
    auto tabAt = [&](QQuickItem* page, int index) {
        QVariant found;
        QMetaObject::invokeMethod(test::findItem(page, "tabs"), "tabAt",
                                  Q_RETURN_ARG(QVariant, found), Q_ARG(QVariant, index));
        return found.value<QQuickItem*>();
    };
    auto openFromMenu = [&](const char* entryName, const char* type) {
        QQuickItem* main = screen.currentPage();
        QQuickItem* entry = nullptr;
        return waitUntil([&] { return shown(entry = test::findItem(main, entryName)); }) &&
               tap(window, entry) && onPage(type);
    };

    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    // The start page set "C"; the trend runs in °F.
    ASSERT_TRUE(test::runTask(ksys().setTempUnit(QStringLiteral("F"))).value_or(false));
    ASSERT_TRUE(tap(window, test::findItem(screen.currentPage(), "navItem_report")));

    // The trend graph opens on the temperature tab, in °F, today from 00:00 for 48 hours.
    size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(openFromMenu("entry_trend_graph", "TrendGraphPage"));
    QQuickItem* page = screen.currentPage();
    QQuickItem* chart = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(chart = test::findItem(page, "chart")); }));
    ASSERT_EQ(dataFrames("get_trend", from).size(), 1u);
    const Json ask = dataFrames("get_trend", from)[0][1];
    EXPECT_EQ(ask["fd"], QDate::currentDate().day());
    EXPECT_EQ(ask["fh"], 0);
    EXPECT_EQ(ask["points"], Json::parse(R"([["p001", "temp"], ["p001", "sp"]])"));
    ASSERT_NE(qobject_cast<ChartLine*>(chart), nullptr);
    EXPECT_TRUE(chart->property("leftLabel").toString().endsWith("[°F]"));
    EXPECT_EQ(test::textOf(test::findItem(page, "title")), ksys().getWord("trend_graph"));
    screen.shot(QStringLiteral("trend-1-temperature.png"));
    // -1: not a chart line (each chart found is asserted to be one).
    auto readOuts = [](QQuickItem* line) -> qsizetype {
        const auto* chartLine = qobject_cast<ChartLine*>(line);
        return chartLine ? chartLine->readOut().size() : -1;
    };
    auto touch = [] { return ChartState::instance().lineOffset()->get(); };
    // A tap at the plot's left end: its first slot (00:00) has samples whatever the time now.
    auto tapFirstSlot = [&](QQuickItem* line) {
        const QPointF at = line->mapToScene(QPointF(4, line->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    };
    // A tap on the chart shows its read-out.
    EXPECT_EQ(readOuts(chart), 0);
    tapFirstSlot(chart);
    EXPECT_TRUE(waitUntil([&] { return readOuts(chart) == 1; }));
    EXPECT_NE(touch(), QPointF(0, 0));

    // CO2 by its tab. Its answer starts a new touch at (0, 0): no read-out carries over.
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, tabAt(page, 3)));
    ASSERT_TRUE(waitUntil([&] { return dataFrames("get_trend", from).size() == 1; }));
    EXPECT_EQ(dataFrames("get_trend", from)[0][1]["points"], Json::parse(R"([["p006", "non"]])"));
    ASSERT_TRUE(waitUntil([&] {
        return page->property("chartState") == "data" &&
               shown(chart = test::findItem(page, "chart"));
    }));
    ASSERT_NE(qobject_cast<ChartLine*>(chart), nullptr);
    EXPECT_TRUE(chart->property("leftLabel").toString().endsWith("[ppm]"));
    EXPECT_EQ(touch(), QPointF(0, 0));
    EXPECT_EQ(readOuts(chart), 0);
    screen.shot(QStringLiteral("trend-2-co2.png"));
    // The chart follows the new touch: a tap shows the read-out again.
    tapFirstSlot(chart);
    EXPECT_TRUE(waitUntil([&] { return readOuts(chart) == 1; }));
    EXPECT_NE(touch(), QPointF(0, 0));

    // The temperature sheet: a second point ticked, closed: saved and asked.
    ASSERT_TRUE(tap(window, tabAt(page, 0)));
    ASSERT_TRUE(waitUntil([&] { return page->property("chartState") == "data"; }));
    ASSERT_TRUE(tap(window, test::findItem(page, "selectDevices")));
    QQuickItem* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(sheet = test::findItem(root, "deviceList")); }));
    EXPECT_EQ(sheet->property("items").toList().size(), 4);
    ASSERT_TRUE(tap(window, test::findItem(test::findItem(sheet, "multiRow1"), "tickBox")));
    screen.shot(QStringLiteral("trend-3-sheet.png"));
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, test::findItem(root, "sheetClose")));
    ASSERT_TRUE(waitUntil([&] { return dataFrames("get_trend", from).size() == 1; }));
    EXPECT_EQ(dataFrames("get_trend", from)[0][1]["points"],
              Json::parse(R"([["p001", "temp"], ["p001", "sp"], ["p005", "non"]])"));
    EXPECT_EQ(ksys().trendChartSettings()["temp"], Json::parse(R"(["p001", "p005"])"));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "chart")); }));
    screen.shot(QStringLiteral("trend-4-two-points.png"));

    // Escape leaves with the page's providers.
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "deviceList"); }));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
    EXPECT_EQ(ksys().getProvider(QStringLiteral("tabSelectionValues")), nullptr);

    // Operating times: each tab by a tap, then the lifetime saved.
    ASSERT_TRUE(openFromMenu("entry_op_report", "OperationReportPage"));
    page = screen.currentPage();
    QQuickItem* rows = test::findItem(page, "table");
    for (int tab = 0; tab < 4; ++tab) {
        if (tab > 0) {
            ASSERT_TRUE(tap(window, tabAt(page, tab)));
        }
        ASSERT_TRUE(waitUntil([&] {
            return page->property("tableState") == "data" && page->property("selectedTab") == tab &&
                   shown(rows);
        }));
        screen.shot(QStringLiteral("op-%1.png").arg(tab + 1));
    }
    ASSERT_TRUE(tap(window, test::findItem(page, "saveButton")));
    QQuickItem* saveAnswer = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return shown(saveAnswer = test::findItem(root, "dialogButton_save")); }));
    EXPECT_TRUE(test::findItem(root, "dialogText")
                    ->property("text")
                    .toString()
                    .endsWith("Operationreport-lifetime.csv"));
    ASSERT_TRUE(tap(window, saveAnswer));
    const QString lifetime = downloads.filePath("Operationreport-lifetime.csv");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(lifetime); }));
    QFile file(lifetime);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\r\nLiving AC,"));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "dialogButton_save"); }));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));

    // Errors of the day, then of the month.
    ASSERT_TRUE(openFromMenu("entry_err_report", "ErrorReportPage"));
    page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return page->property("tableState") == "data"; }));
    screen.shot(QStringLiteral("errors-1-day.png"));
    ASSERT_TRUE(tap(window, tabAt(page, 1)));
    ASSERT_TRUE(waitUntil([&] {
        return page->property("tableState") == "data" && page->property("selectedTab") == 1;
    }));
    screen.shot(QStringLiteral("errors-2-month.png"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
    EXPECT_EQ(ksys().getProvider(QStringLiteral("selectedTab")), nullptr);
}

// The day clocks go back in New York: the hour from 01:00 comes twice, and the chart draws both
// runs, each at its place, with the hour after the first run on the axis.
TEST_F(TrendScreens, BothRunsOfTheRepeatedHour)
{
    struct ZoneGuard
    {
        QByteArray old = qgetenv("TZ");
        ZoneGuard()
        {
            qputenv("TZ", "America/New_York");
            tzset();
        }
        ~ZoneGuard()
        {
            if (old.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", old);
            tzset();
        }
    } zone;
    // In °C whatever a test before set: the axis and the read-out follow one unit.
    ASSERT_TRUE(test::runTask(ksys().setTempUnit(QStringLiteral("C"))).value_or(false));
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    ASSERT_TRUE(test::tap(window, test::findItem(screen.currentPage(), "navItem_report")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return shown(entry = test::findItem(screen.currentPage(), "entry_trend_graph")); }));
    ASSERT_TRUE(test::tap(window, entry));
    ASSERT_TRUE(onPage("TrendGraphPage"));
    QQuickItem* page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return page->property("chartState") == "data"; }));

    // Six hours from midnight of 2 November 2025.
    const size_t from = fixture.fake.receivedFrames().size();
    ksys().getProviderAs<TextProvider>(QStringLiteral("duration"))->set(QStringLiteral("6"));
    ksys()
        .getProviderAs<DateProvider>(QStringLiteral("dateSelection"))
        ->set(QDate(2025, 11, 2).startOfDay());
    ASSERT_TRUE(waitUntil([&] {
        for (const Json& ask : requests(fixture, "get_trend", from)) {
            const Json at = ask.size() > 1 ? ask[1] : Json();
            if (json::integer(at, "fm") == 11 && json::integer(at, "fd") == 2 &&
                json::integer(at, "th") == 5)
                return true;
        }
        return false;
    }));
    QQuickItem* item = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        item = test::findItem(page, "chart");
        const auto* line = qobject_cast<ChartLine*>(item);
        return page->property("chartState") == "data" && shown(item) && line &&
               line->start().date() == QDate(2025, 11, 2) && line->hours() == 6;
    }));
    auto* chart = qobject_cast<ChartLine*>(item);
    // 72 five-minute slots: 00:00-01:55, 01:00-01:55 again, 02:00-04:55. Every sample of the
    // temperature stands at its slot; 01:00 at slots 12 and 24.
    const ChartLineLayout l = chart->currentLayout();
    ASSERT_EQ(l.slotCount, 72);
    const double slotWidth = l._fixedWidth / l.slotCount;
    std::vector<int> oneOClock;
    std::set<int> taken;
    for (const ChartPointProperty& p : l.drawnPoints) {
        const int slot = int(std::lround((p.offset->x() - l.startX) / slotWidth));
        if (p.label == QStringLiteral("202511020100"))
            oneOClock.push_back(slot);
        taken.insert(slot);
    }
    std::sort(oneOClock.begin(), oneOClock.end());
    EXPECT_EQ(oneOClock, (std::vector<int>{12, 12, 24, 24})) << "temperature and set point";
    // Samples in both runs of the hour (the fake misses one now and then).
    EXPECT_GT(std::count_if(taken.begin(), taken.end(), [](int s) { return s >= 12 && s < 24; }),
              8);
    EXPECT_GT(std::count_if(taken.begin(), taken.end(), [](int s) { return s >= 24 && s < 36; }),
              8);
    screen.shot(QStringLiteral("trend-5-clocks-go-back.png"));

    // A tap on the second run of 01:00 reads its values out under that time.
    const QPointF at =
        chart->mapToScene(QPointF(l.startX + 24 * slotWidth + 1, l.size.height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    ASSERT_TRUE(waitUntil([&] { return !chart->readOut().isEmpty(); }));
    EXPECT_EQ(chart->readOut().value(0).toMap().value("title"), QStringLiteral("11-02 01:00"));
    screen.shot(QStringLiteral("trend-6-second-one-oclock.png"));
    test::pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
}
