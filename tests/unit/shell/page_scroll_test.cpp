// The page's views moved by the keys, Tab through a list's rows in the list's order, and the keys
// given back to the item that opened a page: on QML views made without a page around them.
#include "KestilWidget/shell/opener_focus.h"
#include "KestilWidget/shell/page_scroll.h"
#include "KestilWidget/shell/tab_order.h"
#include "tests/unit/shell/shell_env.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kestil;
using namespace kestil::test;

namespace {

// A page 300 high holding a view of 1000 of content, its rows 100 high named row0..row9, and
// beside it a short view that does not scroll.
constexpr const char* pageQml = R"(
import QtQuick
import QtQuick.Controls
Item {
    width: 400; height: 400
    Flickable {
        objectName: "view"
        width: 400; height: 300
        contentHeight: rows.height
        ScrollBar.vertical: ScrollBar { objectName: "bar" }
        Column {
            id: rows
            width: 400
            Repeater {
                model: 10
                Rectangle { required property int index; objectName: "row" + index; width: 400; height: 100 }
            }
        }
    }
    Rectangle { objectName: "opener"; y: 300; x: 200; width: 10; height: 10 }
    Flickable {
        objectName: "short"
        y: 300; width: 100; height: 100
        contentHeight: 50
        Item { objectName: "inShort"; width: 10; height: 10 }
    }
}
)";

struct Page
{
    Page()
    {
        loadShellCore();
        root.reset(qobject_cast<QQuickItem*>(createQml(QString::fromLatin1(pageQml))));
    }
    // By the item tree: a repeater's rows are no children of the page's object.
    QQuickItem* item(const char* name) const { return find(root.get(), QString::fromLatin1(name)); }
    static QQuickItem* find(QQuickItem* under, const QString& name)
    {
        if (!under || under->objectName() == name)
            return under;
        for (QQuickItem* child : under->childItems())
            if (QQuickItem* found = find(child, name))
                return found;
        return nullptr;
    }
    qreal y(const char* view = "view") const { return item(view)->property("contentY").toReal(); }
    std::unique_ptr<QQuickItem> root;
};

struct Press
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

bool scroll(QQuickItem* view, Press press)
{
    const QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers);
    return page_scroll::scrollByKey(view, event);
}

} // namespace

TEST(PageScroll, KeysMoveTheViewWithinItsContent)
{
    struct Case
    {
        const char* what;
        qreal from;
        Press press;
        bool moves;
        qreal to;
    };
    const Case cases[] = {
        {"Down, a line", 0, {Qt::Key_Down}, true, 48},
        {"Up at the top", 0, {Qt::Key_Up}, false, 0},
        {"Up, a line", 100, {Qt::Key_Up}, true, 52},
        {"Page Down, the view less a line", 0, {Qt::Key_PageDown}, true, 252},
        {"Page Down near the end stops there", 650, {Qt::Key_PageDown}, true, 700},
        {"Page Up near the top stops there", 100, {Qt::Key_PageUp}, true, 0},
        {"End", 0, {Qt::Key_End}, true, 700},
        {"End at the end", 700, {Qt::Key_End}, false, 700},
        {"Home", 400, {Qt::Key_Home}, true, 0},
        {"a keypad End", 0, {Qt::Key_End, Qt::KeypadModifier}, true, 700},
        {"Ctrl+End is not ours", 0, {Qt::Key_End, Qt::ControlModifier}, false, 0},
        {"Alt+Up is not ours", 300, {Qt::Key_Up, Qt::AltModifier}, false, 300},
        {"a letter", 0, {Qt::Key_A}, false, 0},
    };
    Page page;
    ASSERT_TRUE(page.root);
    QQuickItem* view = page.item("view");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->setProperty("contentY", c.from);
        EXPECT_EQ(scroll(view, c.press), c.moves);
        EXPECT_DOUBLE_EQ(page.y(), c.to);
    }
    // A view whose content fits, one that moves only sideways, and none at all take no key.
    EXPECT_FALSE(scroll(page.item("short"), {Qt::Key_Down}));
    view->setProperty("contentY", 0);
    view->setProperty("flickableDirection", 1);
    EXPECT_FALSE(scroll(view, {Qt::Key_Down}));
    EXPECT_FALSE(scroll(nullptr, {Qt::Key_Down}));
}

