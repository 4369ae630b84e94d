// Late replies close the page that asked, in the app's root view on a real display (Xvfb)
// against the fake controller, used as a person does (taps, typed text): an editor's deletion or
// save is held at the fake under the waiting overlay, a sheet's opener (or a page's) is tapped
// meanwhile, then the reply is let go. The list is then on top with nothing over it and shows
// what became of the record, and the editor sends nothing more. While a deletion or an add is
// held, nothing but the overlay is over the editor: its buttons, Enter, the back keys and its
// rows do nothing; after a refusal all of it works again, drawn as before.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/ui_host.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/ir_service.h"
#include "tests/support/run_task.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdlib>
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

// An editor of a System menu list, opened on a stored record (or, without a row, on a new one
// by the list's "+"), with the request its deletion (or its add) sends.
struct Editor
{
    const char* menuEntry;
    const char* listPage;
    const char* row;
    const char* editorPage;
    // Drawn once the editor holds the record.
    const char* ready;
    // The request (an empty sub: any).
    const char* command;
    const char* sub;
};

const Editor interlockEditor{.menuEntry = "entry_interlock",
                             .listPage = "InterlockPage",
                             .row = "program_ilk003",
                             .editorPage = "EditInterlockPage",
                             .ready = "condition_0",
                             .command = "interlock",
                             .sub = "delete_program"};
const Editor scheduleEditor{.menuEntry = "entry_schedule",
                            .listPage = "SchedulePage",
                            .row = "program_prog003",
                            .editorPage = "EditSchedulePage",
                            .ready = "action_06:30",
                            .command = "schedule",
                            .sub = "delete_program"};
// The room file written without the room is its deletion.
const Editor roomEditor{.menuEntry = "entry_iaq_room_set",
                        .listPage = "IaqSettingsPage",
                        .row = "room_0",
                        .editorPage = "EditIaqRoomPage",
                        .ready = "entry_p005",
                        .command = "save_json",
                        .sub = ""};
const Editor changeoverEditor{.menuEntry = "entry_change_over",
                              .listPage = "ChangeoverPage",
                              .row = "program_cog002",
                              .editorPage = "EditChangeoverPage",
                              .ready = "member_p024",
                              .command = "changeover",
                              .sub = "delete"};
// A group in the mode "vote": its heat override switch and the members' weights show.
const Editor voteChangeoverEditor{.menuEntry = "entry_change_over",
                                  .listPage = "ChangeoverPage",
                                  .row = "program_cog001",
                                  .editorPage = "EditChangeoverPage",
                                  .ready = "member_p001",
                                  .command = "changeover",
                                  .sub = "delete"};
const Editor accountEditor{.menuEntry = "entry_user_admin",
                           .listPage = "UserAdminPage",
                           .row = "account_user1",
                           .editorPage = "EditUserPage",
                           .ready = "passwdInput",
                           .command = "delete_account",
                           .sub = ""};
const Editor newAccount{.menuEntry = "entry_user_admin",
                        .listPage = "UserAdminPage",
                        .row = nullptr,
                        .editorPage = "EditUserPage",
                        .ready = "passwdInput",
                        .command = "add_account",
                        .sub = ""};

// A deletion held while what opens a sheet or a page over the editor is tapped (under the
// overlay it opens nothing).
struct Case
{
    const char* name;
    Editor editor;
    // Requests that would store the record again.
    std::vector<std::string> saves;
    const char* opener;
};

const Case deletionCases[] = {
    {.name = "Interlock",
     .editor = interlockEditor,
     .saves = {"modify_program", "add_program"},
     .opener = "execCondition"},
    {.name = "Schedule",
     .editor = scheduleEditor,
     .saves = {"modify_pattern", "add_pattern", "modify_program", "add_program"},
     .opener = "daysButton"},
    // The room's last point, on show beside its Delete.
    {.name = "IaqRoom", .editor = roomEditor, .saves = {"save_json"}, .opener = "entry_p001"},
    {.name = "Changeover",
     .editor = changeoverEditor,
     .saves = {"modify", "add"},
     .opener = "addMembers"},
};

// A deletion (or a new account's add) held, then refused.
struct HeldCase
{
    const char* name;
    Editor editor;
    // The requests a save sends: a command with its sub, or alone.
    std::vector<std::pair<std::string, std::string>> saves;
    // A field whose Enter saves.
    const char* enterField = "nameInput";
    // Rows and buttons that open a page over the editor, and the page the first opens.
    std::vector<const char*> openers = {};
    const char* openedPage = nullptr;
    // Controls beside the buttons that are held too (drawn faded, a tap changes nothing).
    std::vector<const char*> held = {};
};

