// Where the keys go back to, in the app's root view on a real display (Xvfb) against the fake
// controller, driven by the keys alone: a question cancelled puts them on the control that asked
// with its ring on show, a confirmation dialog shows its ring on the button holding them as it
// opens, and going back puts them on the row that opened the page, also when the list was made
// anew meanwhile (the home tab's favourites) or the page was opened from a sheet (the QR page);
// an editor closed by a save, a deletion or a late reply does the same, or, its row gone with its
// record, gives them to the row that took its place, with no binding loop on the way.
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
    // The keys are on `item` (or inside it) and its ring shows, now.
    bool ringOn(QQuickItem* item)
    {
        QQuickItem* frame = test::shownFrame(window);
        QQuickItem* face = frame ? frame->property("face").value<QQuickItem*>() : nullptr;
        return test::focusIn(window, item) && frame && item->isAncestorOf(frame) && face &&
               face->isVisible();
    }
    // The same, once it is so.
    bool keysWithRing(QQuickItem* item)
    {
        return waitUntil([&] { return ringOn(item); });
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

namespace {

// Qt's warnings of a binding loop printed while it lives.
class BindingLoops
{
public:
    BindingLoops() { previous = qInstallMessageHandler(&collect); }
    ~BindingLoops() { qInstallMessageHandler(previous); }
    static QStringList& lines()
    {
        static QStringList printed;
        return printed;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QLatin1String("Binding loop detected")))
            lines() << text;
        if (previous)
            previous(type, context, text);
    }
    static inline QtMessageHandler previous = nullptr;
};

} // namespace

