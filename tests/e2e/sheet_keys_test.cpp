// Bottom sheets opened by the keys in the app's root view on a real display (Xvfb), against the
// fake controller: the row that holds the keys shows its ring as the sheet opens (the chosen row
// of a choice, else the first row), and Tab moves the ring from row to row, one stop a row.
#include "KestilLib/global_access.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/focus_ring.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/run_task.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::findItemIf;
using kestil::test::pressKey;
using kestil::test::waitUntil;

namespace {

class SheetKeys : public test::SignedInApp
{
protected:
    // The sheet on show, once it has slid in.
    QQuickItem* openSheet()
    {
        QQuickItem* sheet = nullptr;
        return waitUntil([&] {
            sheet = findItem(window.contentItem(), "sheetKeys");
            return sheet && shown(sheet) && test::popupsOpened(root);
        })
                   ? sheet
                   : nullptr;
    }
    // The control whose ring shows, or null.
    QQuickItem* ringed()
    {
        QQuickItem* frame = test::shownFrame(window);
        QQuickItem* face = frame ? frame->property("face").value<QQuickItem*>() : nullptr;
        return face && face->isVisible() ? frame->property("target").value<QQuickItem*>() : nullptr;
    }
};

} // namespace

TEST_F(SheetKeys, TheRowHoldingTheKeysIsRingedAtOnceAndEachRowTakesOneTab)
{
    ASSERT_TRUE(test::activate(window));
    // Each opens its sheet by Tab and a key, and names the row that is to hold the keys.
    struct Case
    {
        const char* what;
        std::function<bool()> open;
        std::function<QQuickItem*(QQuickItem* sheet)> holder;
        // What the ring is around, when only a part of the holder (a day of a month).
        std::function<QQuickItem*(QQuickItem* sheet)> ringed = nullptr;
    };
    const auto byKeys = [this](QQuickItem* opener, Qt::Key key) {
        if (!opener || !test::tabTo(window, opener, 80))
            return false;
        pressKey(window, key);
        return true;
    };
    const auto named = [](const char* name) {
        return [name](QQuickItem* sheet) { return findItem(sheet, QString::fromLatin1(name)); };
    };
    // The row (or icon) of a choice that is chosen.
    const auto chosen = [](QQuickItem* sheet) {
        return findItemIf(sheet, [](QQuickItem* it) { return it->property("chosen").toBool(); });
    };
    const Case cases[] = {
        {"a group's \"More\"",
         [&] { return byKeys(drawn(mainOn("navItem_group"), "groupTile_g001"), Qt::Key_Menu); },
         named("editGroup")},
        {"a scene's \"More\"",
         [&] { return byKeys(drawn(mainOn("navItem_scene"), "sceneTile_scen001"), Qt::Key_Menu); },
         named("editScene")},
        {"a group's icon, from the editor's pencil",
         [&] {
             QQuickItem* tile = drawn(mainOn("navItem_group"), "groupTile_g001");
             if (!byKeys(tile, Qt::Key_Menu) || !openSheet() ||
                 !enter(findItem(window.contentItem(), "editGroup")) || !onPage("GroupEditPage"))
                 return false;
             return byKeys(drawn(screen.currentPage(), "iconEdit"), Qt::Key_Return);
         },
         chosen},
        {"\"Read the QR code from\"",
         [&] {
             return byKeys(drawn(pushed(Routes::controllerRegistration(false)), "scanQr"),
                           Qt::Key_Return);
         },
         named("qrGallery")},
        {"\"Select devices\"",
         [&] {
             return byKeys(drawn(pushed({Routes::trendGraphPage, {}}), "selectDevices"),
                           Qt::Key_Return);
         },
         named("multiRow0")},
        {"the language, from the Language page",
         [&] {
             return byKeys(drawn(pushed({Routes::languagePage, {}}), "langSelection"),
                           Qt::Key_Return);
         },
         chosen},
        {"an account's language, a later row chosen",
         [&] {
             fixture.backend.accounts()["admin"]["record"]["lang"] = "JP";
             QQuickItem* list = openFromMenu("entry_user_admin", "UserAdminPage");
             QQuickItem* editor = list ? openedBy(list, "account_admin", "EditUserPage") : nullptr;
             return byKeys(editor ? drawn(editor, "langSelection") : nullptr, Qt::Key_Return);
         },
         chosen},
        {"the language, from the first page",
         [&] {
             QQuickItem* before = screen.currentPage();
             Navigator::instance().replaceAll(Routes::languageSelectionPage);
             if (!waitUntil([&] { return screen.currentPage() != before; }) ||
                 !onPage("LanguageSelectionPage"))
                 return false;
             return byKeys(drawn(screen.currentPage(), "langSelector"), Qt::Key_Return);
         },
         chosen},
        {"the date, from the operation report",
         [&] {
             QQuickItem* page = pushed({Routes::operationReportPage, {}});
             return page && nothingOver() && byKeys(drawn(page, "dateSelector"), Qt::Key_Return);
         },
         named("monthGrid"),
         [](QQuickItem* sheet) {
             const StateProvider* date = ksys().getProvider(keys::dateSelection);
             const int day = date ? date->value().toDateTime().date().day() : 0;
             return findItem(sheet, QStringLiteral("day_%1").arg(day));
         }},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.open());
        QQuickItem* sheet = openSheet();
        ASSERT_TRUE(sheet);
        QQuickItem* holder = c.holder(sheet);
        ASSERT_TRUE(holder);
        // The sheet's list brings it into sight.
        EXPECT_TRUE(waitUntil([&] { return shown(holder); }));
        QQuickItem* ringAround = c.ringed ? c.ringed(sheet) : holder;
        ASSERT_TRUE(ringAround);
        // At once: no Tab pressed yet.
        EXPECT_TRUE(test::focusIn(window, holder));
        EXPECT_TRUE(waitUntil([&] {
            QQuickItem* at = ringed();
            return at && (at == ringAround || ringAround->isAncestorOf(at));
        }));
        screen.shot(QStringLiteral("sheet-keys-%1.png").arg(++shot));

        // Round the sheet by Tab: every press rings another control, none inside another.
        if (!ringed())
            pressKey(window, Qt::Key_Tab);
        QQuickItem* const start = window.activeFocusItem();
        std::vector<QPointer<QQuickItem>> rows;
        for (int presses = 0; presses < 30; ++presses) {
            QQuickItem* row = ringed();
            ASSERT_TRUE(row) << "no ring after " << presses << " Tabs";
            for (const QPointer<QQuickItem>& seen : rows)
                EXPECT_FALSE(seen &&
                             (seen == row || seen->isAncestorOf(row) || row->isAncestorOf(seen)))
                    << test::describe(row) << " takes a second Tab after " << presses;
            rows.push_back(row);
            pressKey(window, Qt::Key_Tab);
            if (window.activeFocusItem() == start)
                break;
        }
        EXPECT_GE(rows.size(), 2u);
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !findItem(window.contentItem(), "sheetKeys"); }));
    }
}

