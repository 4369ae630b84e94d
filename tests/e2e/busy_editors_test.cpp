// Editors whose save or deletion waits for the controller, in the app's root view on a real
// display (Xvfb) against the fake controller, used as a person does (taps, keys, typed text): the
// buttons they ignore meanwhile are drawn disabled, taps, Enter and the back keys do nothing,
// their rows open no page; after a refusal all of it works again. An editor closed by its
// deletion's answer sends nothing more, whatever is pressed before it has gone.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <map>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::pressKey;
using kestil::test::tap;
using kestil::test::waitUntil;

namespace {

// A wait that proves nothing more comes.
void settle()
{
    waitUntil([] { return false; }, 300ms);
}

// The sub-command of a request frame ([command, [sub, ...]]), or the command word itself.
std::string subOf(const Json& frame)
{
    const Json& body = frame.size() > 1 ? frame[1] : Json();
    return body.is_array() && !body.empty() && body[0].is_string() ? body[0].get<std::string>()
                                                                   : frame[0].get<std::string>();
}

// An editor of a System menu list whose deletion (or, for a new account, whose add) is held.
struct Case
{
    const char* name;
    const char* menuEntry;
    const char* listPage;
    // The stored record's row; none: the list's "+" opens a new record.
    const char* row = nullptr;
    const char* editorPage;
    // Drawn once the editor holds the record.
    const char* ready;
    // The held request (an empty sub: any).
    const char* command;
    const char* sub = "";
    // The requests a save sends: a command with its sub, or alone.
    std::vector<std::pair<std::string, std::string>> saves;
    // A field whose Enter saves.
    const char* enterField = "nameInput";
    // Rows and buttons that open a page over the editor, and the page the first opens.
    std::vector<const char*> openers = {};
    const char* openedPage = nullptr;
};

const Case heldCases[] = {
    {.name = "InterlockDeletion",
     .menuEntry = "entry_interlock",
     .listPage = "InterlockPage",
     .row = "program_ilk003",
     .editorPage = "EditInterlockPage",
     .ready = "condition_0",
     .command = "interlock",
     .sub = "delete_program",
     .saves = {{"interlock", "modify_program"}, {"interlock", "add_program"}},
     .openers = {"condition_0", "addCondition"},
     .openedPage = "EditInterlockConditionPage"},
    {.name = "ScheduleDeletion",
     .menuEntry = "entry_schedule",
     .listPage = "SchedulePage",
     .row = "program_prog003",
     .editorPage = "EditSchedulePage",
     .ready = "action_06:30",
     .command = "schedule",
     .sub = "delete_program",
     .saves = {{"schedule", "modify_pattern"},
               {"schedule", "add_pattern"},
               {"schedule", "modify_program"},
               {"schedule", "add_program"}},
     .openers = {"action_06:30", "addAction"},
     .openedPage = "ScheduleActionPage"},
    {.name = "ChangeoverDeletion",
     .menuEntry = "entry_change_over",
     .listPage = "ChangeoverPage",
     .row = "program_cog002",
     .editorPage = "EditChangeoverPage",
     .ready = "member_p024",
     .command = "changeover",
     .sub = "delete",
     .saves = {{"changeover", "modify"}, {"changeover", "add"}}},
    // The room file written without the room is the deletion; a save writes it too.
    {.name = "RoomDeletion",
     .menuEntry = "entry_iaq_room_set",
     .listPage = "IaqSettingsPage",
     .row = "room_0",
     .editorPage = "EditIaqRoomPage",
     .ready = "entry_p005",
     .command = "save_json",
     .saves = {{"save_json", ""}},
     .openers = {"entry_p005", "addPoint"},
     .openedPage = "EditIaqValuePage"},
    {.name = "AccountDeletion",
     .menuEntry = "entry_user_admin",
     .listPage = "UserAdminPage",
     .row = "account_user1",
     .editorPage = "EditUserPage",
     .ready = "passwdInput",
     .command = "delete_account",
     .saves = {{"modify_account", ""}, {"add_account", ""}},
     .enterField = "passwdInput"},
    {.name = "AccountAdd",
     .menuEntry = "entry_user_admin",
     .listPage = "UserAdminPage",
     .editorPage = "EditUserPage",
     .ready = "passwdInput",
     .command = "add_account",
     .saves = {{"modify_account", ""}, {"add_account", ""}},
     .enterField = "passwdInput"},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

} // namespace

class BusyEditors : public test::SignedInApp
{
protected:
    // The room file, as the login page loads it.
    void beforeWindow() override
    {
        ASSERT_FALSE(
            test::runTask(controller->loadRoomIaqData()).value_or(QStringList()).isEmpty());
    }

