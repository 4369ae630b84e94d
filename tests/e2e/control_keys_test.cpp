// The keys on controls that move a value or a view, in the app's root view on a real display
// (Xvfb) against the fake controller: sliders and range knobs step by Up and Down as by Left and
// Right and the page under them stays; a bottom sheet's long list scrolls by the page keys; a
// chart takes the keys and walks its read-out by Left and Right; a page or sheet scrolled by the
// keys takes the keys along to an item in sight, on a row wholly in sight; and a control that
// cannot be changed where it stands takes no Tab stop.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/charts/chart_bar.h"
#include "KestilWidget/charts/chart_line.h"
#include "KestilWidget/charts/chart_property.h"
#include "KestilWidget/charts/chart_series_list.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/focus_ring.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/run_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::findItemIf;
using kestil::test::pressKey;
using kestil::test::waitUntil;

namespace {

QRectF sceneRect(QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The nearest view around `item` whose content is longer than it.
QQuickItem* scrollingViewOf(QQuickItem* item)
{
    for (QQuickItem* at = item ? item->parentItem() : nullptr; at; at = at->parentItem())
        if (at->inherits("QQuickFlickable") &&
            at->property("contentHeight").toReal() > at->height() + 1)
            return at;
    return nullptr;
}

// `item` lies wholly inside what `view` shows, the view inside the window.
bool inSight(QQuickWindow& window, QQuickItem* view, QQuickItem* item)
{
    if (!view || !item || !item->isVisible() || item->height() <= 0)
        return false;
    const QRectF shows = sceneRect(view)
                             .intersected(QRectF(QPointF(0, 0), QSizeF(window.size())))
                             .adjusted(-0.5, -0.5, 0.5, 0.5);
    return shows.contains(sceneRect(item));
}

qreal contentY(QQuickItem* view)
{
    return view->property("contentY").toReal();
}

bool atEnd(QQuickItem* view)
{
    return contentY(view) >= view->property("originY").toReal() +
                                 view->property("contentHeight").toReal() - view->height() - 1;
}

bool atStart(QQuickItem* view)
{
    return contentY(view) <= view->property("originY").toReal() + 1;
}

class ControlKeys : public test::SignedInApp
{
protected:
    void TearDown() override
    {
        window.resize(1280, 720);
        test::SignedInApp::TearDown();
    }
    void resize(QSize size)
    {
        window.resize(size);
        root->setSize(size);
        waitUntil([&] { return window.size() == size; });
    }
    // The item of that name under `scope` once it is on show (in sight or not: Tab brings it
    // there), or null.
    QQuickItem* drawn(QQuickItem* scope, const char* name)
    {
        QQuickItem* item = nullptr;
        return scope && waitUntil([&] {
                   item = findItem(scope, name);
                   return item && item->isVisible() && item->width() > 0;
               })
                   ? item
                   : nullptr;
    }
    // What the open bottom sheet holds, slid in.
    QQuickItem* sheet()
    {
        QQuickItem* found = nullptr;
        return waitUntil([&] {
            return (found = findItem(root, "sheetKeys")) && test::popupsOpened(root);
        })
                   ? found
                   : nullptr;
    }
    QQuickItem* focused() const { return window.activeFocusItem(); }
    // The ring of the focus frame inside `item` is drawn.
    bool ringOn(QQuickItem* item)
    {
        return waitUntil([&] { return shown(findItem(item, "focusRing")); });
    }
    // `page` turned by the keys to its tab labelled with the word of `key`, or null.
    QQuickItem* onTab(QQuickItem* page, const char* key)
    {
        QQuickItem* tabs = drawn(page, "tabs");
        const QString word = ksys().getWord(QString::fromLatin1(key));
        QQuickItem* label = tabs ? findItemIf(tabs,
                                              [&](QQuickItem* it) {
                                                  return it->inherits("QQuickText") &&
                                                         it->property("text").toString() == word;
                                              })
                                 : nullptr;
        return label && enter(label->parentItem()) ? page : nullptr;
    }
    // The office group's operation page, opened from its tile and its contents by the keys, on
    // the tab labelled with the word of `key`.
    QQuickItem* groupTab(const char* key)
    {
        QQuickItem* main = freshMain();
        if (!main || !enter(drawn(main, "navItem_group")) ||
            !enter(drawn(main, "groupTile_g005")) || !onPage("GroupContentsPage") ||
            !enter(drawn(screen.currentPage(), "groupOperation")) || !onPage("GroupOperationPage"))
            return nullptr;
        return onTab(screen.currentPage(), key);
    }
    // The account editor of "user1", whose "+" lists every point in a sheet.
    QQuickItem* userEditor()
    {
        QQuickItem* list = openFromMenu("entry_user_admin", "UserAdminPage");
        QQuickItem* row = drawn(list, "account_user1");
        return row && enter(row) && onPage("EditUserPage") ? screen.currentPage() : nullptr;
    }
    // Long views, each on a page (or sheet) opened anew: the System menu, the device settings
    // list and the account editor's sheet of every point.
    QQuickItem* systemMenu()
    {
        QQuickItem* main = freshMain();
        return enter(drawn(main, "navItem_sys")) ? drawn(main, "menu") : nullptr;
    }
    QQuickItem* deviceSettings()
    {
        return drawn(pushed({Routes::deviceSettingPage, {}}), "deviceList");
    }
    QQuickItem* pointsSheet()
    {
        QQuickItem* editor = userEditor();
        return editor && enter(drawn(editor, "addDevices")) && sheet()
                   ? findItem(root, "deviceList")
                   : nullptr;
    }
};

} // namespace

TEST_F(ControlKeys, SlidersStepByUpAndDownAndThePageStays)
{
    ASSERT_TRUE(test::activate(window));
    // Each gives the slider (or the knob) the keys are to reach, and reads its value where the
    // page keeps it (in Celsius).
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> control;
        std::function<double()> value;
        double step;
        // Small enough for the page (or sheet) under the slider to be longer than the window.
        QSize size = {640, 480};
    };
    const auto provided = [](const char* key, bool rangeStart = false) {
        return [key, rangeStart] {
            StateProvider* p = ksys().getProvider(QString::fromLatin1(key));
            if (!p)
                return -1.0;
            return rangeStart ? p->value().toMap().value(QStringLiteral("start")).toDouble()
                              : p->value().toDouble();
        };
    };
    const Case cases[] = {
        {"the group's set point",
         [&] { return findItem(drawn(groupTab("ac"), "spSlider"), "slider"); }, provided("sp"),
         0.5},
        {"the group's cooling setback",
         [&] { return findItem(drawn(groupTab("advanced"), "sb_csp_slider"), "slider"); },
         provided("setback_c"), 0.5},
        {"the group's cooling limit, its lower knob",
         [&] { return findItem(drawn(groupTab("advanced"), "csp_limit_range"), "slider"); },
         provided("sp_range_c", true), 0.5},
        {"the device's cooling limit in its advanced sheet, its lower knob",
         [&]() -> QQuickItem* {
             QQuickItem* page = pushed(Routes::devOperation(QStringLiteral("p001")));
             if (!enter(drawn(page, "advanced")))
                 return nullptr;
             QQuickItem* open = sheet();
             QQuickItem* knobs =
                 open ? findItemIf(
                            open, [&](QQuickItem* it) { return it->inherits("QQuickRangeSlider"); })
                      : nullptr;
             // Its card opened by the keys: the first stop in it is its header.
             QQuickItem* card = knobs;
             while (card && !card->property("expanded").isValid())
                 card = card->parentItem();
             return card && enter(card) && waitUntil([&] { return knobs->isVisible(); }) ? knobs
                                                                                         : nullptr;
         },
         provided("csp_limit", true),
         0.5,
         {1280, 720}},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resize(c.size);
        QQuickItem* slider = c.control();
        ASSERT_TRUE(slider);
        ASSERT_TRUE(test::tabTo(window, slider, 80));
        QQuickItem* view = scrollingViewOf(slider);
        ASSERT_TRUE(view) << "nothing around the slider scrolls";
        // One of Up and Down would move the view if the slider left them to it.
        ASSERT_FALSE(atStart(view) && atEnd(view));
        const qreal at = contentY(view);
        const double start = c.value();
        // The value's bubble over the knob the keys are on (the lower one of a range).
        QQuickItem* bubble = findItemIf(slider->parentItem()->parentItem(), [](QQuickItem* it) {
            return it->objectName() == QStringLiteral("tooltip") ||
                   it->objectName() == QStringLiteral("firstTooltip");
        });
        ASSERT_TRUE(bubble);

        // Up, Up, Down, then Left as before: each one step.
        const std::pair<Qt::Key, int> steps[] = {
            {Qt::Key_Up, 1}, {Qt::Key_Up, 2}, {Qt::Key_Down, 1}, {Qt::Key_Left, 0}};
        for (const auto& [key, by] : steps) {
            pressKey(window, key);
            const double wanted = start + by * c.step;
            EXPECT_TRUE(waitUntil([&] { return c.value() == wanted; }))
                << "key " << key << ": " << c.value() << " for " << wanted;
            EXPECT_EQ(test::textOf(bubble), QString::number(wanted));
        }
        EXPECT_EQ(contentY(view), at);
        EXPECT_TRUE(test::focusIn(window, slider));
        screen.shot(QStringLiteral("control-keys-slider-%1.png").arg(++shot));
        // The page keys a slider takes none of still move the page.
        pressKey(window, atEnd(view) ? Qt::Key_Home : Qt::Key_End);
        EXPECT_TRUE(waitUntil([&] { return contentY(view) != at; }));
    }
}