const HeldCase heldCases[] = {
    {.name = "InterlockDeletion",
     .editor = interlockEditor,
     .saves = {{"interlock", "modify_program"}, {"interlock", "add_program"}},
     .openers = {"condition_0", "addCondition"},
     .openedPage = "EditInterlockConditionPage"},
    {.name = "ScheduleDeletion",
     .editor = scheduleEditor,
     .saves = {{"schedule", "modify_pattern"},
               {"schedule", "add_pattern"},
               {"schedule", "modify_program"},
               {"schedule", "add_program"}},
     .openers = {"action_06:30", "addAction"},
     .openedPage = "ScheduleActionPage"},
    {.name = "ChangeoverDeletion",
     .editor = voteChangeoverEditor,
     .saves = {{"changeover", "modify"}, {"changeover", "add"}},
     .held = {"horSwitch", "addMembers", "modeSelector", "weight_p001"}},
    // A save writes the room file too.
    {.name = "RoomDeletion",
     .editor = roomEditor,
     .saves = {{"save_json", ""}},
     .openers = {"entry_p005", "addPoint"},
     .openedPage = "EditIaqValuePage"},
    {.name = "AccountDeletion",
     .editor = accountEditor,
     .saves = {{"modify_account", ""}, {"add_account", ""}},
     .enterField = "passwdInput"},
    {.name = "AccountAdd",
     .editor = newAccount,
     .saves = {{"modify_account", ""}, {"add_account", ""}},
     .enterField = "passwdInput"},
};

template <typename C> void printCase(const C& c, std::ostream* out)
{
    *out << c.name;
}
void PrintTo(const Case& c, std::ostream* out)
{
    printCase(c, out);
}
void PrintTo(const HeldCase& c, std::ostream* out)
{
    printCase(c, out);
}

template <typename C> std::string caseName(const ::testing::TestParamInfo<C>& info)
{
    return info.param.name;
}

} // namespace

class LateReplies : public test::SignedInApp
{
protected:
    // The room file, as the login page loads it.
    void beforeWindow() override
    {
        ASSERT_FALSE(
            test::runTask(controller->loadRoomIaqData()).value_or(QStringList()).isEmpty());
    }
    // Scrolls `target` wholly into the page's body, when it is in one: a row half under the title
    // bar is not tapped there. False when it is not there.
    bool bringIn(QQuickItem* page, QQuickItem* target)
    {
        QQuickItem* body = findItem(page, "body");
        if (!body || !target || !body->isAncestorOf(target))
            return target != nullptr;
        // A tap on a list still moving would only stop it.
        return test::scrollTo(window, body, target) &&
               waitUntil([&] { return !body->property("moving").toBool(); });
    }
    // Taps `target` of `page`, scrolled into its body first.
    bool tapIn(QQuickItem* page, QQuickItem* target)
    {
        return bringIn(page, target) && tap(window, target);
    }
    // When the editor outlived the reply (the fault), its Save is pressed as a person would:
    // whatever that sends shows in the frames checked afterwards.
    void saveIfStillThere(const QPointer<QQuickItem>& editor)
    {
        waitUntil([&] { return editor.isNull(); }, 3s);
        if (editor && shown(findItem(editor, "saveButton"))) {
            ADD_FAILURE() << "the editor outlived its reply";
            screen.shot(QStringLiteral("late-stale-editor.png"));
            tap(window, findItem(editor, "saveButton"));
            waitUntil([] { return false; }, 500ms);
        }
    }
};

class LateDeletion : public LateReplies, public ::testing::WithParamInterface<Case>
{
};

