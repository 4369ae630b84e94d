// Every page that talks to the controller, driven through a controller that misbehaves: one
// table of (page action x fault) -> what the page shows. After each fault the waiting overlay is
// closed, no request waits for a reply, the page's providers go with it, and once the controller
// behaves again the same action succeeds.
#include "KestilLib/connection_state.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/paced_sender.h"
#include "KestilWidget/automation/changeover_page_model.h"
#include "KestilWidget/automation/edit_changeover_page_model.h"
#include "KestilWidget/automation/edit_interlock_page_model.h"
#include "KestilWidget/automation/edit_schedule_page_model.h"
#include "KestilWidget/automation/interlock_page_model.h"
#include "KestilWidget/automation/scene_edit_page_model.h"
#include "KestilWidget/automation/scene_screen_model.h"
#include "KestilWidget/automation/schedule_page_model.h"
#include "KestilWidget/devices/device_setting_page_model.h"
#include "KestilWidget/devices/edit_device_page_model.h"
#include "KestilWidget/devices/edit_ir_device_page_model.h"
#include "KestilWidget/devices/ir_cloud_handle.h"
#include "KestilWidget/devices/select_brand_page_model.h"
#include "KestilWidget/devices/select_model_page_model.h"
#include "KestilWidget/home/edit_iaq_room_page_model.h"
#include "KestilWidget/home/home_tiles.h"
#include "KestilWidget/operation/dev_operation_page_model.h"
#include "KestilWidget/reports/energy_management_page_model.h"
#include "KestilWidget/reports/error_report_page_model.h"
#include "KestilWidget/reports/history_page_model.h"
#include "KestilWidget/reports/operation_report_page_model.h"
#include "KestilWidget/reports/trend_graph_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/routes.h"
#include "KestilWidget/signin/login_page_model.h"
#include "KestilWidget/system/edit_user_page_model.h"
#include "KestilWidget/system/password_page_model.h"
#include "KestilWidget/system/user_admin_page_model.h"
#include "KestilWidget/system/version_info_page_model.h"
#include "tests/fakes/fake_ir_cloud.h"
#include "tests/fakes/port_hold.h"
#include "tests/support/config_guard.h"
#include "tests/support/ir_service.h"
#include "tests/unit/automation/program_pages.h"
#include "tests/unit/system/live_system.h"

#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <optional>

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
    // The login's own faults.
    Refused,          // connections refused
    AcceptThenClose,  // every connection closed as soon as it is accepted
    CloseAtHandshake, // the link closed after the key reply
    CloseAtLogin,     // ... after the login reply
    CloseAtPreparing, // ... while the lists load
    CloseAtReady,     // ... once the last list came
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
    case Fault::Refused:
        return "refused";
    case Fault::AcceptThenClose:
        return "accepted then closed";
    case Fault::CloseAtHandshake:
        return "closed after the key reply";
    case Fault::CloseAtLogin:
        return "closed after the login reply";
    case Fault::CloseAtPreparing:
        return "closed while preparing";
    case Fault::CloseAtReady:
        return "closed when ready";
    }
    return "";
}

constexpr auto kReplyTimeout = 150ms;
constexpr auto kLoginTimeout = 1500ms;

// The login request has hooks of its own; every other request goes through the reply hooks.
void injectLogin(ControllerFixture& fixture, Fault fault)
{
    fake::FakeController& fake = fixture.fake;
    switch (fault) {
    case Fault::Ng:
        fixture.backend.setLoginReply(Json{{"result", "NG"}});
        break;
    case Fault::Withhold:
        fake.setWithholdLoginReply(true);
        break;
    case Fault::LateReply:
        fake.setLoginReplyDelay(kReplyTimeout * 3);
        break;
    case Fault::WrongShape:
        fixture.backend.setLoginReply(Json(12345));
        break;
    default:
        break;
    }
}

void inject(ControllerFixture& fixture, Fault fault, const std::string& command,
            const std::string& sub)
{
    fake::FakeController& fake = fixture.fake;
    if (command == "login")
        injectLogin(fixture, fault);
    else
        switch (fault) {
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
        default:
            break;
        }
    switch (fault) {
    case Fault::Refused:
        fake.setRefuseConnections(true);
        break;
    case Fault::AcceptThenClose:
        fake.setAcceptThenClose(true);
        break;
    case Fault::CloseAtHandshake:
        fake.setCloseAt(fake::CloseStep::AfterHandshake);
        break;
    case Fault::CloseAtLogin:
        fake.setCloseAt(fake::CloseStep::AfterLoginOk);
        break;
    case Fault::CloseAtPreparing:
        fake.setCloseAt(fake::CloseStep::WhilePreparing);
        break;
    case Fault::CloseAtReady:
        fake.setCloseAt(fake::CloseStep::WhenReady);
        break;
    default:
        break;
    }
}

// The controller behaves again.
void heal(ControllerFixture& fixture)
{
    fake::FakeController& fake = fixture.fake;
    fake.clearReplyRules();
    fake.setRefuseConnections(false);
    fake.setAcceptThenClose(false);
    fake.setCloseAt(fake::CloseStep::Never);
    fake.setWithholdLoginReply(false);
    fake.setLoginReplyDelay(Millis(0));
    fixture.backend.setLoginReply(std::nullopt);
}

TextProvider* text(const char* key)
{
    return ksys().getProviderAs<TextProvider>(QLatin1String(key));
}

// The registered providers but those that outlive their page on purpose.
QStringList leftProviderKeys()
{
    QStringList keys = ksys().providerKeys();
    keys.removeIf([](const QString& key) { return keys::keptAlive.contains(key); });
    return keys;
}

// What a closed page or a dialog shows, in one word.
QString dialogOrRoute(const ScriptedUiHost& ui, const QString& route)
{
    if (!ui.dialogs.empty())
        return QStringLiteral("dialog:") + ui.dialogs.back().text;
    return Navigator::instance().currentRoute() == route ? QStringLiteral("stays")
                                                         : QStringLiteral("closed");
}

// The expected outcome as the page shows it: "word:<key>" (at the end) is the dialog with that
// word.
std::string resolved(const std::string& shows)
{
    const size_t word = shows.find("word:");
    if (word == std::string::npos)
        return shows;
    return shows.substr(0, word) +
           "dialog:" + ksys().getWord(QString::fromStdString(shows.substr(word + 5))).toStdString();
}

