// The event history in the app's root view on a real display (Xvfb), with the fixture's admin
// logged in to the fake controller: opened from the System menu and driven as a user does, by
// taps and keys, through another day, the order button and the filter page. Each step is saved
// to KESTIL_SCREENSHOT_DIR and checked for what it shows and for the frames the fake received.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"
#include "KestilWidget/reports/history_list_model.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::waitUntil;

namespace {

// The history frames the fake received from index `from`.
std::vector<Json> historyFrames(const test::ControllerFixture& fixture, size_t from)
{
    std::vector<Json> found;
    for (const Json& frame : fixture.innerFramesReceived(from))
        if (frame.is_array() && frame.size() > 1 && frame[0] == "data" && frame[1].is_array() &&
            !frame[1].empty() && frame[1][0] == "get_history")
            found.push_back(frame);
    return found;
}

int rowCount(QQuickItem* page)
{
    auto* rows = qobject_cast<HistoryListModel*>(page->property("rows").value<QObject*>());
    return rows ? rows->count() : -1;
}

// The drawn titles of the page's rows that the list made, top to bottom.
QStringList rowTitles(QQuickItem* page)
{
    QStringList titles;
    for (int i = 0; i < rowCount(page); ++i)
        if (QQuickItem* row = test::findItem(page, QStringLiteral("historyRow_%1").arg(i)))
            titles
                << test::findItem(row, QStringLiteral("recordTitle"))->property("text").toString();
    return titles;
}

QString w(const char* key)
{
    return ksys().getWord(QString::fromLatin1(key));
}

} // namespace

// The clock at noon of the day the history shows first.
class ReportsScreens : public test::SignedInApp
{
protected:
    ReportsScreens() { clock::setNow(QDateTime(QDate(2024, 5, 1), QTime(12, 0))); }
    const test::ClockGuard realClock;
};

TEST_F(ReportsScreens, HistoryFromTheSystemMenu)
{
    const Json& day = fixture.backend.data()["history"];
    using test::pressKey;
    using test::tap;
    // Tab until a stop inside `target` holds the keyboard focus.
    auto tabTo = [&](QQuickItem* target) {
        for (int i = 0; i < 40; ++i) {
            QQuickItem* focus = window.activeFocusItem();
            if (focus && target->isAncestorOf(focus))
                return true;
            pressKey(window, Qt::Key_Tab);
        }
        return false;
    };

    // From the System menu: the asked day (the clock's), newest first.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_sys")); }));
    ASSERT_TRUE(tap(window, test::findItem(main, "navItem_sys")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(entry = test::findItem(main, "entry_history")); }));
    size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(onPage("HistoryPage"));
    QQuickItem* page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "historyRow_0")); }));
    ASSERT_EQ(historyFrames(fixture, from).size(), 1u);
    EXPECT_EQ(historyFrames(fixture, from)[0][1][1],
              Json::parse(R"({"year": 2024, "month": 5, "day": 1})"));
    screen.shot(QStringLiteral("history-1-day.png"));
    const QStringList titles = rowTitles(page);
    EXPECT_EQ(rowCount(page), int(day.size()));
    ASSERT_GE(titles.size(), 4);
    EXPECT_EQ(titles[0], w("backup")); // the fixture's last entry
    EXPECT_EQ(titles[1], w("disconnect"));
    EXPECT_EQ(test::findItem(test::findItem(page, "historyRow_0"), "recordTime")->property("text"),
              "18:00");
    EXPECT_FALSE(shown(test::findItem(page, "emptyState")));

    // The next day by its arrow: asked for by its date.
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, test::findItem(page, "forwardArrow")));
    ASSERT_TRUE(waitUntil([&] { return historyFrames(fixture, from).size() == 1; }));
    EXPECT_EQ(historyFrames(fixture, from)[0][1][1],
              Json::parse(R"({"year": 2024, "month": 5, "day": 2})"));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "historyRow_0")); }));

    // The order button, by a tap and then by Space: re-sorted, nothing asked.
    from = fixture.fake.receivedFrames().size();
    QQuickItem* order = test::findItem(page, "orderButton");
    ASSERT_TRUE(tap(window, order));
    ASSERT_TRUE(waitUntil([&] { return rowTitles(page).value(0) == w("sys_start"); }));
    EXPECT_EQ(rowTitles(page).value(1), w("connect"));
    ASSERT_TRUE(test::activate(window));
    ASSERT_TRUE(tabTo(order));
    pressKey(window, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return rowTitles(page).value(0) == w("backup"); }));
    // A wait that proves nothing was asked of the controller.
    waitUntil([] { return false; }, 200ms);
    EXPECT_TRUE(historyFrames(fixture, from).empty());

    // The filter page by Enter on its button; the kinds of the day in first-seen order.
    ASSERT_TRUE(tabTo(test::findItem(page, "filterButton")));
    pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(onPage("HistoryFilterPage"));
    QQuickItem* filter = screen.currentPage();
    QQuickItem* types = test::findItem(filter, "typeFilter");
    ASSERT_TRUE(waitUntil([&] { return shown(types); }));
    ASSERT_TRUE(tap(window, types));
    QQuickItem* cosRow = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(cosRow = test::findItem(root, "multiRow2")); }));
    ASSERT_TRUE(tap(window, test::findItem(cosRow, "tickBox")));
    screen.shot(QStringLiteral("history-2-filter-sheet.png"));
    ASSERT_TRUE(tap(window, test::findItem(root, "sheetClose")));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "multiRow2"); }));
    EXPECT_EQ(test::findItem(types, "summaryText")->property("text"), w("cos"));
    screen.shot(QStringLiteral("history-3-filter.png"));
    // "done" by its keys.
    ASSERT_TRUE(tabTo(test::findItem(filter, "saveButton")));
    pressKey(window, Qt::Key_Enter);

    // Back on the day: only the status changes, newest first, without a new request.
    ASSERT_TRUE(onPage("HistoryPage"));
    EXPECT_EQ(screen.currentPage(), page);
    const auto cos =
        std::count_if(day.begin(), day.end(), [](const Json& e) { return e[1] == "cos"; });
    ASSERT_TRUE(waitUntil([&] { return rowCount(page) == int(cos); }));
    screen.shot(QStringLiteral("history-4-filtered.png"));
    EXPECT_EQ(rowTitles(page).value(0), "Living Temperature");
    EXPECT_TRUE(historyFrames(fixture, from).empty());

    // Escape leaves the page as its back arrow does: the filter goes with it.
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
    EXPECT_EQ(ksys().getProvider(QStringLiteral("filterTypeSelected")), nullptr);

    // A day still to come: the controller has nothing, the page says so.
    clock::setNow(QDateTime::currentDateTime().addDays(1));
    ASSERT_TRUE(tap(window, test::findItem(main, "entry_history")));
    ASSERT_TRUE(onPage("HistoryPage"));
    page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "emptyState")); }));
    screen.shot(QStringLiteral("history-5-empty.png"));
    EXPECT_FALSE(shown(test::findItem(page, "historyRow_0")));
    // Alt+Left goes back too.
    pressKey(window, Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(onPage("MainPage"));
}

