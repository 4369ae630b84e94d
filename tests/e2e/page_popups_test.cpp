// Sheets and dialogs go with the page that opened them, in the app's root view on a real display
// (Xvfb) against the fake controller, used as a person does (taps, keys, typed text): a sheet's
// button that opens another page in place of its own, a reply held back under the waiting
// overlay (the page's sheet does not open meanwhile) and then let go, a link closed under a
// sheet. Afterwards nothing is drawn over the page that follows, and its first tap or key reaches
// it.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::drawnOver;
using kestil::test::findItem;
using kestil::test::pressKey;
using kestil::test::runTask;
using kestil::test::tap;
using kestil::test::waitUntil;

namespace {

// A wait that proves nothing more comes.
void settle()
{
    waitUntil([] { return false; }, 300ms);
}

} // namespace

class PagePopups : public test::SignedInApp
{
protected:
    // The sheet of `opener`, opened by a tap or by Tab and Space, has slid in with `row` in it.
    bool openSheet(QQuickItem* opener, bool byKeys, const char* row)
    {
        if (byKeys) {
            if (!test::tabTo(window, opener))
                return false;
            pressKey(window, Qt::Key_Space);
        } else if (!tap(window, opener)) {
            return false;
        }
        return waitUntil([&] { return shown(findItem(root, row)) && test::popupsOpened(root); });
    }
    // A request of the page on top waits under the waiting overlay, the one thing over it.
    bool heldUnderOverlay()
    {
        return waitUntil([&] {
            return test::popupsShown(root) == QStringList{QStringLiteral("waitingOverlay")};
        });
    }
    // The sheet of `opener`, asked for by a tap and by Tab and Space under the waiting overlay,
    // does not open.
    bool opensNoSheet(QQuickItem* opener)
    {
        if (!tap(window, opener))
            return false;
        pressKey(window, Qt::Key_Tab);
        pressKey(window, Qt::Key_Space);
        settle();
        return test::popupsShown(root) == QStringList{QStringLiteral("waitingOverlay")};
    }
    // The back arrow, Escape and Alt+Left, each tried on `page` on top: it stays on top.
    bool staysOnBack(QQuickItem* page)
    {
        if (!tap(window, findItem(page, "backButton")))
            return false;
        pressKey(window, Qt::Key_Escape);
        pressKey(window, Qt::Key_Left, Qt::AltModifier);
        settle();
        return screen.currentPage() == page;
    }
};