// Sets the row's fault on the fake: an action calls it right before the request it hits, so
// what the page loads first is served normally.
struct Arm
{
    void operator()() const { inject(); }
    std::function<void()> inject;
    // What the controller told its host (the app's host hands it on to the login page).
    const TestControllerHost* host;
};

struct Action
{
    std::string name;
    std::string command;
    std::string sub;
    // Opens the page, acts as a person would, and returns what the page shows.
    std::function<QString(ScriptedUiHost&, const Arm&)> run;
};

// A loaded program list (changeovers, schedules, interlocks), on the navigation stack.
template <typename List> struct Loaded
{
    explicit Loaded(const char* route)
    {
        Navigator::instance().replaceAll("MainPage");
        Navigator::instance().push(route);
        loaded = waitUntil([&] { return list.listState() == "loaded"; }, 5s);
    }
    List list;
    bool loaded = false;
};
using LoadedSchedules = Loaded<SchedulePageModel>;

// A program list's first load once the fault is set: its state and its rows.
template <typename List> QString programListShows(const Arm& arm)
{
    arm();
    List page;
    if (!waitUntil([&] { return page.listState() != "loading"; }, 5s))
        return QStringLiteral("hangs");
    const QString shows = QStringLiteral("%1:%2").arg(page.listState()).arg(page.rows()->count());
    return page.listState() == "failed" ? shows + ":" + page.failureWord() : shows;
}

// A program switched on in a loaded list once the fault is set: "on", or "back" when the
// switch went back, followed by the dialog that says why when one opened.
template <typename List>
QString programSwitchShows(ScriptedUiHost& ui, const char* route, const QString& id, int row,
                           const Arm& arm)
{
    Loaded<List> programs(route);
    if (!programs.loaded)
        return QStringLiteral("not loaded");
    QSignalSpy back(&programs.list, &ProgramListPage::switchBack);
    arm();
    if (!runTask(programs.list.enableTask(id, true), 5s))
        return QStringLiteral("hangs");
    if (back.isEmpty() && programs.list.rows()->enabledAt(row))
        return QStringLiteral("on");
    return ui.dialogs.empty() ? QStringLiteral("back") : "back dialog:" + ui.dialogs.back().text;
}

