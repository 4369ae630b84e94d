// Where the keys go back to, in the app's root view on a real display (Xvfb) against the fake
// controller, driven by the keys alone: a question cancelled puts them on the control that asked
// with its ring on show, a confirmation dialog shows its ring on the button holding them as it
// opens, and going back puts them on the row that opened the page, also when the list was made
// anew meanwhile (the home tab's favourites) or the page was opened from a sheet (the QR page).
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/focus_ring.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/fakes/fake_backend.h"
#include "tests/support/run_task.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::pressKey;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

class KeysReturn : public test::SignedInApp
{
protected:
    void beforeWindow() override
    {
        for (const char* id : {"g001", "g004"})
            ASSERT_TRUE(runTask(ksys().setFavoriteGroup(id, true)).value_or(false));
        ASSERT_TRUE(runTask(ksys().setFavoriteDevice("p017", true)).value_or(false));
    }

    QQuickItem* focused() const { return window.activeFocusItem(); }
    // The confirmation dialog's "cancel" button once it shows.
    QQuickItem* cancelButton()
    {
        QQuickItem* button = nullptr;
        return waitUntil([&] {
            return shown(button = findItem(window.contentItem(), "dialogButton_cancel"));
        })
                   ? button
                   : nullptr;
    }
    // The keys are on `item` (or inside it) and its ring shows.
    bool keysWithRing(QQuickItem* item)
    {
        return waitUntil([&] {
            QQuickItem* frame = test::shownFrame(window);
            QQuickItem* face = frame ? frame->property("face").value<QQuickItem*>() : nullptr;
            return test::focusIn(window, item) && frame && item->isAncestorOf(frame) && face &&
                   face->isVisible();
        });
    }
};

} // namespace

TEST_F(KeysReturn, ACancelledQuestionGivesTheKeysBackToTheControlThatAsked)
{
    ASSERT_TRUE(test::activate(window));
    const auto sceneEditor = [this] {
        return openedBy(mainOn("navItem_scene"), "sceneTile_scen001", "SceneEditPage");
    };
    const auto interlockEditor = [this] {
        QQuickItem* list = openedBy(mainOn("navItem_sys"), "entry_interlock", "InterlockPage");
        return openedBy(list, "program_ilk001", "EditInterlockPage");
    };
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> editor;
        Qt::Key cancel; // Return presses the button holding the keys: "cancel"
    };
    const Case cases[] = {
        {"scene editor, Escape", sceneEditor, Qt::Key_Escape},
        {"scene editor, \"cancel\"", sceneEditor, Qt::Key_Return},
        {"interlock editor, Escape", interlockEditor, Qt::Key_Escape},
        {"interlock editor, \"cancel\"", interlockEditor, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* editor = c.editor();
        ASSERT_TRUE(editor);
        QQuickItem* remove = drawn(editor, "deleteButton");
        ASSERT_TRUE(remove);
        ASSERT_TRUE(test::tabTo(window, remove, 40));
        pressKey(window, Qt::Key_Return);
        // Opened by the keys, the dialog shows its ring at once on the button holding them.
        QPointer<QQuickItem> cancel = cancelButton();
        ASSERT_TRUE(cancel);
        EXPECT_TRUE(keysWithRing(cancel));
        pressKey(window, c.cancel);
        ASSERT_TRUE(waitUntil([&] { return !cancel; }));
        EXPECT_TRUE(keysWithRing(remove));
        EXPECT_TRUE(remove->isEnabled());
        // Space works there: the question is asked again, and Escape ends it the same way.
        pressKey(window, Qt::Key_Space);
        cancel = cancelButton();
        ASSERT_TRUE(cancel);
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !cancel; }));
        EXPECT_TRUE(keysWithRing(remove));
        EXPECT_EQ(screen.currentPage(), editor);
    }
    // Nothing was deleted.
    EXPECT_TRUE(fixture.backend.scenes().contains("scen001"));
    EXPECT_TRUE(fixture.backend.interlock()["program"].contains("ilk001"));
}