TEST(PageScroll, TheKeysMoveTheViewAroundTheFocusElseTheLargest)
{
    Page page;
    ASSERT_TRUE(page.root);
    QQuickItem* view = page.item("view");
    EXPECT_EQ(page_scroll::keyView(page.root.get(), page.item("row3")), view);
    // In the short view, which cannot move, and with nothing focused: the page's long one.
    EXPECT_EQ(page_scroll::keyView(page.root.get(), page.item("inShort")), view);
    EXPECT_EQ(page_scroll::keyView(page.root.get(), nullptr), view);
    EXPECT_EQ(page_scroll::keyView(page.root.get(), page.root.get()), view);
    // A hidden view is not on show.
    view->setVisible(false);
    EXPECT_EQ(page_scroll::keyView(page.root.get(), nullptr), nullptr);
}

TEST(OpenerFocus, GivesTheKeysBackToAnOpenerStillOnItsPage)
{
    struct Case
    {
        const char* what;
        std::function<void(Page&)> meanwhile;
        bool restores;
    };
    const Case cases[] = {
        {"untouched", [](Page&) {}, true},
        {"hidden", [](Page& p) { p.item("opener")->setVisible(false); }, false},
        {"disabled", [](Page& p) { p.item("opener")->setEnabled(false); }, false},
        {"made anew (gone)", [](Page& p) { delete p.item("opener"); }, false},
        {"moved out of the page", [](Page& p) { p.item("opener")->setParentItem(nullptr); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page;
        ASSERT_TRUE(page.root);
        QQuickWindow window;
        page.root->setParentItem(window.contentItem());
        QQuickItem* opener = page.item("opener");
        opener->setActiveFocusOnTab(true);
        QPointer<QQuickItem> kept(opener);
        OpenerFocus focus;
        focus.remember(page.root.get(), opener);
        c.meanwhile(page);
        EXPECT_EQ(focus.restore(page.root.get()), c.restores);
        EXPECT_EQ(kept && kept->hasActiveFocus(), c.restores);
        // Given back once only.
        EXPECT_FALSE(focus.restore(page.root.get()));
        if (kept && !kept->parentItem())
            delete kept.data();
    }
}

TEST(OpenerFocus, KeepsOnlyAnItemOfThePageItCovers)
{
    Page page;
    Page other;
    ASSERT_TRUE(page.root && other.root);
    OpenerFocus focus;
    // The keys were elsewhere (a sheet's button): nothing to give back.
    focus.remember(page.root.get(), other.item("row1"));
    EXPECT_FALSE(focus.restore(page.root.get()));
    // Each page its own opener; a page covered again keeps the newer one.
    focus.remember(page.root.get(), page.item("row1"));
    focus.remember(other.root.get(), other.item("row5"));
    focus.remember(page.root.get(), page.item("row3"));
    QQuickWindow window;
    page.root->setParentItem(window.contentItem());
    other.root->setParentItem(window.contentItem());
    EXPECT_TRUE(focus.restore(other.root.get()));
    EXPECT_TRUE(other.item("row5")->hasActiveFocus());
    EXPECT_TRUE(focus.restore(page.root.get()));
    EXPECT_TRUE(page.item("row3")->hasActiveFocus());
    EXPECT_FALSE(page.item("row1")->hasActiveFocus());
}

namespace {

// A page 400 high whose clipping view (from 50 to 350, a title bar's room above it) holds ten
// Tab stops 100 high, stop0..stop9, and a last row taller than the view; beside it a stop that
// is no row of the view.
constexpr const char* stopsQml = R"(
import QtQuick
Item {
    width: 400; height: 400
    Flickable {
        objectName: "view"
        y: 50; width: 400; height: 300
        clip: true
        contentHeight: rows.height
        Column {
            id: rows
            width: 400
            Repeater {
                model: 10
                Rectangle {
                    required property int index
                    objectName: "stop" + index
                    width: 400; height: 100
                    activeFocusOnTab: true
                }
            }
            Rectangle { objectName: "tall"; width: 400; height: 500; activeFocusOnTab: true }
        }
    }
    Rectangle { objectName: "outside"; y: 360; width: 10; height: 10; activeFocusOnTab: true }
}
)";

} // namespace

TEST(PageScroll, AScrollThatHidesTheKeysTakesThemToAStopInSight)
{
    struct Case
    {
        const char* what;
        qreal from;
        const char* focus;
        Qt::Key key;
        // Where the keys are after; "page" for the page itself.
        const char* then;
    };
    const Case cases[] = {
        // 0 to 252 shows 252..552 of the content: stop2 is cut, stop3 the first whole one.
        {"Page Down past the row", 0, "stop0", Qt::Key_PageDown, "stop3"},
        {"Down keeps a row still whole", 0, "stop1", Qt::Key_Down, "stop1"},
        // 300 to 252 cuts stop5 at the bottom: the lowest whole one is stop4.
        {"Up past the row", 300, "stop5", Qt::Key_Up, "stop4"},
        {"End", 0, "stop0", Qt::Key_End, "tall"},
        {"Home", 900, "tall", Qt::Key_Home, "stop2"},
        // A row taller than the view counts as in sight while it fills half of it.
        {"inside a row taller than the view", 1000, "tall", Qt::Key_Up, "tall"},
        {"a row taller than the view, under half shown", 1000, "tall", Qt::Key_PageUp, "stop9"},
        {"the keys outside the view stay", 0, "outside", Qt::Key_PageDown, "outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadShellCore();
        std::unique_ptr<QQuickItem> root(
            qobject_cast<QQuickItem*>(createQml(QString::fromLatin1(stopsQml))));
        ASSERT_TRUE(root);
        QQuickWindow window;
        window.resize(400, 400);
        root->setParentItem(window.contentItem());
        QQuickItem* view = Page::find(root.get(), QStringLiteral("view"));
        view->setProperty("contentY", c.from);
        Page::find(root.get(), QString::fromLatin1(c.focus))->forceActiveFocus();
        const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier);
        EXPECT_TRUE(page_scroll::keyPressed(root.get(), event));
        QQuickItem* then = window.activeFocusItem();
        ASSERT_TRUE(then);
        EXPECT_EQ(then->objectName(), QString::fromLatin1(c.then));
    }
}

TEST(PageScroll, WithNoStopInSightThePageTakesTheKeys)
{
    loadShellCore();
    std::unique_ptr<QQuickItem> root(
        qobject_cast<QQuickItem*>(createQml(QString::fromLatin1(stopsQml))));
    ASSERT_TRUE(root);
    QQuickWindow window;
    window.resize(400, 400);
    root->setParentItem(window.contentItem());
    for (int i = 1; i < 10; ++i)
        Page::find(root.get(), QStringLiteral("stop%1").arg(i))->setActiveFocusOnTab(false);
    Page::find(root.get(), QStringLiteral("tall"))->setEnabled(false);
    Page::find(root.get(), QStringLiteral("stop0"))->forceActiveFocus();
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_TRUE(page_scroll::keyPressed(root.get(), event));
    EXPECT_EQ(window.activeFocusItem(), root.get());
}

namespace {

// A page 400 high whose clipping list (from 50, a title bar's room above it) shows rows 100 high,
// row0..row9, each with its name at the top and its star, a Tab stop, below it (60 to 80).
constexpr const char* starRowsQml = R"(
import QtQuick
Item {
    width: 400; height: 400
    ListView {
        objectName: "view"
        y: 50; width: 400; height: %1
        clip: true
        model: 10
        delegate: Item {
            required property int index
            objectName: "row" + index
            width: 400; height: 100
            Text { text: "name " + index; height: 40 }
            Rectangle { objectName: "star" + index; y: 60; width: 20; height: 20; activeFocusOnTab: true }
        }
    }
}
)";

} // namespace