    // Scrolls `target` wholly into the page's body (when it is in one) and waits till it is
    // still.
    bool bringIn(QQuickItem* page, QQuickItem* target)
    {
        QQuickItem* body = findItem(page, "body");
        if (!body || !target || !body->isAncestorOf(target))
            return target != nullptr;
        return test::scrollTo(window, body, target) &&
               waitUntil([&] { return !body->property("moving").toBool(); });
    }
    bool tapIn(QQuickItem* page, QQuickItem* target)
    {
        return bringIn(page, target) && tap(window, target);
    }
    // Taps the field and types into it.
    bool typeInto(QQuickItem* field, const QString& text)
    {
        auto* input = field ? field->property("input").value<QQuickItem*>() : nullptr;
        if (!tap(window, input ? input : field))
            return false;
        test::typeText(window, text);
        return true;
    }
    // Enter in the field, its text kept.
    bool enterIn(QQuickItem* page, QQuickItem* field)
    {
        auto* input = field ? field->property("input").value<QQuickItem*>() : nullptr;
        if (!bringIn(page, field) || !tap(window, input ? input : field))
            return false;
        pressKey(window, Qt::Key_End);
        pressKey(window, Qt::Key_Return);
        return true;
    }
    // What the window draws of `item` now.
    QImage drawn(QQuickItem* item)
    {
        if (!item)
            return {};
        const QImage all = window.grabWindow();
        const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const qreal ratio = all.devicePixelRatio();
        return all.copy(QRectF(at.topLeft() * ratio, at.size() * ratio).toAlignedRect());
    }
    // The frames after the `from`th of these commands, each with its sub (any when empty).
    std::vector<Json> framesOf(const std::vector<std::pair<std::string, std::string>>& requests,
                               size_t from)
    {
        std::vector<Json> found;
        for (const auto& [command, sub] : requests)
            for (const Json& frame : fixture.innerFramesOf(command, from))
                if (sub.empty() || subOf(frame) == sub)
                    found.push_back(frame);
        return found;
    }
};

class HeldEditor : public BusyEditors, public ::testing::WithParamInterface<Case>
{
};

// While the request is held and then refused: Back, Save and Delete drawn disabled; their taps,
// Enter in a field, Escape and the rows do nothing. After the refusal they are drawn as before,
// a row opens its page and Enter saves.
TEST_P(HeldEditor, ShowsWhatItIgnoresAndTakesItAllAgainAfterARefusal)
{
    const Case& c = GetParam();
    ASSERT_TRUE(test::activate(window));
    QQuickItem* list = openFromMenu(c.menuEntry, c.listPage);
    ASSERT_TRUE(list);
    QQuickItem* opener = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return shown(opener = findItem(list, c.row ? c.row : "addButton")); }));
    ASSERT_TRUE(tap(window, opener));
    ASSERT_TRUE(onPage(c.editorPage));
    QPointer<QQuickItem> editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return findItem(editor, c.ready) != nullptr; }));
    if (!c.row) {
        ASSERT_TRUE(typeInto(findItem(editor, "nameInput"), QStringLiteral("carer")));
        ASSERT_TRUE(typeInto(findItem(editor, "passwdInput"), QStringLiteral("carer-pass1")));
    }

    // The buttons as drawn before, each scrolled into view once.
    std::map<std::string, QImage> before;
    const std::vector<const char*> buttons =
        c.row ? std::vector<const char*>{"backButton", "saveButton", "deleteButton"}
              : std::vector<const char*>{"backButton", "saveButton"};
    for (const char* button : buttons) {
        QQuickItem* it = findItem(editor, button);
        ASSERT_TRUE(bringIn(editor, it)) << button;
        ASSERT_TRUE(shown(it)) << button;
        settle();
        before[button] = drawn(it);
    }

    fixture.fake.setNg(c.command, c.sub);
    fixture.fake.holdReplies(c.command, c.sub);
    const size_t from = fixture.fake.receivedFrames().size();
    if (c.row) {
        ASSERT_TRUE(tapIn(editor, findItem(editor, "deleteButton")));
        ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    } else {
        ASSERT_TRUE(tap(window, findItem(editor, "saveButton")));
    }
    ASSERT_TRUE(waitUntil([&] { return !framesOf({{c.command, c.sub}}, from).empty(); }));
    const size_t asked = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(nothingOver());

    for (const char* button : buttons) {
        QQuickItem* it = findItem(editor, button);
        ASSERT_TRUE(bringIn(editor, it)) << button;
        settle();
        EXPECT_NE(drawn(it), before[button]) << button << " is drawn as usable";
        EXPECT_TRUE(tap(window, it)) << button;
    }
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(enterIn(editor, findItem(editor, c.enterField)));
    for (const char* name : c.openers)
        EXPECT_TRUE(tapIn(editor, findItem(editor, name))) << name;
    settle();
    EXPECT_EQ(screen.currentPage(), editor.data());
    EXPECT_EQ(Navigator::instance().currentRoute(), c.editorPage);
    EXPECT_TRUE(test::drawnOver(window, root).isEmpty()) << "a question or a page over it";
    EXPECT_EQ(fixture.fake.receivedFrames().size(), asked) << "sent while held";
    screen.shot(QStringLiteral("busy-%1-held.png").arg(QLatin1String(c.name)));

    fixture.fake.releaseHeldReplies();
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_ok"));
    ASSERT_TRUE(nothingOver());
    fixture.fake.clearReplyRules();
    ASSERT_EQ(screen.currentPage(), editor.data());
    for (const char* button : buttons) {
        QQuickItem* it = findItem(editor, button);
        ASSERT_TRUE(bringIn(editor, it)) << button;
        settle();
        EXPECT_EQ(drawn(it), before[button]) << button << " is not drawn as before";
    }
    screen.shot(QStringLiteral("busy-%1-refused.png").arg(QLatin1String(c.name)));
    if (!c.openers.empty()) {
        ASSERT_TRUE(tapIn(editor, findItem(editor, c.openers.front())));
        ASSERT_TRUE(onPage(c.openedPage));
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(onPage(c.editorPage));
        ASSERT_EQ(screen.currentPage(), editor.data());
    }
    const size_t saving = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(enterIn(editor, findItem(editor, c.enterField)));
    EXPECT_TRUE(waitUntil([&] { return !framesOf(c.saves, saving).empty(); }))
        << "Enter saves again";
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Editors, HeldEditor, ::testing::ValuesIn(heldCases), caseName);