TEST_F(ControlKeys, ALongSheetScrollsByThePageKeys)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> open; // the sheet's list, the sheet open
        const char* lastRow;
        QSize size;
    };
    const auto userSheet = [&]() -> QQuickItem* {
        QQuickItem* editor = userEditor();
        return editor && enter(drawn(editor, "addDevices")) && sheet()
                   ? findItem(root, "deviceList")
                   : nullptr;
    };
    const auto languageSheet = [&]() -> QQuickItem* {
        QQuickItem* list = openFromMenu("entry_user_admin", "UserAdminPage");
        if (!enter(drawn(list, "addButton")) || !onPage("EditUserPage"))
            return nullptr;
        return enter(drawn(screen.currentPage(), "langSelection")) && sheet()
                   ? findItem(root, "listArea")
                   : nullptr;
    };
    const Case cases[] = {
        {"the account's points", userSheet, "multiRow43", {1920, 1080}},
        {"the account's points, small window", userSheet, "multiRow43", {640, 480}},
        {"the languages", languageSheet, nullptr, {1280, 720}},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resize(c.size);
        QQuickItem* list = c.open();
        ASSERT_TRUE(list);
        ASSERT_GT(list->property("contentHeight").toReal(), list->height());
        ASSERT_TRUE(atStart(list));

        pressKey(window, Qt::Key_End);
        EXPECT_TRUE(waitUntil([&] { return atEnd(list); }));
        if (c.lastRow) {
            EXPECT_TRUE(inSight(window, list, findItem(list, c.lastRow)));
            EXPECT_FALSE(findItem(list, "multiRow44"));
        }
        screen.shot(QStringLiteral("control-keys-sheet-%1-end.png").arg(++shot));
        qreal before = contentY(list);
        pressKey(window, Qt::Key_Up);
        EXPECT_LT(contentY(list), before);
        pressKey(window, Qt::Key_Home);
        EXPECT_TRUE(atStart(list));
        if (c.lastRow) {
            EXPECT_TRUE(inSight(window, list, findItem(list, "multiRow0")));
        }
        before = contentY(list);
        pressKey(window, Qt::Key_PageDown);
        EXPECT_GT(contentY(list), before);
        before = contentY(list);
        pressKey(window, Qt::Key_Down);
        EXPECT_TRUE(contentY(list) > before || atEnd(list));
        pressKey(window, Qt::Key_PageUp);
        EXPECT_LT(contentY(list), before);
        // The sheet still answers Escape.
        pressKey(window, Qt::Key_Escape);
        EXPECT_TRUE(nothingOver());
    }
}