// Rows of a list whose star keeps the keys: a key scroll never leaves them on a row cut by the
// view's edge, though the star itself is still in sight; a view lower than two rows brings the
// row it moved to in whole.
TEST(PageScroll, AKeyScrollLeavesTheKeysOnARowWhollyInSight)
{
    struct Case
    {
        const char* what;
        int viewHeight;
        qreal from;
        const char* focus;
        Qt::Key key;
        const char* then;
        qreal at; // contentY after
    };
    const Case cases[] = {
        // 0 to 252 shows 252..552: row2's star (260..280) is in sight, its name is not.
        {"Page Down cutting the row under the star", 300, 0, "star2", Qt::Key_PageDown, "star3",
         252},
        {"Page Down past the row", 300, 0, "star0", Qt::Key_PageDown, "star3", 252},
        {"Down keeps a row still whole", 300, 0, "star2", Qt::Key_Down, "star2", 48},
        // 500 to 248 shows 248..548: row5 is cut at the bottom, its star out of sight.
        {"Page Up", 300, 500, "star7", Qt::Key_PageUp, "star4", 248},
        // A view 120 high: 0 to 72 shows 72..192, no row whole; row1, come in from below, is
        // brought in whole.
        {"Page Down in a view lower than two rows", 120, 0, "star0", Qt::Key_PageDown, "star1", 80},
        {"Down in a view lower than two rows", 120, 0, "star0", Qt::Key_Down, "star1", 80},
        {"Up in a view lower than two rows", 120, 80, "star1", Qt::Key_Up, "star0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadShellCore();
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(
            createQml(QString::fromLatin1(starRowsQml).arg(c.viewHeight))));
        ASSERT_TRUE(root);
        QQuickWindow window;
        window.resize(400, 400);
        root->setParentItem(window.contentItem());
        QQuickItem* view = Page::find(root.get(), QStringLiteral("view"));
        // Its rows made as far as the case goes.
        view->setProperty("contentY", c.from);
        QMetaObject::invokeMethod(view, "forceLayout");
        QQuickItem* focus = Page::find(root.get(), QString::fromLatin1(c.focus));
        ASSERT_TRUE(focus);
        focus->forceActiveFocus();
        const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier);
        EXPECT_TRUE(page_scroll::keyPressed(root.get(), event));
        QMetaObject::invokeMethod(view, "forceLayout");
        QQuickItem* then = window.activeFocusItem();
        ASSERT_TRUE(then);
        EXPECT_EQ(then->objectName(), QString::fromLatin1(c.then));
        EXPECT_DOUBLE_EQ(view->property("contentY").toReal(), c.at);
        EXPECT_TRUE(page_scroll::rowInSight(then, view));
    }
}

