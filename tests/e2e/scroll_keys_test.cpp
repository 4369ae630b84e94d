// Every line of a long page reached by the keys alone, in the app's root view on a real display
// (Xvfb) against the fake controller: Up, Down, Page Up, Page Down, Home and End move the page's
// view while the keys are on the page, an item that takes the keys by Tab comes into sight, the
// period menu of the trend graph gives the keys back to its box, the calendar is one stop walked
// by the arrows, going back (or a save) puts the keys on the row that opened the page, and Tab
// walks a long list read again in its order.
#include "KestilLib/global_access.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/fakes/fake_backend.h"
#include "tests/support/run_task.h"

#include <QDate>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::pressKey;
using kestil::test::waitUntil;

namespace {

// What `view` shows of its content inside the window, in the scene.
QRectF shownBy(QQuickWindow& window, QQuickItem* view)
{
    return view->mapRectToScene(QRectF(0, 0, view->width(), view->height()))
        .intersected(QRectF(QPointF(0, 0), QSizeF(window.size())))
        .adjusted(-0.5, -0.5, 0.5, 0.5);
}

QRectF sceneRect(QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// `item` lies wholly inside what `view` shows of its content, the view inside the window.
bool inSight(QQuickWindow& window, QQuickItem* view, QQuickItem* item)
{
    if (!view || !item || !item->isVisible() || item->height() <= 0)
        return false;
    return shownBy(window, view).contains(sceneRect(item));
}

// A first or last row is in sight, or (one taller than the view) its top or its bottom.
bool edgeInSight(QQuickWindow& window, QQuickItem* view, QQuickItem* row, bool last)
{
    if (inSight(window, view, row))
        return true;
    const QRectF shows = shownBy(window, view);
    const QRectF at = sceneRect(row);
    const qreal edge = last ? at.bottom() : at.top();
    return row->isVisible() && at.height() > shows.height() && edge >= shows.top() &&
           edge <= shows.bottom();
}

// The view's first or last row: of its content's items (below the one column or card that
// holds them all, when there is one; a card's shadow, drawn beyond it, is no row), the one at the
// top or the bottom.
QQuickItem* edgeRow(QQuickItem* view, bool last)
{
    QList<QQuickItem*> rows;
    for (QQuickItem* holder = view->property("contentItem").value<QQuickItem*>(); holder;) {
        rows.clear();
        for (QQuickItem* child : holder->childItems())
            if (child->isVisible() && child->height() > 0 && child->width() > 0 &&
                child->y() >= -0.5 && child->y() + child->height() <= holder->height() + 0.5)
                rows << child;
        holder = rows.size() == 1 ? rows.front() : nullptr;
    }
    if (rows.isEmpty())
        return nullptr;
    const auto bottom = [](QQuickItem* row) { return row->y() + row->height(); };
    return last ? *std::max_element(rows.begin(), rows.end(),
                                    [&](auto* a, auto* b) { return bottom(a) < bottom(b); })
                : *std::min_element(rows.begin(), rows.end(),
                                    [](auto* a, auto* b) { return a->y() < b->y(); });
}

// The Tab stops on show in the view's content, top to bottom.
QList<QQuickItem*> stopsIn(QQuickItem* view)
{
    QList<QQuickItem*> stops;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->activeFocusOnTab())
                stops << child;
            walk(child);
        }
    };
    walk(view->property("contentItem").value<QQuickItem*>());
    std::stable_sort(stops.begin(), stops.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return stops;
}

qreal contentY(QQuickItem* view)
{
    return view->property("contentY").toReal();
}

// The view shows the end of its content (a list view knows its end once it made its last rows).
bool atEnd(QQuickItem* view)
{
    const qreal end = view->property("originY").toReal() +
                      view->property("contentHeight").toReal() - view->height();
    return contentY(view) >= end - 1;
}

} // namespace

