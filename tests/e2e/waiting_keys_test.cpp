// The waiting overlay in the app's root view on a real display (Xvfb) against the fake controller,
// used as a person does: while a save or deletion is held at the fake (from a tile's sheet, or
// from each editor of a stored record), the keys, typing and taps reach nothing under the overlay
// (the page draws what it drew, the sheet it was asked from stays), and nothing more is sent. A
// page that only reads (the energy report, an IR row waiting for the blaster read, the update
// check) is left under its overlay by the back keys and its back arrow, and the late answer
// changes nothing. The accounts page can be left while its list loads or after it
// failed.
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

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>
#include <tuple>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::pressKey;
using kestil::test::settle;
using kestil::test::tap;
using kestil::test::waitUntil;

namespace {

bool overlayUp()
{
    return UiHost::instance().waitingVisible();
}

// A request held under the overlay, asked from a tile's "More" sheet or from an editor of a
// stored record.
struct HeldCase
{
    const char* name;
    // Where it is asked from: a tile on a main page's tab, or a row of a System menu list.
    const char* tab = nullptr;
    const char* tile = nullptr;
    const char* menuEntry = nullptr;
    const char* list = nullptr;
    const char* row = nullptr;
    // The sheet's entry that asks (after the confirmation), or null: the tile or row opens
    // `editor`, which asks by `asks` (a deletion confirmed).
    const char* sheetEntry = nullptr;
    const char* editor = nullptr;
    // Drawn once the editor holds its record.
    const char* ready = "saveButton";
    const char* asks = "saveButton";
    // The field that has the keys as the request goes (its text must stay).
    const char* field = "nameInput";
    const char* command = nullptr;
    const char* sub = "";
    // Items under the overlay that are tapped meanwhile (the sheets' openers among them), and a
    // tab's label tapped.
    std::vector<const char*> taps = {};
    const char* tabWord = nullptr;
};

const HeldCase heldCases[] = {
    {.name = "GroupSheet",
     .tab = "group",
     .tile = "groupTile_g002",
     .sheetEntry = "deleteGroup",
     .command = "group",
     .sub = "delete",
     .taps = {"editGroup", "deleteGroup"}},
    {.name = "SceneSheet",
     .tab = "scene",
     .tile = "sceneTile_scen003",
     .sheetEntry = "deleteScene",
     .command = "scene",
     .sub = "delete_scene",
     .taps = {"editScene", "deleteScene"}},
    {.name = "SceneEditor",
     .tab = "scene",
     .tile = "sceneTile_scen001",
     .editor = "SceneEditPage",
     .command = "scene",
     .sub = "modify_scene",
     .taps = {"nameInput", "addAction", "deleteButton", "backButton"}},
    // The Repeat sheet, the target sheet and a time's page stay shut.
    {.name = "ScheduleDeletion",
     .menuEntry = "entry_schedule",
     .list = "SchedulePage",
     .row = "program_prog003",
     .editor = "EditSchedulePage",
     .ready = "action_06:30",
     .asks = "deleteButton",
     .command = "schedule",
     .sub = "delete_program",
     .taps = {"nameInput", "daysButton", "targetSelection", "action_06:30", "addAction",
              "backButton"}},
    // The tabs stay, and the condition sheet and page stay shut.
    {.name = "InterlockDeletion",
     .menuEntry = "entry_interlock",
     .list = "InterlockPage",
     .row = "program_ilk003",
     .editor = "EditInterlockPage",
     .ready = "condition_0",
     .asks = "deleteButton",
     .command = "interlock",
     .sub = "delete_program",
     .taps = {"nameInput", "execCondition", "condition_0", "addCondition", "backButton"},
     .tabWord = "action"},
    {.name = "ChangeoverDeletion",
     .menuEntry = "entry_change_over",
     .list = "ChangeoverPage",
     .row = "program_cog001",
     .editor = "EditChangeoverPage",
     .ready = "member_p001",
     .asks = "deleteButton",
     .command = "changeover",
     .sub = "delete",
     .taps = {"nameInput", "modeSelector", "horSwitch", "weight_p001", "addMembers", "backButton"}},
    // The room file written without the room is its deletion.
    {.name = "RoomDeletion",
     .menuEntry = "entry_iaq_room_set",
     .list = "IaqSettingsPage",
     .row = "room_0",
     .editor = "EditIaqRoomPage",
     .ready = "entry_p005",
     .asks = "deleteButton",
     .command = "save_json",
     .taps = {"nameInput", "entry_p005", "addPoint", "backButton"}},
    // The administrator's own account: the password takes no text, "Mail alert" stays off.
    {.name = "AccountSave",
     .menuEntry = "entry_user_admin",
     .list = "UserAdminPage",
     .row = "account_admin",
     .editor = "EditUserPage",
     .ready = "passwdInput",
     .field = "passwdInput",
     .command = "modify_account",
     .taps = {"passwdInput", "mailAlertSwitch", "notifySwitch", "langSelection", "deleteButton",
              "backButton"}},
    {.name = "AccountDeletion",
     .menuEntry = "entry_user_admin",
     .list = "UserAdminPage",
     .row = "account_user1",
     .editor = "EditUserPage",
     .ready = "passwdInput",
     .asks = "deleteButton",
     .field = "passwdInput",
     .command = "delete_account",
     .taps = {"passwdInput", "modeLimitSwitch", "addDevices", "saveButton", "backButton"}},
    // The stored IR air conditioner: its brand page stays shut.
    {.name = "IrDeviceSave",
     .menuEntry = "entry_dev_settings",
     .list = "DeviceSettingPage",
     .row = "device_p029",
     .editor = "EditIrDevicePage",
     .ready = "brandButton",
     .command = "modify_ir_point",
     .taps = {"nameInput", "brandButton", "iconTile", "backButton"}},
};

void PrintTo(const HeldCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string heldName(const ::testing::TestParamInfo<HeldCase>& info)
{
    return info.param.name;
}

// What `page` draws: the text of every item on show (a field's, a label's, a tab's body) and the
// state of every switch and check box, in the order of the items.
QStringList drawnState(QQuickItem* page)
{
    QStringList state;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        const QVariant text = item->property("text");
        if (text.typeId() == QMetaType::QString)
            state << QStringLiteral("%1: %2").arg(item->objectName(), text.toString());
        const QVariant checked = item->property("checked");
        if (checked.typeId() == QMetaType::Bool)
            state << QStringLiteral("%1 checked: %2").arg(item->objectName()).arg(checked.toBool());
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    if (page)
        walk(page);
    return state;
}

} // namespace

class WaitingKeys : public test::SignedInApp
{
protected:
    // The main page anew on `tab`.
    QQuickItem* openTab(const char* tab)
    {
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        if (!onPage("MainPage"))
            return nullptr;
        QQuickItem* main = screen.currentPage();
        QQuickItem* nav = nullptr;
        if (!waitUntil(
                [&] { return shown(nav = findItem(main, QStringLiteral("navItem_") + tab)); }) ||
            !tap(window, nav))
            return nullptr;
        return main;
    }
    // Any frame of that command (and sub) since the `from`th.
    bool sent(const char* command, const char* sub, size_t from)
    {
        return !fixture.innerFramesOf(command, sub, from).empty();
    }
    // `target` scrolled into the view around it, when it is in one, and tapped.
    bool tapShown(QQuickItem* target)
    {
        QQuickItem* view = target ? target->parentItem() : nullptr;
        while (view && !view->inherits("QQuickFlickable"))
            view = view->parentItem();
        if (view && !test::scrollTo(window, view, target))
            return false;
        return waitUntil([&] { return !view || !view->property("moving").toBool(); }) &&
               tap(window, target);
    }
};

class HeldUnderOverlay : public WaitingKeys, public ::testing::WithParamInterface<HeldCase>
{
protected:
    void beforeWindow() override
    {
        // The rooms, as the login page reads them.
        ASSERT_FALSE(
            test::runTask(controller->loadRoomIaqData()).value_or(QStringList()).isEmpty());
    }
    // The tile's tab, or the list's page, with the tile or row drawn.
    QQuickItem* opener(const HeldCase& c, QQuickItem*& scope)
    {
        QQuickItem* found = nullptr;
        if (c.tab) {
            scope = openTab(c.tab);
            return scope && waitUntil([&] {
                       QQuickItem* body = findItem(scope, QStringLiteral("tabBody_") + c.tab);
                       return shown(found = body ? findItem(body, c.tile) : nullptr);
                   })
                       ? found
                       : nullptr;
        }
        scope = openFromMenu(c.menuEntry, c.list);
        return scope && waitUntil([&] { return (found = findItem(scope, c.row)) != nullptr; })
                   ? found
                   : nullptr;
    }
};

// Tab, Return, Space, typing, Escape and Alt+Left, and taps on what lies under the overlay: the
// page on top stays and draws what it drew, the popups stay as they were, a field keeps its
// text, nothing goes out.
TEST_P(HeldUnderOverlay, KeysAndTapsReachNothingUnderIt)
{
    const HeldCase& c = GetParam();
    std::optional<test::IrService> ir;
    if (c.editor && std::string_view(c.editor) == "EditIrDevicePage") {
        ir.emplace();
        ASSERT_TRUE(ir->started);
    }
    ASSERT_TRUE(test::activate(window));
    QQuickItem* scope = nullptr;
    QQuickItem* tile = opener(c, scope);
    ASSERT_TRUE(tile);

    QPointer<QQuickItem> page;
    size_t from = 0;
    if (c.sheetEntry) {
        fixture.fake.holdReplies(c.command, c.sub);
        from = fixture.fake.receivedFrames().size();
        ASSERT_TRUE(test::longPress(window, tile));
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return shown(entry = findItem(root, c.sheetEntry)) && test::popupsOpened(root);
        }));
        ASSERT_TRUE(tap(window, entry));
        ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
        page = scope;
    } else {
        QQuickItem* name = findItem(tile, "sceneName");
        ASSERT_TRUE(name ? tap(window, name) : tapShown(tile));
        ASSERT_TRUE(onPage(c.editor));
        page = screen.currentPage();
        ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, c.ready)); }, 5s));
        fixture.fake.holdReplies(c.command, c.sub);
        from = fixture.fake.receivedFrames().size();
        // The keys are in the field as the request is asked.
        ASSERT_TRUE(test::tapField(window, findItem(page, c.field)));
        pressKey(window, Qt::Key_End);
        ASSERT_TRUE(tapShown(findItem(page, c.asks)));
        if (std::string_view(c.asks) == "deleteButton") {
            ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
        }
    }
    ASSERT_TRUE(waitUntil([&] { return sent(c.command, c.sub, from) && overlayUp(); }));
    settle();
    const size_t asked = fixture.fake.receivedFrames().size();
    const QString route = Navigator::instance().currentRoute();
    const QStringList over = test::popupsShown(root);
    const QStringList drawn = drawnState(page);
    QQuickItem* field = page ? findItem(page, c.field) : nullptr;
    const QString text = field ? test::textOf(field) : QString();
    screen.shot(QStringLiteral("waiting-keys-%1-held.png").arg(QLatin1String(c.name)));

    for (int i = 0; i < 3; ++i)
        pressKey(window, Qt::Key_Tab);
    pressKey(window, Qt::Key_Return);
    pressKey(window, Qt::Key_Space);
    test::typeText(window, QStringLiteral("Weekday ACQ"));
    pressKey(window, Qt::Key_Backtab);
    pressKey(window, Qt::Key_Return);
    pressKey(window, Qt::Key_Escape);
    pressKey(window, Qt::Key_Left, Qt::AltModifier);
    for (const char* name : c.taps) {
        // On the page, else on the sheet over it.
        QQuickItem* it = page ? findItem(page, name) : nullptr;
        if (!it)
            it = findItem(root, name);
        EXPECT_TRUE(shown(it) && tap(window, it)) << name;
    }
    if (c.tabWord) {
        QQuickItem* label = test::textItem(page, ksys().getWord(QLatin1String(c.tabWord)));
        EXPECT_TRUE(shown(label) && tap(window, label)) << c.tabWord;
    }
    settle(500ms);

    EXPECT_TRUE(overlayUp());
    EXPECT_EQ(Navigator::instance().currentRoute(), route);
    EXPECT_EQ(screen.currentPage(), page.data());
    EXPECT_EQ(test::popupsShown(root), over);
    EXPECT_FALSE(test::focusIn(window, page)) << "the page under the overlay has the keys";
    EXPECT_EQ(drawnState(page), drawn) << "the page under the overlay changed";
    if (field) {
        EXPECT_EQ(test::textOf(field).toStdString(), text.toStdString());
    }
    EXPECT_EQ(fixture.fake.receivedFrames().size(), asked) << "sent while held";

    fixture.fake.releaseHeldReplies();
    EXPECT_TRUE(waitUntil([] { return !overlayUp(); }));
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Requests, HeldUnderOverlay, ::testing::ValuesIn(heldCases), heldName);