// A day left by Back before its answer, then the history opened again: the new page's read goes
// out at once, not behind the one left, and when the controller answers the two in order the
// new page shows its own day, not the one left.
TEST_F(ReportsScreens, ADayLeftBeforeItsAnswerLeavesTheNextPageItsOwn)
{
    // Today has the fixture's events, tomorrow none yet.
    clock::setNow(QDateTime::currentDateTime());
    const Json& day = fixture.backend.data()["history"];
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_sys")); }));
    ASSERT_TRUE(test::tap(window, test::findItem(main, "navItem_sys")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(entry = test::findItem(main, "entry_history")); }));
    ASSERT_TRUE(test::tap(window, entry));
    ASSERT_TRUE(onPage("HistoryPage"));
    QQuickItem* page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "historyRow_0")); }));

    // Tomorrow asked, and left while its spinner turns.
    fixture.fake.holdReplies("data", "get_history");
    size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(test::tap(window, test::findItem(page, "forwardArrow")));
    ASSERT_TRUE(waitUntil([&] { return historyFrames(fixture, from).size() == 1; }));
    ASSERT_TRUE(shown(test::findItem(page, "loading")));
    ASSERT_TRUE(test::activate(window));
    test::pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));

    // Today again, on a new page: asked at once.
    ASSERT_TRUE(test::tap(window, entry));
    ASSERT_TRUE(onPage("HistoryPage"));
    page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return historyFrames(fixture, from).size() == 2; }));
    fixture.fake.releaseHeldReplies();
    fixture.fake.clearReplyRules();
    ASSERT_TRUE(waitUntil([&] { return !shown(test::findItem(page, "loading")); }, 5s));
    screen.shot(QStringLiteral("history-6-after-a-day-left.png"));
    EXPECT_FALSE(shown(test::findItem(page, "emptyState")));
    EXPECT_EQ(rowCount(page), int(day.size()));
    EXPECT_EQ(rowTitles(page).value(0), w("backup"));
    Navigator::instance().pop();
}
