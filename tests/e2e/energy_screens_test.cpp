// The report tab in the app's root view on a real display (Xvfb), with the fixture's admin
// logged in to the fake controller: the menu, the energy report's three periods with the meter
// sheet and a tapped bar, the water report and the empty state, each step saved to
// KESTIL_SCREENSHOT_DIR and checked for what it shows and what the fake was asked.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <tuple>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::waitUntil;

namespace {

QString w(const char* key)
{
    return ksys().getWord(QString::fromLatin1(key));
}

} // namespace

// The report tab: the menu, the energy report's day, month and year with the meter sheet and a
// tapped bar, the water report, and the empty state of a report without meters.
using ReportsScreens = test::SignedInApp;

TEST_F(ReportsScreens, EnergyReportFromTheReportTab)
{
    using test::pressKey;
    using test::tap;
    auto meterFrames = [&](size_t from) {
        std::vector<Json> found;
        for (const Json& frame : fixture.innerFramesOf("data", from))
            if (frame.size() > 1 && frame[1].is_array() && !frame[1].empty() &&
                frame[1][0].get<std::string>().find("_meter") != std::string::npos)
                found.push_back(frame[1]);
        return found;
    };

    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_report")); }));
    ASSERT_TRUE(tap(window, test::findItem(main, "navItem_report")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(entry = test::findItem(main, "entry_energy_man")); }));
    EXPECT_TRUE(shown(test::findItem(main, "entry_water_man")));
    EXPECT_TRUE(shown(test::findItem(main, "entry_err_report")));
    screen.shot(QStringLiteral("report-1-menu.png"));

    // The energy report: every meter of the fixture, today by hour.
    size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(onPage("EnergyManagementPage"));
    QQuickItem* page = screen.currentPage();
    QQuickItem* chart = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(chart = test::findItem(page, "chart")); }));
    ASSERT_TRUE(waitUntil([&] { return !page->property("loading").toBool(); }));
    // Its first load waited as the page came: the keys are on the report, not the page under it.
    EXPECT_TRUE(waitUntil([&] { return test::focusIn(window, page); }, 2s));
    ASSERT_EQ(meterFrames(from).size(), 1u);
    EXPECT_EQ(meterFrames(from)[0][0], "hourly_meter");
    EXPECT_EQ(test::findItem(page, "title")->property("text"), w("energy_man"));
    EXPECT_EQ(chart->property("unit"), "kWh");
    screen.shot(QStringLiteral("report-2-energy-day.png"));

    // A tapped bar gives the read-out.
    ASSERT_TRUE(tap(window, chart));
    QVariantMap readOut;
    ASSERT_TRUE(waitUntil([&] {
        QMetaObject::invokeMethod(chart, "readOut", Q_RETURN_ARG(QVariantMap, readOut));
        return !readOut.value("rows").toList().isEmpty();
    }));
    screen.shot(QStringLiteral("report-3-bar-read-out.png"));

    // The meter sheet: untick the second meter, close: two meters asked.
    ASSERT_TRUE(tap(window, test::findItem(page, "selectMeters")));
    QQuickItem* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(sheet = test::findItem(root, "meterList")); }));
    EXPECT_EQ(sheet->property("items").toList().size(), 3);
    screen.shot(QStringLiteral("report-4-meter-sheet.png"));
    ASSERT_TRUE(tap(window, test::findItem(test::findItem(sheet, "multiRow1"), "tickBox")));
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, test::findItem(root, "sheetClose")));
    ASSERT_TRUE(waitUntil([&] { return meterFrames(from).size() == 1; }));
    EXPECT_EQ(meterFrames(from)[0][1]["points"], Json::parse(R"(["p009", "p032"])"));
    auto settled = [&] {
        return waitUntil([&] {
            // Till a closing sheet's or overlay's shade has faded out, it takes the next tap.
            return !page->property("loading").toBool() &&
                   !shown(test::findItem(root, "waitingOverlay")) &&
                   !test::findItem(root, "meterList") && test::overlayDrawn(window).isEmpty();
        });
    };
    ASSERT_TRUE(settled());

    // Month and year by their tabs; each tab asks its own period, and its picker comes with
    // its data.
    const auto monthAndYear = [&](const char* monthShot, const char* yearShot) {
        QQuickItem* tabs = test::findItem(page, "tabs");
        for (const auto& [index, sub, picker, shotName] :
             {std::tuple{1, "daily_meter", "monthPicker", monthShot},
              std::tuple{2, "monthly_meter", "yearPicker", yearShot}}) {
            QVariant found;
            QMetaObject::invokeMethod(tabs, "tabAt", Q_RETURN_ARG(QVariant, found),
                                      Q_ARG(QVariant, index));
            QQuickItem* tabItem = found.value<QQuickItem*>();
            ASSERT_TRUE(tabItem);
            from = fixture.fake.receivedFrames().size();
            ASSERT_TRUE(tap(window, tabItem));
            ASSERT_TRUE(waitUntil([&] { return meterFrames(from).size() == 1; }));
            EXPECT_EQ(meterFrames(from)[0][0], sub);
            ASSERT_TRUE(settled());
            ASSERT_TRUE(shown(chart = test::findItem(page, "chart")));
            EXPECT_TRUE(shown(test::findItem(page, picker)));
            screen.shot(QString::fromLatin1(shotName));
        }
    };
    monthAndYear("report-5-energy-month.png", "report-6-energy-year.png");

    // Downloads gone: the save button says so and asks nothing; the rows stay for the next try.
    kestilConfig().downloadsFolder = downloads.filePath("gone");
    ASSERT_TRUE(tap(window, test::findItem(page, "saveButton")));
    QQuickItem* ok = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(ok = test::findItem(root, "dialogButton_ok")); }));
    EXPECT_EQ(test::textOf(test::findItem(root, "dialogText")), w("no_downloads"));
    EXPECT_FALSE(test::findItem(root, "dialogButton_save"));
    screen.shot(QStringLiteral("report-6a-no-downloads.png"));
    ASSERT_TRUE(tap(window, ok));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "dialogButton_ok"); }));
    EXPECT_FALSE(QFileInfo::exists(downloads.filePath("gone")));
    kestilConfig().downloadsFolder = downloads.path();

    // The save button on the year tab: the confirmation names the file, "save" writes it.
    ASSERT_TRUE(tap(window, test::findItem(page, "saveButton")));
    QQuickItem* saveAnswer = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return shown(saveAnswer = test::findItem(root, "dialogButton_save")); }));
    const QString name = "EnergyManagement" + QString::number(QDate::currentDate().year()) + ".csv";
    EXPECT_TRUE(test::findItem(root, "dialogText")->property("text").toString().endsWith(name));
    screen.shot(QStringLiteral("report-6b-save.png"));
    ASSERT_TRUE(tap(window, saveAnswer));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(downloads.filePath(name)); }));
    QFile file(downloads.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(text.contains(",Total,Main Energy,Heat Pump Meter\r\n"));

    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "dialogButton_save"); }));

    // Escape leaves the report with its providers.
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
    for (const char* key : {"meterList", "deviceSelected", "selDev", "dateSelection", "yearmonth",
                            "year", "selectedTab", "chartData", "chartPointList"})
        EXPECT_EQ(ksys().getProvider(QString::fromLatin1(key)), nullptr) << key;

    // The water report: its one meter in m³.
    ASSERT_TRUE(waitUntil([&] { return shown(entry = test::findItem(main, "entry_water_man")); }));
    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(onPage("EnergyManagementPage"));
    page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(chart = test::findItem(page, "chart")); }));
    EXPECT_EQ(chart->property("unit"), QStringLiteral("m³"));
    EXPECT_EQ(test::findItem(page, "title")->property("text"), w("water_man"));
    screen.shot(QStringLiteral("report-7-water.png"));
    monthAndYear("report-7b-water-month.png", "report-7c-water-year.png");
    EXPECT_EQ(chart->property("unit"), QStringLiteral("m³"));

    // In Vietnamese the month picker writes the month in full, and its box fits it.
    ASSERT_TRUE(test::runTask(ksys().setLang(QStringLiteral("VN"))).value_or(false));
    {
        QVariant found;
        QMetaObject::invokeMethod(test::findItem(page, "tabs"), "tabAt",
                                  Q_RETURN_ARG(QVariant, found), Q_ARG(QVariant, 1));
        ASSERT_TRUE(tap(window, found.value<QQuickItem*>()));
        QQuickItem* picker = nullptr;
        ASSERT_TRUE(waitUntil([&] { return shown(picker = test::findItem(page, "monthPicker")); }));
        QQuickItem* text = test::findItem(picker, "monthYearText");
        ASSERT_TRUE(text);
        const QDate today = QDate::currentDate();
        EXPECT_EQ(text->property("text").toString(),
                  QString::fromUtf8("Tháng %1 năm %2").arg(today.month()).arg(today.year()));
        EXPECT_FALSE(text->property("truncated").toBool());
        ASSERT_TRUE(settled());
        screen.shot(QStringLiteral("report-7d-water-month-VN.png"));
    }
    ASSERT_TRUE(test::runTask(ksys().setLang(QStringLiteral("EN"))).value_or(false));

    // No meter ticked: the empty state with its word.
    ASSERT_TRUE(waitUntil([&] { return !page->property("loading").toBool(); }));
    ASSERT_TRUE(tap(window, test::findItem(page, "selectMeters")));
    ASSERT_TRUE(waitUntil([&] { return shown(sheet = test::findItem(root, "meterList")); }));
    ASSERT_TRUE(tap(window, test::findItem(test::findItem(sheet, "multiRow0"), "tickBox")));
    ASSERT_TRUE(tap(window, test::findItem(root, "sheetClose")));
    QQuickItem* empty = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(empty = test::findItem(page, "emptyState")); }));
    EXPECT_EQ(empty->property("title"), "no_data_found");
    screen.shot(QStringLiteral("report-8-empty.png"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));

    // A reply that never comes: at the (short) timeout the chart area says so. Last, as the
    // timeout closes the link.
    kestilConfig().replyTimeout = 500ms;
    fixture.fake.withholdReplies("data", "hourly_meter");
    ASSERT_TRUE(waitUntil([&] { return shown(entry = test::findItem(main, "entry_energy_man")); }));
    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(onPage("EnergyManagementPage"));
    page = screen.currentPage();
    QQuickItem* timeoutWord = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            timeoutWord = test::findItemIf(page, [&](QQuickItem* it) {
                return it->isVisible() && test::textOf(it) == w("connection_timeout");
            });
            return shown(timeoutWord) && !shown(test::findItem(root, "waitingOverlay"));
        },
        5s));
    EXPECT_FALSE(test::findItem(page, "chart"));
    screen.shot(QStringLiteral("report-9-timeout.png"));
}