// More of every record than a window shows, each a copy of one the fake holds under a new id
// and name: twelve groups, scenes, schedules, interlocks, changeover groups and accounts, and an
// error on every point.
void growHousehold(fake::FakeBackend& backend)
{
    const auto copies = [](Json& records, const char* from, const char* prefix, const char* name) {
        for (int i = 101; i <= 112; ++i) {
            Json copy = records[from];
            copy["name"] = std::string(name) + " " + std::to_string(i);
            records[prefix + std::to_string(i)] = copy;
        }
    };
    copies(backend.groups(), "g001", "g", "Room");
    copies(backend.scenes(), "scen001", "scen", "Scene");
    copies(backend.schedule()["program"], "prog001", "prog", "Schedule");
    copies(backend.interlock()["program"], "ilk001", "ilk", "Interlock");
    copies(backend.changeover(), "cog001", "cog", "Changeover");
    for (int i = 101; i <= 112; ++i) {
        Json account = backend.accounts()["user1"];
        account["record"]["id"] = "u0" + std::to_string(i);
        account["record"]["name"] = "user" + std::to_string(i);
        backend.accounts()["user" + std::to_string(i)] = account;
    }
    for (const auto& [id, point] : backend.points().items())
        backend.data()["error_info"][id] = Json{{"E01", 1}};
}

class ScrollKeys : public test::SignedInApp
{
protected:
    ScrollKeys() { growHousehold(fixture.backend); }
    // A new main page in place of every page, on tab `tab` ("" for the first).
    QQuickItem* mainPage(const char* tab = "")
    {
        QQuickItem* before = screen.currentPage();
        Navigator::instance().replaceAll(Routes::mainPage);
        if (!waitUntil([&] { return screen.currentPage() != before; }) || !onPage("MainPage"))
            return nullptr;
        QQuickItem* main = screen.currentPage();
        if (*tab) {
            QQuickItem* item = nullptr;
            if (!waitUntil([&] { return shown(item = findItem(main, tab)); }) ||
                !test::tap(window, item))
                return nullptr;
        }
        return main;
    }
    // Page `route` over a new main page.
    QQuickItem* pushed(const QString& route)
    {
        if (!mainPage())
            return nullptr;
        Navigator::instance().push(route);
        return onPage(route.toLatin1().constData()) ? screen.currentPage() : nullptr;
    }
    // The view named `name` in `page` once its content is longer than it (a failure says by how
    // much it is not).
    QQuickItem* longView(QQuickItem* page, const char* name)
    {
        QQuickItem* view = nullptr;
        const auto longer = [&] {
            return view->property("contentHeight").toReal() - view->height();
        };
        if (waitUntil([&] {
                view = findItem(page, name);
                return view && view->isVisible() && longer() > 1;
            }))
            return view;
        ADD_FAILURE() << "view " << name << (view ? " longer than shown by " : " missing ")
                      << (view ? longer() : 0);
        return nullptr;
    }
    QQuickItem* focused() const { return window.activeFocusItem(); }

    // A page with a view longer than the window, and the window's height it is tried at (the
    // trend graph's chart and the report menu fill a smaller one only).
    struct LongPage
    {
        const char* what;
        std::function<QQuickItem*()> open;
        const char* view;
        int height = 720;
        // The start of the names of the view's rows.
        const char* row = "";
    };
    // The page's long view, the window at the case's height.
    QQuickItem* open(const LongPage& c)
    {
        window.resize(1280, c.height);
        QQuickItem* page = c.open();
        QQuickItem* view = page ? longView(page, c.view) : nullptr;
        // Its waiting overlay gone (the energy report's closes as its bars come): the keys are
        // the page's.
        return view && waitUntil([&] { return nothingOver(); }) ? view : nullptr;
    }
    std::function<QQuickItem*()> push(const QString& route)
    {
        return [this, route] { return pushed(route); };
    }
    // The body of the main page's tab `name`: the home tab's favourites use the same views.
    std::function<QQuickItem*()> tab(const char* name)
    {
        return [this, name]() -> QQuickItem* {
            QQuickItem* main = mainPage(qPrintable(QStringLiteral("navItem_") + name));
            return main ? findItem(main, QStringLiteral("tabBody_") + name) : nullptr;
        };
    }
};