// However an editor closes (a save of a stored or a new record, a deletion, a deletion answered
// late under a sheet, Escape), the keys go to what opened it on the list page: the row made
// anew as the list reloaded, the "+", or, the row gone with its record, the row that took its
// place (a list page's, a schedule's times'); with its ring on show, and Enter acts there.
TEST_F(KeysReturn, AClosingEditorGivesTheKeysToItsOpenerOrTheRowInItsPlace)
{
    ASSERT_TRUE(test::activate(window));
    BindingLoops loops;
    BindingLoops::lines().clear();
    const auto scenes = [this] { return mainOn("navItem_scene"); };
    const auto schedules = [this] {
        return openedBy(mainOn("navItem_sys"), "entry_schedule", "SchedulePage");
    };
    const auto schedule = [this, schedules] {
        QQuickItem* list = schedules();
        return list ? openedBy(list, "program_prog001", "EditSchedulePage") : nullptr;
    };
    // An interlock's editor on its action tab.
    const auto interlock = [this]() -> QQuickItem* {
        QQuickItem* list = openedBy(mainOn("navItem_sys"), "entry_interlock", "InterlockPage");
        QQuickItem* editor = list ? openedBy(list, "program_ilk002", "EditInterlockPage") : nullptr;
        QQuickItem* tabs = editor ? drawn(editor, "tabs") : nullptr;
        QQuickItem* tab = tabs ? test::findItemIf(tabs,
                                                  [](QQuickItem* it) {
                                                      return it->property("modelData").toString() ==
                                                             QLatin1String("action");
                                                  })
                               : nullptr;
        return tab && test::tap(window, tab) && drawn(editor, "action_p001") ? editor : nullptr;
    };
    const auto accounts = [this] { return openFromMenu("entry_user_admin", "UserAdminPage"); };
    const auto named = [this](const char* name) {
        return [this, name](QQuickItem* editor) {
            QQuickItem* field = drawn(editor, "nameInput");
            if (!field)
                return false;
            QQuickItem* input = field->property("input").value<QQuickItem*>();
            if (!test::tap(window, input ? input : field))
                return false;
            test::typeText(window, QString::fromLatin1(name));
            return true;
        };
    };
    // A new schedule needs a target too: the porch light, chosen in its sheet.
    const auto namedWithTarget = [this, named](QQuickItem* editor) {
        if (!named("Porch")(editor) || !test::tap(window, drawn(editor, "targetSelection")))
            return false;
        QQuickItem* choice = nullptr;
        return waitUntil([&] { return (choice = findItem(root, "choice_p004")) != nullptr; }) &&
               test::scrollTo(window, findItem(root, "listArea"), choice) &&
               test::tap(window, choice) && test::tap(window, findItem(root, "sheetClose")) &&
               waitUntil([&] { return !findItem(root, "choice_p004"); });
    };
    const auto save = [this](QQuickItem* editor) { return enter(drawn(editor, "saveButton")); };
    const auto remove = [this](QQuickItem* editor) {
        if (!enter(drawn(editor, "deleteButton")) || !cancelButton())
            return false;
        QQuickItem* confirm = findItem(window.contentItem(), "dialogButton_delete");
        return confirm && enter(confirm);
    };
    // The deletion answered late, once the editor has waited under its overlay a while.
    const auto removeLate = [this, remove](QQuickItem* editor) {
        fixture.fake.holdReplies("schedule", "delete_program");
        const size_t from = fixture.fake.receivedFrames().size();
        if (!remove(editor) || !fixture.fake.waitForFrame(
                                   fake::FakeEndpoint::command("schedule", "delete_program"), from))
            return false;
        test::settle(300ms);
        fixture.fake.releaseHeldReplies();
        return true;
    };
    const auto escape = [this](QQuickItem*) {
        pressKey(window, Qt::Key_Escape);
        return true;
    };
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> list;
        const char* opener;
        const char* editor;
        std::function<bool(QQuickItem*)> fill; // null: a stored record, as it is
        std::function<bool(QQuickItem*)> close;
        const char* keys;           // where they go on the list page
        const char* gone = nullptr; // the row that went with its record
    };
    const Case cases[] = {
        {"a stored scene saved", scenes, "sceneTile_scen001", "SceneEditPage", nullptr, save,
         "sceneTile_scen001"},
        {"a new scene saved", scenes, "addScene", "SceneEditPage", named("Evening"), save,
         "addScene"},
        {"a scene left by Escape", scenes, "sceneTile_scen002", "SceneEditPage", nullptr, escape,
         "sceneTile_scen002"},
        {"a scene deleted", scenes, "sceneTile_scen002", "SceneEditPage", nullptr, remove,
         "sceneTile_scen003", "sceneTile_scen002"},
        {"a stored schedule saved", schedules, "program_prog001", "EditSchedulePage", nullptr, save,
         "program_prog001"},
        {"a new schedule saved", schedules, "addButton", "EditSchedulePage", namedWithTarget, save,
         "addButton"},
        {"a schedule's time deleted", schedule, "action_07:00", "ScheduleActionPage", nullptr,
         remove, "action_22:30", "action_07:00"},
        {"an interlock's action deleted", interlock, "action_p001", "EditInterlockActionPage",
         nullptr, remove, "action_p012", "action_p001"},
        {"the last account deleted", accounts, "account_user1", "EditUserPage", nullptr, remove,
         "account_admin", "account_user1"},
        {"a schedule deleted", schedules, "program_prog002", "EditSchedulePage", nullptr, remove,
         "program_prog003", "program_prog002"},
        {"a schedule deleted late", schedules, "program_prog001", "EditSchedulePage", nullptr,
         removeLate, "program_prog003", "program_prog001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* list = c.list();
        ASSERT_TRUE(list);
        QQuickItem* editor = openedBy(list, c.opener, c.editor);
        ASSERT_TRUE(editor);
        if (c.fill) {
            ASSERT_TRUE(c.fill(editor));
        }
        ASSERT_TRUE(c.close(editor));
        ASSERT_TRUE(waitUntil([&] { return screen.currentPage() == list; }, 5s));
        ASSERT_TRUE(nothingOver());
        if (c.gone) {
            EXPECT_TRUE(waitUntil([&] { return !findItem(list, c.gone); }));
        }
        // Once the list has reloaded.
        test::settle(500ms);
        QQuickItem* keys = drawn(list, c.keys);
        ASSERT_TRUE(keys);
        EXPECT_TRUE(keysWithRing(keys)) << (focused() ? focused()->metaObject()->className() : "");
        if (!c.gone) {
            // Enter opens the editor again from there.
            pressKey(window, Qt::Key_Return);
            EXPECT_TRUE(onPage(c.editor));
        }
    }
    EXPECT_TRUE(BindingLoops::lines().isEmpty()) << BindingLoops::lines().join('\n').toStdString();
}