// Meter values that are no numbers, on every tab: the empty state, as for no reply at all.
TEST_F(ReportsScreens, EnergyReportOfValuesThatAreNoReadings)
{
    using test::tap;
    // Keys of the periods the tabs ask first: this month and this year.
    const std::string month = QDate::currentDate().toString("yyyyMM").toStdString();
    const std::string year = month.substr(0, 4);
    const std::vector<std::pair<const char*, Json>> replies{
        {"hourly_meter",
         Json::parse(R"({"p009": ["1", null, "x"], "p018": "text", "p032": [{}]})")},
        {"daily_meter",
         {{"p009", {{month + "01", "3"}, {month + "02", nullptr}, {month + "03", {{"a", 1}}}}},
          {"p018", "x"}}},
        {"monthly_meter",
         {{"p009", {{year + "01", "5"}, {year + "02", Json::array()}}}, {"p032", 4}}},
    };
    auto serve = [&](size_t tab) {
        fixture.fake.setReply(
            "data", Json::array({"data", Json::array({replies[tab].first,
                                                      {{"data", replies[tab].second}}})}));
    };
    auto asked = [&](size_t tab, size_t from) {
        for (const Json& frame : fixture.innerFramesOf("data", from))
            if (frame.size() > 1 && frame[1].is_array() && !frame[1].empty() &&
                frame[1][0] == replies[tab].first)
                return true;
        return false;
    };
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    serve(0);
    ASSERT_TRUE(tap(window, test::findItem(main, "navItem_report")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(entry = test::findItem(main, "entry_energy_man")); }));
    size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(onPage("EnergyManagementPage"));
    QQuickItem* page = screen.currentPage();
    for (size_t tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        if (tab > 0) {
            serve(tab);
            QVariant found;
            QMetaObject::invokeMethod(test::findItem(page, "tabs"), "tabAt",
                                      Q_RETURN_ARG(QVariant, found), Q_ARG(QVariant, int(tab)));
            from = fixture.fake.receivedFrames().size();
            ASSERT_TRUE(tap(window, found.value<QQuickItem*>()));
        }
        ASSERT_TRUE(waitUntil([&] { return asked(tab, from); }));
        QQuickItem* empty = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return !page->property("loading").toBool() &&
                   !shown(test::findItem(root, "waitingOverlay")) &&
                   shown(empty = test::findItem(page, "emptyState"));
        }));
        EXPECT_EQ(empty->property("title"), "no_data_found");
        EXPECT_FALSE(test::findItem(page, "chart"));
        screen.shot(QStringLiteral("report-10-no-readings-%1.png").arg(tab));
    }
    fixture.fake.clearReplyRules();
    test::pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
}