TEST_F(ScrollKeys, LongPagesScrollByKeysToTheirLastRowAndBack)
{
    ASSERT_TRUE(test::activate(window));
    const LongPage cases[] = {
        {"operation report", push(Routes::operationReportPage), "table"},
        {"error report", push(Routes::errorReportPage), "table"},
        {"history", push(Routes::historyPage), "historyList"},
        {"terms and conditions", push(Routes::termsConditionPage), "body"},
        {"trend graph", push(Routes::trendGraphPage), "chartScroll", 560},
        {"energy report", push(Routes::energyManagementPage), "chartArea", 400},
        {"System menu", tab("sys"), "menu"},
        {"Reports menu", tab("report"), "menu", 360},
        {"groups", tab("group"), "groupList"},
        {"scenes", tab("scene"), "sceneList"},
        {"schedules", push(Routes::schedulePage), "programList"},
        {"interlocks", push(Routes::interlockPage), "programList"},
        {"changeover", push(Routes::changeoverPage), "programList"},
        {"accounts", push(Routes::userAdminPage), "accountList"},
        {"device settings", push(Routes::deviceSettingPage), "deviceList"},
    };
    int shot = 0;
    for (const LongPage& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* view = open(c);
        ASSERT_TRUE(view);
        const auto first = [&] { return edgeRow(view, false); };
        const auto last = [&] { return edgeRow(view, true); };
        ASSERT_FALSE(edgeInSight(window, view, last(), true));
        // The keys on the page's first control (a back arrow, a tab), which takes none of these.
        pressKey(window, Qt::Key_Tab);
        ASSERT_NE(focused(), screen.currentPage());

        pressKey(window, Qt::Key_End);
        EXPECT_TRUE(
            waitUntil([&] { return atEnd(view) && edgeInSight(window, view, last(), true); }));
        screen.shot(QStringLiteral("scroll-keys-%1-end.png").arg(++shot));
        pressKey(window, Qt::Key_Home);
        EXPECT_TRUE(waitUntil([&] { return edgeInSight(window, view, first(), false); }));
        EXPECT_FALSE(atEnd(view));

        // Page by page, then line by line, each press further on, to the last row and back.
        const auto walk = [&](Qt::Key key, bool down, int most) {
            for (int presses = 0; presses < most; ++presses) {
                if (down ? atEnd(view) && edgeInSight(window, view, last(), true)
                         : edgeInSight(window, view, first(), false))
                    return presses;
                const qreal before = contentY(view);
                pressKey(window, key);
                if (down ? contentY(view) <= before : contentY(view) >= before)
                    return -1;
            }
            return -1;
        };
        const int pages = walk(Qt::Key_PageDown, true, 60);
        EXPECT_GT(pages, 0);
        EXPECT_GT(walk(Qt::Key_PageUp, false, 60), 0);
        const int lines = walk(Qt::Key_Down, true, 600);
        EXPECT_GE(lines, pages) << "Down moves a line, Page Down a page";
        EXPECT_GT(walk(Qt::Key_Up, false, 600), 0);
    }
    window.resize(1280, 720);
}

