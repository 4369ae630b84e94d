// A page on top again gives the keys to the row that opened the page over it, or to the one row
// made in its place (found by the names around it) when its list was made anew, before or after
// it showed again, else to its first Tab stop; a dialog that held them meanwhile hands them on the
// same way, and once the person moved them on, they stay where they went.
#include "KestilWidget/shell/opener_focus.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kestil;

namespace {

// A page holding a list named "list" of rows named after their listRecords, each with an unnamed
// Tab stop inside (a row's ring) and a second one (its star) after it.
struct ListPage
{
    ListPage() : root(std::make_unique<QQuickItem>()) { root->setParentItem(window.contentItem()); }

    QQuickItem* makeList(const QStringList& records, const char* name = "list")
    {
        auto* list = new QQuickItem(root.get());
        list->setObjectName(QString::fromLatin1(name));
        for (const QString& record : records) {
            auto* row = new QQuickItem(list);
            row->setObjectName(QStringLiteral("row_") + record);
            for (int stop = 0; stop < 2; ++stop)
                (new QQuickItem(row))->setActiveFocusOnTab(true);
        }
        return list;
    }
    // The row's first (0) or second (1) Tab stop, by record.
    QQuickItem* stop(const QString& record, int which = 0) const
    {
        for (QQuickItem* list : root->childItems())
            for (QQuickItem* row : list->childItems())
                if (row->objectName() == QStringLiteral("row_") + record)
                    return row->childItems().at(which);
        return nullptr;
    }