namespace {

// A report opened from the Report tab while the app is not logged in.
struct NotRead
{
    const char* name;
    const char* entry;
    const char* type;
    // The item that says why nothing was read, and the one that draws what was.
    const char* word;
    const char* drawing;
};

const NotRead notRead[] = {
    {"energy-day", "entry_energy_man", "EnergyManagementPage", "failure", "chart"},
    {"water-day", "entry_water_man", "EnergyManagementPage", "failure", "chart"},
    {"trend", "entry_trend_graph", "TrendGraphPage", "failure", "chart"},
    {"operation-time", "entry_op_report", "OperationReportPage", "timeout", "table"},
    {"errors", "entry_err_report", "ErrorReportPage", "timeout", "table"},
};

void PrintTo(const NotRead& c, std::ostream* out)
{
    *out << c.name;
}

class LoggedOutReport : public test::SignedInApp, public ::testing::WithParamInterface<NotRead>
{
};

} // namespace

// Logged out every report says "Not connected" and draws nothing (no day of zero bars), and
// its save button says there is nothing to save and writes no file, not even a header.
TEST_P(LoggedOutReport, DrawsAndSavesNothing)
{
    using test::tap;
    const NotRead& c = GetParam();
    const QString name = QString::fromLatin1(c.name);
    QQuickItem* entry = reportEntry(c.entry);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
    fixture.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return controller->loginStatus() != QLatin1String("login"); }));
    const size_t from = fixture.fake.receivedFrames().size();

    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(onPage(c.type));
    QQuickItem* page = screen.currentPage();
    QQuickItem* word = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(word = test::findItem(page, c.word)); }));
    EXPECT_EQ(test::textOf(word), w("disconnected"));
    EXPECT_FALSE(shown(test::findItem(page, c.drawing)));
    EXPECT_FALSE(shown(test::findItem(page, "chartLegend0")));
    ASSERT_TRUE(waitUntil([&] { return test::overlayDrawn(window).isEmpty(); }));
    screen.shot(QStringLiteral("report-logged-out-%1.png").arg(name));

    ASSERT_TRUE(tap(window, test::findItem(page, "saveButton")));
    QQuickItem* ok = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(ok = test::findItem(root, "dialogButton_ok")); }));
    EXPECT_EQ(test::textOf(test::findItem(root, "dialogText")), w("nothing_to_save"));
    EXPECT_FALSE(test::findItem(root, "dialogButton_save"));
    screen.shot(QStringLiteral("report-logged-out-%1-save.png").arg(name));
    ASSERT_TRUE(tap(window, ok));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "dialogButton_ok"); }));
    EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(fixture.innerFramesReceived(from).empty());
    ASSERT_TRUE(fixture.fake.setRefuseConnections(false));
}