TEST_F(ScrollKeys, AnItemTakingTheKeysComesIntoSight)
{
    ASSERT_TRUE(test::activate(window));
    const LongPage cases[] = {
        {"System menu", tab("sys"), "menu", 720, "entry_"},
        {"device settings", push(Routes::deviceSettingPage), "deviceList", 720, "device_"},
        {"accounts", push(Routes::userAdminPage), "accountList", 720, "account_"},
        {"schedules", push(Routes::schedulePage), "programList", 720, "program_"},
        // Rows of two stops (the row, its switch) in a window a few rows high.
        {"schedules, a low window", push(Routes::schedulePage), "programList", 300, "program_"},
    };
    // The row around `item` (its first stop may be the row itself).
    const auto rowOf = [](QQuickItem* item, const char* prefix) {
        QQuickItem* row = item;
        while (row && !row->objectName().startsWith(QLatin1String(prefix)))
            row = row->parentItem();
        return row ? row : item;
    };
    for (const LongPage& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* view = open(c);
        ASSERT_TRUE(view);
        const QList<QQuickItem*> stops = stopsIn(view);
        ASSERT_FALSE(stops.isEmpty());
        QQuickItem* last = stops.back();
        ASSERT_FALSE(inSight(window, view, last));
        auto* content = view->property("contentItem").value<QQuickItem*>();
        // Tab on to the last stop: every stop in the view on the way is in sight with its whole
        // row when it has the keys, those below the edge among them.
        int inView = 0;
        int presses = 0;
        for (; presses < 80 && !test::focusIn(window, last); ++presses) {
            pressKey(window, Qt::Key_Tab);
            QQuickItem* at = focused();
            if (!at || !content->isAncestorOf(at))
                continue;
            ++inView;
            EXPECT_TRUE(inSight(window, view, rowOf(at, c.row))) << "stop " << inView;
        }
        ASSERT_TRUE(test::focusIn(window, last));
        EXPECT_GT(contentY(view), view->property("originY").toReal());
        // And back up by Shift+Tab to the first stop of the view.
        for (int back = 0; back < presses && content->isAncestorOf(focused()); ++back) {
            pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
            if (content->isAncestorOf(focused())) {
                EXPECT_TRUE(inSight(window, view, rowOf(focused(), c.row)));
            }
        }
    }
    window.resize(1280, 720);
}

TEST_F(ScrollKeys, ThePeriodMenuGivesTheKeysBackToItsBox)
{
    ASSERT_TRUE(test::activate(window));
    QQuickItem* page = pushed(Routes::trendGraphPage);
    ASSERT_TRUE(page);
    QQuickItem* period = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(period = findItem(page, "period")); }));
    struct Case
    {
        const char* what;
        std::vector<Qt::Key> keys; // in the open menu
        bool chooses;
    };
    const QString before = period->property("value").toString();
    const Case cases[] = {
        {"Escape", {Qt::Key_Escape}, false},
        {"Down and Enter", {Qt::Key_Down, Qt::Key_Return}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::tabTo(window, period));
        pressKey(window, Qt::Key_Space);
        auto* menu = period->property("menu").value<QObject*>();
        ASSERT_TRUE(menu);
        ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
        for (Qt::Key key : c.keys)
            pressKey(window, key);
        ASSERT_TRUE(waitUntil([&] { return !menu->property("visible").toBool(); }));
        EXPECT_TRUE(waitUntil([&] { return test::focusIn(window, period); }));
        EXPECT_EQ(period->property("value").toString() != before, c.chooses);
        // The next stop is the one after the box (the category tabs), not the back arrow.
        pressKey(window, Qt::Key_Tab);
        EXPECT_TRUE(test::focusIn(window, findItem(page, "tabs")));
        EXPECT_FALSE(test::focusIn(window, findItem(page, "back")));
    }
}

