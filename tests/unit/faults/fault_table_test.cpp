// Every page that talks to the controller, driven through a controller that misbehaves: one
// table of (page action x fault) -> what the page shows. After each fault the waiting overlay is
// closed, no request waits for a reply, the page's providers go with it, and once the controller
// behaves again the same action succeeds.
#include "KestilLib/connection_state.h"
#include "KestilLib/kestil_config.h"
#include "KestilWidget/automation/changeover_page_model.h"
#include "KestilWidget/automation/edit_changeover_page_model.h"
#include "KestilWidget/automation/edit_interlock_page_model.h"
#include "KestilWidget/automation/interlock_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/system/edit_user_page_model.h"
#include "KestilWidget/system/password_page_model.h"
#include "KestilWidget/system/user_admin_page_model.h"
#include "KestilWidget/system/version_info_page_model.h"
#include "tests/unit/system/live_system.h"

#include <QSignalSpy>
#include <functional>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

enum class Fault
{
    None,
    Ng,         // answers "NG"
    Withhold,   // never answers: the reply timeout
    LateReply,  // answers after the reply timeout
    WrongShape, // answers with a number where a payload belongs
    Twice,      // answers twice
    DropLink,   // drops the link when the request arrives
};

const char* faultName(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return "none";
    case Fault::Ng:
        return "NG";
    case Fault::Withhold:
        return "no reply";
    case Fault::LateReply:
        return "late reply";
    case Fault::WrongShape:
        return "wrong shape";
    case Fault::Twice:
        return "answered twice";
    case Fault::DropLink:
        return "link dropped";
    }
    return "";
}

constexpr auto kReplyTimeout = 150ms;

void inject(fake::FakeController& fake, Fault fault, const std::string& command,
            const std::string& sub)
{
    switch (fault) {
    case Fault::None:
        break;
    case Fault::Ng:
        fake.setNg(command, sub);
        break;
    case Fault::Withhold:
        fake.withholdReplies(command, sub);
        break;
    case Fault::LateReply:
        fake.delayReplies(command, sub, kReplyTimeout * 3);
        break;
    case Fault::WrongShape:
        fake.setReply(command, Json::array({command, 12345}));
        break;
    case Fault::Twice:
        fake.answerTwice(command);
        break;
    case Fault::DropLink:
        fake.dropLinkOn(command);
        break;
    }
}

TextProvider* text(const char* key)
{
    return ksys().getProviderAs<TextProvider>(QLatin1String(key));
}

// What a closed page or a dialog shows, in one word.
QString dialogOrRoute(const ScriptedUiHost& ui, const QString& route)
{
    if (!ui.dialogs.empty())
        return QStringLiteral("dialog:") + ui.dialogs.back().text;
    return Navigator::instance().currentRoute() == route ? QStringLiteral("stays")
                                                         : QStringLiteral("closed");
}

// The expected outcome as the page shows it: "word:<key>" is the dialog with that word.
std::string resolved(const std::string& shows)
{
    if (shows.rfind("word:", 0) != 0)
        return shows;
    return "dialog:" + ksys().getWord(QString::fromStdString(shows.substr(5))).toStdString();
}

// Sets the row's fault on the fake: an action calls it right before the request it hits, so
// what the page loads first is served normally.
using Arm = std::function<void()>;

struct Action
{
    const char* name;
    std::string command;
    std::string sub;
    // Opens the page, acts as a person would, and returns what the page shows.
    std::function<QString(ScriptedUiHost&, const Arm&)> run;
};

// A loaded changeover list, on the navigation stack.
struct LoadedChangeovers
{
    LoadedChangeovers()
    {
        Navigator::instance().replaceAll("MainPage");
        Navigator::instance().push("ChangeoverPage");
        loaded = waitUntil([&] { return list.listState() == "loaded"; }, 5s);
    }
    ChangeoverPageModel list;
    bool loaded = false;
};

// A loaded interlock list, on the navigation stack.
struct LoadedInterlocks
{
    LoadedInterlocks()
    {
        Navigator::instance().replaceAll("MainPage");
        Navigator::instance().push("InterlockPage");
        loaded = waitUntil([&] { return list.listState() == "loaded"; }, 5s);
    }
    InterlockPageModel list;
    bool loaded = false;
};

