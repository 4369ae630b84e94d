// Every page that talks to the controller, driven through a controller that misbehaves: one
// table of (page action x fault) -> what the page shows. After each fault the waiting overlay is
// closed, no request waits for a reply, the page's providers go with it, and once the controller
// behaves again the same action succeeds.
#include "KestilLib/connection_state.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/automation/changeover_page_model.h"
#include "KestilWidget/automation/edit_changeover_page_model.h"
#include "KestilWidget/automation/edit_interlock_page_model.h"
#include "KestilWidget/automation/edit_schedule_page_model.h"
#include "KestilWidget/automation/interlock_page_model.h"
#include "KestilWidget/automation/scene_edit_page_model.h"
#include "KestilWidget/automation/schedule_page_model.h"
#include "KestilWidget/reports/energy_management_page_model.h"
#include "KestilWidget/reports/error_report_page_model.h"
#include "KestilWidget/reports/operation_report_page_model.h"
#include "KestilWidget/reports/trend_graph_page_model.h"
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

// A loaded schedule list, on the navigation stack.
struct LoadedSchedules
{
    LoadedSchedules()
    {
        Navigator::instance().replaceAll("MainPage");
        Navigator::instance().push("SchedulePage");
        loaded = waitUntil([&] { return list.listState() == "loaded"; }, 5s);
    }
    SchedulePageModel list;
    bool loaded = false;
};

// The schedule editor of a stored program saved or deleted once the fault is set.
QString editSchedule(ScriptedUiHost& ui, const Arm& arm, bool remove)
{
    LoadedSchedules schedules;
    if (!schedules.loaded)
        return QStringLiteral("not loaded");
    Navigator::instance().push("EditSchedulePage");
    {
        EditSchedulePageModel page;
        page.setSettings(schedules.list.held());
        page.setReloadTick(schedules.list.reload());
        // The first program there is: one whose answer was lost is gone by now.
        page.setProgramId(schedules.list.rows()->idAt(0));
        page.setup();
        arm();
        if (!runTask(remove ? page.removeTask() : page.saveTask(), 5s))
            return QStringLiteral("hangs");
    }
    // The delete confirmation comes first: what follows it tells.
    if (remove && !ui.dialogs.empty())
        ui.dialogs.erase(ui.dialogs.begin());
    return dialogOrRoute(ui, "EditSchedulePage");
}

// What the energy report's chart area shows after a load: the series drawn, or the word of the
// empty state.
QString energyChart(const EnergyManagementPageModel& page)
{
    if (page.series()->count() > 0)
        return QStringLiteral("series:%1").arg(page.series()->count());
    return "empty:" + page.emptyWord();
}

