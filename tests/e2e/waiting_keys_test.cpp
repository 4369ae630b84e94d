// The waiting overlay in the app's root view on a real display (Xvfb) against the fake controller,
// used as a person does: while a save or deletion is held at the fake, the keys and taps reach
// nothing under the overlay (the page, the sheet it was asked from), and nothing more is sent. A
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
#include "tests/support/run_task.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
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

// A request held under the overlay, asked from a tile's "More" sheet or from an editor.
struct HeldCase
{
    const char* name;
    // The main page's tab and the tile.
    const char* tab;
    const char* tile;
    // The sheet's entry that asks (after the confirmation), or null: the tile opens `editor`,
    // whose Save asks.
    const char* sheetEntry;
    const char* editor;
    const char* command;
    const char* sub;
    // Items under the overlay that are tapped meanwhile.
    std::vector<const char*> taps;
};

const HeldCase heldCases[] = {
    {"GroupSheet",
     "group",
     "groupTile_g002",
     "deleteGroup",
     nullptr,
     "group",
     "delete",
     {"editGroup", "deleteGroup"}},
    {"SceneSheet",
     "scene",
     "sceneTile_scen003",
     "deleteScene",
     nullptr,
     "scene",
     "delete_scene",
     {"editScene", "deleteScene"}},
    {"SceneEditor",
     "scene",
     "sceneTile_scen001",
     nullptr,
     "SceneEditPage",
     "scene",
     "modify_scene",
     {"nameInput", "addAction", "deleteButton", "backButton"}},
};

void PrintTo(const HeldCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string heldName(const ::testing::TestParamInfo<HeldCase>& info)
{
    return info.param.name;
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
};

class HeldUnderOverlay : public WaitingKeys, public ::testing::WithParamInterface<HeldCase>
{
};

// Tab, Return, Space, typing, Escape and Alt+Left, and taps on what lies under the overlay: the
// page on top stays, the popups stay as they were, a field keeps its text, nothing goes out.
TEST_P(HeldUnderOverlay, KeysAndTapsReachNothingUnderIt)
{
    const HeldCase& c = GetParam();
    ASSERT_TRUE(test::activate(window));
    QQuickItem* main = openTab(c.tab);
    ASSERT_TRUE(main);
    QQuickItem* tile = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* body = findItem(main, QStringLiteral("tabBody_") + c.tab);
        return shown(tile = body ? findItem(body, c.tile) : nullptr);
    }));

    fixture.fake.holdReplies(c.command, c.sub);
    const size_t from = fixture.fake.receivedFrames().size();
    QPointer<QQuickItem> page;
    if (c.sheetEntry) {
        ASSERT_TRUE(test::longPress(window, tile));
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return shown(entry = findItem(root, c.sheetEntry)) && test::popupsOpened(root);
        }));
        ASSERT_TRUE(tap(window, entry));
        ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
        page = main;
    } else {
        QQuickItem* name = findItem(tile, "sceneName");
        ASSERT_TRUE(tap(window, name ? name : tile));
        ASSERT_TRUE(onPage(c.editor));
        page = screen.currentPage();
        ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, "saveButton")); }));
        // The keys are in the name as Save is pressed.
        ASSERT_TRUE(test::tapField(window, findItem(page, "nameInput")));
        pressKey(window, Qt::Key_End);
        ASSERT_TRUE(tap(window, findItem(page, "saveButton")));
    }
    ASSERT_TRUE(waitUntil([&] { return sent(c.command, c.sub, from) && overlayUp(); }));
    settle();
    const size_t asked = fixture.fake.receivedFrames().size();
    const QString route = Navigator::instance().currentRoute();
    const QStringList over = test::popupsShown(root);
    QQuickItem* field = page ? findItem(page, "nameInput") : nullptr;
    const QString text = field ? test::textOf(field) : QString();
    screen.shot(QStringLiteral("waiting-keys-%1-held.png").arg(QLatin1String(c.name)));

    for (int i = 0; i < 3; ++i)
        pressKey(window, Qt::Key_Tab);
    pressKey(window, Qt::Key_Return);
    pressKey(window, Qt::Key_Space);
    test::typeText(window, QStringLiteral("Z"));
    pressKey(window, Qt::Key_Backtab);
    pressKey(window, Qt::Key_Return);
    pressKey(window, Qt::Key_Escape);
    pressKey(window, Qt::Key_Left, Qt::AltModifier);
    for (const char* name : c.taps) {
        QQuickItem* it = findItem(root, name);
        EXPECT_TRUE(shown(it) && tap(window, it)) << name;
    }
    settle(500ms);

    EXPECT_TRUE(overlayUp());
    EXPECT_EQ(Navigator::instance().currentRoute(), route);
    EXPECT_EQ(screen.currentPage(), page.data());
    EXPECT_EQ(test::popupsShown(root), over);
    EXPECT_FALSE(test::focusIn(window, page)) << "the page under the overlay has the keys";
    if (field) {
        EXPECT_EQ(test::textOf(field), text);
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