const std::vector<Action>& actions()
{
    static const std::vector<Action> all{
        {"password: save",
         "change_passwd",
         {},
         [](ScriptedUiHost& ui, const Arm& arm) {
             Navigator::instance().replaceAll("MainPage");
             Navigator::instance().push("PasswordPage");
             runTask(
                 ksys().updateLoginInfo(QStringLiteral("admin"), QStringLiteral("kestil-admin")));
             PasswordPageModel page;
             text("firstinput")->set("NewPass12345");
             text("secondinput")->set("NewPass12345");
             arm();
             if (!runTask(page.saveTask(), 5s))
                 return QStringLiteral("hangs");
             const QString shown = dialogOrRoute(ui, "PasswordPage");
             return shown == "stays" ? "key:" + page.messageKey() : shown;
         }},
        {"version: check",
         "check_update",
         {},
         [](ScriptedUiHost&, const Arm& arm) {
             VersionInfoPageModel page;
             arm();
             if (!runTask(page.checkTask(), 5s))
                 return QStringLiteral("hangs");
             return "key:" + page.resultKey();
         }},
        {"users: list",
         "get_account_list",
         {},
         [](ScriptedUiHost&, const Arm& arm) {
             arm();
             UserAdminPageModel page;
             if (!waitUntil([&] { return page.listState() != "loading"; }, 5s))
                 return QStringLiteral("hangs");
             return QStringLiteral("%1:%2").arg(page.listState()).arg(page.rows()->rowCount());
         }},
        {"users: add",
         "add_account",
         {},
         [](ScriptedUiHost& ui, const Arm& arm) {
             Navigator::instance().replaceAll("MainPage");
             Navigator::instance().push("UserAdminPage");
             Navigator::instance().push("EditUserPage");
             EditUserPageModel page;
             page.setup();
             // A name of its own each time: an account a lost answer created stays.
             static int added = 0;
             text("name")->set(QStringLiteral("visitor%1").arg(++added));
             text("passwd")->set("Guest-secret-1");
             arm();
             if (!runTask(page.saveTask(), 5s))
                 return QStringLiteral("hangs");
             return dialogOrRoute(ui, "EditUserPage");
         }},
        {"changeover: list", "changeover", "get_groups",
         [](ScriptedUiHost&, const Arm& arm) {
             arm();
             ChangeoverPageModel page;
             if (!waitUntil([&] { return page.listState() != "loading"; }, 5s))
                 return QStringLiteral("hangs");
             return QStringLiteral("%1:%2").arg(page.listState()).arg(page.rows()->count());
         }},
        {"changeover: switch", "changeover", "enable",
         [](ScriptedUiHost&, const Arm& arm) {
             LoadedChangeovers changeovers;
             if (!changeovers.loaded)
                 return QStringLiteral("not loaded");
             QSignalSpy back(&changeovers.list, &ProgramListPage::switchBack);
             arm();
             if (!runTask(changeovers.list.enableTask(QStringLiteral("cog002"), true), 5s))
                 return QStringLiteral("hangs");
             return back.isEmpty() && changeovers.list.rows()->enabledAt(1)
                        ? QStringLiteral("on")
                        : QStringLiteral("back");
         }},
        {"changeover: save", "changeover", "modify",
         [](ScriptedUiHost& ui, const Arm& arm) {
             LoadedChangeovers changeovers;
             if (!changeovers.loaded)
                 return QStringLiteral("not loaded");
             Navigator::instance().push("EditChangeoverPage");
             {
                 EditChangeoverPageModel page;
                 page.setGroups(changeovers.list.held());
                 page.setReloadTick(changeovers.list.reload());
                 page.setGroupId(QStringLiteral("cog001"));
                 page.setup();
                 arm();
                 if (!runTask(page.saveTask(), 5s))
                     return QStringLiteral("hangs");
             }
             return dialogOrRoute(ui, "EditChangeoverPage");
         }},
        {"interlock: list", "interlock", "get_program",
         [](ScriptedUiHost&, const Arm& arm) {
             arm();
             InterlockPageModel page;
             if (!waitUntil([&] { return page.listState() != "loading"; }, 5s))
                 return QStringLiteral("hangs");
             return QStringLiteral("%1:%2").arg(page.listState()).arg(page.rows()->count());
         }},
        {"interlock: switch", "interlock", "enable",
         [](ScriptedUiHost&, const Arm& arm) {
             LoadedInterlocks interlocks;
             if (!interlocks.loaded)
                 return QStringLiteral("not loaded");
             QSignalSpy back(&interlocks.list, &ProgramListPage::switchBack);
             arm();
             if (!runTask(interlocks.list.enableTask(QStringLiteral("ilk001"), true), 5s))
                 return QStringLiteral("hangs");
             return back.isEmpty() && interlocks.list.rows()->enabledAt(0) ? QStringLiteral("on")
                                                                           : QStringLiteral("back");
         }},
        {"interlock: save", "interlock", "modify_program",
         [](ScriptedUiHost& ui, const Arm& arm) {
             LoadedInterlocks interlocks;
             if (!interlocks.loaded)
                 return QStringLiteral("not loaded");
             Navigator::instance().push("EditInterlockPage");
             {
                 EditInterlockPageModel page;
                 page.setPrograms(interlocks.list.held());
                 page.setReloadTick(interlocks.list.reload());
                 page.setProgramId(QStringLiteral("ilk002"));
                 page.setup();
                 arm();
                 if (!runTask(page.saveTask(), 5s))
                     return QStringLiteral("hangs");
             }
             return dialogOrRoute(ui, "EditInterlockPage");
         }},
        {"interlock: delete", "interlock", "delete_program",
         [](ScriptedUiHost& ui, const Arm& arm) {
             LoadedInterlocks interlocks;
             if (!interlocks.loaded)
                 return QStringLiteral("not loaded");
             Navigator::instance().push("EditInterlockPage");
             {
                 EditInterlockPageModel page;
                 page.setPrograms(interlocks.list.held());
                 page.setReloadTick(interlocks.list.reload());
                 // The last program: one that a lost answer deleted is gone from the list.
                 const int rows = interlocks.list.rows()->count();
                 page.setProgramId(interlocks.list.rows()->idAt(rows - 1));
                 page.setup();
                 arm();
                 if (!runTask(page.removeTask(), 5s))
                     return QStringLiteral("hangs");
             }
             // The delete confirmation is no failure.
             if (!ui.dialogs.empty())
                 ui.dialogs.erase(ui.dialogs.begin());
             return dialogOrRoute(ui, "EditInterlockPage");
         }},
    };
    return all;
}