TEST_F(ScrollKeys, TheCalendarIsOneStopWalkedByTheArrows)
{
    ASSERT_TRUE(test::activate(window));
    QQuickItem* page = pushed(Routes::historyPage);
    ASSERT_TRUE(page);
    QQuickItem* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(box = findItem(page, "dateSelector")); }));
    auto* provider = ksys().getProvider(QStringLiteral("historyDateSelection"));
    ASSERT_TRUE(provider);
    const QDate start = provider->value().toDateTime().date();
    ASSERT_TRUE(start.isValid());

    ASSERT_TRUE(test::tabTo(window, box));
    pressKey(window, Qt::Key_Space);
    QQuickItem* grid = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return shown(grid = findItem(root, "monthGrid")) && test::popupsOpened(root); }));
    // The month is one stop between the month arrows and the buttons.
    ASSERT_TRUE(test::tabTo(window, grid, 4));
    const auto ringOn = [&](int day) {
        QQuickItem* ring = findItem(root, "dayRing");
        return ring && ring->parentItem()->objectName() == QStringLiteral("day_%1").arg(day);
    };
    EXPECT_TRUE(ringOn(start.day()));
    // Five weeks back (past a month's edge, which the month shown follows), two days on.
    for (Qt::Key key :
         {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Right})
        pressKey(window, key);
    const QDate target = start.addDays(-33);
    EXPECT_TRUE(waitUntil([&] { return ringOn(target.day()); }));
    EXPECT_TRUE(shown(findItem(findItem(root, "dayRing"), "focusRing")));
    // The days share the grid's keys, yet only the day the keys are on is ringed.
    int ringsDrawn = 0;
    const std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (item->objectName() == QStringLiteral("focusRingFace"))
            ++ringsDrawn;
        for (QQuickItem* child : item->childItems())
            count(child);
    };
    count(window.contentItem());
    EXPECT_EQ(ringsDrawn, 1);
    screen.shot(QStringLiteral("scroll-keys-calendar.png"));
    // Moving only points; Enter picks, OK writes.
    EXPECT_EQ(provider->value().toDateTime().date(), start);
    pressKey(window, Qt::Key_Return);
    pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(test::focusIn(window, findItem(root, "calendarCancel")));
    pressKey(window, Qt::Key_Tab);
    ASSERT_TRUE(test::focusIn(window, findItem(root, "calendarOk")));
    pressKey(window, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return provider->value().toDateTime().date() == target; }));
    EXPECT_TRUE(nothingOver());
}

TEST_F(ScrollKeys, GoingBackGivesTheKeysToTheOpener)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> open;
        const char* opener;
        const char* type;
        const char* below;
    };
    const Case cases[] = {
        {"System menu row", tab("sys"), "entry_ver_info", "VersionInfoPage", "MainPage"},
        {"System menu row below the fold", tab("sys"), "entry_term_cond", "TermsConditionPage",
         "MainPage"},
        {"Reports menu row", tab("report"), "entry_trend_graph", "TrendGraphPage", "MainPage"},
        {"schedule row below the fold", push(Routes::schedulePage), "program_prog112",
         "EditSchedulePage", "SchedulePage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* within = c.open();
        ASSERT_TRUE(within);
        QQuickItem* page = screen.currentPage();
        QQuickItem* opener = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (opener = findItem(within, c.opener)) != nullptr; }));
        ASSERT_TRUE(test::tabTo(window, opener, 40));
        pressKey(window, Qt::Key_Return);
        ASSERT_TRUE(onPage(c.type));
        ASSERT_NE(screen.currentPage(), page);
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return screen.currentPage() == page; }) && onPage(c.below));
        EXPECT_TRUE(waitUntil([&] { return test::focusIn(window, opener); }));
        EXPECT_TRUE(shown(findItem(opener, "focusRing")));
    }
}

namespace {

// The list's row (named `prefix` and its record's id) around `item`, or null.
QQuickItem* listRowOf(QQuickItem* item, const char* prefix)
{
    while (item && !item->objectName().startsWith(QLatin1String(prefix)))
        item = item->parentItem();
    return item;
}

} // namespace