// An editor closed by the answer to its deletion, with Save pressed by keys after the answer came
// and before the page has gone: it sends no change for the record just deleted.
class LeavingEditor;
struct LeavingCase
{
    const char* name;
    // Opens the editor on a stored record.
    QQuickItem* (LeavingEditor::*open)();
    // The deletion's request, and the change a save sends.
    const char* command;
    const char* deletion;
    const char* change;
    // Gets the keys where Enter saves.
    const char* keysOn;
    // Where the editor's close leads.
    const char* after;
};

class LeavingEditor : public BusyEditors, public ::testing::WithParamInterface<LeavingCase>
{
public:
    QQuickItem* mainPage()
    {
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        return onPage("MainPage") ? screen.currentPage() : nullptr;
    }
    QQuickItem* shownIn(QQuickItem* page, const char* name)
    {
        QQuickItem* it = nullptr;
        return waitUntil([&] { return shown(it = findItem(page, name)); }) ? it : nullptr;
    }
    QQuickItem* sceneEditor()
    {
        QQuickItem* main = mainPage();
        if (!main || !tap(window, shownIn(main, "navItem_scene")) ||
            !test::longPress(window, shownIn(main, "sceneTile_scen004")) ||
            !tap(window, shownIn(root, "editScene")) || !onPage("SceneEditPage"))
            return nullptr;
        return screen.currentPage();
    }
    QQuickItem* groupEditor()
    {
        QQuickItem* main = mainPage();
        if (!main || !tap(window, shownIn(main, "navItem_group")) ||
            !tap(window, shownIn(main, "groupTile_g001")) || !onPage("GroupContentsPage") ||
            !tap(window, shownIn(screen.currentPage(), "editButton")) || !onPage("GroupEditPage"))
            return nullptr;
        return screen.currentPage();
    }
    QQuickItem* accountEditor()
    {
        QQuickItem* list = openFromMenu("entry_user_admin", "UserAdminPage");
        if (!list || !tap(window, shownIn(list, "account_user1")) || !onPage("EditUserPage"))
            return nullptr;
        return screen.currentPage();
    }
};