TEST_F(ControlKeys, AChartTakesTheKeysAndWalksItsReadOut)
{
    ASSERT_TRUE(test::activate(window));
    // What the read-out shows of the first point that has one, by the page's own series.
    const auto firstBarRows = [](const ChartSeries& series) {
        QStringList rows;
        for (std::size_t k = 0; rows.isEmpty() && !series.empty() && k < series[0].points.size();
             ++k) {
            QString total;
            for (const ChartProperty& s : series) {
                const double v = k < s.points.size() ? s.points[k].value.value_or(0) : 0;
                if (v == 0)
                    continue;
                if (s.flagged())
                    total = chart_text::shortest(v);
                else
                    rows << chart_text::shortest(v);
            }
            if (!total.isEmpty())
                rows << total;
        }
        return rows;
    };
    const auto firstLineRows = [](const ChartSeries& series) {
        QString first;
        for (const ChartProperty& s : series)
            for (const ChartPoint& p : s.points)
                if (p.value && (first.isEmpty() || p.label < first))
                    first = p.label;
        QStringList rows{first.mid(4, 2) + "-" + first.mid(6, 2) + " " + first.mid(8, 2) + ":" +
                         first.mid(10, 2)};
        for (const ChartProperty& s : series)
            for (const ChartPoint& p : s.points)
                if (p.value && p.label == first)
                    rows << chart_text::shortest(*p.value);
        return rows;
    };
    const auto rowsOf = [](QQuickItem* chart) {
        // The bar chart's rows, or the line chart's first panel: its title and rows.
        if (auto* bars = qobject_cast<ChartBar*>(chart))
            return bars->readOut().value(QStringLiteral("rows")).toStringList();
        const QVariantList panels = qobject_cast<ChartLine*>(chart)->readOut();
        if (panels.isEmpty())
            return QStringList();
        const QVariantMap panel = panels.front().toMap();
        return QStringList{panel.value(QStringLiteral("title")).toString()} +
               panel.value(QStringLiteral("rows")).toStringList();
    };
    struct Case
    {
        const char* what;
        Route route;
        std::function<QStringList(const ChartSeries&)> firstRows;
        QSize size;
    };
    const Case cases[] = {
        {"energy report", {Routes::energyManagementPage, {}}, firstBarRows, {1920, 1080}},
        {"trend graph", {Routes::trendGraphPage, {}}, firstLineRows, {1280, 720}},
        {"energy report, small window",
         {Routes::energyManagementPage, {}},
         firstBarRows,
         {640, 480}},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resize(c.size);
        QQuickItem* page = pushed(c.route);
        QQuickItem* chart = drawn(page, "chart");
        ASSERT_TRUE(chart);
        ASSERT_TRUE(waitUntil([&] { return nothingOver(); }));
        auto* list = chart->property("series").value<ChartSeriesList*>();
        ASSERT_TRUE(list);
        if (c.route.name == Routes::trendGraphPage) {
            // Today holds a single sample just after midnight: yesterday is whole.
            const QDate yesterday = QDate::currentDate().addDays(-1);
            ksys()
                .getProviderAs<DateProvider>(QStringLiteral("dateSelection"))
                ->set(yesterday.startOfDay());
            ASSERT_TRUE(waitUntil([&] {
                // The chart is made anew for the new read.
                chart = findItem(page, "chart");
                list = chart ? chart->property("series").value<ChartSeriesList*>() : nullptr;
                const QStringList rows = list ? c.firstRows(list->series()) : QStringList();
                return rows.size() > 1 &&
                       rows.front().startsWith(yesterday.toString(QStringLiteral("MM-dd")));
            }));
            ASSERT_TRUE(waitUntil([&] { return nothingOver(); }));
        }
        const QStringList first = c.firstRows(list->series());
        ASSERT_GT(first.size(), 1);
        EXPECT_TRUE(rowsOf(chart).isEmpty());

        ASSERT_TRUE(test::tabTo(window, chart, 40));
        EXPECT_TRUE(ringOn(chart));
        pressKey(window, Qt::Key_Right);
        EXPECT_TRUE(waitUntil([&] { return rowsOf(chart) == first; }))
            << rowsOf(chart).join(" | ").toStdString();
        screen.shot(QStringLiteral("control-keys-chart-%1.png").arg(++shot));
        pressKey(window, Qt::Key_Right);
        const QStringList second = rowsOf(chart);
        EXPECT_FALSE(second.isEmpty());
        EXPECT_NE(second, first);
        pressKey(window, Qt::Key_Left);
        EXPECT_EQ(rowsOf(chart), first);
        // The chart keeps the keys: Left at its first point moves nothing, the page neither.
        pressKey(window, Qt::Key_Left);
        EXPECT_EQ(rowsOf(chart), first);
        EXPECT_TRUE(test::focusIn(window, chart));
    }
}