// The refusal is told while the page is still busy with the request: Delete, disabled as the
// dialog closes, takes the keys back as soon as it is enabled again.
TEST_F(KeysReturn, AfterARefusedDeletionTheKeysGoBackToDelete)
{
    ASSERT_TRUE(test::activate(window));
    fixture.fake.setNg("interlock", "delete_program");
    QQuickItem* list = openedBy(mainOn("navItem_sys"), "entry_interlock", "InterlockPage");
    QQuickItem* editor = openedBy(list, "program_ilk001", "EditInterlockPage");
    ASSERT_TRUE(editor);
    QQuickItem* remove = drawn(editor, "deleteButton");
    ASSERT_TRUE(remove);
    ASSERT_TRUE(test::tabTo(window, remove, 40));
    pressKey(window, Qt::Key_Return);
    QPointer<QQuickItem> cancel = cancelButton();
    ASSERT_TRUE(cancel);
    // From "cancel", which holds the keys, to "delete".
    QQuickItem* confirm = findItem(window.contentItem(), "dialogButton_delete");
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(test::tabTo(window, confirm, 3));
    pressKey(window, Qt::Key_Return);
    QPointer<QQuickItem> ok;
    ASSERT_TRUE(
        waitUntil([&] { return shown(ok = findItem(window.contentItem(), "dialogButton_ok")); }));
    EXPECT_TRUE(keysWithRing(ok));
    pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !ok; }));
    EXPECT_TRUE(keysWithRing(remove));
    EXPECT_EQ(screen.currentPage(), editor);
    EXPECT_TRUE(fixture.backend.interlock()["program"].contains("ilk001"));
}

TEST_F(KeysReturn, GoingBackToTheHomeTabGivesTheKeysToTheSameFavourite)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        const char* tab; // the word of the favourites' tab, "" for the first
        const char* row;
        const char* opens;
    };
    const Case cases[] = {
        {"the first favourite group", "", "groupTile_g001", "GroupContentsPage"},
        {"a later favourite group", "", "groupTile_g004", "GroupContentsPage"},
        {"a favourite device", "dev", "deviceTile_p017", "DevOperationPage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* main = mainOn("navItem_home");
        ASSERT_TRUE(main);
        if (*c.tab) {
            QQuickItem* tabs = drawn(main, "favoriteTabs");
            ASSERT_TRUE(tabs);
            ASSERT_TRUE(test::tap(window, test::textItem(tabs, ksys().word(c.tab, 0))));
        }
        QQuickItem* row = drawn(main, c.row);
        ASSERT_TRUE(row);
        const QPointer<QQuickItem> opener = row;
        ASSERT_TRUE(openedBy(main, c.row, c.opens));
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return screen.currentPage() == main; }));
        ASSERT_TRUE(onPage("MainPage"));
        // The list was made anew as the tab showed again: the row showing the same record.
        QQuickItem* again = nullptr;
        ASSERT_TRUE(waitUntil([&] { return shown(again = findItem(main, c.row)); }));
        EXPECT_NE(again, opener.data());
        EXPECT_TRUE(keysWithRing(again));
        // And Enter opens it again from there.
        pressKey(window, Qt::Key_Return);
        EXPECT_TRUE(onPage(c.opens));
    }
}

TEST_F(KeysReturn, BackFromTheQrPageGivesTheKeysToTheRowThatOpenedIt)
{
    ASSERT_TRUE(test::activate(window));
    kestilConfig().downloadsFolder = downloads.path();
    kestilConfig().activationOrigin.clear(); // the scanning page starts no scanner
    struct Case
    {
        const char* what;
        const char* choice; // the sheet's row
        bool backArrow;     // else Escape
    };
    const Case cases[] = {
        {"a picture file, Escape", "qrGallery", false},
        {"the camera, Escape", "qrCamera", false},
        {"a picture file, the back arrow by the keys", "qrGallery", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* before = screen.currentPage();
        Navigator::instance().replaceAll(Routes::controllerRegistration(false));
        ASSERT_TRUE(waitUntil([&] { return screen.currentPage() != before; }));
        ASSERT_TRUE(onPage("ControllerRegistrationPage"));
        QQuickItem* registration = screen.currentPage();
        QQuickItem* scan = drawn(registration, "scanQr");
        ASSERT_TRUE(scan);
        ASSERT_TRUE(test::tabTo(window, scan, 20));
        pressKey(window, Qt::Key_Return);
        QQuickItem* choice = drawn(window.contentItem(), c.choice);
        ASSERT_TRUE(choice);
        ASSERT_TRUE(test::tabTo(window, choice, 10));
        pressKey(window, Qt::Key_Return);
        ASSERT_TRUE(onPage("QrScanPage"));
        // The sheet that opened it gone for good.
        test::settle(500ms);
        if (c.backArrow) {
            QQuickItem* arrow = drawn(screen.currentPage(), "back");
            ASSERT_TRUE(arrow);
            ASSERT_TRUE(test::tabTo(window, arrow, 20));
            pressKey(window, Qt::Key_Return);
        } else {
            pressKey(window, Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([&] { return screen.currentPage() == registration; }))
            << Navigator::instance().routes().join(", ").toStdString();
        ASSERT_TRUE(onPage("ControllerRegistrationPage"));
        EXPECT_TRUE(keysWithRing(scan));
        EXPECT_TRUE(nothingOver());
    }
}