// The list read again (the link lost, the login made again) while the keys were on its last row,
// its end in sight: Tab from the button above it walks every row in the list's order, each in
// sight as it takes the keys, on past the list; Shift+Tab walks them back the same way.
TEST_F(ScrollKeys, AListReadAgainWalksItsRowsInOrderBothWays)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        bool scenes; // else the groups
        QSize size;
    };
    const Case cases[] = {
        {"scenes", true, {1280, 720}},
        {"scenes, a small window", true, {640, 480}},
        {"groups", false, {1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list, the start of its rows' names (the record's id follows) and the button above.
        const char* list = c.scenes ? "sceneList" : "groupList";
        const char* rows = c.scenes ? "sceneTile_" : "groupTile_";
        const char* add = c.scenes ? "addScene" : "addButton";
        window.resize(c.size);
        QQuickItem* body = tab(c.scenes ? "scene" : "group")();
        ASSERT_TRUE(body);
        QQuickItem* view = longView(body, list);
        ASSERT_TRUE(view);
        const auto listed = [&] {
            return c.scenes ? controller->sceneIdList() : controller->groupIdList();
        };
        QStringList ids = listed();
        ASSERT_GE(ids.size(), 14);
        const auto rowName = [&](const QString& id) { return QLatin1String(rows) + id; };
        // The keys on the last row, the list at its end.
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        QQuickItem* last = nullptr;
        ASSERT_TRUE(waitUntil([&] { return shown(last = findItem(body, rowName(ids.back()))); }));
        QMetaObject::invokeMethod(last, "takeFocus");
        ASSERT_TRUE(waitUntil([&] { return test::focusIn(window, last); }));
        ASSERT_TRUE(atEnd(view));

        const int accepted = fixture.fake.acceptedConnections();
        fixture.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil(
            [&] {
                return fixture.fake.acceptedConnections() > accepted &&
                       controller->loginStatus() == QLatin1String("login");
            },
            20s));
        ids = listed();
        // Read again: the tab's list (made anew, or the same one) shows its rows, the keys on
        // the row of the same record, in sight with its ring.
        ASSERT_TRUE(waitUntil([&] {
            view = findItem(body, list);
            return view && view->isVisible() && view->property("count").toInt() == ids.size();
        }));
        EXPECT_TRUE(waitUntil([&] {
            QQuickItem* row = listRowOf(focused(), rows);
            return row && row->objectName() == rowName(ids.back()) && inSight(window, view, row) &&
                   shown(findItem(focused(), "focusRing"));
        }));
        QQuickItem* above = drawn(body, add);
        ASSERT_TRUE(above);
        QMetaObject::invokeMethod(above, "takeFocus");
        ASSERT_TRUE(test::focusIn(window, above));

        // The rows in the order the keys reach them, each once; every stop in sight with its row.
        const auto walk = [&](bool forward) {
            QStringList reached;
            bool left = false;
            for (int presses = 0; presses < 4 * ids.size() + 8 && !left; ++presses) {
                if (forward)
                    pressKey(window, Qt::Key_Tab);
                else
                    pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
                QQuickItem* row = listRowOf(focused(), rows);
                if (!row || !view->isAncestorOf(row)) {
                    left = !reached.isEmpty();
                    continue;
                }
                const QString id = row->objectName().mid(int(qstrlen(rows)));
                if (reached.isEmpty() || reached.back() != id)
                    reached << id;
                EXPECT_TRUE(inSight(window, view, row)) << id.toStdString();
            }
            return reached;
        };
        const auto line = [](const QStringList& list) { return list.join(' ').toStdString(); };
        EXPECT_EQ(line(walk(true)), line(ids));
        QStringList backwards = ids;
        std::reverse(backwards.begin(), backwards.end());
        EXPECT_EQ(line(walk(false)), line(backwards));
    }
    window.resize(1280, 720);
}