TEST_F(ControlKeys, APageScrolledByKeysTakesTheKeysAlong)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> view; // its page (or sheet) open
        QSize size;
    };
    const Case cases[] = {
        {"System menu", [&] { return systemMenu(); }, {640, 480}},
        {"device settings", [&] { return deviceSettings(); }, {1920, 1080}},
        {"the account's points sheet", [&] { return pointsSheet(); }, {1280, 720}},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resize(c.size);
        QQuickItem* view = c.view();
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->property("contentHeight").toReal() > view->height());
        auto* content = view->property("contentItem").value<QQuickItem*>();
        // The keys on the first stop in the view.
        for (int presses = 0; presses < 20 && !content->isAncestorOf(focused()); ++presses)
            pressKey(window, Qt::Key_Tab);
        ASSERT_TRUE(content->isAncestorOf(focused()));

        const auto keysInSight = [&] {
            QQuickItem* at = focused();
            return at && content->isAncestorOf(at) && inSight(window, view, at);
        };
        // A page down takes the row with the keys under the view's top edge.
        QQuickItem* before = focused();
        pressKey(window, Qt::Key_PageDown);
        EXPECT_TRUE(waitUntil(keysInSight));
        EXPECT_NE(focused(), before);
        EXPECT_TRUE(ringOn(focused()->parentItem()));
        screen.shot(QStringLiteral("control-keys-along-%1.png").arg(++shot));
        // Line by line and to either end, the keys stay in sight.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Up,
                            Qt::Key_PageUp, Qt::Key_Home}) {
            pressKey(window, key);
            EXPECT_TRUE(waitUntil(keysInSight)) << "after key " << key;
        }
        EXPECT_TRUE(atStart(view));
        // Tab goes on from there, not from the top of the page.
        QQuickItem* held = focused();
        pressKey(window, Qt::Key_Tab);
        EXPECT_TRUE(content->isAncestorOf(focused()));
        EXPECT_NE(focused(), held);
        pressKey(window, Qt::Key_Escape);
    }
}