    // The first Tab stop of the page: its first list's first row's first stop.
    QQuickItem* firstStop() const
    {
        const QList<QQuickItem*> lists = root->childItems();
        return lists.isEmpty() || lists.front()->childItems().isEmpty()
                   ? nullptr
                   : lists.front()->childItems().front()->childItems().front();
    }

    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

const QStringList listRecords{"g001", "g004", "g007"};

} // namespace

TEST(OpenerFocus, GivesTheKeysToTheRowMadeAnewForTheSameRecordElseTheFirstStop)
{
    struct Case
    {
        const char* what;
        // What becomes of the list while the page is covered; the stop expected to get the keys
        // (record, which), or "" for the page's first Tab stop.
        std::function<void(ListPage&, QQuickItem* list)> meanwhile;
        QString record;
        int which;
    };
    const Case cases[] = {
        {"made anew in another order",
         [](ListPage& p, QQuickItem* list) {
             delete list;
             p.makeList({"g007", "g004", "g001"});
         },
         "g004", 1},
        {"made anew without that record",
         [](ListPage& p, QQuickItem* list) {
             delete list;
             p.makeList({"g001", "g007"});
         },
         "", 0},
        {"made anew twice over: which row showed it is not known",
         [](ListPage& p, QQuickItem* list) {
             delete list;
             p.makeList(listRecords);
             p.makeList(listRecords);
         },
         "", 0},
        {"a row of that name in another list only",
         [](ListPage& p, QQuickItem* list) {
             delete list;
             p.makeList(listRecords, "otherList");
         },
         "", 0},
        {"the row made anew is hidden",
         [](ListPage& p, QQuickItem* list) {
             delete list;
             p.makeList(listRecords);
             p.stop("g004", 1)->parentItem()->setVisible(false);
         },
         "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListPage page;
        QQuickItem* list = page.makeList(listRecords);
        OpenerFocus focus;
        // The keys on the star of g004's row as the page is covered.
        focus.remember(page.root.get(), page.stop("g004", 1));
        c.meanwhile(page, list);
        EXPECT_EQ(focus.restore(page.root.get()), !c.record.isEmpty());
        QQuickItem* expected = c.record.isEmpty() ? page.firstStop() : page.stop(c.record, c.which);
        ASSERT_TRUE(expected);
        EXPECT_EQ(page.window.activeFocusItem(), expected);
    }
}

TEST(OpenerFocus, ARowMadeAMomentLaterTakesTheKeysUnlessTheyMovedOn)
{
    // Covered with the keys on g007's row, shown again once its list went: the rows come later (a
    // list reloading), and the follower looks for them meanwhile.
    const auto shownWithoutRows = [](ListPage& page, OpenerFocus& focus) {
        QQuickItem* list = page.makeList(listRecords);
        focus.remember(page.root.get(), page.stop("g007"));
        delete list;
        EXPECT_FALSE(focus.restore(page.root.get()));
        page.root->forceActiveFocus();
        QCoreApplication::processEvents();
    };
    for (const bool clicked : {false, true}) {
        SCOPED_TRACE(clicked ? "a click meanwhile" : "the keys moved on meanwhile");
        ListPage page;
        OpenerFocus focus;
        shownWithoutRows(page, focus);
        if (clicked) {
            // The person's own move: the keys stay where the click left them.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&page.window, &press);
        } else {
            page.makeList({"x"}, "elsewhere");
            page.stop("x")->forceActiveFocus();
        }
        QCoreApplication::processEvents();
        QQuickItem* waiting = page.window.activeFocusItem();
        // Beside it a page where the keys rested, shown again after it: once its row has taken
        // them, this page's row has been looked for as often.
        ListPage rested;
        OpenerFocus restedFocus;
        shownWithoutRows(rested, restedFocus);
        page.makeList(listRecords);
        rested.makeList(listRecords);
        EXPECT_TRUE(QTest::qWaitFor([&] { return rested.stop("g007")->hasActiveFocus(); }));
        EXPECT_EQ(page.window.activeFocusItem(), waiting);
    }
}

// The keys given back to the row, the row then goes (the list reloads after a save or a
// deletion, the row is disabled): they follow it to the row made anew, else to the first Tab stop
// (to the next stop where the row stays, disabled), a click that left them on the row
// notwithstanding; but where the person took them (a Tab, a key scroll onto the page) they stay.
TEST(OpenerFocus, KeysDroppedByTheRowGoingFollowItUntilTheyMoveOn)
{
    struct Case
    {
        const char* what;
        // What the person does first, with the keys on g004's star.
        std::function<void(ListPage&)> before;
        // Then what becomes of the list.
        std::function<void(ListPage&, QQuickItem* list)> then;
        // Where the keys are after: (record, which) of the list on top, "first" for the page's
        // first Tab stop, "page" for the page itself, "moved" for the stop the person chose.
        QString record;
        int which = 0;
    };
    const auto nothing = [](ListPage&) {};
    const auto untouched = [](ListPage&, QQuickItem*) {};
    const auto madeAnew = [](ListPage& p, QQuickItem* list) {
        delete list;
        p.makeList(listRecords);
    };
    const Case cases[] = {
        {"the list made anew", nothing, madeAnew, "g004", 1},
        {"the list made anew without the record", nothing,
         [](ListPage& p, QQuickItem* list) {
             delete list;
             p.makeList({"g001", "g007"});
         },
         "first"},
        {"the row disabled", nothing,
         [](ListPage& p, QQuickItem*) { p.stop("g004", 1)->parentItem()->setEnabled(false); },
         "g007", 0},
        {"moved on by a Tab", [](ListPage& p) { p.stop("g007")->forceActiveFocus(); }, untouched,
         "moved"},
        {"moved onto the page by a key scroll that found no stop in sight",
         [](ListPage& p) { p.root->forceActiveFocus(); }, madeAnew, "page"},
        {"a click that left them on the row",
         [](ListPage& p) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&p.window, &press);
         },
         madeAnew, "g004", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListPage page;
        QQuickItem* list = page.makeList(listRecords);
        OpenerFocus focus;
        focus.remember(page.root.get(), page.stop("g004", 1));
        ASSERT_TRUE(focus.restore(page.root.get()));
        ASSERT_TRUE(page.stop("g004", 1)->hasActiveFocus());
        c.before(page);
        // The follower looks at each change from the event loop.
        QCoreApplication::processEvents();
        QQuickItem* moved = page.window.activeFocusItem();
        c.then(page, list);
        QCoreApplication::processEvents();
        QQuickItem* expected = c.record == "first"   ? page.firstStop()
                               : c.record == "page"  ? page.root.get()
                               : c.record == "moved" ? moved
                                                     : page.stop(c.record, c.which);
        ASSERT_TRUE(expected);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.window.activeFocusItem() == expected; }));
    }
}