namespace {

// A page's view holding rows a Repeater made (one with a strip of chips that scrolls sideways),
// a row written out in the column, and a list; an item outside the view.
constexpr const char* rowKindsQml = R"(
import QtQuick
Item {
    width: 400; height: 400
    Flickable {
        objectName: "view"
        width: 400; height: 300
        contentHeight: column.height
        Column {
            id: column
            width: 400
            Repeater {
                model: 2
                Item {
                    required property int index
                    objectName: "made" + index
                    width: 400; height: 60
                    Item { Rectangle { objectName: "madeStop" + index; width: 10; height: 10 } }
                }
            }
            Item {
                objectName: "written"
                width: 400; height: 60
                Rectangle { objectName: "writtenStop"; width: 10; height: 10 }
            }
            Item {
                objectName: "stripRow"
                width: 400; height: 60
                ListView {
                    objectName: "strip"
                    width: 400; height: 60
                    orientation: ListView.Horizontal
                    model: 3
                    delegate: Rectangle {
                        required property int index
                        objectName: "chip" + index
                        width: 200; height: 60
                    }
                }
            }
            ListView {
                objectName: "list"
                width: 400; height: 200
                model: 2
                delegate: Item {
                    required property int index
                    objectName: "listRow" + index
                    width: 400; height: 100
                    Rectangle { objectName: "listStop" + index; width: 10; height: 10 }
                }
            }
        }
    }
    Rectangle { objectName: "outside"; y: 350; width: 10; height: 10 }
}
)";

} // namespace