class LeftWhileReading;

namespace {

// How a person leaves a page.
enum class Leave
{
    Escape,
    AltLeft,
    BackArrow
};

struct LeaveCase
{
    const char* name;
    Leave how;
};

const LeaveCase leaveCases[] = {
    {"Escape", Leave::Escape},
    {"AltLeft", Leave::AltLeft},
    {"BackArrow", Leave::BackArrow},
};

void PrintTo(const LeaveCase& c, std::ostream* out)
{
    *out << c.name;
}

// A read a person may leave while it waits: held at the fake from the moment the page opens.
struct ReadCase
{
    const char* name;
    const char* command;
    const char* sub;
    // From a fresh main page: opens the page and asks for the read; the page, or null.
    QQuickItem* (LeftWhileReading::*open)();
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace

class LeftWhileReading : public WaitingKeys,
                         public ::testing::WithParamInterface<std::tuple<ReadCase, LeaveCase>>
{
public:
    // The energy report opens reading its day.
    QQuickItem* energy()
    {
        QQuickItem* main = openTab("report");
        QQuickItem* entry = nullptr;
        return main && waitUntil([&] {
                   return shown(entry = findItem(main, "entry_energy_man"));
               }) && tap(window, entry) &&
                       onPage("EnergyManagementPage")
                   ? screen.currentPage()
                   : nullptr;
    }
    // The stored IR air conditioner's row, tapped while the blaster read of the page waits.
    QQuickItem* irRow()
    {
        QQuickItem* page = openFromMenu("entry_dev_settings", "DeviceSettingPage");
        QQuickItem* row = nullptr;
        return page && waitUntil([&] {
                   return (row = findItem(page, "device_p029")) != nullptr;
               }) && test::scrollTo(window, findItem(page, "deviceList"), row) &&
                       tap(window, row)
                   ? page
                   : nullptr;
    }
    // "Check for update" on the version information (an update is there: its answer would ask
    // whether to start it).
    QQuickItem* updateCheck()
    {
        fixture.backend.setUpdateAvailable(true);
        QQuickItem* page = openFromMenu("entry_ver_info", "VersionInfoPage");
        QQuickItem* check = nullptr;
        return page && waitUntil([&] { return shown(check = findItem(page, "checkUpdate")); }) &&
                       tap(window, check)
                   ? page
                   : nullptr;
    }

protected:
    void leave(QQuickItem* page, Leave how)
    {
        switch (how) {
        case Leave::Escape:
            pressKey(window, Qt::Key_Escape);
            break;
        case Leave::AltLeft:
            pressKey(window, Qt::Key_Left, Qt::AltModifier);
            break;
        case Leave::BackArrow: {
            QQuickItem* back = findItem(page, "back");
            if (!back)
                back = findItem(page, "backButton");
            EXPECT_TRUE(tap(window, back));
            break;
        }
        }
    }
};

namespace {

const ReadCase readCases[] = {
    {"EnergyReport", "data", "hourly_meter", &LeftWhileReading::energy},
    {"IrRow", "read_json", "", &LeftWhileReading::irRow},
    {"UpdateCheck", "check_update", "", &LeftWhileReading::updateCheck},
};

std::string readLeaveName(const ::testing::TestParamInfo<std::tuple<ReadCase, LeaveCase>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

} // namespace

// A page whose read waits under the overlay: it is left, the overlay goes with it, and the late
// answer brings nothing back, over the main page or anywhere; the page below takes the keys.
TEST_P(LeftWhileReading, ThePageIsLeftAndItsAnswerDropped)
{
    const auto& [read, way] = GetParam();
    const QString shot =
        QStringLiteral("%1-%2").arg(QLatin1String(read.name), QLatin1String(way.name));
    ASSERT_TRUE(test::activate(window));
    fixture.fake.holdReplies(read.command, read.sub);
    const size_t from = fixture.fake.receivedFrames().size();
    QPointer<QQuickItem> page = (this->*read.open)();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return sent(read.command, read.sub, from) && overlayUp(); }));
    settle();
    screen.shot(QStringLiteral("waiting-read-%1-held.png").arg(shot));