// The keys on a low row, the window made smaller from 1280x720 to 640x480: the row comes back
// into sight whole, still holding the keys, its ring drawn, so Enter acts on a row the person sees.
TEST_F(ControlKeys, AWindowMadeSmallerBringsTheKeysIntoSight)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> view; // its page (or sheet) open
        // The row of the view that is to hold the keys.
        std::function<QQuickItem*(QQuickItem* view)> row;
    };
    const auto named = [this](const char* name) {
        return [this, name](QQuickItem* view) { return drawn(view, name); };
    };
    // The lowest row named from `prefix` wholly in sight.
    const auto lowest = [this](const char* prefix) {
        return [this, prefix](QQuickItem* view) {
            QQuickItem* low = nullptr;
            findItemIf(view, [&](QQuickItem* it) {
                if (it->objectName().startsWith(QLatin1String(prefix)) &&
                    inSight(window, view, it) &&
                    (!low || sceneRect(it).bottom() > sceneRect(low).bottom()))
                    low = it;
                return false;
            });
            return low;
        };
    };
    const Case cases[] = {
        {"System menu, \"Language\"", [&] { return systemMenu(); }, named("entry_lang")},
        {"device settings", [&] { return deviceSettings(); }, lowest("device_")},
        {"the account's points sheet", [&] { return pointsSheet(); }, lowest("multiRow")},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resize({1280, 720});
        QQuickItem* view = c.view();
        ASSERT_TRUE(view);
        QQuickItem* row = c.row(view);
        ASSERT_TRUE(row);
        ASSERT_TRUE(test::tabTo(window, row, 40));
        ASSERT_TRUE(inSight(window, view, row));
        QQuickItem* const keys = focused();
        const qreal before = contentY(view);

        resize({640, 480});
        EXPECT_TRUE(waitUntil([&] { return inSight(window, view, row); }));
        // Scrolled to it: the smaller view would have left it under its edge.
        EXPECT_GT(contentY(view), before);
        EXPECT_EQ(focused(), keys);
        EXPECT_TRUE(ringOn(row));
        screen.shot(QStringLiteral("control-keys-resized-%1.png").arg(++shot));
        pressKey(window, Qt::Key_Escape);
    }
}