struct Row
{
    const char* action;
    Fault fault;
    std::string shows; // what the page shows after the fault
};

} // namespace

TEST(FaultTable, EveryPageShowsItsFailureAndRecovers)
{
    const std::string closed = "closed";
    const std::string timeoutWord = "word:connection_timeout";
    // Per action the success outcome first.
    const std::vector<Row> rows{
        // password: a failure keeps the page with its "failed" line, success closes it.
        {"password: save", Fault::None, closed},
        {"password: save", Fault::Ng, "key:failed"},
        {"password: save", Fault::Withhold, "key:failed"},
        {"password: save", Fault::LateReply, "key:failed"},
        {"password: save", Fault::WrongShape, "key:failed"},
        {"password: save", Fault::Twice, closed},
        {"password: save", Fault::DropLink, "key:failed"},
        // version: no proof of being up to date is a failed check.
        {"version: check", Fault::None, "key:no_new_update"},
        {"version: check", Fault::Withhold, "key:update_fail"},
        {"version: check", Fault::LateReply, "key:update_fail"},
        // A reply that repeats the command without "NG" offers the update (confirmed here).
        {"version: check", Fault::WrongShape, "key:update_comp"},
        {"version: check", Fault::Twice, "key:no_new_update"},
        {"version: check", Fault::DropLink, "key:update_fail"},
        // users: only a fetch without an answer shows the timeout view; a lost link fails the
        // request at once, like a refusal.
        {"users: list", Fault::None, "loaded:2"},
        {"users: list", Fault::Ng, "loaded:0"},
        {"users: list", Fault::Withhold, "failed:0"},
        {"users: list", Fault::LateReply, "failed:0"},
        {"users: list", Fault::WrongShape, "loaded:0"},
        {"users: list", Fault::Twice, "loaded:2"},
        {"users: list", Fault::DropLink, "loaded:0"},
        {"users: add", Fault::None, closed},
        {"users: add", Fault::Ng, "word:error"},
        {"users: add", Fault::Withhold, "word:error"},
        {"users: add", Fault::LateReply, "word:error"},
        {"users: add", Fault::WrongShape, "word:error"},
        {"users: add", Fault::Twice, closed},
        {"users: add", Fault::DropLink, "word:error"},
        // changeover list: a refusal is an empty list, no answer the timeout view.
        {"changeover: list", Fault::None, "loaded:2"},
        {"changeover: list", Fault::Ng, "loaded:0"},
        {"changeover: list", Fault::Withhold, "failed:0"},
        {"changeover: list", Fault::LateReply, "failed:0"},
        {"changeover: list", Fault::WrongShape, "loaded:0"},
        {"changeover: list", Fault::Twice, "loaded:2"},
        {"changeover: list", Fault::DropLink, "loaded:0"},
        // changeover switch: any failure puts the switch back.
        {"changeover: switch", Fault::None, "on"},
        {"changeover: switch", Fault::Ng, "back"},
        {"changeover: switch", Fault::Withhold, "back"},
        {"changeover: switch", Fault::LateReply, "back"},
        {"changeover: switch", Fault::WrongShape, "back"},
        {"changeover: switch", Fault::Twice, "on"},
        {"changeover: switch", Fault::DropLink, "back"},
        // changeover save: the editor stays with its edits and says why.
        {"changeover: save", Fault::None, closed},
        {"changeover: save", Fault::Ng, "word:set_fail"},
        {"changeover: save", Fault::Withhold, timeoutWord},
        {"changeover: save", Fault::LateReply, timeoutWord},
        {"changeover: save", Fault::WrongShape, "word:set_fail"},
        {"changeover: save", Fault::Twice, closed},
        {"changeover: save", Fault::DropLink, "word:set_fail"},
        // interlock list: a refusal is an empty list, no answer the timeout view.
        {"interlock: list", Fault::None, "loaded:4"},
        {"interlock: list", Fault::Ng, "loaded:0"},
        {"interlock: list", Fault::Withhold, "failed:0"},
        {"interlock: list", Fault::LateReply, "failed:0"},
        {"interlock: list", Fault::WrongShape, "loaded:0"},
        {"interlock: list", Fault::Twice, "loaded:4"},
        {"interlock: list", Fault::DropLink, "loaded:0"},
        // interlock switch: any failure puts the switch back.
        {"interlock: switch", Fault::None, "on"},
        {"interlock: switch", Fault::Ng, "back"},
        {"interlock: switch", Fault::Withhold, "back"},
        {"interlock: switch", Fault::LateReply, "back"},
        {"interlock: switch", Fault::WrongShape, "back"},
        {"interlock: switch", Fault::Twice, "on"},
        {"interlock: switch", Fault::DropLink, "back"},
        // interlock save and delete: the editor stays with its edits and says why.
        {"interlock: save", Fault::None, closed},
        {"interlock: save", Fault::Ng, "word:set_fail"},
        {"interlock: save", Fault::Withhold, timeoutWord},
        {"interlock: save", Fault::LateReply, timeoutWord},
        {"interlock: save", Fault::WrongShape, "word:set_fail"},
        {"interlock: save", Fault::Twice, closed},
        {"interlock: save", Fault::DropLink, "word:set_fail"},
        {"interlock: delete", Fault::None, closed},
        {"interlock: delete", Fault::Ng, "word:del_fail"},
        {"interlock: delete", Fault::Withhold, timeoutWord},
        {"interlock: delete", Fault::LateReply, timeoutWord},
        {"interlock: delete", Fault::WrongShape, "word:del_fail"},
        {"interlock: delete", Fault::Twice, closed},
        {"interlock: delete", Fault::DropLink, "word:del_fail"},
    };

    const auto savedTimeout = kestilConfig().replyTimeout;
    for (const Row& row : rows) {
        const auto action = std::find_if(actions().begin(), actions().end(), [&](const Action& a) {
            return a.name == std::string(row.action);
        });
        ASSERT_NE(action, actions().end()) << row.action;
        SCOPED_TRACE(std::string(row.action) + " / " + faultName(row.fault));
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        kestilConfig().replyTimeout = kReplyTimeout;
        ScriptedUiHost ui;
        ui.answer = true;
        const QStringList keysBefore = ksys().providerKeys();

        const QString shows = action->run(
            ui, [&] { inject(live.fixture.fake, row.fault, action->command, action->sub); });
        EXPECT_EQ(shows.toStdString(), resolved(row.shows));
        EXPECT_FALSE(UiHost::instance().waitingVisible());
        // Late and duplicate replies have come and gone by now.
        waitUntil([] { return false; }, kReplyTimeout * 4);
        for (const auto& [command, waiting] : live.controller->state()->returnStreams())
            EXPECT_TRUE(waiting.empty()) << command << " still waits";
        EXPECT_EQ(ksys().providerKeys(), keysBefore);

        // The controller behaves again: the same action succeeds, after a reconnection when
        // the link was dropped.
        live.fixture.fake.clearReplyRules();
        const std::string applied = live.fixture.backend.accounts()["admin"]["passwd"];
        const auto& saved = live.fixture.host.savedLogins;
        const bool appKnows = std::any_of(saved.begin(), saved.end(), [&](const auto& login) {
            return login.second.toStdString() == applied;
        });
        if (applied != "kestil-admin" && !appKnows) {
            // The controller took the new password and only its answer was lost: the app's
            // login with the password it knows is refused, one with the new password succeeds.
            ASSERT_TRUE(
                waitUntil([&] { return live.fixture.host.logoutReason == "ng_passwd"; }, 10s));
            EXPECT_EQ(live.controller->loginStatus(), "logout");
            ASSERT_TRUE(runTask(live.controller->login("admin", QString::fromStdString(applied)))
                            .value_or(false));
        }
        ASSERT_TRUE(waitUntil([&] { return live.controller->loginStatus() == "login"; }, 10s));
        ui.dialogs.clear();
        const Row& success = *std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.action == std::string(row.action) && r.fault == Fault::None;
        });
        EXPECT_EQ(action->run(ui, [] {}).toStdString(), resolved(success.shows))
            << "after the fault";
        kestilConfig().replyTimeout = savedTimeout;
    }
}