// The login page's controller sheet carries "register" and "delete controllers": each opens its
// page in place of the login page with the sheet gone, and that page takes the first tap or key.
TEST_F(PagePopups, TheLoginSheetsButtonsOpenTheirPageWithNothingOverIt)
{
    ASSERT_TRUE(test::activate(window));
    const QString mac = QString::fromStdString(json::stdText(fixture.record(), "macaddr"));
    ASSERT_FALSE(mac.isEmpty());
    struct Case
    {
        const char* what;
        const char* button;
        const char* page;
        bool byKeys;
    };
    const Case cases[] = {
        {"register, by taps", "registerController", "ControllerRegistrationPage", false},
        {"register, by keys", "registerController", "ControllerRegistrationPage", true},
        {"delete, by taps", "deleteController", "DeleteControllerPage", false},
        {"delete, by keys", "deleteController", "DeleteControllerPage", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* before = screen.currentPage();
        Navigator::instance().replaceAll(Routes::loginPage);
        ASSERT_TRUE(waitUntil([&] { return screen.currentPage() != before; }));
        ASSERT_TRUE(onPage("LoginPage"));
        // The last search's waiting overlay may still be fading out.
        ASSERT_TRUE(nothingOver());
        QQuickItem* login = screen.currentPage();
        ASSERT_TRUE(openSheet(findItem(login, "controllerSelector"), c.byKeys, c.button));
        QQuickItem* button = findItem(root, c.button);
        if (c.byKeys) {
            ASSERT_TRUE(test::tabTo(window, button));
            pressKey(window, Qt::Key_Return);
        } else {
            ASSERT_TRUE(tap(window, button));
        }
        ASSERT_TRUE(onPage(c.page));
        ASSERT_TRUE(nothingOver());
        QQuickItem* page = screen.currentPage();
        screen.shot(QStringLiteral("popups-1-%1-%2.png")
                        .arg(QLatin1String(c.page), c.byKeys ? "keys" : "taps"));

        if (QLatin1String(c.page) == QLatin1String("ControllerRegistrationPage")) {
            // The first tap or Enter on "Search the network" lists the fake controller.
            QQuickItem* search = findItem(page, "search");
            if (c.byKeys) {
                ASSERT_TRUE(test::tabTo(window, search));
                pressKey(window, Qt::Key_Return);
            } else {
                ASSERT_TRUE(tap(window, search));
            }
            const auto* tiles = page->property("tiles").value<QAbstractItemModel*>();
            ASSERT_TRUE(tiles);
            EXPECT_TRUE(waitUntil([&] { return tiles->rowCount() == 1; }, 10s));
            continue;
        }
        // The first tap or Enter on a controller's delete button asks; Escape closes only the
        // question, the next Escape leaves as the back arrow does.
        QQuickItem* del = findItem(page, QStringLiteral("delete_") + mac);
        if (c.byKeys) {
            ASSERT_TRUE(test::tabTo(window, del));
            pressKey(window, Qt::Key_Return);
        } else {
            ASSERT_TRUE(tap(window, del));
        }
        ASSERT_TRUE(waitUntil([&] { return shown(findItem(root, "dialogText")); }));
        ASSERT_TRUE(waitUntil([&] { return test::popupsOpened(root); }));
        screen.shot(
            QStringLiteral("popups-1b-delete-question-%1.png").arg(c.byKeys ? "keys" : "taps"));
        if (c.byKeys) {
            pressKey(window, Qt::Key_Escape);
            ASSERT_TRUE(nothingOver());
            EXPECT_TRUE(screen.onPage("DeleteControllerPage"));
            pressKey(window, Qt::Key_Escape);
        } else {
            ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_cancel"));
            ASSERT_TRUE(nothingOver());
            ASSERT_TRUE(tap(window, findItem(page, "back")));
        }
        ASSERT_TRUE(onPage("LoginPage"));
        EXPECT_EQ(ksys().controllerList().size(), 1u);
    }
}

// The account editor closes on the controller's answer: after a new account's save, and after a
// deletion with a second Delete pressed while the first was under way, which neither asks again
// nor sends again. While either answer is out, its language sheet does not open, and the back
// arrow and the back keys leave nothing, so the answer closes the editor and not the list below
// it; after a refused save they leave again.
TEST_F(PagePopups, AnAccountEditorHeldByItsRequestIsClosedByItsAnswer)
{
    ASSERT_TRUE(test::activate(window));
    QQuickItem* list = openFromMenu("entry_user_admin", "UserAdminPage");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(list, "account_user1")); }));

    // A new account: Save, then the language sheet by taps before the answer.
    ASSERT_TRUE(tap(window, findItem(list, "addButton")));
    ASSERT_TRUE(onPage("EditUserPage"));
    QQuickItem* editor = screen.currentPage();
    ASSERT_TRUE(test::typeInto(window, findItem(editor, "nameInput"), QStringLiteral("carer")));
    ASSERT_TRUE(
        test::typeInto(window, findItem(editor, "passwdInput"), QStringLiteral("carer-pass1")));
    fixture.fake.holdReplies("add_account");
    size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, findItem(editor, "saveButton")));
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("add_account", from).empty(); }));
    ASSERT_TRUE(heldUnderOverlay());
    EXPECT_TRUE(staysOnBack(editor));
    EXPECT_TRUE(opensNoSheet(findItem(editor, "langSelection")));
    screen.shot(QStringLiteral("popups-2-add-account-held.png"));
    fixture.fake.releaseHeldReplies();
    ASSERT_TRUE(onPage("UserAdminPage"));
    ASSERT_TRUE(nothingOver());
    list = screen.currentPage();
    QQuickItem* carer = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(carer = findItem(list, "account_carer")); }));
    screen.shot(QStringLiteral("popups-3-after-add.png"));
    ASSERT_TRUE(tap(window, carer));
    ASSERT_TRUE(onPage("EditUserPage"));
    editor = screen.currentPage();

    // Its deletion: confirmed, Delete pressed again while the answer is held, and the language
    // sheet asked for.
    fixture.fake.holdReplies("delete_account");
    from = fixture.fake.receivedFrames().size();
    QQuickItem* del = findItem(editor, "deleteButton");
    ASSERT_TRUE(tap(window, del));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("delete_account", from).empty(); }));
    ASSERT_TRUE(heldUnderOverlay());
    ASSERT_TRUE(tap(window, del));
    settle();
    EXPECT_TRUE(heldUnderOverlay()) << "a second question";
    EXPECT_FALSE(findItem(root, "dialogText"));
    EXPECT_TRUE(staysOnBack(editor));
    EXPECT_TRUE(opensNoSheet(findItem(editor, "langSelection")));
    fixture.fake.releaseHeldReplies();
    ASSERT_TRUE(onPage("UserAdminPage"));
    ASSERT_TRUE(nothingOver());
    list = screen.currentPage();
    EXPECT_TRUE(waitUntil([&] { return !findItem(list, "account_carer"); }));
    settle();
    EXPECT_EQ(fixture.innerFramesOf("delete_account", from).size(), 1u);
    EXPECT_FALSE(fixture.backend.accounts().contains("carer"));

    // The first tap on a row opens it; once its save is refused, Escape, as the back arrow,
    // returns.
    ASSERT_TRUE(tap(window, findItem(list, "account_user1")));
    ASSERT_TRUE(onPage("EditUserPage"));
    editor = screen.currentPage();
    fixture.fake.setNg("modify_account");
    ASSERT_TRUE(tap(window, findItem(editor, "saveButton")));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_ok"));
    ASSERT_TRUE(nothingOver());
    fixture.fake.clearReplyRules();
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("UserAdminPage"));
    controller->logout();
}