// The schedule editor of a stored program saved or deleted once the fault is set.
QString editSchedule(ScriptedUiHost& ui, const Arm& arm, bool remove)
{
    LoadedSchedules schedules("SchedulePage");
    if (!schedules.loaded)
        return QStringLiteral("not loaded");
    Navigator::instance().push("EditSchedulePage");
    {
        EditSchedulePageModel page;
        attachToTop(&page);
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

// A stored program of a program editor (changeovers, interlocks) saved or deleted once the
// fault is set: a save edits the list's first program, a deletion its last (one that a lost
// answer deleted is gone from the list by then).
QString editProgram(const ProgramEditorKind& kind, ScriptedUiHost& ui, const Arm& arm, bool remove)
{
    const auto list = kind.makeList();
    if (!waitUntil([&] { return list->listState() == "loaded"; }, 5s))
        return QStringLiteral("not loaded");
    {
        const int rows = list->rows()->count();
        const auto page = openProgramEditor(kind, *list, list->rows()->idAt(remove ? rows - 1 : 0));
        arm();
        if (!runTask(remove ? page->removeTask() : page->saveTask(), 5s))
            return QStringLiteral("hangs");
    }
    // The delete confirmation is no failure.
    if (remove && !ui.dialogs.empty())
        ui.dialogs.erase(ui.dialogs.begin());
    return dialogOrRoute(ui, kind.editorRoute);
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
    const QString shows = QStringLiteral("%1:%2").arg(page.tableState()).arg(page.rows()->count());
    return page.tableState() == "error" ? shows + ":" + page.failureWord() : shows;
}

const std::vector<Action>& pageActions()
{
    static const std::vector<Action> all{
        {"sign-in: login",
         "login",
         {},
         [](ScriptedUiHost&, const Arm& arm) {
             runTask(
                 ksys().updateLoginInfo(QStringLiteral("admin"), QStringLiteral("kestil-admin")));
             ksys().logoutReason()->set(QString());
             Navigator::instance().replaceAll("LoginPage");
             LoginPageModel page;
             attachToTop(&page);
             arm();
             const auto signedIn = runTask(page.runLogin(), 10s);
             if (!signedIn)
                 return QStringLiteral("hangs");
             if (*signedIn)
                 return Navigator::instance().currentRoute();
             const QString pageReason = ksys().logoutReason()->get();
             return "reason:" + (pageReason.isEmpty() ? arm.host->logoutReason : pageReason);
         }},
        {"password: save",
         "change_passwd",
         {},
         [](ScriptedUiHost& ui, const Arm& arm) {
             Navigator::instance().replaceAll("MainPage");
             Navigator::instance().push("PasswordPage");
             runTask(
                 ksys().updateLoginInfo(QStringLiteral("admin"), QStringLiteral("kestil-admin")));
             PasswordPageModel page;
             attachToTop(&page);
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
             const QString shows =
                 QStringLiteral("%1:%2").arg(page.listState()).arg(page.rows()->rowCount());
             return page.listState() == "failed" ? shows + ":" + page.failureWord() : shows;
         }},
        {"users: add",
         "add_account",
         {},
         [](ScriptedUiHost& ui, const Arm& arm) {
             Navigator::instance().replaceAll("MainPage");
             Navigator::instance().push("UserAdminPage");
             Navigator::instance().push("EditUserPage");
             EditUserPageModel page;
             attachToTop(&page);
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
        {"users: delete",
         "delete_account",
         {},
         [](ScriptedUiHost& ui, const Arm& arm) {
             // An account of its own each time: a deletion whose answer was lost took the last.
             KestilController* controller = KestilScreen::currentController();
             static int added = 0;
             const QString name = QStringLiteral("leaver%1").arg(++added);
             if (runTask(controller->addAccount(name, "Leaver-secret-1", "User", false, false,
                                                Json::object(), false, false, Json::array(), "EN"))
                     .value_or(QString()) != "OK")
                 return QStringLiteral("not added");
             Navigator::instance().replaceAll("MainPage");
             Navigator::instance().push("UserAdminPage");
             Navigator::instance().push("EditUserPage");
             {
                 EditUserPageModel page;
                 attachToTop(&page);
                 page.setUserInfo(QString::fromStdString(
                     Json{{"name", name.toStdString()}, {"class", "User"}}.dump()));
                 page.setup();
                 arm();
                 if (!runTask(page.removeTask(), 5s))
                     return QStringLiteral("hangs");
                 // The confirmation is no outcome.
                 if (!ui.dialogs.empty())
                     ui.dialogs.erase(ui.dialogs.begin());
             }
             return dialogOrRoute(ui, "EditUserPage");
         }},
        {"changeover: list", "changeover", "get_groups",
         [](ScriptedUiHost&, const Arm& arm) {
             return programListShows<ChangeoverPageModel>(arm);
         }},
        {"changeover: switch", "changeover", "enable",
         [](ScriptedUiHost& ui, const Arm& arm) {
             return programSwitchShows<ChangeoverPageModel>(ui, "ChangeoverPage",
                                                            QStringLiteral("cog002"), 1, arm);
         }},
        {"schedule: list", "schedule", "get_program",
         [](ScriptedUiHost&, const Arm& arm) { return programListShows<SchedulePageModel>(arm); }},
        {"schedule: switch", "schedule", "enable",
         [](ScriptedUiHost& ui, const Arm& arm) {
             return programSwitchShows<SchedulePageModel>(ui, "SchedulePage",
                                                          QStringLiteral("prog002"), 1, arm);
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
                 attachToTop(&page);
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
                 attachToTop(&page);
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
             const QString shows =
                 QStringLiteral("%1:%2").arg(page.chartState()).arg(page.series()->count());
             return page.chartState() == "error" ? shows + ":" + page.failureWord() : shows;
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
         [](ScriptedUiHost&, const Arm& arm) { return programListShows<InterlockPageModel>(arm); }},
        {"interlock: switch", "interlock", "enable",
         [](ScriptedUiHost& ui, const Arm& arm) {
             return programSwitchShows<InterlockPageModel>(ui, "InterlockPage",
                                                           QStringLiteral("ilk001"), 0, arm);
         }},
        {"device settings: add IR",
         "read_json",
         {},
         [](ScriptedUiHost& ui, const Arm& arm) {
             Navigator::instance().replaceAll("MainPage");
             Navigator::instance().push(Routes::deviceSettingPage);
             DeviceSettingPageModel list;
             attachToTop(&list);
             arm();
             if (!runTask(list.addTask(), 5s))
                 return QStringLiteral("hangs");
             return ui.dialogs.empty() ? Navigator::instance().currentRoute()
                                       : "dialog:" + ui.dialogs.back().text;
         }},
        {"IR device: save",
         "modify_ir_point",
         {},
         [](ScriptedUiHost& ui, const Arm& arm) {
             IrService service;
             if (!service.started)
                 return QStringLiteral("no IR service");
             Navigator::instance().replaceAll("MainPage");
             const QString blasters = QString::fromStdString(
                 fake::FakeBackend::defaultFixture()["files"]["irblaster.json"].dump());
             Navigator::instance().push(Routes::editIrDevice(blasters, QStringLiteral("p030")));
             EditIrDevicePageModel page;
             attachToTop(&page);
             page.setBlasters(blasters);
             page.setDeviceId(QStringLiteral("p030"));
             page.setup();
             ksys().getProviderAs<MapProvider>("brand")->set(
                 {{"brand", "alpha"}, {"code", qint64(11)}});
             ksys().getProviderAs<JsonProvider>("model")->set(
                 Json::parse(R"({"model": "1234", "command": {"general": ["power"]}})"));
             arm();
             if (!runTask(page.saveTask(), 5s))
                 return QStringLiteral("hangs");
             return dialogOrRoute(ui, Routes::editIrDevicePage);
         }},
        {"device settings: save",
         "op",
         {},
         [](ScriptedUiHost& ui, const Arm& arm) {
             Navigator::instance().replaceAll("MainPage");
             Navigator::instance().push(Routes::editDevice(QStringLiteral("p005")));
             EditDevicePageModel page;
             attachToTop(&page);
             page.setPointId(QStringLiteral("p005"));
             page.setup();
             text("name")->set(QStringLiteral("Lounge Temperature"));
             arm();
             if (!runTask(page.saveTask(), 5s))
                 return QStringLiteral("hangs");
             return dialogOrRoute(ui, Routes::editDevicePage);
         }},
        {"history: day", "data", "get_history",
         [](ScriptedUiHost&, const Arm& arm) {
             arm();
             HistoryPageModel page;
             if (!waitUntil([&] { return page.listState() != "loading"; }, 5s))
                 return QStringLiteral("hangs");
             return QStringLiteral("%1:%2:%3")
                 .arg(page.listState())
                 .arg(page.rows()->count())
                 .arg(page.emptyMessage());
         }},
        {"operation: set-point",
         "op",
         {},
         [](ScriptedUiHost&, const Arm& arm) {
             const ConfigGuard quick;
             kestilConfig().operationPause = 20ms;
             DevOperationPageModel page;
             page.setPointId(QStringLiteral("p001"));
             page.setup();
             arm();
             // Sent without waiting for the answer: the page shows the value it sent until the
             // controller refuses it.
             static double setPoint = 20.0;
             setPoint = setPoint >= 26.0 ? 20.0 : setPoint + 0.5;
             ksys().getProviderAs<RealProvider>(keys::devop::csp)->set(setPoint);
             waitUntil([] { return false; }, kestilConfig().operationPause * 3);
             return QStringLiteral("shows:%1")
                 .arg(ksys().getProviderAs<RealProvider>(keys::devop::csp)->get() == setPoint);
         }},
        {"groups: list", "group", "get_groups",
         [](ScriptedUiHost&, const Arm& arm) {
             KestilController* controller = KestilScreen::currentController();
             const QStringList held = controller->groupIdList();
             arm();
             GroupScreenModel screen;
             screen.load();
             if (!waitUntil([&] { return !screen.loading(); }, 5s))
                 return QStringLiteral("hangs");
             const QStringList shown = screen.tiles() ? screen.tiles()->ids() : QStringList();
             return QStringLiteral("%1:%2:%3")
                 .arg(screen.failed() ? QStringLiteral("not read") : QStringLiteral("loaded"))
                 .arg(!held.isEmpty() && shown == held ? QStringLiteral("all")
                                                       : shown.join(QLatin1Char(',')))
                 .arg(screen.failureWord());
         }},
        {"dashboard: delete group", "group", "delete",
         [](ScriptedUiHost& ui, const Arm& arm) {
             GroupScreenModel screen;
             // Another group each time: a lost answer may have deleted the first.
             static int deletions = 0;
             const QString id = ++deletions % 2 ? QStringLiteral("g001") : QStringLiteral("g002");
             arm();
             const size_t before = ui.dialogs.size();
             const auto deleted = runTask(screen.deleteGroup(id), 5s);
             if (!deleted)
                 return QStringLiteral("hangs");
             // After the question, a dialog tells any outcome but a deletion (which closes the
             // sheet, as one without an answer does too).
             if (ui.dialogs.size() > before + 1)
                 return "dialog:" + ui.dialogs.back().text;
             return *deleted ? QStringLiteral("deleted") : QStringLiteral("silent");
         }},
        {"air quality: add room",
         "save_json",
         {},
         [](ScriptedUiHost& ui, const Arm& arm) {
             auto* controller = qobject_cast<KestilController*>(ksys().currentController());
             runTask(controller->loadRoomIaqData());
             Navigator::instance().replaceAll("MainPage");
             Navigator::instance().push(Routes::editIaqRoomPage);
             EditIaqRoomPageModel page;
             attachToTop(&page);
             page.setup();
             static int rooms = 0;
             ksys()
                 .getProviderAs<TextProvider>(keys::roomname)
                 ->set(QStringLiteral("Study %1").arg(++rooms));
             arm();
             if (!runTask(page.saveTask(), 5s))
                 return QStringLiteral("hangs");
             return dialogOrRoute(ui, Routes::editIaqRoomPage);
         }},
        {"scenes: run", "scene", "exec",
         [](ScriptedUiHost& ui, const Arm& arm) {
             SceneScreenModel screen;
             arm();
             ui.messages.clear();
             if (!runTask(screen.executeTask(QStringLiteral("scen001")), 5s))
                 return QStringLiteral("hangs");
             if (ui.messages.empty())
                 return QStringLiteral("silent");
             for (const char* key :
                  {"scene_success", "scene_fail", "connection_timeout", "outcome_unknown"})
                 if (ui.messages.back().startsWith(ksys().getWord(QLatin1String(key)) + ": "))
                     return QStringLiteral("key:") + key;
             return ui.messages.back();
         }},
    };
    return all;
}

// Every action: the save and the deletion of each program editor after the others.
const std::vector<Action>& actions()
{
    static const std::vector<Action> all = [] {
        std::vector<Action> actions = pageActions();
        for (const ProgramEditorKind& kind : programEditors())
            for (const bool remove : {false, true})
                actions.push_back({kind.name + std::string(remove ? ": delete" : ": save"),
                                   kind.command, remove ? kind.remove : kind.modify,
                                   [&kind, remove](ScriptedUiHost& ui, const Arm& arm) {
                                       return editProgram(kind, ui, arm, remove);
                                   }});
        return actions;
    }();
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
    // A read without an answer.
    const std::string timeoutWord = "word:connection_timeout";
    // A change without an answer: the controller may have carried it out.
    const std::string lostWord = "word:outcome_unknown";
    // A switch without an answer goes back and says so: it may have been switched.
    const std::string switchTold = "back " + lostWord;
    // Per action the success outcome first.
    const std::vector<Row> rows{
        // sign-in: the page stays with the reason of the failure. A controller that never
        // answers the login, or closes every link it took, ends at the login time limit.
        {"sign-in: login", Fault::None, "MainPage"},
        {"sign-in: login", Fault::Ng, "reason:NG"},
        {"sign-in: login", Fault::Withhold, "reason:connection_timeout"},
        {"sign-in: login", Fault::LateReply, "MainPage"},
        {"sign-in: login", Fault::WrongShape, "reason:login_failed"},
        {"sign-in: login", Fault::Refused, "reason:connection_timeout"},
        {"sign-in: login", Fault::AcceptThenClose, "reason:connection_timeout"},
        {"sign-in: login", Fault::CloseAtHandshake, "reason:connection_timeout"},
        {"sign-in: login", Fault::CloseAtLogin, "reason:connection_timeout"},
        {"sign-in: login", Fault::CloseAtPreparing, "reason:connection_timeout"},
        {"sign-in: login", Fault::CloseAtReady, "MainPage"},
        // password: a refusal keeps the page with its "failed" line, no answer with the word
        // that the password may have been changed; success closes it.
        {"password: save", Fault::None, closed},
        {"password: save", Fault::Ng, "key:failed"},
        {"password: save", Fault::Withhold, "key:passwd_unknown"},
        {"password: save", Fault::LateReply, "key:passwd_unknown"},
        {"password: save", Fault::WrongShape, "key:failed"},
        {"password: save", Fault::Twice, closed},
        {"password: save", Fault::DropLink, "key:passwd_unknown"},
        // version: no proof of being up to date is a failed check; no answer says so.
        {"version: check", Fault::None, "key:no_new_update"},
        {"version: check", Fault::Withhold, "key:connection_timeout"},
        {"version: check", Fault::LateReply, "key:connection_timeout"},
        // A reply that repeats the command without "NG" offers the update (confirmed here).
        {"version: check", Fault::WrongShape, "key:update_comp"},
        {"version: check", Fault::Twice, "key:no_new_update"},
        {"version: check", Fault::DropLink, "key:connection_timeout"},
        // users: a fetch not read (no reply in time, the link lost under it, refused, or an
        // answer it cannot take) says why, never an empty list.
        {"users: list", Fault::None, "loaded:2"},
        {"users: list", Fault::Ng, "failed:0:read_refused"},
        {"users: list", Fault::Withhold, "failed:0:connection_timeout"},
        {"users: list", Fault::LateReply, "failed:0:connection_timeout"},
        {"users: list", Fault::WrongShape, "failed:0:read_refused"},
        {"users: list", Fault::Twice, "loaded:2"},
        {"users: list", Fault::DropLink, "failed:0:connection_timeout"},
        {"users: add", Fault::None, closed},
        {"users: add", Fault::Ng, "word:error"},
        {"users: add", Fault::Withhold, lostWord},
        {"users: add", Fault::LateReply, lostWord},
        {"users: add", Fault::WrongShape, "word:error"},
        {"users: add", Fault::Twice, closed},
        {"users: add", Fault::DropLink, lostWord},
        // A refused deletion shows the controller's own word; no answer closes the editor and
        // says so (the account may be gone).
        {"users: delete", Fault::None, closed},
        {"users: delete", Fault::Ng, "word:fail"},
        {"users: delete", Fault::Withhold, lostWord},
        {"users: delete", Fault::LateReply, lostWord},
        {"users: delete", Fault::WrongShape, "word:fail"},
        {"users: delete", Fault::Twice, closed},
        {"users: delete", Fault::DropLink, lostWord},
        // changeover list: a list not read (no answer, refused, or an answer it cannot take)
        // says why, never an empty list.
        {"changeover: list", Fault::None, "loaded:2"},
        {"changeover: list", Fault::Ng, "failed:0:read_refused"},
        {"changeover: list", Fault::Withhold, "failed:0:connection_timeout"},
        {"changeover: list", Fault::LateReply, "failed:0:connection_timeout"},
        {"changeover: list", Fault::WrongShape, "failed:0:read_refused"},
        {"changeover: list", Fault::Twice, "loaded:2"},
        {"changeover: list", Fault::DropLink, "failed:0:connection_timeout"},
        // changeover switch: any failure puts the switch back; only one without an answer
        // says so.
        {"changeover: switch", Fault::None, "on"},
        {"changeover: switch", Fault::Ng, "back"},
        {"changeover: switch", Fault::Withhold, switchTold},
        {"changeover: switch", Fault::LateReply, switchTold},
        {"changeover: switch", Fault::WrongShape, "back"},
        {"changeover: switch", Fault::Twice, "on"},
        {"changeover: switch", Fault::DropLink, switchTold},
        // changeover save and delete: the editor stays with its edits and says why.
        {"changeover: save", Fault::None, closed},
        {"changeover: save", Fault::Ng, "word:set_fail"},
        {"changeover: save", Fault::Withhold, lostWord},
        {"changeover: save", Fault::LateReply, lostWord},
        {"changeover: save", Fault::WrongShape, "word:set_fail"},
        {"changeover: save", Fault::Twice, closed},
        {"changeover: save", Fault::DropLink, lostWord},
        {"changeover: delete", Fault::None, closed},
        {"changeover: delete", Fault::Ng, "word:del_fail"},
        {"changeover: delete", Fault::Withhold, lostWord},
        {"changeover: delete", Fault::LateReply, lostWord},
        {"changeover: delete", Fault::WrongShape, "word:del_fail"},
        {"changeover: delete", Fault::Twice, closed},
        {"changeover: delete", Fault::DropLink, lostWord},
        // schedule list and switch: as the changeover ones.
        {"schedule: list", Fault::None, "loaded:3"},
        {"schedule: list", Fault::Ng, "failed:0:read_refused"},
        {"schedule: list", Fault::Withhold, "failed:0:connection_timeout"},
        {"schedule: list", Fault::LateReply, "failed:0:connection_timeout"},
        {"schedule: list", Fault::WrongShape, "failed:0:read_refused"},
        {"schedule: list", Fault::Twice, "loaded:3"},
        {"schedule: list", Fault::DropLink, "failed:0:connection_timeout"},
        {"schedule: switch", Fault::None, "on"},
        {"schedule: switch", Fault::Ng, "back"},
        {"schedule: switch", Fault::Withhold, switchTold},
        {"schedule: switch", Fault::LateReply, switchTold},
        {"schedule: switch", Fault::WrongShape, "back"},
        {"schedule: switch", Fault::Twice, "on"},
        {"schedule: switch", Fault::DropLink, switchTold},
        // schedule save (the program after its pattern) and delete (the program first): the
        // editor stays with its edits and says why.
        {"schedule: save", Fault::None, closed},
        {"schedule: save", Fault::Ng, "word:set_fail"},
        {"schedule: save", Fault::Withhold, lostWord},
        {"schedule: save", Fault::LateReply, lostWord},
        {"schedule: save", Fault::WrongShape, "word:set_fail"},
        {"schedule: save", Fault::Twice, closed},
        {"schedule: save", Fault::DropLink, lostWord},
        {"schedule: delete", Fault::None, closed},
        {"schedule: delete", Fault::Ng, "word:del_fail"},
        {"schedule: delete", Fault::Withhold, lostWord},
        {"schedule: delete", Fault::LateReply, lostWord},
        {"schedule: delete", Fault::WrongShape, "word:del_fail"},
        {"schedule: delete", Fault::Twice, closed},
        {"schedule: delete", Fault::DropLink, lostWord},
        // energy: a day not read (no answer, refused, or an answer it cannot take) empties the
        // chart with the word of why: never "no data", nor a day of zeros.
        {"energy: day", Fault::None, "series:4"},
        {"energy: day", Fault::Ng, "empty:read_refused"},
        {"energy: day", Fault::Withhold, "empty:connection_timeout"},
        {"energy: day", Fault::LateReply, "empty:connection_timeout"},
        {"energy: day", Fault::WrongShape, "empty:read_refused"},
        {"energy: day", Fault::Twice, "series:4"},
        {"energy: day", Fault::DropLink, "empty:connection_timeout"},
        // A month not read is the same.
        {"energy: month", Fault::None, "series:4"},
        {"energy: month", Fault::Ng, "empty:read_refused"},
        {"energy: month", Fault::Withhold, "empty:connection_timeout"},
        {"energy: month", Fault::LateReply, "empty:connection_timeout"},
        {"energy: month", Fault::WrongShape, "empty:read_refused"},
        {"energy: month", Fault::Twice, "series:4"},
        {"energy: month", Fault::DropLink, "empty:connection_timeout"},
        // scenes: any refusal of a save is shown as a missing name; no answer, in time or under
        // a lost link, as not knowing whether it was saved.
        {"scene: save", Fault::None, closed},
        {"scene: save", Fault::Ng, "word:no_name"},
        {"scene: save", Fault::Withhold, lostWord},
        {"scene: save", Fault::LateReply, lostWord},
        {"scene: save", Fault::WrongShape, "word:no_name"},
        {"scene: save", Fault::Twice, closed},
        {"scene: save", Fault::DropLink, lostWord},
        {"scene: delete", Fault::None, closed},
        {"scene: delete", Fault::Ng, "word:false"},
        {"scene: delete", Fault::Withhold, lostWord},
        {"scene: delete", Fault::LateReply, lostWord},
        {"scene: delete", Fault::WrongShape, "word:false"},
        {"scene: delete", Fault::Twice, closed},
        {"scene: delete", Fault::DropLink, lostWord},
        // reports: a read not read (no answer, refused, or a reply it cannot take) says why,
        // never the empty view.
        {"trend: load", Fault::None, "data:2"},
        {"trend: load", Fault::Ng, "error:0:read_refused"},
        {"trend: load", Fault::Withhold, "error:0:connection_timeout"},
        {"trend: load", Fault::LateReply, "error:0:connection_timeout"},
        {"trend: load", Fault::WrongShape, "error:0:read_refused"},
        {"trend: load", Fault::Twice, "data:2"},
        {"trend: load", Fault::DropLink, "error:0:connection_timeout"},
        {"op time: day", Fault::None, "data:18"},
        {"op time: day", Fault::Ng, "error:0:read_refused"},
        {"op time: day", Fault::Withhold, "error:0:connection_timeout"},
        {"op time: day", Fault::LateReply, "error:0:connection_timeout"},
        {"op time: day", Fault::WrongShape, "error:0:read_refused"},
        {"op time: day", Fault::Twice, "data:18"},
        {"op time: day", Fault::DropLink, "error:0:connection_timeout"},
        {"errors: day", Fault::None, "data:2"},
        {"errors: day", Fault::Ng, "error:0:read_refused"},
        {"errors: day", Fault::Withhold, "error:0:connection_timeout"},
        {"errors: day", Fault::LateReply, "error:0:connection_timeout"},
        {"errors: day", Fault::WrongShape, "error:0:read_refused"},
        {"errors: day", Fault::Twice, "data:2"},
        {"errors: day", Fault::DropLink, "error:0:connection_timeout"},
        // interlock list: as the changeover one.
        {"interlock: list", Fault::None, "loaded:4"},
        {"interlock: list", Fault::Ng, "failed:0:read_refused"},
        {"interlock: list", Fault::Withhold, "failed:0:connection_timeout"},
        {"interlock: list", Fault::LateReply, "failed:0:connection_timeout"},
        {"interlock: list", Fault::WrongShape, "failed:0:read_refused"},
        {"interlock: list", Fault::Twice, "loaded:4"},
        {"interlock: list", Fault::DropLink, "failed:0:connection_timeout"},
        // interlock switch: as the changeover one.
        {"interlock: switch", Fault::None, "on"},
        {"interlock: switch", Fault::Ng, "back"},
        {"interlock: switch", Fault::Withhold, switchTold},
        {"interlock: switch", Fault::LateReply, switchTold},
        {"interlock: switch", Fault::WrongShape, "back"},
        {"interlock: switch", Fault::Twice, "on"},
        {"interlock: switch", Fault::DropLink, switchTold},
        // interlock save and delete: the editor stays with its edits and says why.
        {"interlock: save", Fault::None, closed},
        {"interlock: save", Fault::Ng, "word:set_fail"},
        {"interlock: save", Fault::Withhold, lostWord},
        {"interlock: save", Fault::LateReply, lostWord},
        {"interlock: save", Fault::WrongShape, "word:set_fail"},
        {"interlock: save", Fault::Twice, closed},
        {"interlock: save", Fault::DropLink, lostWord},
        {"interlock: delete", Fault::None, closed},
        {"interlock: delete", Fault::Ng, "word:del_fail"},
        {"interlock: delete", Fault::Withhold, lostWord},
        {"interlock: delete", Fault::LateReply, lostWord},
        {"interlock: delete", Fault::WrongShape, "word:del_fail"},
        {"interlock: delete", Fault::Twice, closed},
        {"interlock: delete", Fault::DropLink, lostWord},
        // device settings: without the blaster list the IR editor cannot open; a list that got
        // no answer, or could not be read, says so.
        {"device settings: add IR", Fault::None, "EditIrDevicePage"},
        {"device settings: add IR", Fault::Ng, "word:irblaster_unreadable"},
        {"device settings: add IR", Fault::Withhold, timeoutWord},
        {"device settings: add IR", Fault::LateReply, timeoutWord},
        {"device settings: add IR", Fault::WrongShape, "word:irblaster_unreadable"},
        {"device settings: add IR", Fault::Twice, "EditIrDevicePage"},
        {"device settings: add IR", Fault::DropLink, timeoutWord},
        // IR device save: the editor stays with its input and says why.
        {"IR device: save", Fault::None, closed},
        {"IR device: save", Fault::Ng, "word:set_fail"},
        {"IR device: save", Fault::Withhold, lostWord},
        {"IR device: save", Fault::LateReply, lostWord},
        // A reply that echoes the command without "NG" is taken as saved.
        {"IR device: save", Fault::WrongShape, closed},
        {"IR device: save", Fault::Twice, closed},
        {"IR device: save", Fault::DropLink, lostWord},
        // device settings save: as the IR device's.
        {"device settings: save", Fault::None, closed},
        {"device settings: save", Fault::Ng, "word:set_fail"},
        {"device settings: save", Fault::Withhold, lostWord},
        {"device settings: save", Fault::LateReply, lostWord},
        {"device settings: save", Fault::WrongShape, closed},
        {"device settings: save", Fault::Twice, closed},
        {"device settings: save", Fault::DropLink, lostWord},
        // history: a day not read (no answer, refused, or an answer it cannot take) is the line
        // of why over an empty list, never a day without entries.
        {"history: day", Fault::None, "loaded:30:"},
        {"history: day", Fault::Ng, "empty:0:read_refused"},
        {"history: day", Fault::Withhold, "empty:0:connection_timeout"},
        {"history: day", Fault::LateReply, "empty:0:connection_timeout"},
        {"history: day", Fault::WrongShape, "empty:0:read_refused"},
        {"history: day", Fault::Twice, "loaded:30:"},
        {"history: day", Fault::DropLink, "empty:0:connection_timeout"},
        // operation: sent without an answer awaited, the page keeps what was set; a refusal puts
        // the controller's value back, a lost answer does at the next login.
        {"operation: set-point", Fault::None, "shows:1"},
        {"operation: set-point", Fault::Ng, "shows:0"},
        {"operation: set-point", Fault::Withhold, "shows:1"},
        {"operation: set-point", Fault::LateReply, "shows:1"},
        {"operation: set-point", Fault::WrongShape, "shows:1"},
        {"operation: set-point", Fault::Twice, "shows:1"},
        {"operation: set-point", Fault::DropLink, "shows:1"},
        // groups: a list not read keeps the groups held and says why, never "No groups".
        {"groups: list", Fault::None, "loaded:all:"},
        {"groups: list", Fault::Ng, "not read:all:read_refused"},
        {"groups: list", Fault::Withhold, "not read:all:connection_timeout"},
        {"groups: list", Fault::WrongShape, "not read:all:read_refused"},
        {"groups: list", Fault::Twice, "loaded:all:"},
        // dashboard: a group not deleted says so; no answer is no refusal.
        {"dashboard: delete group", Fault::None, "deleted"},
        {"dashboard: delete group", Fault::Ng, "word:false"},
        {"dashboard: delete group", Fault::Withhold, lostWord},
        {"dashboard: delete group", Fault::LateReply, lostWord},
        {"dashboard: delete group", Fault::WrongShape, "word:false"},
        {"dashboard: delete group", Fault::Twice, "deleted"},
        {"dashboard: delete group", Fault::DropLink, lostWord},
        // air quality: the room editor stays and says the save failed, or got no answer.
        {"air quality: add room", Fault::None, closed},
        {"air quality: add room", Fault::Ng, "word:set_fail"},
        {"air quality: add room", Fault::Withhold, lostWord},
        {"air quality: add room", Fault::LateReply, lostWord},
        {"air quality: add room", Fault::WrongShape, closed},
        {"air quality: add room", Fault::Twice, closed},
        {"air quality: add room", Fault::DropLink, lostWord},
        // scenes: a run refused says it failed; one without an answer that it may have run.
        {"scenes: run", Fault::None, "key:scene_success"},
        {"scenes: run", Fault::Ng, "key:scene_fail"},
        {"scenes: run", Fault::Withhold, "key:outcome_unknown"},
        {"scenes: run", Fault::LateReply, "key:outcome_unknown"},
        {"scenes: run", Fault::WrongShape, "key:scene_fail"},
        {"scenes: run", Fault::Twice, "key:scene_success"},
        {"scenes: run", Fault::DropLink, "key:outcome_unknown"},
    };

    for (const Row& row : rows) {
        const auto action = std::find_if(actions().begin(), actions().end(), [&](const Action& a) {
            return a.name == std::string(row.action);
        });
        ASSERT_NE(action, actions().end()) << row.action;
        SCOPED_TRACE(std::string(row.action) + " / " + faultName(row.fault));
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        // The short limits serve the faults; a healthy answer on a busy machine may take longer.
        std::optional<ConfigGuard> shortLimits(std::in_place);
        kestilConfig().replyTimeout = kReplyTimeout;
        kestilConfig().loginTimeout = kLoginTimeout;
        ScriptedUiHost ui;
        ui.answer = true;
        const QStringList keysBefore = leftProviderKeys();

        const QString shows =
            action->run(ui, {[&] { inject(live.fixture, row.fault, action->command, action->sub); },
                             &live.fixture.host});
        // A login made a new controller.
        live.controller = qobject_cast<KestilController*>(ksys().currentController());
        ASSERT_NE(live.controller, nullptr);
        EXPECT_EQ(shows.toStdString(), resolved(row.shows));
        EXPECT_FALSE(UiHost::instance().waitingVisible());
        // Late and duplicate replies have come and gone by now.
        waitUntil([] { return false; }, kReplyTimeout * 4);
        EXPECT_EQ(live.controller->channel().waitingRequests().join(", ").toStdString(), "")
            << "still waiting";
        EXPECT_EQ(leftProviderKeys(), keysBefore);

        // The controller behaves again: the same action succeeds, after a reconnection when
        // the link was dropped. The lists it reads again take the usual limits: under the short
        // ones a busy machine could time that read out and log out again under the retry.
        shortLimits.reset();
        heal(live.fixture);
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
        // A failed login stays logged out until the page logs in again.
        if (action->command != "login") {
            // Logged in, and what the controller reads again after a request without an answer
            // has come: both at once, as a read that fails logs out.
            ASSERT_TRUE(waitUntil(
                [&] {
                    return live.controller->loginStatus() == "login" &&
                           live.controller->channel().waitingRequests().isEmpty();
                },
                10s));
        }
        ui.dialogs.clear();
        const Row& success = *std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.action == std::string(row.action) && r.fault == Fault::None;
        });
        EXPECT_EQ(action->run(ui, {[] {}, &live.fixture.host}).toStdString(),
                  resolved(success.shows))
            << "after the fault";
    }
}

namespace {

// What the cloud IR service can do wrong.
enum class IrFault
{
    None,
    ErrorStatus,   // a 500 with a body that is no JSON
    ErrorResponse, // a JSON "ErrorResponse" where the list belongs
    WrongCharset,  // a body that its own Content-Type cannot decode
    Stall,         // reads the request and never answers: the service time limit
    Close,         // closes the connection on the request
    Refused,       // nothing listens at the origin
};

const char* irFaultName(IrFault fault)
{
    switch (fault) {
    case IrFault::None:
        return "none";
    case IrFault::ErrorStatus:
        return "error status";
    case IrFault::ErrorResponse:
        return "ErrorResponse";
    case IrFault::WrongCharset:
        return "wrong charset";
    case IrFault::Stall:
        return "stall";
    case IrFault::Close:
        return "closed";
    case IrFault::Refused:
        return "refused";
    }
    return "";
}

const Json kIrBlaster = Json::parse(R"({"local_name": "Living Blaster",
    "mac": "02:00:00:00:10:01", "did": "ir-0001", "cookie": "eyJwYWlya2V5IjoiazEiLCJ0IjoxfQ=="})");

// A page opened on its route as the navigator makes it: the route's arguments set as its
// properties, then its list requested.
template <typename Page> std::unique_ptr<Page> openIrPage(const Route& route)
{
    Navigator::instance().push(route);
    auto page = std::make_unique<Page>();
    attachToTop(page.get());
    for (auto it = route.args.begin(); it != route.args.end(); ++it)
        page->setProperty(it.key().toUtf8().constData(), it.value());
    page->load();
    return page;
}

QString irListShows(IrSelectionPageModel& page)
{
    if (!waitUntil([&] { return !page.loading(); }, 5s))
        return QStringLiteral("hangs");
    return QStringLiteral("%1:%2")
        .arg(page.failed() ? QStringLiteral("failed") : QStringLiteral("loaded"))
        .arg(page.items().size());
}

struct IrAction
{
    const char* name;
    // Acts on the pages with a client of the service; `arm` sets the fault right before the
    // request it hits.
    std::function<QString(IrCloudHandle*, const std::function<void()>& arm)> run;
};

const std::vector<IrAction>& irActions()
{
    static const std::vector<IrAction> all{
        {"IR brands: list",
         [](IrCloudHandle* cloud, const std::function<void()>& arm) {
             arm();
             auto page =
                 openIrPage<SelectBrandPageModel>(Routes::selectBrand(IrCloud::tvType, cloud, {}));
             return irListShows(*page);
         }},
        {"IR models: list",
         [](IrCloudHandle* cloud, const std::function<void()>& arm) {
             arm();
             auto page = openIrPage<SelectModelPageModel>(
                 Routes::selectModel(IrCloud::tvType, 11, cloud, {}));
             return irListShows(*page);
         }},
        {"IR model: done",
         [](IrCloudHandle* cloud, const std::function<void()>& arm) {
             auto page = openIrPage<SelectModelPageModel>(
                 Routes::selectModel(IrCloud::tvType, 11, cloud, "1234"));
             if (irListShows(*page) != "loaded:2")
                 return QStringLiteral("not loaded");
             arm();
             if (!runTask(page->doneTask(), 10s))
                 return QStringLiteral("hangs");
             const QString model = QString::fromStdString(
                 ksys().getProviderAs<JsonProvider>(keys::model)->get().value("model", ""));
             return Navigator::instance().currentRoute() == Routes::selectModelPage
                        ? "stays:" + model
                        : "closed:" + model;
         }},
    };
    return all;
}

} // namespace

// The IR editor's pages against a cloud IR service that misbehaves: each failure ends the
// page's wait with the list marked failed or the page kept as it was, and the next request to a
// healthy service goes through.
TEST(FaultTable, IrServicePageActionsAgainstEachFault)
{
    struct Row
    {
        const char* action;
        IrFault fault;
        const char* shows;
    };
    const std::vector<Row> rows{
        {"IR brands: list", IrFault::None, "loaded:3"},
        {"IR brands: list", IrFault::ErrorStatus, "failed:0"},
        {"IR brands: list", IrFault::ErrorResponse, "loaded:0"},
        {"IR brands: list", IrFault::WrongCharset, "failed:0"},
        {"IR brands: list", IrFault::Stall, "failed:0"},
        {"IR brands: list", IrFault::Close, "failed:0"},
        {"IR brands: list", IrFault::Refused, "failed:0"},
        {"IR models: list", IrFault::None, "loaded:2"},
        {"IR models: list", IrFault::ErrorStatus, "failed:0"},
        {"IR models: list", IrFault::ErrorResponse, "failed:0"},
        {"IR models: list", IrFault::WrongCharset, "failed:0"},
        {"IR models: list", IrFault::Stall, "failed:0"},
        {"IR models: list", IrFault::Close, "failed:0"},
        {"IR models: list", IrFault::Refused, "failed:0"},
        {"IR model: done", IrFault::None, "closed:1234"},
        {"IR model: done", IrFault::ErrorStatus, "stays:0000"},
        {"IR model: done", IrFault::ErrorResponse, "stays:0000"},
        {"IR model: done", IrFault::WrongCharset, "stays:0000"},
        {"IR model: done", IrFault::Stall, "stays:0000"},
        {"IR model: done", IrFault::Close, "stays:0000"},
        {"IR model: done", IrFault::Refused, "stays:0000"},
    };

    loadShellCore();
    const ConfigGuard config;
    fake::FakeIrCloud service;
    ASSERT_TRUE(service.start()) << service.errorString().toStdString();
    // Held, not listening: refused, and no other test's server can take the port meanwhile.
    fake::PortHold nobody;
    ASSERT_TRUE(nobody.take(QHostAddress(QHostAddress::LocalHost)));
    const QString refusedOrigin = QStringLiteral("https://127.0.0.1:%1").arg(nobody.port());
    kestilConfig().irCloudOrigin = service.origin();
    kestilConfig().extraIrCloudCaFile = service.caFile();
    kestilConfig().irCloudTimeout = 300ms;

    for (const Row& row : rows) {
        const auto action =
            std::find_if(irActions().begin(), irActions().end(),
                         [&](const IrAction& a) { return a.name == std::string(row.action); });
        ASSERT_NE(action, irActions().end()) << row.action;
        SCOPED_TRACE(std::string(row.action) + " / " + irFaultName(row.fault));
        ScriptedUiHost ui;
        Navigator::instance().replaceAll(Routes::mainPage);
        // What the IR editor registers for the pages to write.
        ksys().setProvider(keys::brand, new MapProvider({{"brand", "Before"}, {"code", 1}}));
        ksys().setProvider(keys::model, new JsonProvider(Json{{"model", "0000"}}));
        const QStringList keysBefore = leftProviderKeys();
        IrCloudHandle cloud(std::make_shared<IrCloud>(kIrBlaster));
        const auto arm = [&] {
            switch (row.fault) {
            case IrFault::None:
                break;
            case IrFault::ErrorStatus:
                service.setOverride({.status = 500, .body = QByteArray("internal error")});
                break;
            case IrFault::ErrorResponse:
                service.setOverride(
                    {.body = R"({"event":{"header":{"name":"ErrorResponse"},"payload":{}}})"});
                break;
            case IrFault::WrongCharset:
                service.setOverride(
                    {.contentType = QByteArray("application/json; charset=x-nothing"),
                     .body = QByteArray("{\"a\":1}")});
                break;
            case IrFault::Stall:
                service.setOverride({.stall = true});
                break;
            case IrFault::Close:
                service.setOverride({.close = true});
                break;
            case IrFault::Refused:
                cloud.client->infoUrl = refusedOrigin + IrCloud::infoPath;
                cloud.client->controlUrl = refusedOrigin + IrCloud::controlPath;
                break;
            }
        };
        EXPECT_EQ(action->run(&cloud, arm).toStdString(), row.shows);
        EXPECT_FALSE(UiHost::instance().waitingVisible());
        EXPECT_TRUE(ui.dialogs.empty());
        EXPECT_EQ(leftProviderKeys(), keysBefore);

        // The service behaves again: the same action with a new client succeeds.
        service.clearOverride();
        ksys().getProviderAs<JsonProvider>(keys::model)->set(Json{{"model", "0000"}});
        Navigator::instance().replaceAll(Routes::mainPage);
        IrCloudHandle healed(std::make_shared<IrCloud>(kIrBlaster));
        const Row& success = *std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.action == std::string(row.action) && r.fault == IrFault::None;
        });
        EXPECT_EQ(action->run(&healed, [] {}).toStdString(), success.shows) << "after the fault";
        ksys().removeProvider(keys::brand);
        ksys().removeProvider(keys::model);
    }
}