// A choice made in a sheet by a tap (a wheel's row, which closes its sheet; a target's row, the
// sheet then closed by its cross) leaves the next press to the page: Save pressed once sends.
TEST_F(SheetKeys, APressAfterAChoiceActsOnThePageAtOnce)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        Route list;
        const char* row;
        const char* editor;
        std::function<bool(QQuickItem* editor)> choose;
        const char* command; // the command word Save sends
    };
    const Case cases[] = {
        {"a changeover group's mode, on its wheel",
         {Routes::changeoverPage, {}},
         "program_cog001",
         "EditChangeoverPage",
         [this](QQuickItem* editor) {
             QQuickItem* wheel = nullptr;
             return test::tap(window, drawn(editor, "modeSelector")) && waitUntil([&] {
                        return shown(wheel = findItem(root, "drumWheel")) &&
                               test::popupsOpened(root);
                    }) &&
                    test::tap(window, wheel);
         },
         "changeover"},
        {"a schedule's target, its sheet closed by its cross",
         {Routes::schedulePage, {}},
         "program_prog001",
         "EditSchedulePage",
         [this](QQuickItem* editor) {
             QQuickItem* choice = nullptr;
             return test::tap(window, drawn(editor, "targetSelection")) && waitUntil([&] {
                        return (choice = findItem(root, "choice_p004")) && test::popupsOpened(root);
                    }) &&
                    test::scrollTo(window, findItem(root, "listArea"), choice) &&
                    test::tap(window, choice) && test::tap(window, findItem(root, "sheetClose"));
         },
         "schedule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* list = pushed(c.list);
        QQuickItem* editor = list ? openedBy(list, c.row, c.editor) : nullptr;
        ASSERT_TRUE(editor);
        ASSERT_TRUE(c.choose(editor));
        const size_t from = fixture.fake.receivedFrames().size();
        ASSERT_TRUE(test::tap(window, drawn(editor, "saveButton")));
        EXPECT_TRUE(waitUntil([&] { return !fixture.innerFramesOf(c.command, from).empty(); }));
        EXPECT_TRUE(waitUntil([&] { return screen.currentPage() != editor; }));
    }
}