// The interlock editor whose deletion is held opens no execution sheet, and closes on the answer.
TEST_F(PagePopups, AnInterlockEditorHeldByItsDeletionIsClosedByItsAnswer)
{
    ASSERT_TRUE(test::activate(window));
    QQuickItem* list = openFromMenu("entry_interlock", "InterlockPage");
    ASSERT_TRUE(list);
    QQuickItem* row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(row = findItem(list, "program_ilk003")); }));
    ASSERT_TRUE(tap(window, row));
    ASSERT_TRUE(onPage("EditInterlockPage"));
    QQuickItem* editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(editor, "condition_0")); }));

    fixture.fake.holdReplies("interlock", "delete_program");
    const size_t from = fixture.fake.receivedFrames().size();
    QQuickItem* del = findItem(editor, "deleteButton");
    ASSERT_TRUE(test::scrollTo(window, findItem(editor, "body"), del));
    ASSERT_TRUE(tap(window, del));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("interlock", from).empty(); }));
    ASSERT_TRUE(heldUnderOverlay());
    QQuickItem* exec = findItem(editor, "execCondition");
    ASSERT_TRUE(shown(exec));
    EXPECT_TRUE(opensNoSheet(exec));
    screen.shot(QStringLiteral("popups-4-interlock-held.png"));
    fixture.fake.releaseHeldReplies();
    ASSERT_TRUE(onPage("InterlockPage"));
    ASSERT_TRUE(nothingOver());
    list = screen.currentPage();
    EXPECT_TRUE(waitUntil([&] { return !findItem(list, "program_ilk003"); }));
    ASSERT_TRUE(waitUntil([&] { return shown(row = findItem(list, "program_ilk001")); }));
    ASSERT_TRUE(tap(window, row));
    ASSERT_TRUE(onPage("EditInterlockPage"));
    controller->logout();
}

// The admin's groups "More" sheet, on the groups tab and among the dashboard's favourites, when
// the controller closes the link under it: the sheet goes whole, and once the app has logged in
// again the first tap on a group opens it.
class GroupSheetPopups : public PagePopups
{
protected:
    void beforeWindow() override
    {
        ASSERT_TRUE(runTask(ksys().setFavoriteGroup("g001", true)).value_or(false));
    }
};