// The deletion held under the overlay, a sheet's opener tapped meanwhile: nothing opens, and the
// answer closes the editor: the list is on top without the record, and no save of it ever goes
// out.
TEST_P(LateDeletion, ClosesTheEditorAndNothingOpensMeanwhile)
{
    const Case& c = GetParam();
    ASSERT_TRUE(test::activate(window));
    QQuickItem* list = openFromMenu(c.editor.menuEntry, c.editor.listPage);
    ASSERT_TRUE(list);
    QQuickItem* row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(row = findItem(list, c.editor.row)); }));
    // A row shows its record's name under "name", or as a plain "text" (the rooms).
    const auto nameOf = [](QQuickItem* it) {
        const QString name = it->property("name").toString();
        return name.isEmpty() ? it->property("text").toString() : name;
    };
    const QString name = nameOf(row);
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(tap(window, row));
    ASSERT_TRUE(onPage(c.editor.editorPage));
    QPointer<QQuickItem> editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return findItem(editor, c.editor.ready) != nullptr; }));

    fixture.fake.holdReplies(c.editor.command, c.editor.sub);
    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tapIn(editor, findItem(editor, "deleteButton")));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    ASSERT_TRUE(waitUntil([&] {
        for (const Json& frame : fixture.innerFramesOf(c.editor.command, from))
            if (!*c.editor.sub || subOf(frame) == c.editor.sub)
                return true;
        return false;
    }));
    const size_t asked = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(waitUntil([] { return UiHost::instance().waitingVisible(); }));

    const QStringList held{QStringLiteral("waitingOverlay")};
    ASSERT_TRUE(shown(findItem(editor, c.opener)));
    ASSERT_TRUE(tap(window, findItem(editor, c.opener)));
    settle();
    EXPECT_EQ(test::popupsShown(root), held) << "a sheet opened under the overlay";
    EXPECT_EQ(screen.currentPage(), editor.data());
    screen.shot(QStringLiteral("late-delete-%1-1-held.png").arg(QLatin1String(c.name)));

    fixture.fake.releaseHeldReplies();
    saveIfStillThere(editor);
    std::vector<Json> saves;
    for (const Json& frame : fixture.innerFramesOf(c.editor.command, asked))
        if (std::find(c.saves.begin(), c.saves.end(), subOf(frame)) != c.saves.end())
            saves.push_back(frame);
    EXPECT_TRUE(saves.empty()) << Json(saves).dump();

    ASSERT_TRUE(onPage(c.editor.listPage));
    ASSERT_TRUE(nothingOver());
    list = screen.currentPage();
    const QString prefix = QString::fromLatin1(c.editor.row).section('_', 0, 0) + '_';
    EXPECT_TRUE(waitUntil([&] {
        return !list->property("loading").toBool() && !test::findItemIf(list, [&](QQuickItem* it) {
            return it->objectName().startsWith(prefix) && nameOf(it) == name;
        });
    })) << name.toStdString();
    screen.shot(QStringLiteral("late-delete-%1-2-list.png").arg(QLatin1String(c.name)));
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Editors, LateDeletion, ::testing::ValuesIn(deletionCases), caseName<Case>);

// The IR device editor's rename held under the overlay: its brand page does not open meanwhile,
// the answer closes the editor, and the list shows the new name.
TEST_F(LateReplies, AnIrSaveAnsweredLateClosesTheEditor)
{
    test::IrService ir;
    ASSERT_TRUE(ir.started);
    ASSERT_TRUE(test::activate(window));
    QPointer<QQuickItem> editor = openStoredIrEditor(QStringLiteral("Den AC"));
    ASSERT_TRUE(editor);

    fixture.fake.holdReplies("modify_ir_point");
    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, findItem(editor, "saveButton")));
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("modify_ir_point", from).empty(); }));
    ASSERT_TRUE(waitUntil([] { return UiHost::instance().waitingVisible(); }));
    ASSERT_TRUE(tap(window, findItem(editor, "brandButton")));
    settle();
    EXPECT_EQ(Navigator::instance().currentRoute(), "EditIrDevicePage");
    screen.shot(QStringLiteral("late-save-ir-1-held.png"));

    fixture.fake.releaseHeldReplies();
    ASSERT_TRUE(onPage("DeviceSettingPage"));
    ASSERT_TRUE(nothingOver());
    QQuickItem* list = screen.currentPage();
    EXPECT_TRUE(waitUntil([&] {
        return test::textOf(findItem(findItem(list, "device_p029"), "label")) == "Den AC";
    }));
    EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }));
    screen.shot(QStringLiteral("late-save-ir-2-list.png"));
    controller->logout();
}

class HeldEditor : public LateReplies, public ::testing::WithParamInterface<HeldCase>
{
protected:
    // Enter in the field, its text kept.
    bool enterIn(QQuickItem* page, QQuickItem* field)
    {
        if (!bringIn(page, field) || !test::tapField(window, field))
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
    // The same picture, but for rounding: the OpenGL renderer blends a few edge pixels of a text
    // one level apart once its item's opacity went down and back (it batches the item otherwise
    // meanwhile). A faded button differs by far more.
    static bool sameDrawing(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size() || a.isNull())
            return false;
        const QImage x = a.convertToFormat(QImage::Format_ARGB32);
        const QImage y = b.convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < x.height(); ++row) {
            const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
            const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
            for (int col = 0; col < x.width(); ++col)
                if (std::abs(qRed(p[col]) - qRed(q[col])) > 2 ||
                    std::abs(qGreen(p[col]) - qGreen(q[col])) > 2 ||
                    std::abs(qBlue(p[col]) - qBlue(q[col])) > 2 ||
                    std::abs(qAlpha(p[col]) - qAlpha(q[col])) > 2)
                    return false;
        }
        return true;
    }
    // The frames after the `from`th of these commands, each with its sub (any when empty).
    std::vector<Json> framesOf(const std::vector<std::pair<std::string, std::string>>& requests,
                               size_t from)
    {
        std::vector<Json> found;
        for (const auto& [command, sub] : requests)
            for (Json& frame : fixture.innerFramesOf(command, sub, from))
                found.push_back(std::move(frame));
        return found;
    }
};