// Closed under a dialog (a late reply): the keys stay in the dialog, and when it gives them back
// to the page, or to nothing, they go to the opener, or the row made in its place.
TEST(OpenerFocus, KeysADialogGivesBackToThePageGoToTheOpener)
{
    for (const bool reloaded : {false, true}) {
        SCOPED_TRACE(reloaded ? "the list made anew meanwhile" : "the list as it was");
        ListPage page;
        QQuickItem* list = page.makeList(listRecords);
        OpenerFocus focus;
        focus.remember(page.root.get(), page.stop("g001"));
        // The dialog: a Tab stop outside the page.
        QQuickItem dialog(page.window.contentItem());
        dialog.setActiveFocusOnTab(true);
        dialog.forceActiveFocus();
        EXPECT_FALSE(focus.restore(page.root.get(), false));
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.hasActiveFocus());
        if (reloaded) {
            delete list;
            page.makeList(listRecords);
        }
        // Its opener (on the page that closed) gone: the page on top takes them.
        page.root->forceActiveFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.stop("g001")->hasActiveFocus(); }));
    }
}

// The keys moved onto a stop that then takes them no more but stays on the page (disabled, hidden:
// its device stopped answering), or goes with nothing made in its place: they go to the next stop
// in the Tab order, else the one before it, and stay there when it comes back. On a page busy
// with a request, which disables it only until the answer, they are left for the host to give
// back to it.
TEST(OpenerFocus, AStopThatTakesTheKeysNoMoreHandsThemToTheNearest)
{
    const auto disable = [](QQuickItem* stop) { stop->setEnabled(false); };
    const auto hide = [](QQuickItem* stop) { stop->setVisible(false); };
    struct Case
    {
        const char* what;
        // The stop holding the keys (record, which), and what becomes of it.
        QString record;
        int which;
        std::function<void(QQuickItem*)> change;
        // Where the keys go (record, which); "" where they are left to the host.
        QString to;
        int toWhich = 0;
        bool busy = false;
    };
    const Case cases[] = {
        {"disabled", "g004", 1, disable, "g007", 0},
        {"hidden", "g004", 1, hide, "g007", 0},
        {"its row hidden", "g004", 0, [](QQuickItem* s) { s->parentItem()->setVisible(false); },
         "g007", 0},
        {"the last stop disabled", "g007", 1, disable, "g007", 0},
        {"destroyed", "g004", 1, [](QQuickItem* s) { delete s; }, "g007", 0},
        {"disabled on a busy page", "g004", 1, disable, "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListPage page;
        page.makeList(listRecords);
        OpenerFocus focus;
        focus.remember(page.root.get(), page.stop("g001"));
        ASSERT_TRUE(focus.restore(page.root.get()));
        // Moved on by the person.
        const QPointer<QQuickItem> holder = page.stop(c.record, c.which);
        holder->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(holder->hasActiveFocus());
        // Once the move is seen.
        QCoreApplication::processEvents();
        page.root->setProperty("busy", c.busy);
        c.change(holder);
        if (c.to.isEmpty()) {
            QCoreApplication::processEvents();
            QQuickItem* at = page.window.activeFocusItem();
            EXPECT_TRUE(!at || !at->activeFocusOnTab());
            continue;
        }
        QQuickItem* expected = page.stop(c.to, c.toWhich);
        EXPECT_TRUE(QTest::qWaitFor([&] { return expected->hasActiveFocus(); }));
        // Back again (the device answers): nothing jumps.
        if (holder) {
            holder->parentItem()->setVisible(true);
            holder->setVisible(true);
            holder->setEnabled(true);
            QCoreApplication::processEvents();
            EXPECT_TRUE(expected->hasActiveFocus());
        }
    }
}
