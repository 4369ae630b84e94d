// Editors whose save or deletion waits for the controller, in the app's root view on a real
// display (Xvfb) against the fake controller, used as a person does (taps, keys, typed text): the
// buttons they ignore meanwhile are drawn disabled, taps, Enter and the back keys do nothing,
// their rows open no page; after a refusal all of it works again.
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

class HeldEditor : public test::SignedInApp, public ::testing::WithParamInterface<Case>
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