INSTANTIATE_TEST_SUITE_P(Reports, LoggedOutReport, ::testing::ValuesIn(notRead),
                         test::dashedCaseName<NotRead>);

class NewRead;

namespace {

// The energy report showing the outcome of a read, and a new read of it held at the fake.
struct Reread
{
    const char* name;
    const char* sub;
    // Brings the page to an outcome, then starts the new read; false when a step failed.
    bool (NewRead::*start)(QQuickItem* page);
    // The period picker the new read shows, and the one of the read before.
    const char* picker;
    const char* oldPicker;
};

} // namespace

class NewRead : public test::SignedInApp, public ::testing::WithParamInterface<Reread>
{
public:
    // Bars of the day, then the month tab.
    bool monthTab(QQuickItem* page)
    {
        if (!waitUntil([&] { return shown(test::findItem(page, "chart")); }))
            return false;
        fixture.fake.holdReplies("data", "daily_meter");
        QVariant found;
        QMetaObject::invokeMethod(test::findItem(page, "tabs"), "tabAt",
                                  Q_RETURN_ARG(QVariant, found), Q_ARG(QVariant, 1));
        return test::tap(window, found.value<QQuickItem*>());
    }
    // A day whose answer the link took with it ("could not be reached"), then the new login's
    // read of it.
    bool newLogin(QQuickItem* page)
    {
        fixture.fake.holdReplies("data", "hourly_meter");
        // The day asked again, held: its answer goes with the link.
        QQuickItem* arrow = test::findItem(page, "forwardArrow");
        const size_t from = fixture.fake.receivedFrames().size();
        if (!waitUntil([&] { return shown(arrow) && !page->property("loading").toBool(); }) ||
            !test::tap(window, arrow) || !waitUntil([&] {
                return !fixture.innerFramesOf("data", "hourly_meter", from).empty();
            }))
            return false;
        if (!fixture.fake.setRefuseConnections(true))
            return false;
        fixture.fake.closeAllConnections();
        QQuickItem* word = nullptr;
        if (!waitUntil([&] {
                return shown(word = test::findItem(page, "failure")) &&
                       test::textOf(word) == w("connection_timeout");
            }))
            return false;
        screen.shot(QStringLiteral("report-reread-new-login-0-before.png"));
        return fixture.fake.setRefuseConnections(false);
    }
};