// A save in the editor of a row below the list's first screen: back on the list, read again
// meanwhile, the keys are on that row, in sight with its ring, and Enter opens it again.
TEST_F(ScrollKeys, ASaveGivesTheKeysBackToTheSavedRowInSight)
{
    ASSERT_TRUE(test::activate(window));
    // A scene opens by Enter; a group's editor from its sheet, by the menu key.
    struct Case
    {
        const char* what;
        const char* row;
        QSize size;
    };
    const Case cases[] = {
        {"a scene far down", "sceneTile_scen111", {1280, 720}},
        {"a group far down", "groupTile_g111", {1280, 720}},
        {"the first scene, a small window", "sceneTile_scen001", {640, 480}},
        {"a scene below the first screen, a small window", "sceneTile_scen103", {640, 480}},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool scene = QLatin1String(c.row).startsWith(QLatin1String("scene"));
        const char* list = scene ? "sceneList" : "groupList";
        const char* editor = scene ? "SceneEditPage" : "GroupEditPage";
        window.resize(c.size);
        QQuickItem* body = tab(scene ? "scene" : "group")();
        ASSERT_TRUE(body);
        QQuickItem* main = screen.currentPage();
        ASSERT_TRUE(longView(body, list));
        const auto onRow = [&] {
            QQuickItem* at = focused();
            while (at && at->objectName() != QLatin1String(c.row))
                at = at->parentItem();
            return at;
        };
        for (int presses = 0; presses < 80 && !onRow(); ++presses)
            pressKey(window, Qt::Key_Tab);
        ASSERT_TRUE(onRow());
        if (!scene) {
            pressKey(window, Qt::Key_Menu);
            QQuickItem* entry = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                return shown(entry = findItem(root, "editGroup")) && test::popupsOpened(root);
            }));
            ASSERT_TRUE(test::tabTo(window, entry, 5));
        }
        pressKey(window, Qt::Key_Return);
        ASSERT_TRUE(onPage(editor));
        ASSERT_TRUE(enter(drawn(screen.currentPage(), "saveButton")));
        ASSERT_TRUE(waitUntil([&] { return screen.currentPage() == main; }, 5s));
        ASSERT_TRUE(nothingOver());
        QQuickItem* row = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            QQuickItem* view = findItem(body, list);
            return (row = onRow()) && view && inSight(window, view, row) &&
                   shown(findItem(focused(), "focusRing"));
        })) << (focused() ? focused()->objectName().toStdString() : "");
        screen.shot(QStringLiteral("scroll-keys-saved-%1.png").arg(++shot));
        pressKey(window, Qt::Key_Return);
        EXPECT_TRUE(onPage(scene ? "SceneEditPage" : "GroupContentsPage"));
    }
    window.resize(1280, 720);
}

// The arrows on a row of a list or a tile of a grid take the keys to the row or tile that way,
// in sight with its ring, End to the last and Home to the first, where Enter opens what shows
// the ring. Up on the first row is left to the page, which keeps the keys on that row.
TEST_F(ScrollKeys, ArrowsTakeTheKeysFromRowToRowInSight)
{
    ASSERT_TRUE(test::activate(window));
    // A group of every point: more tiles than the grid shows.
    Json everyPoint = Json::array();
    for (const auto& [id, point] : fixture.backend.points().items())
        everyPoint.push_back(id);
    fixture.backend.groups()["g001"]["mp"] = everyPoint;
    const auto contents = [this]() -> QQuickItem* {
        QQuickItem* body = tab("group")();
        QQuickItem* tile = body ? drawn(body, "groupTile_g001") : nullptr;
        return tile && test::tap(window, tile) && onPage("GroupContentsPage") ? screen.currentPage()
                                                                              : nullptr;
    };
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> open;
        const char* view;
        const char* rows; // the start of the rows' names
        // The keys that move one row on and back, and how many rows on they go.
        Qt::Key on, back;
        int step;
        const char* opens; // the page Enter opens from the first row
    };
    const Case cases[] = {
        {"groups, Down", tab("group"), "groupList", "groupTile_", Qt::Key_Down, Qt::Key_Up, 1,
         "GroupContentsPage"},
        {"scenes, Down", tab("scene"), "sceneList", "sceneTile_", Qt::Key_Down, Qt::Key_Up, 1,
         "SceneEditPage"},
        {"a group's tiles, Right", contents, "deviceScroller", "deviceTile_", Qt::Key_Right,
         Qt::Key_Left, 1, "DevOperationPage"},
        {"a group's tiles, Down", contents, "deviceScroller", "deviceTile_", Qt::Key_Down,
         Qt::Key_Up, 0, "DevOperationPage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* page = c.open();
        ASSERT_TRUE(page);
        QQuickItem* view = longView(page, c.view);
        ASSERT_TRUE(view);
        // The row holding the keys, and its index in the view.
        const auto row = [&]() -> QQuickItem* { return listRowOf(focused(), c.rows); };
        const auto index = [&] {
            QQuickItem* at = row();
            int found = -1;
            for (int i = 0; at && i < view->property("count").toInt(); ++i) {
                QQuickItem* made = nullptr;
                QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, made),
                                          Q_ARG(int, i));
                if (made && (made == at || made->isAncestorOf(at)))
                    found = i;
            }
            return found;
        };
        const auto ringed = [&] {
            QQuickItem* at = row();
            return at && inSight(window, view, at) && shown(findItem(focused(), "focusRing"));
        };
        // A grid's line: the tiles across it.
        const int step =
            c.step > 0 ? c.step : int(view->width() / view->property("cellWidth").toReal());
        const int rows = view->property("count").toInt();
        ASSERT_GT(rows, step);
        // The keys on the first row.
        QMetaObject::invokeMethod(view, "positionViewAtBeginning");
        QQuickItem* first = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first),
                                      Q_ARG(int, 0));
            return first != nullptr;
        }));
        QMetaObject::invokeMethod(first, "takeFocus");
        ASSERT_TRUE(waitUntil([&] { return index() == 0 && ringed(); }));

        pressKey(window, c.on);
        EXPECT_TRUE(waitUntil([&] { return index() == step && ringed(); })) << index();
        pressKey(window, c.back);
        EXPECT_TRUE(waitUntil([&] { return index() == 0 && ringed(); })) << index();
        pressKey(window, c.back);
        EXPECT_TRUE(waitUntil([&] { return index() == 0 && ringed(); })) << index();
        pressKey(window, Qt::Key_End);
        EXPECT_TRUE(waitUntil([&] { return index() == rows - 1 && ringed(); })) << index();
        EXPECT_TRUE(atEnd(view));
        screen.shot(QStringLiteral("scroll-keys-arrows-%1.png").arg(c.view));
        pressKey(window, Qt::Key_Home);
        EXPECT_TRUE(waitUntil([&] { return index() == 0 && ringed(); })) << index();
        pressKey(window, Qt::Key_Return);
        EXPECT_TRUE(onPage(c.opens));
    }
}

