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
    EXPECT_TRUE(text.contains(",total,Main Energy,Heat Pump Meter\r\n"));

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