// While the request is held and then refused: only the waiting overlay is over the editor; taps
// on Back, Save, Delete and the case's held controls, Enter, Escape and the rows do nothing. After
// the refusal they are drawn as before, a row opens its page and Enter saves.
TEST_P(HeldEditor, ShowsWhatItIgnoresAndTakesItAllAgainAfterARefusal)
{
    const HeldCase& c = GetParam();
    ASSERT_TRUE(test::activate(window));
    QQuickItem* list = openFromMenu(c.editor.menuEntry, c.editor.listPage);
    ASSERT_TRUE(list);
    QQuickItem* opener = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return shown(opener = findItem(list, c.editor.row ? c.editor.row : "addButton")); }));
    ASSERT_TRUE(tap(window, opener));
    ASSERT_TRUE(onPage(c.editor.editorPage));
    QPointer<QQuickItem> editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return findItem(editor, c.editor.ready) != nullptr; }));
    if (!c.editor.row) {
        ASSERT_TRUE(test::typeInto(window, findItem(editor, "nameInput"), QStringLiteral("carer")));
        ASSERT_TRUE(
            test::typeInto(window, findItem(editor, "passwdInput"), QStringLiteral("carer-pass1")));
    }

    // The buttons as drawn before, each scrolled into view once.
    std::map<std::string, QImage> before;
    std::vector<const char*> buttons =
        c.editor.row ? std::vector<const char*>{"backButton", "saveButton", "deleteButton"}
                     : std::vector<const char*>{"backButton", "saveButton"};
    buttons.insert(buttons.end(), c.held.begin(), c.held.end());
    for (const char* button : buttons) {
        QQuickItem* it = findItem(editor, button);
        ASSERT_TRUE(bringIn(editor, it)) << button;
        ASSERT_TRUE(shown(it)) << button;
        settle();
        before[button] = drawn(it);
    }

    fixture.fake.setNg(c.editor.command, c.editor.sub);
    fixture.fake.holdReplies(c.editor.command, c.editor.sub);
    const size_t from = fixture.fake.receivedFrames().size();
    if (c.editor.row) {
        ASSERT_TRUE(tapIn(editor, findItem(editor, "deleteButton")));
        ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    } else {
        ASSERT_TRUE(tap(window, findItem(editor, "saveButton")));
    }
    ASSERT_TRUE(waitUntil([&] {
        return !framesOf({{c.editor.command, c.editor.sub}}, from).empty();
    }));
    const size_t asked = fixture.fake.receivedFrames().size();
    // The question gone, the overlay is the one thing over the editor.
    const QStringList held{QStringLiteral("waitingOverlay")};
    EXPECT_TRUE(waitUntil([&] { return test::popupsShown(root) == held; }))
        << test::popupsShown(root).join(", ").toStdString();

    for (const char* button : buttons) {
        QQuickItem* it = findItem(editor, button);
        EXPECT_TRUE(shown(it) && tap(window, it)) << button;
    }
    pressKey(window, Qt::Key_Escape);
    pressKey(window, Qt::Key_Return);
    // The rows on show (the page scrolled to its Delete).
    int tapped = 0;
    for (const char* name : c.openers) {
        QQuickItem* it = findItem(editor, name);
        if (shown(it) && tap(window, it))
            ++tapped;
    }
    EXPECT_TRUE(c.openers.empty() || tapped > 0) << "no row on show";
    settle();
    EXPECT_EQ(screen.currentPage(), editor.data());
    EXPECT_EQ(Navigator::instance().currentRoute(), c.editor.editorPage);
    EXPECT_EQ(test::popupsShown(root), held) << "a question or a sheet over it";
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
        EXPECT_TRUE(sameDrawing(drawn(it), before[button])) << button << " is not drawn as before";
    }
    screen.shot(QStringLiteral("busy-%1-refused.png").arg(QLatin1String(c.name)));
    if (!c.openers.empty()) {
        ASSERT_TRUE(tapIn(editor, findItem(editor, c.openers.front())));
        ASSERT_TRUE(onPage(c.openedPage));
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(onPage(c.editor.editorPage));
        ASSERT_EQ(screen.currentPage(), editor.data());
    }
    const size_t saving = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(enterIn(editor, findItem(editor, c.enterField)));
    EXPECT_TRUE(waitUntil([&] { return !framesOf(c.saves, saving).empty(); }))
        << "Enter saves again";
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Editors, HeldEditor, ::testing::ValuesIn(heldCases), caseName<HeldCase>);