TEST_F(GroupSheetPopups, TheMoreSheetGoesWholeWhenTheLinkCloses)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        const char* tab;
        bool byKeys;
    };
    const Case cases[] = {{"groups tab, a long press", "group", false},
                          {"dashboard favourites, the menu key", "home", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        ASSERT_TRUE(onPage("MainPage"));
        QQuickItem* main = screen.currentPage();
        QQuickItem* navItem = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return shown(navItem = findItem(main, QStringLiteral("navItem_") + c.tab)); }));
        ASSERT_TRUE(tap(window, navItem));
        QQuickItem* tile = nullptr;
        const auto groupTile = [&] {
            QQuickItem* body = findItem(main, QStringLiteral("tabBody_") + c.tab);
            tile = body ? findItem(body, "groupTile_g001") : nullptr;
            return shown(tile);
        };
        ASSERT_TRUE(waitUntil(groupTile));
        if (c.byKeys) {
            ASSERT_TRUE(test::tabTo(window, tile, 40));
            pressKey(window, Qt::Key_Menu);
        } else {
            ASSERT_TRUE(test::longPress(window, tile));
        }
        ASSERT_TRUE(waitUntil(
            [&] { return shown(findItem(root, "deleteGroup")) && test::popupsOpened(root); }));

        const int accepted = fixture.fake.acceptedConnections();
        fixture.fake.closeAllConnections();
        ASSERT_TRUE(nothingOver());
        screen.shot(QStringLiteral("popups-5-link-closed-%1.png").arg(QLatin1String(c.tab)));
        ASSERT_TRUE(waitUntil(
            [&] { return fixture.fake.acceptedConnections() > accepted && groupTile(); }, 20s));
        ASSERT_TRUE(nothingOver());
        // Tab walks the page again, and the first tap on a group opens it.
        pressKey(window, Qt::Key_Tab);
        EXPECT_TRUE(waitUntil([&] { return test::focusIn(window, main); }));
        ASSERT_TRUE(tap(window, tile));
        ASSERT_TRUE(onPage("GroupContentsPage"));
    }
    controller->logout();
}

// A sheet's button that opens another page hands that page the keys: the first Tab walks it, and
// no key reaches the item of the page under it that opened the sheet (the group tile's Menu key
// would open its "More" sheet over the new page).
TEST_F(GroupSheetPopups, ASheetButtonThatOpensAPageHandsItTheKeys)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> opener; // the item whose sheet is opened, its page shown
        const char* button;
        const char* page;
    };
    const auto groupTile = [&]() -> QQuickItem* {
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        if (!onPage("MainPage"))
            return nullptr;
        QQuickItem* main = screen.currentPage();
        QQuickItem* navItem = nullptr;
        QQuickItem* tile = nullptr;
        if (!waitUntil([&] { return shown(navItem = findItem(main, "navItem_group")); }) ||
            !tap(window, navItem))
            return nullptr;
        waitUntil([&] {
            QQuickItem* body = findItem(main, "tabBody_group");
            return shown(tile = body ? findItem(body, "groupTile_g001") : nullptr);
        });
        return tile;
    };
    const auto qrButton = [&]() -> QQuickItem* {
        Navigator::instance().replaceAll(Routes::controllerRegistration(false));
        if (!onPage("ControllerRegistrationPage"))
            return nullptr;
        return findItem(screen.currentPage(), "scanQr");
    };
    const Case cases[] = {
        {"groups tab, edit group", groupTile, "editGroup", "GroupEditPage"},
        {"registration, QR from the gallery", qrButton, "qrGallery", "QrScanPage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* opener = c.opener();
        ASSERT_TRUE(opener);
        ASSERT_TRUE(test::tabTo(window, opener, 40));
        pressKey(window, QLatin1String(c.button) == QLatin1String("editGroup") ? Qt::Key_Menu
                                                                               : Qt::Key_Space);
        ASSERT_TRUE(
            waitUntil([&] { return shown(findItem(root, c.button)) && test::popupsOpened(root); }));
        ASSERT_TRUE(test::tabTo(window, findItem(root, c.button)));
        pressKey(window, Qt::Key_Return);
        ASSERT_TRUE(onPage(c.page));
        ASSERT_TRUE(nothingOver());
        QQuickItem* page = screen.currentPage();
        // The keys are on the new page, not on the opener under it.
        EXPECT_FALSE(test::focusIn(window, opener));
        pressKey(window, Qt::Key_Menu);
        settle();
        EXPECT_TRUE(drawnOver(window, root).isEmpty());
        pressKey(window, Qt::Key_Tab);
        EXPECT_TRUE(waitUntil([&] { return test::focusIn(window, page); }));
        screen.shot(QStringLiteral("popups-6-keys-on-%1.png").arg(QLatin1String(c.page)));
    }
    controller->logout();
}