namespace {

const Reread rereads[] = {
    {"new-tab", "daily_meter", &NewRead::monthTab, "monthPicker", "dayPicker"},
    {"new-login", "hourly_meter", &NewRead::newLogin, "dayPicker", nullptr},
};

void PrintTo(const Reread& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace

// Under the spinner of a new read the page shows nothing of the read before: no bars, no legend,
// no word, no period picker of another tab.
TEST_P(NewRead, ShowsNothingOfTheReadBefore)
{
    const Reread& c = GetParam();
    kestilConfig().readyLossRetryDelay = 500ms;
    kestilConfig().closedAttemptRetryDelay = 500ms;
    QQuickItem* page = openReport("entry_energy_man", "EnergyManagementPage");
    ASSERT_TRUE(page);

    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE((this->*c.start)(page));
    ASSERT_TRUE(waitUntil(
        [&] {
            return !fixture.innerFramesOf("data", c.sub, from).empty() &&
                   shown(test::findItem(root, "waitingSpinner"));
        },
        20s));
    test::settle();
    screen.shot(QStringLiteral("report-reread-%1.png").arg(QLatin1String(c.name)));
    for (const char* old : {"chart", "chartLegend0", "failure", "emptyState"})
        EXPECT_FALSE(shown(test::findItem(page, old))) << old;
    EXPECT_TRUE(shown(test::findItem(page, c.picker)));
    if (c.oldPicker) {
        EXPECT_FALSE(shown(test::findItem(page, c.oldPicker)));
    }

    fixture.fake.releaseHeldReplies();
    fixture.fake.clearReplyRules();
    EXPECT_TRUE(waitUntil([&] { return shown(test::findItem(page, "chart")); }));
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Reads, NewRead, ::testing::ValuesIn(rereads),
                         test::dashedCaseName<Reread>);