    leave(page, way.how);
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    EXPECT_TRUE(waitUntil([] { return !overlayUp(); }, 1s));
    EXPECT_TRUE(waitUntil([&] { return page.isNull(); }));
    fixture.fake.releaseHeldReplies();
    settle(500ms);
    EXPECT_EQ(Navigator::instance().currentRoute(), "MainPage");
    EXPECT_EQ(screen.currentPage(), main);
    EXPECT_TRUE(nothingOver());
    pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return test::focusIn(window, main); }));
    screen.shot(QStringLiteral("waiting-read-%1-left.png").arg(shot));
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Ways, LeftWhileReading,
                         ::testing::Combine(::testing::ValuesIn(readCases),
                                            ::testing::ValuesIn(leaveCases)),
                         readLeaveName);

// The accounts page shows its title bar with the back arrow while its list loads and after the
// list failed (account records that are not records), and the arrow leaves it.
TEST_F(WaitingKeys, TheAccountsPageCanBeLeftWhileLoadingAndAfterAFailure)
{
    ASSERT_TRUE(test::activate(window));
    struct Step
    {
        const char* name;
        const char* shows;
        std::function<void()> arrange;
    };
    const Step steps[] = {
        {"loading", "loading", [&] { fixture.fake.holdReplies("get_account_list"); }},
        {"failed", "timeout",
         [&] {
             fixture.fake.setReply(
                 "get_account_list",
                 Json::parse(R"(["get_account_list", {"admin": {"class": "Admin"}, "u": 1}])"));
         }},
    };
    QQuickItem* main = nullptr;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.arrange();
        // From the System menu, which is on show again after the first step.
        QQuickItem* page = nullptr;
        if (!main) {
            page = openFromMenu("entry_user_admin", "UserAdminPage");
        } else if (tap(window, findItem(main, "entry_user_admin")) && onPage("UserAdminPage")) {
            page = screen.currentPage();
        }
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, step.shows)); }));
        QQuickItem* back = findItem(page, "backButton");
        EXPECT_TRUE(shown(back));
        EXPECT_FALSE(shown(findItem(page, "addButton")));
        screen.shot(QStringLiteral("waiting-accounts-%1.png").arg(QLatin1String(step.name)));
        ASSERT_TRUE(tap(window, back));
        ASSERT_TRUE(onPage("MainPage"));
        main = screen.currentPage();
        EXPECT_TRUE(nothingOver());
        fixture.fake.releaseHeldReplies();
        fixture.fake.clearReplyRules();
    }
    controller->logout();
}