TEST(PageScroll, AnItemsRowIsTheNearestListRowAroundItInTheView)
{
    loadShellCore();
    std::unique_ptr<QQuickItem> root(
        qobject_cast<QQuickItem*>(createQml(QString::fromLatin1(rowKindsQml))));
    ASSERT_TRUE(root);
    const auto item = [&](const char* name) {
        return Page::find(root.get(), QString::fromLatin1(name));
    };
    struct Case
    {
        const char* what;
        const char* item;
        const char* view;
        const char* row;
    };
    const Case cases[] = {
        {"an item a Repeater made", "madeStop1", "view", "made1"},
        {"a row written out in the column: the item itself", "writtenStop", "view", "writtenStop"},
        {"a strip's chip, for the page's view: the strip", "chip1", "view", "strip"},
        {"a strip's chip, for the strip: the chip", "chip1", "strip", "chip1"},
        {"a list's row inside the view, for the list", "listStop1", "list", "listRow1"},
        {"a list's row inside the view, for the page's view: the list", "listStop1", "view",
         "list"},
        {"an item outside the view", "outside", "view", "outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(item(c.item) && item(c.view));
        EXPECT_EQ(page_scroll::rowOf(item(c.item), item(c.view)), item(c.row));
    }
}

namespace {

// A stop above a list of 30 rows 50 high, each with two Tab stops (its ring, its star), in a view
// 200 high, and a stop below it; `rows` is the list's model.
constexpr const char* rowsQml = R"(
import QtQuick
Item {
    width: 300; height: 400
    property alias rows: list.model
    Item { objectName: "above"; width: 10; height: 10; activeFocusOnTab: true }
    ListView {
        id: list
        objectName: "list"
        y: 20; width: 300; height: 200
        clip: true
        model: 30
        delegate: Item {
            required property int index
            objectName: "row" + index
            width: 300; height: 50
            Item { objectName: "ring"; width: 10; height: 10; activeFocusOnTab: true }
            Item { objectName: "star"; x: 20; width: 10; height: 10; activeFocusOnTab: true }
        }
    }
    Item { objectName: "below"; y: 300; width: 10; height: 10; activeFocusOnTab: true }
}
)";

struct RowsPage
{
    RowsPage()
    {
        loadShellCore();
        root.reset(qobject_cast<QQuickItem*>(createQml(QString::fromLatin1(rowsQml))));
        if (root)
            root->setParentItem(window.contentItem());
    }
    QQuickItem* item(const char* name) const { return Page::find(root.get(), QLatin1String(name)); }
    // The stop `which` ("ring", "star") of row `index`, when the row is made.
    QQuickItem* stop(int index, const char* which) const
    {
        QQuickItem* row = Page::find(root.get(), QStringLiteral("row%1").arg(index));
        return row ? Page::find(row, QLatin1String(which)) : nullptr;
    }
    // A stop's name: "row3/star", or the item's own.
    static QString nameOf(const QQuickItem* stop)
    {
        const QString row = stop->parentItem() ? stop->parentItem()->objectName() : QString();
        return row.startsWith(QLatin1String("row")) ? row + '/' + stop->objectName()
                                                    : stop->objectName();
    }
    // The list's rows made from its end up, so they lie in the item tree in the opposite order.
    void madeFromTheEndUp() const
    {
        QQuickItem* list = item("list");
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        for (qreal y = list->property("contentY").toReal(); y > 0;) {
            y = std::max<qreal>(0, y - 25);
            list->setProperty("contentY", y);
        }
    }

    // First, so the page goes before its window.
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

TEST(TabOrder, WalksAListsRowsInItsOrderWhateverOrderTheyWereMadeIn)
{
    RowsPage page;
    ASSERT_TRUE(page.root);
    page.madeFromTheEndUp();
    // The window's own chain goes from the first row to one further down.
    ASSERT_TRUE(page.stop(0, "star") && page.stop(1, "ring"));
    EXPECT_NE(page.stop(0, "star")->nextItemInFocusChain(true), page.stop(1, "ring"));

    QStringList down;
    QStringList up;
    for (int row = 0; row < 30; ++row) {
        down << QStringLiteral("row%1/ring").arg(row) << QStringLiteral("row%1/star").arg(row);
        up << QStringLiteral("row%1/star").arg(29 - row)
           << QStringLiteral("row%1/ring").arg(29 - row);
    }
    down << QStringLiteral("below");
    up << QStringLiteral("above");
    struct Case
    {
        const char* what;
        const char* from;
        bool forward;
        const QStringList& walk;
    };
    const Case cases[] = {
        {"Tab from above the list", "above", true, down},
        {"Shift+Tab from below it", "below", false, up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList walked;
        QQuickItem* at = page.item(c.from);
        while (walked.size() < c.walk.size()) {
            at = tab_order::target(at, c.forward);
            if (!at)
                break;
            at->forceActiveFocus();
            walked << RowsPage::nameOf(at);
        }
        EXPECT_EQ(walked.join(' ').toStdString(), c.walk.join(' ').toStdString());
    }
    // An item that is no Tab stop takes the keys by its own handlers: they are left to it.
    EXPECT_EQ(tab_order::target(page.item("list"), true), nullptr);
}

TEST(OpenerFocus, AListReadAnewMakesTheKeptRowAgainWhereItWas)
{
    struct Case
    {
        const char* what;
        int rowsThen; // the list read anew with so many rows
        bool restores;
        const char* keys; // the stop given the keys
    };
    const Case cases[] = {
        {"the same rows, the list at its top", 30, true, "row25/star"},
        {"that row gone: the list's last, the one before its place", 10, true, "row9/star"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowsPage page;
        ASSERT_TRUE(page.root);
        QMetaObject::invokeMethod(page.item("list"), "positionViewAtIndex", Q_ARG(int, 25),
                                  Q_ARG(int, 1));
        QQuickItem* star = page.stop(25, "star");
        ASSERT_TRUE(star);
        OpenerFocus focus;
        focus.remember(page.root.get(), star);
        page.root->setProperty("rows", 0);
        page.root->setProperty("rows", c.rowsThen);
        ASSERT_FALSE(page.stop(25, "star"));
        EXPECT_EQ(focus.restore(page.root.get()), c.restores);
        QQuickItem* keys = page.window.activeFocusItem();
        ASSERT_TRUE(keys);
        EXPECT_EQ(RowsPage::nameOf(keys).toStdString(), c.keys);
    }
}

namespace {

// A stop (the list's "+") above a list of records, rows 50 high with two Tab stops each (its ring,
// its star), in a ListView or a Flickable's column of a Repeater, 200 high; hidden while
// `reading`.
constexpr const char* recordsQml = R"(
import QtQuick
Item {
    id: page
    width: 300; height: 400
    property var records: []
    property bool repeated: false
    property bool reading: false
    component RecordRow: Item {
        required property var modelData
        objectName: "row_" + modelData
        width: 300; height: 50
        Item { objectName: "ring"; width: 10; height: 10; activeFocusOnTab: true }
        Item { objectName: "star"; x: 20; width: 10; height: 10; activeFocusOnTab: true }
    }
    Item { objectName: "add"; width: 10; height: 10; activeFocusOnTab: true }
    ListView {
        objectName: "list"
        visible: !page.repeated && !page.reading
        y: 20; width: 300; height: 200
        clip: true
        model: page.repeated ? [] : page.records
        delegate: RecordRow {}
    }
    Flickable {
        objectName: "column"
        visible: page.repeated && !page.reading
        y: 20; width: 300; height: 200
        clip: true
        contentHeight: rows.height
        Column {
            id: rows
            width: 300
            Repeater {
                model: page.repeated ? page.records : []
                delegate: RecordRow {}
            }
        }
    }
    Item { objectName: "below"; y: 300; width: 10; height: 10; activeFocusOnTab: true }
}
)";

QStringList records(int from, int to, int without = -1)
{
    QStringList made;
    for (int i = from; i <= to; ++i)
        if (i != without)
            made << QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0'));
    return made;
}

} // namespace

// The row holding the keys gone with its record (a deletion, the list read anew): the keys go to
// the row that took its place at the same stop, else the one before it, else the list's "+"; a
// list still being read (hidden) is waited for, past its first moments too. So whether they were
// given back by a page closing over it or held there when the row went.
TEST(OpenerFocus, ARowGoneWithItsRecordLeavesTheKeysOnTheRowInItsPlace)
{
    struct Case
    {
        const char* what;
        bool repeated;    // a Repeater's rows, else a ListView's
        bool followed;    // the keys on the row as it goes, else given back to the page
        QStringList then; // the records read anew
        int readFor;      // ms the list is hidden while read (0: shown at once)
        const char* keys; // "row_r26/star", or the stop's own name
    };
    const Case cases[] = {
        {"a list's row deleted", false, false, records(0, 29, 25), 0, "row_r26/star"},
        {"a column's row deleted", true, false, records(0, 29, 25), 0, "row_r26/star"},
        {"the last row deleted: the one before it", false, false, records(0, 24), 0,
         "row_r24/star"},
        {"every row deleted: the list's +", true, false, {}, 0, "add"},
        {"a row deleted with the keys on it", false, true, records(0, 29, 25), 0, "row_r26/star"},
        {"a column read anew with the keys on it", true, true, records(0, 29), 0, "row_r25/star"},
        {"read for a while", false, false, records(0, 29, 25), 2500, "row_r26/star"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadShellCore();
        QQuickWindow window;
        std::unique_ptr<QQuickItem> page(
            qobject_cast<QQuickItem*>(createQml(QString::fromLatin1(recordsQml))));
        ASSERT_TRUE(page);
        page->setParentItem(window.contentItem());
        // The page stack: its page on top.
        QQuickItem stack(window.contentItem());
        stack.setProperty("currentItem", QVariant::fromValue(page.get()));
        page->setProperty("repeated", c.repeated);
        page->setProperty("records", records(0, 29));
        QQuickItem* view = Page::find(page.get(), QLatin1String(c.repeated ? "column" : "list"));
        if (!c.repeated)
            QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, 25), Q_ARG(int, 1));
        const auto stopOf = [&](const char* row) {
            QQuickItem* at = Page::find(page.get(), QLatin1String(row));
            return at ? Page::find(at, QStringLiteral("star")) : nullptr;
        };
        QQuickItem* star = stopOf("row_r25");
        ASSERT_TRUE(star);
        OpenerFocus focus;
        if (c.followed)
            focus.setPages(&stack);
        else
            focus.remember(page.get(), star);
        star->forceActiveFocus();
        // Seen by the follower, which looks from the event loop.
        QCoreApplication::processEvents();
        page->setProperty("reading", c.readFor > 0);
        page->setProperty("records", QStringList());
        page->setProperty("records", c.then);
        if (!c.followed)
            focus.restore(page.get());
        if (c.readFor > 0) {
            QTest::qWait(c.readFor);
            // Waiting on the +.
            EXPECT_EQ(window.activeFocusItem(), Page::find(page.get(), QStringLiteral("add")));
            page->setProperty("reading", false);
        }
        const QString wanted = QString::fromLatin1(c.keys);
        const auto keysOn = [&] {
            QQuickItem* at = window.activeFocusItem();
            if (!at)
                return QString();
            const QString row = at->parentItem() ? at->parentItem()->objectName() : QString();
            return row.startsWith(QLatin1String("row_")) ? row + '/' + at->objectName()
                                                         : at->objectName();
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return keysOn() == wanted; }, 10000))
            << keysOn().toStdString();
    }
}

