// Late replies close the page that asked, in the app's root view on a real display (Xvfb)
// against the fake controller, used as a person does (taps, typed text): an editor's deletion or
// save is held at the fake while a sheet (or, beside a save that leaves the editor usable, a
// page) is opened over the editor, then let go. The list is then on top with nothing over it and
// shows what became of the record, and the editor sends nothing more.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/ir_service.h"
#include "tests/support/run_task.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::tap;
using kestil::test::waitUntil;

namespace {

// The sub-command of a request frame ([command, [sub, ...]]), or the command word itself.
std::string subOf(const Json& frame)
{
    const Json& body = frame.size() > 1 ? frame[1] : Json();
    return body.is_array() && !body.empty() && body[0].is_string() ? body[0].get<std::string>()
                                                                   : frame[0].get<std::string>();
}

// An editor opened on a stored record of a System menu list, whose deletion is held while a sheet
// is opened over it (its rows open no page meanwhile).
struct Case
{
    const char* name;
    const char* menuEntry;
    const char* listPage;
    const char* row;
    const char* editorPage;
    // Drawn once the editor holds the record.
    const char* ready;
    // The deletion's request (an empty sub: any).
    const char* command;
    const char* sub = "";
    // Requests that would store the record again.
    std::vector<std::string> saves;
    // Opens a sheet, with `sheetItem` in it, over the editor.
    const char* sheetOpener = nullptr;
    const char* sheetItem = nullptr;
};

const Case deletionCases[] = {
    {.name = "Interlock",
     .menuEntry = "entry_interlock",
     .listPage = "InterlockPage",
     .row = "program_ilk003",
     .editorPage = "EditInterlockPage",
     .ready = "condition_0",
     .command = "interlock",
     .sub = "delete_program",
     .saves = {"modify_program", "add_program"},
     .sheetOpener = "execCondition",
     .sheetItem = "drumWheel"},
    {.name = "Schedule",
     .menuEntry = "entry_schedule",
     .listPage = "SchedulePage",
     .row = "program_prog003",
     .editorPage = "EditSchedulePage",
     .ready = "action_06:30",
     .command = "schedule",
     .sub = "delete_program",
     .saves = {"modify_pattern", "add_pattern", "modify_program", "add_program"},
     .sheetOpener = "daysButton",
     .sheetItem = "multiRow0"},
    // The room file written without the room; nothing opens over its editor meanwhile.
    {
        .name = "IaqRoom",
        .menuEntry = "entry_iaq_room_set",
        .listPage = "IaqSettingsPage",
        .row = "room_0",
        .editorPage = "EditIaqRoomPage",
        .ready = "entry_p005",
        .command = "save_json",
        .saves = {"save_json"},
    },
    {.name = "Changeover",
     .menuEntry = "entry_change_over",
     .listPage = "ChangeoverPage",
     .row = "program_cog002",
     .editorPage = "EditChangeoverPage",
     .ready = "member_p024",
     .command = "changeover",
     .sub = "delete",
     .saves = {"modify", "add"},
     .sheetOpener = "addMembers",
     .sheetItem = "memberList"},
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

class LateReplies : public test::SignedInApp
{
protected:
    // Taps `target` of `page`, scrolled into its body first when it has one.
    bool tapIn(QQuickItem* page, QQuickItem* target)
    {
        // Scrolled wholly into the body: a row half under the title bar is not tapped there.
        QQuickItem* body = findItem(page, "body");
        if (body && target) {
            if (!test::scrollTo(window, body, target))
                return false;
            // A tap on a list still moving would only stop it.
            if (!waitUntil([&] { return !body->property("moving").toBool(); }))
                return false;
        }
        return tap(window, target);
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
protected:
    // The room file, as the login page loads it.
    void beforeWindow() override
    {
        ASSERT_FALSE(
            test::runTask(controller->loadRoomIaqData()).value_or(QStringList()).isEmpty());
    }
};

// The deletion answered while a sheet is over the editor closes the editor with what is over it:
// the list is on top without the record, and no save of it ever goes out.
TEST_P(LateDeletion, ClosesTheEditorWithWhatIsOverIt)
{
    const Case& c = GetParam();
    ASSERT_TRUE(test::activate(window));
    QQuickItem* list = openFromMenu(c.menuEntry, c.listPage);
    ASSERT_TRUE(list);
    QQuickItem* row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(row = findItem(list, c.row)); }));
    const QVariant name = row->property("name");
    ASSERT_FALSE(name.toString().isEmpty());
    ASSERT_TRUE(tap(window, row));
    ASSERT_TRUE(onPage(c.editorPage));
    QPointer<QQuickItem> editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return findItem(editor, c.ready) != nullptr; }));

    fixture.fake.holdReplies(c.command, c.sub);
    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tapIn(editor, findItem(editor, "deleteButton")));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    ASSERT_TRUE(waitUntil([&] {
        for (const Json& frame : fixture.innerFramesOf(c.command, from))
            if (!*c.sub || subOf(frame) == c.sub)
                return true;
        return false;
    }));
    const size_t asked = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(nothingOver());

    if (c.sheetOpener) {
        ASSERT_TRUE(tapIn(editor, findItem(editor, c.sheetOpener)));
        ASSERT_TRUE(waitUntil(
            [&] { return shown(findItem(root, c.sheetItem)) && test::popupsOpened(root); }));
    }
    screen.shot(QStringLiteral("late-delete-%1-1-over.png").arg(QLatin1String(c.name)));

    fixture.fake.releaseHeldReplies();
    saveIfStillThere(editor);
    std::vector<Json> saves;
    for (const Json& frame : fixture.innerFramesOf(c.command, asked))
        if (std::find(c.saves.begin(), c.saves.end(), subOf(frame)) != c.saves.end())
            saves.push_back(frame);
    EXPECT_TRUE(saves.empty()) << Json(saves).dump();

    ASSERT_TRUE(onPage(c.listPage));
    ASSERT_TRUE(nothingOver());
    list = screen.currentPage();
    const QString prefix = QString::fromLatin1(c.row).section('_', 0, 0) + '_';
    EXPECT_TRUE(waitUntil([&] {
        return !list->property("loading").toBool() && !test::findItemIf(list, [&](QQuickItem* it) {
            return it->objectName().startsWith(prefix) && it->property("name") == name;
        });
    })) << name.toString().toStdString();
    screen.shot(QStringLiteral("late-delete-%1-2-list.png").arg(QLatin1String(c.name)));
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Editors, LateDeletion, ::testing::ValuesIn(deletionCases), caseName);