const LeavingCase leavingCases[] = {
    {"Scene", &LeavingEditor::sceneEditor, "scene", "delete_scene", "modify_scene", "nameInput",
     "MainPage"},
    {"Group", &LeavingEditor::groupEditor, "group", "delete", "modify", "saveButton", "MainPage"},
    {"Account", &LeavingEditor::accountEditor, "delete_account", "", "", "passwdInput",
     "UserAdminPage"},
};

void PrintTo(const LeavingCase& c, std::ostream* out)
{
    *out << c.name;
}

TEST_P(LeavingEditor, SendsNothingOnceItsDeletionAnswered)
{
    const LeavingCase& c = GetParam();
    ASSERT_TRUE(test::activate(window));
    QPointer<QQuickItem> editor = (this->*c.open)();
    ASSERT_TRUE(editor);
    QQuickItem* keys = shownIn(editor, c.keysOn);
    ASSERT_TRUE(keys);
    if (QString::fromLatin1(c.keysOn).endsWith(QLatin1String("Button"))) {
        ASSERT_TRUE(test::tabTo(window, keys));
    } else {
        auto* input = keys->property("input").value<QQuickItem*>();
        ASSERT_TRUE(tap(window, input ? input : keys));
    }

    fixture.fake.holdReplies(c.command, c.deletion);
    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tapIn(editor, findItem(editor, "deleteButton")));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf(c.command, from).empty(); }));

    // Enter, sent as the navigator takes the editor off its stack and before the page has gone.
    bool pressed = false;
    QMetaObject::Connection once;
    once = QObject::connect(&Navigator::instance(), &Navigator::routesChanged, editor, [&] {
        QObject::disconnect(once);
        QMetaObject::invokeMethod(
            editor,
            [&] {
                pressed = editor && editor->isVisible();
                pressKey(window, Qt::Key_Return);
            },
            Qt::QueuedConnection);
    });
    fixture.fake.releaseHeldReplies();
    ASSERT_TRUE(onPage(c.after));
    EXPECT_TRUE(pressed) << "the editor went before Enter";
    settle();
    // The account's change is a command of its own.
    const std::string word = *c.change ? c.command : "modify_account";
    std::vector<Json> changes;
    for (const Json& frame : fixture.innerFramesOf(word, from))
        if (!*c.change || subOf(frame) == c.change)
            changes.push_back(frame);
    EXPECT_TRUE(changes.empty()) << Json(changes).dump();
    ASSERT_TRUE(nothingOver());
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Editors, LeavingEditor, ::testing::ValuesIn(leavingCases),
                         [](const ::testing::TestParamInfo<LeavingCase>& info) {
                             return std::string(info.param.name);
                         });
