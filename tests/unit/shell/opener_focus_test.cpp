// Going back to a page whose list was made anew while it was covered: the keys go to the one row
// made in place of the row that opened the page, found by the names around it.
#include "KestilWidget/shell/opener_focus.h"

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

    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

const QStringList listRecords{"g001", "g004", "g007"};

} // namespace

TEST(OpenerFocus, GivesTheKeysToTheRowMadeAnewForTheSameRecord)
{
    struct Case
    {
        const char* what;
        // What becomes of the list while the page is covered; the stop expected to get the keys
        // (record, which), or "" for none.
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
        if (!c.record.isEmpty()) {
            EXPECT_TRUE(page.stop(c.record, c.which)->hasActiveFocus());
        }
        for (const QString& record : listRecords) {
            for (int which : {0, 1}) {
                QQuickItem* other = page.stop(record, which);
                if (other && (record != c.record || which != c.which)) {
                    EXPECT_FALSE(other->hasActiveFocus()) << record.toStdString() << which;
                }
            }
        }
    }
}

TEST(OpenerFocus, ARowMadeAMomentLaterTakesTheKeysUnlessTheyMovedOn)
{
    for (const bool movedOn : {false, true}) {
        SCOPED_TRACE(movedOn ? "the keys moved on meanwhile" : "the keys rest on the page");
        ListPage page;
        QQuickItem* list = page.makeList(listRecords);
        OpenerFocus focus;
        focus.remember(page.root.get(), page.stop("g007"));
        delete list;
        // The rows come after the page showed again (a list reloading).
        EXPECT_FALSE(focus.restore(page.root.get()));
        page.root->forceActiveFocus();
        QTest::qWait(60);
        QQuickItem* other =
            page.makeList({"x"}, "elsewhere")->childItems().at(0)->childItems().at(0);
        if (movedOn)
            other->forceActiveFocus();
        page.makeList(listRecords);
        QQuickItem* row = page.stop("g007");
        EXPECT_EQ(QTest::qWaitFor([&] { return row->hasActiveFocus(); }, 500), !movedOn);
        EXPECT_EQ(other->hasActiveFocus(), movedOn);
    }
}