namespace {

// Ten tiles 100 x 50, three to a line, each with two Tab stops (its ring, its star).
constexpr const char* gridQml = R"(
import QtQuick
Item {
    width: 300; height: 400
    GridView {
        objectName: "grid"
        width: 300; height: 100
        clip: true
        cellWidth: 100; cellHeight: 50
        model: 10
        delegate: Item {
            required property int index
            objectName: "row" + index
            width: 100; height: 50
            Item { objectName: "ring"; width: 10; height: 10; activeFocusOnTab: true }
            Item { objectName: "star"; x: 20; width: 10; height: 10; activeFocusOnTab: true }
        }
    }
}
)";

} // namespace

// An arrow that reaches a list's or a grid's row from the stop holding the keys takes them to the
// same stop of the row that way (Home and End: the first and the last), made first; where no row
// lies that way, the view leaves the key and the keys stay.
TEST(TabOrder, ArrowsOnARowTakeTheKeysToTheRowThatWay)
{
    struct Case
    {
        const char* what;
        bool grid;
        const char* from;
        Qt::Key key;
        const char* to;
    };
    const Case cases[] = {
        {"a list, Down", false, "row0/star", Qt::Key_Down, "row1/star"},
        {"a list, Up", false, "row1/ring", Qt::Key_Up, "row0/ring"},
        {"a list's first row, Up", false, "row0/ring", Qt::Key_Up, "row0/ring"},
        {"a list, End", false, "row0/star", Qt::Key_End, "row29/star"},
        {"a list, Home", false, "row29/ring", Qt::Key_Home, "row0/ring"},
        {"a list, Right: not its axis", false, "row0/ring", Qt::Key_Right, "row0/ring"},
        {"a grid, Right", true, "row0/star", Qt::Key_Right, "row1/star"},
        {"a grid, Down a line", true, "row1/ring", Qt::Key_Down, "row4/ring"},
        {"a grid, Down to the last line's end", true, "row7/ring", Qt::Key_Down, "row9/ring"},
        {"a grid's last tile, Down", true, "row9/ring", Qt::Key_Down, "row9/ring"},
        {"a grid, Left from the first", true, "row0/ring", Qt::Key_Left, "row0/ring"},
        {"a grid, End", true, "row0/ring", Qt::Key_End, "row9/ring"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowsPage list;
        std::unique_ptr<QQuickItem> grid;
        QQuickItem* root = list.root.get();
        if (c.grid) {
            grid.reset(qobject_cast<QQuickItem*>(createQml(QString::fromLatin1(gridQml))));
            ASSERT_TRUE(grid);
            list.root->setVisible(false);
            grid->setParentItem(list.window.contentItem());
            root = grid.get();
        }
        TabOrder order;
        order.setWindow(&list.window);
        const QStringList from = QString::fromLatin1(c.from).split('/');
        QQuickItem* view = Page::find(root, QLatin1String(c.grid ? "grid" : "list"));
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, from[0].mid(3).toInt()),
                                  Q_ARG(int, 4));
        QQuickItem* row = Page::find(root, from[0]);
        ASSERT_TRUE(row);
        Page::find(row, from[1])->forceActiveFocus();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(&list.window, &press);
        QQuickItem* keys = list.window.activeFocusItem();
        ASSERT_TRUE(keys);
        EXPECT_EQ(RowsPage::nameOf(keys).toStdString(), c.to);
    }
}