// A table report once its first request ended: its state and its rows.
QString tableShows(const ReportTableScreen& page)
{
    if (!waitUntil([&] { return page.tableState() != "loading"; }, 5s))
        return QStringLiteral("hangs");
    return QStringLiteral("%1:%2").arg(page.tableState()).arg(page.rows()->count());
}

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
        {"schedule: list", "schedule", "get_program",
         [](ScriptedUiHost&, const Arm& arm) {
             arm();
             SchedulePageModel page;
             if (!waitUntil([&] { return page.listState() != "loading"; }, 5s))
                 return QStringLiteral("hangs");
             return QStringLiteral("%1:%2").arg(page.listState()).arg(page.rows()->count());
         }},
        {"schedule: switch", "schedule", "enable",
         [](ScriptedUiHost&, const Arm& arm) {
             LoadedSchedules schedules;
             if (!schedules.loaded)
                 return QStringLiteral("not loaded");
             QSignalSpy back(&schedules.list, &ProgramListPage::switchBack);
             arm();
             if (!runTask(schedules.list.enableTask(QStringLiteral("prog002"), true), 5s))
                 return QStringLiteral("hangs");
             return back.isEmpty() && schedules.list.rows()->enabledAt(1) ? QStringLiteral("on")
                                                                          : QStringLiteral("back");
         }},
        {"schedule: save", "schedule", "modify_program",
         [](ScriptedUiHost& ui, const Arm& arm) { return editSchedule(ui, arm, false); }},
        {"schedule: delete", "schedule", "delete_program",
         [](ScriptedUiHost& ui, const Arm& arm) { return editSchedule(ui, arm, true); }},
        {"energy: day", "data", "hourly_meter",
         [](ScriptedUiHost&, const Arm& arm) {
             arm();
             EnergyManagementPageModel page;
             page.setup();
             if (!waitUntil([&] { return !page.loading(); }, 5s))
                 return QStringLiteral("hangs");
             return energyChart(page);
         }},
        {"energy: month", "data", "daily_meter",
         [](ScriptedUiHost&, const Arm& arm) {
             EnergyManagementPageModel page;
             page.setup();
             if (!waitUntil([&] { return !page.loading(); }, 5s))
                 return QStringLiteral("not loaded");
             const qint64 loaded = page.refresh()->get();
             arm();
             ksys().getProviderAs<IntProvider>(QStringLiteral("selectedTab"))->set(1);
             if (!waitUntil([&] { return page.refresh()->get() != loaded; }, 5s))
                 return QStringLiteral("hangs");
             return energyChart(page);
         }},
        {"scene: save", "scene", "modify_scene",
         [](ScriptedUiHost& ui, const Arm& arm) {
             Navigator::instance().replaceAll("MainPage");
             Navigator::instance().push("SceneEditPage");
             IntProvider tick;
             {
                 SceneEditPageModel page;
                 page.setReloadTick(&tick);
                 page.setSceneId(QStringLiteral("scen003"));
                 page.setup();
                 arm();
                 if (!runTask(page.saveTask(), 5s))
                     return QStringLiteral("hangs");
             }
             return dialogOrRoute(ui, "SceneEditPage");
         }},
        {"scene: delete", "scene", "delete_scene",
         [](ScriptedUiHost& ui, const Arm& arm) {
             // A scene of its own each time: a deletion whose answer was lost took the last one.
             KestilController* controller = KestilScreen::currentController();
             static int added = 0;
             const QString name = QStringLiteral("Passing %1").arg(++added);
             if (!runTask(controller->addScene(name, "Night.png", Json::object()))
                      .value_or(false) ||
                 !runTask(controller->updateScene()).value_or(false))
                 return QStringLiteral("not added");
             QString id;
             for (const QString& each : controller->sceneIdList())
                 if (controller->sceneData(each)->value("name", std::string()) ==
                     name.toStdString())
                     id = each;
             Navigator::instance().replaceAll("MainPage");
             Navigator::instance().push("SceneEditPage");
             IntProvider tick;
             {
                 SceneEditPageModel page;
                 page.setReloadTick(&tick);
                 page.setSceneId(id);
                 page.setup();
                 arm();
                 if (!runTask(page.removeTask(), 5s))
                     return QStringLiteral("hangs");
                 // The confirmation is no outcome.
                 if (!ui.dialogs.empty())
                     ui.dialogs.erase(ui.dialogs.begin());
             }
             return dialogOrRoute(ui, "SceneEditPage");
         }},
        {"trend: load", "data", "get_trend",
         [](ScriptedUiHost&, const Arm& arm) {
             arm();
             TrendGraphPageModel page;
             if (!waitUntil([&] { return page.chartState() != "loading"; }, 5s))
                 return QStringLiteral("hangs");
             return QStringLiteral("%1:%2").arg(page.chartState()).arg(page.series()->count());
         }},
        {"op time: day", "data", "hourly_op_time",
         [](ScriptedUiHost&, const Arm& arm) {
             arm();
             OperationReportPageModel page;
             return tableShows(page);
         }},
        {"errors: day", "data", "daily_error_info",
         [](ScriptedUiHost&, const Arm& arm) {
             arm();
             ErrorReportPageModel page;
             return tableShows(page);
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
        // schedule list and switch: as the changeover ones.
        {"schedule: list", Fault::None, "loaded:3"},
        {"schedule: list", Fault::Ng, "loaded:0"},
        {"schedule: list", Fault::Withhold, "failed:0"},
        {"schedule: list", Fault::LateReply, "failed:0"},
        {"schedule: list", Fault::WrongShape, "loaded:0"},
        {"schedule: list", Fault::Twice, "loaded:3"},
        {"schedule: list", Fault::DropLink, "loaded:0"},
        {"schedule: switch", Fault::None, "on"},
        {"schedule: switch", Fault::Ng, "back"},
        {"schedule: switch", Fault::Withhold, "back"},
        {"schedule: switch", Fault::LateReply, "back"},
        {"schedule: switch", Fault::WrongShape, "back"},
        {"schedule: switch", Fault::Twice, "on"},
        {"schedule: switch", Fault::DropLink, "back"},
        // schedule save (the program after its pattern) and delete (the program first): the
        // editor stays with its edits and says why.
        {"schedule: save", Fault::None, closed},
        {"schedule: save", Fault::Ng, "word:set_fail"},
        {"schedule: save", Fault::Withhold, timeoutWord},
        {"schedule: save", Fault::LateReply, timeoutWord},
        {"schedule: save", Fault::WrongShape, "word:set_fail"},
        {"schedule: save", Fault::Twice, closed},
        {"schedule: save", Fault::DropLink, "word:set_fail"},
        {"schedule: delete", Fault::None, closed},
        {"schedule: delete", Fault::Ng, "word:del_fail"},
        {"schedule: delete", Fault::Withhold, timeoutWord},
        {"schedule: delete", Fault::LateReply, timeoutWord},
        {"schedule: delete", Fault::WrongShape, "word:del_fail"},
        {"schedule: delete", Fault::Twice, closed},
        {"schedule: delete", Fault::DropLink, "word:del_fail"},
        // energy: a refused day still has its hours (zeros); no answer empties the chart with
        // the timeout word.
        {"energy: day", Fault::None, "series:4"},
        {"energy: day", Fault::Ng, "series:4"},
        {"energy: day", Fault::Withhold, "empty:connection_timeout"},
        {"energy: day", Fault::LateReply, "empty:connection_timeout"},
        {"energy: day", Fault::WrongShape, "series:4"},
        {"energy: day", Fault::Twice, "series:4"},
        {"energy: day", Fault::DropLink, "series:4"},
        // A refused month is no data.
        {"energy: month", Fault::None, "series:4"},
        {"energy: month", Fault::Ng, "empty:no_data_found"},
        {"energy: month", Fault::Withhold, "empty:connection_timeout"},
        {"energy: month", Fault::LateReply, "empty:connection_timeout"},
        {"energy: month", Fault::WrongShape, "empty:no_data_found"},
        {"energy: month", Fault::Twice, "series:4"},
        {"energy: month", Fault::DropLink, "empty:no_data_found"},
        // scenes: any refusal of a save is shown as a missing name; no answer as a timeout.
        {"scene: save", Fault::None, closed},
        {"scene: save", Fault::Ng, "word:no_name"},
        {"scene: save", Fault::Withhold, timeoutWord},
        {"scene: save", Fault::LateReply, timeoutWord},
        {"scene: save", Fault::WrongShape, "word:no_name"},
        {"scene: save", Fault::Twice, closed},
        {"scene: save", Fault::DropLink, "word:no_name"},
        {"scene: delete", Fault::None, closed},
        {"scene: delete", Fault::Ng, "word:false"},
        {"scene: delete", Fault::Withhold, timeoutWord},
        {"scene: delete", Fault::LateReply, timeoutWord},
        {"scene: delete", Fault::WrongShape, "word:false"},
        {"scene: delete", Fault::Twice, closed},
        {"scene: delete", Fault::DropLink, "word:false"},
        // reports: a refusal or a reply of no use is the empty view, no answer the timeout view.
        {"trend: load", Fault::None, "data:2"},
        {"trend: load", Fault::Ng, "empty:0"},
        {"trend: load", Fault::Withhold, "error:0"},
        {"trend: load", Fault::LateReply, "error:0"},
        {"trend: load", Fault::WrongShape, "empty:0"},
        {"trend: load", Fault::Twice, "data:2"},
        {"trend: load", Fault::DropLink, "empty:0"},
        {"op time: day", Fault::None, "data:18"},
        {"op time: day", Fault::Ng, "empty:0"},
        {"op time: day", Fault::Withhold, "error:0"},
        {"op time: day", Fault::LateReply, "error:0"},
        {"op time: day", Fault::WrongShape, "empty:0"},
        {"op time: day", Fault::Twice, "data:18"},
        {"op time: day", Fault::DropLink, "empty:0"},
        {"errors: day", Fault::None, "data:2"},
        {"errors: day", Fault::Ng, "empty:0"},
        {"errors: day", Fault::Withhold, "error:0"},
        {"errors: day", Fault::LateReply, "error:0"},
        {"errors: day", Fault::WrongShape, "empty:0"},
        {"errors: day", Fault::Twice, "data:2"},
        {"errors: day", Fault::DropLink, "empty:0"},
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