// A control holding the keys that stops taking them but stays on the page (its device stops
// answering), a sheet closing onto such an opener, and the controls that go with a group leaving
// the list at a login: the keys go to the nearest stop that takes them, with its ring on show, and
// Tab and Enter go on from there; nothing jumps when the device answers again.
TEST_F(KeysReturn, KeysOnAControlThatStopsTakingThemGoToTheNearestStop)
{
    ASSERT_TRUE(test::activate(window));
    // The control of `page` whose ring shows, once the keys are on it and it is enabled, in
    // sight and other than `left`; else null.
    const auto landed = [&](QQuickItem* page, QQuickItem* left) -> QQuickItem* {
        QQuickItem* control = nullptr;
        return waitUntil([&] {
            QQuickItem* frame = test::shownFrame(window);
            control = frame ? frame->property("target").value<QQuickItem*>() : nullptr;
            QQuickItem* face = frame ? frame->property("face").value<QQuickItem*>() : nullptr;
            return control && control != left && page->isAncestorOf(control) &&
                   control->isEnabled() && shown(control) && face && face->isVisible();
        })
                   ? control
                   : nullptr;
    };
    const auto answering = [&](bool on) {
        fixture.backend.push(Json::parse(on ? R"(["cos", {"p001": {"comm_stat": true, "error":
                                                   {"E01": false}}}])"
                                            : R"(["cos", {"p001": {"comm_stat": false, "error":
                                                   {"E01": true}}}])"));
    };
    struct DeviceCase
    {
        const char* what;
        const char* control;
        // The key that closes the advanced sheet opened from it, none where no sheet is opened.
        Qt::Key closeSheet = Qt::Key_unknown;
    };
    const DeviceCase deviceCases[] = {
        {"the advanced sheet closed by Escape", "advanced", Qt::Key_Escape},
        {"the advanced sheet closed by its close button", "advanced", Qt::Key_Return},
        {"the power button", "op_stat"},
        {"the mode button", "op_mode"},
    };
    for (const DeviceCase& c : deviceCases) {
        SCOPED_TRACE(c.what);
        QQuickItem* page = pushed(Routes::devOperation(QStringLiteral("p001")));
        ASSERT_TRUE(page);
        QQuickItem* control = drawn(page, c.control);
        ASSERT_TRUE(control);
        ASSERT_TRUE(test::tabTo(window, control, 40));
        QPointer<QQuickItem> rows;
        if (c.closeSheet != Qt::Key_unknown) {
            pressKey(window, Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return shown(rows = findItem(root, "advancedList")); }));
            ASSERT_TRUE(waitUntil([&] { return test::focusIn(window, rows); }));
        }
        answering(false);
        ASSERT_TRUE(waitUntil([&] { return !control->isEnabled(); }));
        if (rows) {
            // The sheet's own rows hand the keys to its close button.
            QQuickItem* close = findItem(root, "sheetClose");
            ASSERT_TRUE(close);
            ASSERT_TRUE(waitUntil([&] { return test::focusIn(window, close); }));
            pressKey(window, c.closeSheet);
            ASSERT_TRUE(waitUntil([&] { return !rows; }));
        }
        QQuickItem* near = landed(page, control);
        ASSERT_TRUE(near) << test::describe(focused());
        EXPECT_TRUE(nothingOver());
        if (c.closeSheet == Qt::Key_Escape)
            screen.shot(QStringLiteral("keys-device-not-answering.png"));
        // The only stop left: Tab keeps the ring on it.
        pressKey(window, Qt::Key_Tab);
        EXPECT_EQ(landed(page, nullptr), near) << test::describe(focused());
        // The device answers again: the keys stay where they are, and Tab goes on from there.
        answering(true);
        ASSERT_TRUE(waitUntil([&] { return control->isEnabled(); }));
        ASSERT_TRUE(test::drawnAgain(window));
        EXPECT_TRUE(ringOn(near)) << test::describe(focused());
        pressKey(window, Qt::Key_Tab);
        EXPECT_TRUE(landed(page, near)) << test::describe(focused());
    }

    struct GroupCase
    {
        const char* what;
        const char* group;
        const char* control;
        const char* shot = nullptr;
    };
    const GroupCase groupCases[] = {
        {"the pencil", "g002", "editButton", "keys-group-gone.png"},
        {"the group operation", "g001", "groupOperation"},
        {"a tile", "g004", "deviceTile_p017"},
    };
    for (const GroupCase& c : groupCases) {
        SCOPED_TRACE(c.what);
        QQuickItem* page = pushed(Routes::groupContents(QString::fromLatin1(c.group)));
        ASSERT_TRUE(page);
        QQuickItem* control = drawn(page, c.control);
        ASSERT_TRUE(control);
        ASSERT_TRUE(test::tabTo(window, control, 40));
        // A login whose group list leaves the group out.
        const int accepted = fixture.fake.acceptedConnections();
        fixture.backend.groups().erase(c.group);
        fixture.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil(
            [&] {
                return fixture.fake.acceptedConnections() > accepted &&
                       controller->loginStatus() == QLatin1String("login") &&
                       page->property("gone").toBool();
            },
            20s));
        QQuickItem* back = findItem(page, "backButton");
        ASSERT_TRUE(back);
        QQuickItem* at = landed(page, nullptr);
        EXPECT_TRUE(at && (at == back || back->isAncestorOf(at))) << test::describe(focused());
        if (c.shot)
            screen.shot(QString::fromLatin1(c.shot));
        // Enter acts on it.
        pressKey(window, Qt::Key_Return);
        EXPECT_TRUE(onPage("MainPage"));
    }
}