// A group or scene deleted from its sheet, low in a long list: the list read again, the keys are
// on the row that took its place, in sight with its ring, and Enter opens it.
TEST_F(ScrollKeys, ADeletionFromASheetLeavesTheKeysOnTheRowInItsPlace)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        const char* tab;
        const char* list;
        const char* gone;  // the row deleted
        const char* keys;  // the one that takes its place
        const char* entry; // the sheet's entry that deletes
        const char* opens; // the page Enter opens from that row
    };
    const Case cases[] = {
        {"a group", "group", "groupList", "groupTile_g111", "groupTile_g112", "deleteGroup",
         "GroupContentsPage"},
        {"a scene", "scene", "sceneList", "sceneTile_scen111", "sceneTile_scen112", "deleteScene",
         "SceneEditPage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* body = tab(c.tab)();
        ASSERT_TRUE(body);
        ASSERT_TRUE(longView(body, c.list));
        const auto onRow = [&](const char* name) {
            QQuickItem* at = focused();
            while (at && at->objectName() != QLatin1String(name))
                at = at->parentItem();
            return at;
        };
        for (int presses = 0; presses < 80 && !onRow(c.gone); ++presses)
            pressKey(window, Qt::Key_Tab);
        ASSERT_TRUE(onRow(c.gone));
        pressKey(window, Qt::Key_Menu);
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return shown(entry = findItem(root, c.entry)) && test::popupsOpened(root); }));
        ASSERT_TRUE(test::tabTo(window, entry, 5));
        pressKey(window, Qt::Key_Return);
        QQuickItem* confirm = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return shown(confirm = findItem(window.contentItem(), "dialogButton_delete"));
        }));
        ASSERT_TRUE(test::tabTo(window, confirm, 3));
        pressKey(window, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !findItem(body, c.gone); }, 5s));
        ASSERT_TRUE(nothingOver());
        QQuickItem* row = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            QQuickItem* view = findItem(body, c.list);
            return (row = onRow(c.keys)) && view && inSight(window, view, row) &&
                   shown(findItem(focused(), "focusRing"));
        })) << (focused() ? focused()->objectName().toStdString() : "");
        screen.shot(QStringLiteral("scroll-keys-deleted-%1.png").arg(c.tab));
        pressKey(window, Qt::Key_Return);
        EXPECT_TRUE(onPage(c.opens));
    }
}