// At 640x480 a list of rows with stars (the Groups tab, the Home favourites under the air-quality
// rooms, one row and a bit high) moved by Page Down from a row's star: the keys rest on a row
// wholly in sight, never on the star of a row whose name went under the edge, and Enter acts on
// the row the person sees.
TEST_F(ControlKeys, PageDownLeavesTheKeysOnARowWhollyInSight)
{
    ASSERT_TRUE(test::activate(window));
    for (const char* id : {"g001", "g002", "g003", "g004", "g005", "g006", "g007"})
        ASSERT_TRUE(test::runTask(ksys().setFavoriteGroup(id, true)).value_or(false));
    ASSERT_FALSE(test::runTask(controller->loadRoomIaqData()).value_or(QStringList()).isEmpty());
    struct Case
    {
        const char* what;
        const char* tab;
    };
    const Case cases[] = {
        {"the Groups tab", "navItem_group"},
        {"the Home favourites", "navItem_home"},
    };
    const QString rowName = QStringLiteral("groupTile_");
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resize({640, 480});
        QQuickItem* main = mainOn(c.tab);
        ASSERT_TRUE(main);
        // Each tab has a group list; the one on show.
        QQuickItem* list = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (list = findItemIf(main, [](QQuickItem* it) {
                        return it->objectName() == QStringLiteral("groupList") && it->isVisible();
                    })) != nullptr;
        }));
        QQuickItem* first = drawn(list, "groupTile_g001");
        ASSERT_TRUE(first);
        ASSERT_TRUE(test::tabTo(window, findItem(first, "starKeys"), 40));
        // The row holding the keys, with its group id.
        const auto keysRow = [&]() -> QQuickItem* {
            QQuickItem* at = focused();
            while (at && !at->objectName().startsWith(rowName))
                at = at->parentItem();
            return at;
        };
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            pressKey(window, Qt::Key_PageDown);
            EXPECT_TRUE(waitUntil([&] { return inSight(window, list, keysRow()); }));
            screen.shot(QStringLiteral("control-keys-rows-%1.png").arg(++shot));
        }
        QQuickItem* row = keysRow();
        ASSERT_TRUE(row);
        const QString group = row->objectName().mid(rowName.size());
        const bool onStar = focused()->objectName() == QStringLiteral("starKeys");
        const bool starred = ksys().isFavoriteGroup(group.toStdString());
        pressKey(window, Qt::Key_Return);
        if (onStar) {
            EXPECT_TRUE(
                waitUntil([&] { return ksys().isFavoriteGroup(group.toStdString()) != starred; }));
        } else {
            ASSERT_TRUE(onPage("GroupContentsPage"));
            EXPECT_EQ(Navigator::instance().currentArgs().value("groupId").toString(), group);
        }
    }
}