// The IR device editor saves without the waiting overlay: a rename answered while the brand page
// is over the editor closes both, and the list shows the new name.
TEST_F(LateReplies, AnIrSaveAnsweredUnderTheBrandPageClosesTheEditor)
{
    test::IrService ir;
    ASSERT_TRUE(ir.started);
    ASSERT_TRUE(test::activate(window));
    QQuickItem* list = openFromMenu("entry_dev_settings", "DeviceSettingPage");
    ASSERT_TRUE(list);
    QQuickItem* row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = findItem(list, "device_p029")) != nullptr; }));
    ASSERT_TRUE(test::scrollTo(window, findItem(list, "deviceList"), row));
    ASSERT_TRUE(tap(window, row));
    ASSERT_TRUE(onPage("EditIrDevicePage"));
    QPointer<QQuickItem> editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(editor, "brandButton")); }, 5s));
    ASSERT_TRUE(tap(window, findItem(editor, "nameInput")));
    test::pressKey(window, Qt::Key_A, Qt::ControlModifier);
    test::typeText(window, QStringLiteral("Den AC"));

    fixture.fake.holdReplies("modify_ir_point");
    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, findItem(editor, "saveButton")));
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("modify_ir_point", from).empty(); }));
    ASSERT_TRUE(nothingOver());
    ASSERT_TRUE(tap(window, findItem(editor, "brandButton")));
    ASSERT_TRUE(onPage("SelectBrandPage"));
    screen.shot(QStringLiteral("late-save-ir-1-over.png"));

    fixture.fake.releaseHeldReplies();
    ASSERT_TRUE(onPage("DeviceSettingPage"));
    ASSERT_TRUE(nothingOver());
    list = screen.currentPage();
    EXPECT_TRUE(waitUntil([&] {
        return test::textOf(findItem(findItem(list, "device_p029"), "label")) == "Den AC";
    }));
    EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }));
    screen.shot(QStringLiteral("late-save-ir-2-list.png"));
    controller->logout();
}