// Save pressed twice within a double click's time: the first press saves and the editor closes
// at once, and the second, landing where the page below has its "+", acts on nothing there; a
// tap once that time is over opens the "+"'s editor.
TEST_F(WaitingKeys, ASecondPressAfterSaveActsOnNothingBelow)
{
    ASSERT_TRUE(test::activate(window));
    // A roomy double click, so the editor has gone before the second press whatever the load;
    // the platform's again however the test ends.
    struct RoomyDoubleClick
    {
        QStyleHints* hints = QGuiApplication::styleHints();
        const int interval = hints->mouseDoubleClickInterval();
        RoomyDoubleClick() { hints->setMouseDoubleClickInterval(5000); }
        ~RoomyDoubleClick() { hints->setMouseDoubleClickInterval(interval); }
    } const roomy;
    struct Case
    {
        const char* name;
        // The editor's opener: a tile of a main page's tab, or a row of a System menu list.
        const char* tab;
        const char* menuEntry;
        const char* row;
        const char* editor;
        // Where the editor's save closes it to, and that page's "+".
        const char* below;
        const char* plus;
        const char* command;
        const char* sub;
    };
    const Case cases[] = {
        {"scene", "scene", nullptr, "sceneTile_scen001", "SceneEditPage", "MainPage", "addScene",
         "scene", "modify_scene"},
        {"schedule", nullptr, "entry_schedule", "program_prog001", "EditSchedulePage",
         "SchedulePage", "addButton", "schedule", "modify_program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* scope = c.tab ? openTab(c.tab) : openFromMenu(c.menuEntry, c.below);
        QQuickItem* opener = nullptr;
        ASSERT_TRUE(scope && waitUntil([&] { return shown(opener = findItem(scope, c.row)); }));
        QQuickItem* name = findItem(opener, "sceneName");
        ASSERT_TRUE(tap(window, name ? name : opener));
        ASSERT_TRUE(onPage(c.editor));
        QQuickItem* save = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return shown(save = findItem(screen.currentPage(), "saveButton")); }));
        const QPoint at =
            save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint();
        const size_t from = fixture.fake.receivedFrames().size();

        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(onPage(c.below));
        QQuickItem* page = screen.currentPage();
        // The second press lands on the "+" once the page below is in place, still within the
        // double click.
        QQuickItem* plus = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            plus = findItem(page, c.plus);
            return shown(plus) && plus->contains(plus->mapFromScene(at));
        }));
        // Still the double click's second press: the page that closed holds the presses.
        ASSERT_TRUE(UiHost::instance().holdingPresses());
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, at);
        settle(300ms);
        EXPECT_EQ(Navigator::instance().currentRoute().toStdString(), c.below);
        EXPECT_EQ(screen.currentPage(), page);
        EXPECT_TRUE(nothingOver());
        EXPECT_EQ(fixture.innerFramesOf(c.command, c.sub, from).size(), 1u);

        // A tap of its own on the "+" opens its editor.
        ASSERT_TRUE(tap(window, plus));
        EXPECT_TRUE(onPage(c.editor));
    }
    controller->logout();
}