// A control that cannot be changed where it stands (a stored record's point, kind or target, a
// stored account's name, the name of a scene the account may not change) is drawn so and takes
// no Tab stop: Tab goes round the page past it to the controls after it. The same editor on a new
// record stops on them.
TEST_F(ControlKeys, AControlThatCannotBeChangedTakesNoTab)
{
    ASSERT_TRUE(test::activate(window));
    const auto interlock = [this] {
        QQuickItem* list = openFromMenu("entry_interlock", "InterlockPage");
        return list ? openedBy(list, "program_ilk001", "EditInterlockPage") : nullptr;
    };
    const auto conditionEditor = [this, interlock](const char* opener) {
        return [this, interlock, opener]() -> QQuickItem* {
            QQuickItem* editor = interlock();
            return editor ? openedBy(editor, opener, "EditInterlockConditionPage") : nullptr;
        };
    };
    // A value point whose record holds no limits: its limit fields keep nothing a save sends.
    const auto pressureSettings = [this]() -> QQuickItem* {
        QQuickItem* list = openFromMenu("entry_dev_settings", "DeviceSettingPage");
        QQuickItem* row = nullptr;
        return list && waitUntil([&] {
                   return (row = findItem(list, "device_p047")) != nullptr;
               }) && test::scrollTo(window, findItem(list, "deviceList"), row) &&
                       test::tap(window, row) && onPage("EditDevicePage")
                   ? screen.currentPage()
                   : nullptr;
    };
    const auto storedAction = [this, interlock]() -> QQuickItem* {
        QQuickItem* editor = onTab(interlock(), "action");
        return editor ? openedBy(editor, "action_p004", "EditInterlockActionPage") : nullptr;
    };
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> page;
        std::vector<const char*> fixed; // no Tab reaches into them
        std::vector<const char*> stops; // each takes a Tab on the way round
    };
    IntProvider sceneListTick;
    const Case cases[] = {
        {"the interlock condition editor, a stored condition",
         conditionEditor("condition_0"),
         {"pointSelection", "kindSelection"},
         {"operatorToggle", "stateToggle", "deleteButton"}},
        {"the interlock condition editor, a new condition",
         conditionEditor("addCondition"),
         {},
         {"pointSelection", "kindSelection", "operatorToggle"}},
        {"the interlock action editor, a stored action",
         storedAction,
         {"targetSelection"},
         {"editorView", "deleteButton"}},
        {"the account editor, a stored account",
         [this] { return userEditor(); },
         {"nameInput"},
         {"passwdInput"}},
        {"device settings, a value point without limits",
         pressureSettings,
         {"upperLimit", "lowerLimit"},
         {"nameInput", "unitInput"}},
        // Last: a plain user from here on, on the administrators' scene.
        {"the scene editor, a scene the account may not change",
         [this, &sceneListTick]() -> QQuickItem* {
             controller->logout();
             controller = test::signInAppToFixture(fixture, QStringLiteral("user1"),
                                                   QStringLiteral("kestil-user"));
             return controller
                        ? pushed(Routes::sceneEdit(&sceneListTick, QStringLiteral("scen001")))
                        : nullptr;
         },
         {"nameInput"},
         {"backButton"}},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* page = c.page();
        ASSERT_TRUE(page);
        std::vector<QQuickItem*> fixed;
        for (const char* name : c.fixed) {
            QQuickItem* control = drawn(page, name);
            ASSERT_TRUE(control) << name;
            // No drop-down arrow on a choice that cannot be changed.
            if (QQuickItem* chevron = findItem(control, "chevron")) {
                EXPECT_FALSE(chevron->isVisible()) << name;
            }
            fixed.push_back(control);
        }
        // Round the page by Tab, back to the first stop reached.
        std::vector<QQuickItem*> seen;
        for (int presses = 0; presses < 60; ++presses) {
            pressKey(window, Qt::Key_Tab);
            QQuickItem* at = focused();
            ASSERT_TRUE(at);
            if (std::find(seen.begin(), seen.end(), at) != seen.end())
                break;
            seen.push_back(at);
        }
        screen.shot(QStringLiteral("control-keys-fixed-%1.png").arg(++shot));
        const auto reached = [&](QQuickItem* control) {
            return std::any_of(seen.begin(), seen.end(), [&](QQuickItem* at) {
                return at == control || control->isAncestorOf(at);
            });
        };
        for (QQuickItem* control : fixed)
            EXPECT_FALSE(reached(control)) << test::describe(control) << " takes a Tab";
        for (const char* name : c.stops) {
            QQuickItem* control = drawn(page, name);
            ASSERT_TRUE(control) << name;
            EXPECT_TRUE(reached(control)) << name << " takes no Tab";
        }
        pressKey(window, Qt::Key_Escape);
    }
}
