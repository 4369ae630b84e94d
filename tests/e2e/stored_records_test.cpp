// Every editor on a record the controller already holds, in the app's root view on a real display
// (Xvfb) with the fixture's admin logged in to the fake controller: opened by taps as a user
// does, checked for what it shows of the record, and left by "done" and "save" without a change,
// which must send the stored values back as they were. Then one control of each kind changed on
// stored records (those the pages make in Loaders and delegates first), and the frame checked.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/room_operations.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/ir_service.h"
#include "tests/support/run_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

// A tap on the item of that name (on the page on show, else in an open sheet or dialog), then,
// when `page` is given, the wait until that page is on top.
struct Step
{
    const char* item;
    const char* page = nullptr;
};

// An item of the editor on show (a path "outer/inner" names an item inside another, a part
// "property=value" the item whose property holds that) and the text of one of its properties.
struct Shown
{
    const char* item;
    const char* property;
    const char* value;
};

struct StoredRecord
{
    const char* editor;
    // From the System menu, or from a tab of the main page when the first step names one.
    std::vector<Step> open;
    std::vector<Shown> shows;
    std::vector<Step> done;
    // The command word of the frames the save sends; "file": the room file as the fake holds it.
    const char* command;
    const char* sent;
};

const char* const kIaqFile = "iaq_monitoring_settings.json";

// The interlock programs as the fixture holds them (the Living AC's action with a key its command
// editor has no row for, which the test adds): what an untouched save sends back.
const char* const kWarmEvening = R"(["interlock", ["modify_program", {"ilk002": {
    "name": "Warm evening", "exec": true, "exec_condition": "one", "duration": 10,
    "condition": [{"mp": "p001", "type": "rt", "condition": ">", "value": {"fix": 25.3}},
                  {"mp": "p005", "type": "value", "condition": "<", "value": {"fix": 18}},
                  {"mp": "p001", "type": "mode", "condition": "=", "value": {"fix": "C"}},
                  {"mp": "p027", "type": "value", "condition": ">", "value": {"fix": 70}}],
    "action": [["p001", {"stat": "on", "mode": "C", "sp": 25.0, "fanstep": "L", "csp": 24.0}],
               ["p012", {"av": 40}], ["scen001", {"exec": true}]]}}]])";
// The controller's action without a target (null), which no card shows, goes back in its place.
const char* const kDoorOpens = R"(["interlock", ["modify_program", {"ilk001": {
    "name": "Door opens lights", "exec": false, "exec_condition": "all", "duration": 5,
    "condition": [{"mp": "p007", "type": "stat", "condition": "=", "value": {"fix": "on"}}],
    "action": [[null, {"stat": "on"}], ["p004", {"stat": "on"}], ["scen002", {"exec": true}]]}}]])";
const char* const kAway = R"(["interlock", ["modify_program", {"ilk003": {
    "name": "Away", "exec": false, "exec_condition": "3", "duration": 0,
    "condition": [{"mp": "p020", "type": "stat", "condition": "=", "value": {"fix": "off"}},
                  {"mp": "p008", "type": "stat", "condition": "=", "value": {"fix": "Eco"}},
                  {"mp": "p010", "type": "stat", "condition": "=", "value": {"fix": "close"}},
                  {"mp": "p007", "type": "alert", "condition": "=", "value": {"fix": true}},
                  {"mp": "p028", "type": "error", "condition": "!=", "value": {"fix": false}}],
    "action": [["p016", {"stat": "on", "rgbw": 4278190080}], ["p013", {"stat": "off"}],
               ["scen004", {"exec": false}]]}}]])";
const char* const kVentilationBoost = R"(["interlock", ["modify_program", {"ilk004": {
    "name": "Ventilation boost", "exec": true, "exec_condition": "all", "duration": 30,
    "condition": [{"mp": "p002", "type": "mode", "condition": "=", "value": {"fix": "HX"}},
                  {"mp": "p021", "type": "stat", "condition": "=", "value": {"fix": "2"}},
                  {"mp": "p019", "type": "stat", "condition": "!=", "value": {"fix": "on"}}],
    "action": [["p002", {"stat": "on", "vmode": "HX"}]]}}]])";
// A program whose timer came as a text (the test adds it to the fixture): it shows no minutes
// and an untouched save sends the timer back as it came, not minutes nobody chose.
const char* const kHallLights = R"({"name": "Hall lights", "exec": false,
    "exec_condition": "all", "duration": "x",
    "condition": [{"mp": "p007", "type": "stat", "condition": "=", "value": {"fix": "on"}}],
    "action": [["p004", {"stat": "on"}]]})";
const char* const kHallLightsSaved = R"(["interlock", ["modify_program", {"ilk009": {
    "name": "Hall lights", "exec": false, "exec_condition": "all", "duration": "x",
    "condition": [{"mp": "p007", "type": "stat", "condition": "=", "value": {"fix": "on"}}],
    "action": [["p004", {"stat": "on"}]]}}]])";
const char* const kMovieNight = R"([["scene", ["modify_scene", {"scen004": {"name": "Movie Night",
    "icon": "Night.png", "owner": "Admin",
    "action": {"p016": {"stat": "on", "rgbw": 4278190080},
               "p013": {"stat": "on", "mode": "H", "fanstep": "L", "sb_csp": "--"}}}}]]])";
// The schedule's pattern first, then its program; a time's commands left alone come back as
// stored, in their order.
const char* const kBedroomComfort = R"([
    ["schedule", ["modify_pattern", {"pat003": {"name": "action", "action": {
        "06:30": {"stat": "on", "mode": "H", "sp": 21.0, "fanstep": "M"},
        "23:00": {"stat": "on", "mode": "C", "sp": 26.0, "fanstep": "L", "sb_csp": "--"}}}}]],
    ["schedule", ["modify_program", {"prog003": {"name": "Bedroom comfort", "exec": true,
        "target": ["p013"],
        "action": {"pat003": {"exec_dow": [0, 1, 2, 3, 4, 5, 6], "exec_cal": []}}}}]]])";
// A program another client made for a point the app does not hold and two it does, with a
// calendar date: the page shows the first one it holds and says it keeps the rest.
const char* const kPorchLights = R"({"name": "Porch lights", "exec": false,
    "target": ["p404", "p004", "p011"],
    "action": {"pat001": {"exec_dow": [1, 2, 3], "exec_cal": ["20241224"]}}})";
const char* const kPorchLightsSaved = R"([
    ["schedule", ["modify_pattern", {"pat001": {"name": "action",
        "action": {"07:00": {"stat": "on"}, "22:30": {"stat": "off"}}}}]],
    ["schedule", ["modify_program", {"prog009": {"name": "Porch lights", "exec": false,
        "target": ["p404", "p004", "p011"],
        "action": {"pat001": {"exec_dow": [1, 2, 3], "exec_cal": ["20241224"]}}}}]]])";
// A group holding an air conditioner that is hidden (the test adds it): not offered, kept.
const char* const kOfficeChangeover = R"([["changeover", ["modify", {"cog002": {"enable": false,
    "name": "Office changeover", "guard_timer": 15, "points": ["p023", "p024", "p026"],
    "mode": "fix", "target": "p024", "heat_override": true, "diff": 0.75, "hodiff": 2,
    "weight": {}}}]]])";
// The guard time and differentials, which no page edits, go back as the controller holds them.
const char* const kHouseChangeover = R"([["changeover", ["modify", {"cog001": {"enable": true,
    "name": "House changeover", "guard_timer": 30, "points": ["p001", "p013"], "mode": "vote",
    "target": "p001", "heat_override": false, "diff": 0.75, "hodiff": 2,
    "weight": {"p001": 2, "p013": 1}}}]]])";
// The cookie is made anew from the blaster's, with the code set in use.
const char* const kStudyAirCon = R"(["modify_ir_point", {"p030": {"type": "Ir",
    "name": "Study Air Con", "icon": "AC1.png", "usage": "ac", "mac": "02:00:00:00:10:02",
    "did": "ir-0002",
    "cookie": "eyJpcmNvZGUiOnsiaXJjb2RlaWQiOiIzMDAyIn0sInBhaXJrZXkiOiJrMiIsInQiOjJ9",
    "code": "3002", "brand": {"brand": "Coolair", "code": 31},
    "ir_com": {"power": ["ON", "OFF"], "mode": ["COLD", "HEAT"], "fanspeed": ["LOW", "HIGH"]},
    "btn_assign": {"p_on": "ON", "p_off": "OFF", "cool_mode": "COLD", "heat_mode": "HEAT",
                   "fan_l": "LOW", "fan_h": "HIGH"}}}])";
const char* const kLivingAc = R"([["op", {"p001": {"name": "Living AC", "icon": "AC1.png",
    "notify": true, "temp_limit_valid": true, "temp_limit": [18.0, 30.0]}}]])";
// A user with two mail addresses (the test adds them), which the page does not show.
const char* const kUser1 = R"([["modify_account", {"id": "u0002", "name": "user1",
    "class": "User", "auth": {"sp_proh": false, "mode_proh": true, "points": {"p001": true,
    "p002": true, "p003": true, "p004": true, "p005": true, "p006": true}},
    "notify": false, "mail_alert": false,
    "mail_addr": ["first@example.org", "second@example.org"], "lang": "EN"}]])";
// The Living room as an untouched save writes it: as the controller holds it, each entry's
// "type" as stored (the air conditioner's null too).
const char* const kLivingRoom = R"([
    {"id": "p006", "type": "co2", "threshold_yellow": 1000, "threshold_red": 1500},
    {"id": "p005", "type": "temp", "threshold_yellow": 26, "threshold_red": 28},
    {"id": "p036", "type": "humi", "threshold_yellow": 40, "threshold_red": 60},
    {"id": "p037", "type": "pm25", "threshold_yellow": 35, "threshold_red": 75},
    {"id": "p001", "type": null, "threshold_yellow": 20, "threshold_red": 26}])";

const std::vector<StoredRecord>& storedRecords()
{
    static const std::vector<StoredRecord> rows{
        // A group whose tile targets are among its members.
        {"group editor",
         {{"navItem_group"},
          {"groupTile_g007", "GroupContentsPage"},
          {"editButton", "GroupEditPage"}},
         {{"nameInput", "text", "Climate"},
          {"groupIcon", "asset", "assets/icons/house.svg"},
          {"tempTarget", "faceText", "Bedroom Temperature"},
          {"valueTarget", "faceText", "Air Pressure"}},
         {{"saveButton", "GroupContentsPage"}},
         "group",
         R"([["group", ["modify", ["g007", {"name": "Climate", "icon": "House.png",
             "mp": ["p047", "p048"], "temp_targ": "p048", "value_targ": "p047"}]]]])"},
        // A group whose tile reads points that are not its members.
        {"group editor, targets outside the members",
         {{"navItem_group"},
          {"groupTile_g001", "GroupContentsPage"},
          {"editButton", "GroupEditPage"}},
         {{"nameInput", "text", "Living"},
          {"tempTarget", "faceText", "Living Temperature"},
          {"valueTarget", "faceText", "Living CO2"}},
         {{"saveButton", "GroupContentsPage"}},
         "group",
         R"([["group", ["modify", ["g001", {"name": "Living", "icon": "LivingRoom.png",
             "mp": ["p001", "p003", "p007"], "temp_targ": "p005", "value_targ": "p006"}]]]])"},
        {"air-quality room editor",
         {{"entry_iaq_room_set", "IaqSettingsPage"}, {"room_0", "EditIaqRoomPage"}},
         {{"nameInput", "text", "Living"}, {"entry_p005/redRow", "value", "28.0°C"}},
         {{"saveButton", "IaqSettingsPage"}},
         "file",
         kLivingRoom},
        {"air-quality threshold editor",
         {{"entry_iaq_room_set", "IaqSettingsPage"},
          {"room_0", "EditIaqRoomPage"},
          {"entry_p006/kindRow", "EditIaqValuePage"}},
         {{"yellowInput", "text", "1000.0"}, {"redInput", "text", "1500.0"}},
         {{"saveButton", "EditIaqRoomPage"}, {"saveButton", "IaqSettingsPage"}},
         "file",
         kLivingRoom},
        {"scene editor",
         {{"navItem_scene"}, {"sceneTile_scen004/sceneName", "SceneEditPage"}},
         {{"nameInput", "text", "Movie Night"},
          {"sceneIcon", "asset", "assets/icons/scene_night.svg"}},
         {{"saveButton", "MainPage"}},
         "scene",
         kMovieNight},
        {"scene action editor",
         {{"navItem_scene"},
          {"sceneTile_scen004/sceneName", "SceneEditPage"},
          {"sceneAction_p013", "EditSceneActionPage"}},
         {{"targetSelection", "faceText", "Bedroom AC"},
          {"tile_stat/tileSwitch", "checked", "true"},
          {"tile_sp/tileSwitch", "checked", "false"}},
         {{"saveButton", "SceneEditPage"}, {"saveButton", "MainPage"}},
         "scene",
         kMovieNight},
        {"schedule editor",
         {{"entry_schedule", "SchedulePage"}, {"program_prog003", "EditSchedulePage"}},
         {{"nameInput", "text", "Bedroom comfort"}, {"targetSelection", "faceText", "Bedroom AC"}},
         {{"saveButton", "SchedulePage"}},
         "schedule",
         kBedroomComfort},
        {"schedule editor, several targets and a date",
         {{"entry_schedule", "SchedulePage"}, {"program_prog009", "EditSchedulePage"}},
         {{"targetSelection", "faceText", "Porch Light"}, {"keptNote", "visible", "true"}},
         {{"saveButton", "SchedulePage"}},
         "schedule",
         kPorchLightsSaved},
        {"schedule time-pattern editor",
         {{"entry_schedule", "SchedulePage"},
          {"program_prog003", "EditSchedulePage"},
          {"action_23:00", "ScheduleActionPage"}},
         {{"timeSelector", "value", "23:00"}, {"tile_sb_csp/tileSwitch", "checked", "true"}},
         {{"saveButton", "EditSchedulePage"}, {"saveButton", "SchedulePage"}},
         "schedule",
         kBedroomComfort},
        {"changeover editor",
         {{"entry_change_over", "ChangeoverPage"}, {"program_cog001", "EditChangeoverPage"}},
         {{"nameInput", "text", "House changeover"}, {"targetSelection", "faceText", "Living AC"}},
         {{"saveButton", "ChangeoverPage"}},
         "changeover",
         kHouseChangeover},
        {"changeover editor, a hidden member",
         {{"entry_change_over", "ChangeoverPage"}, {"program_cog002", "EditChangeoverPage"}},
         {{"nameInput", "text", "Office changeover"}, {"keptNote", "visible", "true"}},
         {{"saveButton", "ChangeoverPage"}},
         "changeover",
         kOfficeChangeover},
        {"interlock editor, an action without a target",
         {{"entry_interlock", "InterlockPage"}, {"program_ilk001", "EditInterlockPage"}},
         {{"nameInput", "text", "Door opens lights"}, {"keptNote", "visible", "true"}},
         {{"saveButton", "InterlockPage"}},
         "interlock",
         kDoorOpens},
        {"interlock editor",
         {{"entry_interlock", "InterlockPage"}, {"program_ilk002", "EditInterlockPage"}},
         {{"nameInput", "text", "Warm evening"}},
         {{"saveButton", "InterlockPage"}},
         "interlock",
         kWarmEvening},
        {"interlock editor, a timer that came as a text",
         {{"entry_interlock", "InterlockPage"}, {"program_ilk009", "EditInterlockPage"}},
         {{"nameInput", "text", "Hall lights"}, {"durationSelector/valueText", "text", ""}},
         {{"saveButton", "InterlockPage"}},
         "interlock",
         kHallLightsSaved},
        {"interlock condition editor, a value",
         {{"entry_interlock", "InterlockPage"},
          {"program_ilk002", "EditInterlockPage"},
          {"condition_1", "EditInterlockConditionPage"}},
         {{"operatorToggle", "held", "false"}, {"valueInput", "text", "18.0"}},
         {{"saveButton", "EditInterlockPage"}, {"saveButton", "InterlockPage"}},
         "interlock",
         kWarmEvening},
        {"interlock condition editor, a state",
         {{"entry_interlock", "InterlockPage"},
          {"program_ilk001", "EditInterlockPage"},
          {"condition_0", "EditInterlockConditionPage"}},
         {{"operatorToggle", "held", "true"}, {"stateToggle", "held", "true"}},
         {{"saveButton", "EditInterlockPage"}, {"saveButton", "InterlockPage"}},
         "interlock",
         kDoorOpens},
        {"interlock condition editor, a Selection",
         {{"entry_interlock", "InterlockPage"},
          {"program_ilk003", "EditInterlockPage"},
          {"condition_1", "EditInterlockConditionPage"}},
         {{"operatorToggle", "held", "true"}, {"selectionValue", "value", "Economy"}},
         {{"saveButton", "EditInterlockPage"}, {"saveButton", "InterlockPage"}},
         "interlock",
         kAway},
        {"interlock condition editor, a MultiStat",
         {{"entry_interlock", "InterlockPage"},
          {"program_ilk004", "EditInterlockPage"},
          {"condition_1", "EditInterlockConditionPage"}},
         {{"operatorToggle", "held", "true"}, {"selectionValue", "value", "Heating"}},
         {{"saveButton", "EditInterlockPage"}, {"saveButton", "InterlockPage"}},
         "interlock",
         kVentilationBoost},
        {"interlock action editor",
         {{"entry_interlock", "InterlockPage"},
          {"program_ilk002", "EditInterlockPage"},
          {"tabs/modelData=action"},
          {"action_p001/actionHeader", "EditInterlockActionPage"}},
         {{"targetSelection", "faceText", "Living AC"},
          {"tile_fanstep/tileSwitch", "checked", "true"},
          {"tile_off_timer/tileSwitch", "checked", "false"},
          {"keptNote", "visible", "true"}},
         {{"saveButton", "EditInterlockPage"}, {"saveButton", "InterlockPage"}},
         "interlock",
         kWarmEvening},
        {"device attribute editor",
         {{"entry_dev_settings", "DeviceSettingPage"}, {"device_p001", "EditDevicePage"}},
         {{"nameInput", "text", "Living AC"}, {"upperTempLimit", "text", "30.0"}},
         {{"saveButton", "DeviceSettingPage"}},
         "op",
         kLivingAc},
        {"IR device editor",
         {{"entry_dev_settings", "DeviceSettingPage"}, {"device_p030", "EditIrDevicePage"}},
         {{"nameInput", "text", "Study Air Con"}, {"modelButton/label", "text", "3002"}},
         {{"saveButton", "DeviceSettingPage"}},
         "modify_ir_point",
         kStudyAirCon},
        {"user editor",
         {{"entry_user_admin", "UserAdminPage"}, {"account_user1", "EditUserPage"}},
         {{"nameInput", "text", "user1"}, {"keptNote", "visible", "true"}},
         {{"saveButton", "UserAdminPage"}},
         "modify_account",
         kUser1},
    };
    return rows;
}

// The frames of a command word from `from` on that change something (reads left out).
std::vector<Json> writes(const test::ControllerFixture& fixture, const char* command, size_t from)
{
    std::vector<Json> out;
    for (const Json& frame : fixture.innerFramesOf(command, from)) {
        const Json& inner = frame.size() > 1 ? frame[1] : Json();
        const bool read = inner.is_array() && !inner.empty() && inner[0].is_string() &&
                          inner[0].get<std::string>().rfind("get", 0) == 0;
        if (!read)
            out.push_back(frame);
    }
    return out;
}

// The IR service set up and the room file loaded before the window shows.
class StoredRecords : public test::SignedInApp
{
protected:
    void beforeWindow() override
    {
        ASSERT_TRUE(ir.started);
        ASSERT_TRUE(runTask(controller->loadRoomIaqData()).has_value());
        fixture.backend.interlock()["program"]["ilk009"] = Json::parse(kHallLights);
        fixture.backend.schedule()["program"]["prog009"] = Json::parse(kPorchLights);
        fixture.backend.changeover()["cog002"]["points"] =
            Json::parse(R"(["p023", "p024", "p026"])");
        fixture.backend.interlock()["program"]["ilk002"]["action"][0][1]["csp"] = 24.0;
        fixture.backend.accounts()["user1"]["record"]["mail_addr"] =
            Json::array({"first@example.org", "second@example.org"});
    }
    void TearDown() override
    {
        if (controller)
            controller->logout();
    }

    QQuickItem* page() const { return screen.currentPage(); }
    // The item of a path ("outer/inner") on the page on show, else in the root view's sheets
    // and dialogs; waits for it to be shown, and scrolls the view that holds it when it is not.
    QQuickItem* item(const QString& path)
    {
        QQuickItem* found = nullptr;
        auto lookUp = [&] {
            for (QObject* from :
                 {static_cast<QObject*>(page()), static_cast<QObject*>(screen.root.get())}) {
                found = qobject_cast<QQuickItem*>(from);
                for (const QString& name : path.split(u'/'))
                    found = found ? find(found, name) : nullptr;
                if (found)
                    return found->isVisible() && found->width() > 0;
            }
            return false;
        };
        if (!waitUntil(lookUp))
            return found;
        if (!test::shownIn(screen.window, found))
            for (QQuickItem* at = found->parentItem(); at; at = at->parentItem())
                if (at->inherits("QQuickFlickable")) {
                    test::scrollTo(screen.window, at, found);
                    break;
                }
        return found;
    }
    // By objectName, or "property=value" for a delegate without a name (a tab by its word).
    static QQuickItem* find(QQuickItem* from, const QString& name)
    {
        const qsizetype is = name.indexOf(u'=');
        if (is < 0)
            return test::findItem(from, name);
        const QByteArray property = name.left(is).toLatin1();
        const QString value = name.mid(is + 1);
        return test::findItemIf(from, [&](QQuickItem* it) {
            return it->width() > 0 && it->property(property.constData()).toString() == value;
        });
    }
    bool tap(const Step& step)
    {
        // A person waits for the spinner: its overlay takes every tap while a request runs,
        // and a page left during a request (a reload after a save) keeps it up until the reply.
        const QObject* waiting = screen.root->findChild<QObject*>(QStringLiteral("waitingOverlay"));
        if (!waitUntil([&] { return !waiting || !waiting->property("visible").toBool(); }))
            ADD_FAILURE() << "still waiting before " << step.item;
        QQuickItem* target = item(QString::fromLatin1(step.item));
        // A sheet slides in before its rows can be tapped.
        waitUntil([&] { return test::shownIn(screen.window, target); });
        if (!test::tap(screen.window, target)) {
            screen.shot(QStringLiteral("stored-stuck-%1.png")
                            .arg(QString::fromLatin1(step.item).replace(u'/', u'-')));
            return false;
        }
        return !step.page || onPage(step.page);
    }
    // From the main page: a tab first when the first step names one, else the System menu.
    // False when the editor is not reached, and then the test has failed, saying where.
    bool open(const std::vector<Step>& steps)
    {
        // A new main page, once the stack has settled on it (taps during a move are dropped).
        const QQuickItem* before = page();
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        if (!waitUntil([&] { return page() != before && screen.onPage("MainPage"); })) {
            ADD_FAILURE() << "the main page never settled";
            return false;
        }
        if (!QByteArray(steps.front().item).startsWith("navItem_") && !tap({"navItem_sys"})) {
            ADD_FAILURE() << "no System tab";
            return false;
        }
        for (const Step& step : steps)
            if (!tap(step)) {
                ADD_FAILURE() << "no way on at " << step.item << " on "
                              << Navigator::instance().currentRoute().toStdString();
                return false;
            }
        return true;
    }
    Json roomFile() { return fixture.backend.files()[kIaqFile]; }

    test::IrService ir;
};

} // namespace

TEST_F(StoredRecords, EveryEditorOnAStoredRecord)
{
    int shot = 0;
    for (const StoredRecord& row : storedRecords()) {
        SCOPED_TRACE(row.editor);
        const Json fileBefore = roomFile();
        if (!open(row.open))
            continue; // a failure already, saying where the way stopped
        for (const Shown& shown : row.shows) {
            QQuickItem* at = item(QString::fromLatin1(shown.item));
            ASSERT_TRUE(at) << shown.item;
            EXPECT_EQ(at->property(shown.property).toString().toStdString(), shown.value)
                << shown.item;
        }
        screen.shot(QStringLiteral("stored-%1-%2.png")
                        .arg(++shot, 2, 10, QLatin1Char('0'))
                        .arg(QString::fromLatin1(row.editor)
                                 .replace(QLatin1String(", "), QLatin1String("-"))
                                 .replace(u' ', u'-')));
        const size_t from = fixture.fake.receivedFrames().size();
        bool closed = true;
        for (const Step& step : row.done)
            if (closed && !tap(step)) {
                ADD_FAILURE() << "no " << step.item << " to " << (step.page ? step.page : "stay");
                closed = false;
            }
        if (!closed)
            continue;
        if (QByteArray(row.command) == "file") {
            EXPECT_EQ(roomFile()["Living"], Json::parse(row.sent)) << roomFile().dump();
            EXPECT_EQ(roomFile().size(), fileBefore.size());
        } else {
            // One frame, or the list of them.
            Json expected = Json::parse(row.sent);
            if (expected.is_array() && !expected.empty() && expected[0].is_string())
                expected = Json::array({expected});
            ASSERT_TRUE(waitUntil(
                [&] { return writes(fixture, row.command, from).size() >= expected.size(); }));
            EXPECT_EQ(Json(writes(fixture, row.command, from)), expected)
                << Json(writes(fixture, row.command, from)).dump();
        }
    }

    // Then one control of each kind changed on a stored record: what is sent.
    auto program = [&](size_t from, const char* id) {
        const std::vector<Json> sent = writes(fixture, "interlock", from);
        return sent.empty() ? Json() : sent.back()[1][1][id];
    };
    auto saveCondition = [&] {
        EXPECT_TRUE(tap({"saveButton", "EditInterlockPage"}));
        const size_t from = fixture.fake.receivedFrames().size();
        EXPECT_TRUE(tap({"saveButton", "InterlockPage"}));
        EXPECT_TRUE(waitUntil([&] { return !writes(fixture, "interlock", from).empty(); }));
        return from;
    };

    // A value field made in a Loader: 28 typed over the stored "< 18".
    ASSERT_TRUE(open({{"entry_interlock", "InterlockPage"},
                      {"program_ilk002", "EditInterlockPage"},
                      {"condition_1", "EditInterlockConditionPage"}}));
    QQuickItem* value = item("valueInput");
    ASSERT_TRUE(value);
    ASSERT_TRUE(test::tap(screen.window, value->property("input").value<QQuickItem*>()));
    test::pressKey(screen.window, Qt::Key_A, Qt::ControlModifier);
    test::typeText(screen.window, QStringLiteral("28"));
    screen.shot(QStringLiteral("stored-change-1-value.png"));
    size_t from = saveCondition();
    const Json typed = program(from, "ilk002")["condition"][1];
    EXPECT_EQ(typed, Json::parse(R"({"mp": "p005", "type": "value", "condition": "<",
                                     "value": {"fix": 28.0}})"));
    EXPECT_TRUE(typed["value"]["fix"].is_number_float());

    // A toggle made in a Loader: the stored "= on" of the door set to "off".
    ASSERT_TRUE(open({{"entry_interlock", "InterlockPage"},
                      {"program_ilk001", "EditInterlockPage"},
                      {"condition_0", "EditInterlockConditionPage"}}));
    ASSERT_TRUE(tap({"stateToggle/modelData=false"}));
    EXPECT_TRUE(waitUntil([&] { return item("stateToggle")->property("held") == false; }));
    screen.shot(QStringLiteral("stored-change-2-toggle.png"));
    from = saveCondition();
    EXPECT_EQ(program(from, "ilk001")["condition"],
              Json::parse(R"([{"mp": "p007", "type": "stat", "condition": "=",
                               "value": {"fix": "off"}}])"));

    // A wheel in a sheet from a Loader: the stored "Economy" turned back one row to "Active".
    ASSERT_TRUE(open({{"entry_interlock", "InterlockPage"},
                      {"program_ilk003", "EditInterlockPage"},
                      {"condition_1", "EditInterlockConditionPage"}}));
    ASSERT_TRUE(tap({"selectionValue"}));
    QQuickItem* wheel = item("drumWheel");
    ASSERT_TRUE(wheel);
    ASSERT_TRUE(test::drag(screen.window, wheel, QPointF(0, wheel->height() / 5)));
    ASSERT_TRUE(test::tap(screen.window, wheel));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(screen.root.get(), "drumWheel"); }));
    EXPECT_EQ(item("selectionValue")->property("value"), "Active");
    screen.shot(QStringLiteral("stored-change-3-wheel.png"));
    from = saveCondition();
    EXPECT_EQ(program(from, "ilk003")["condition"][1],
              Json::parse(R"({"mp": "p008", "type": "stat", "condition": "=",
                              "value": {"fix": "Active"}})"));

    // A sheet: the group's icon chosen anew shows at once and is what the save sends.
    ASSERT_TRUE(open({{"navItem_group"},
                      {"groupTile_g001", "GroupContentsPage"},
                      {"editButton", "GroupEditPage"}}));
    ASSERT_TRUE(tap({"iconEdit"}));
    ASSERT_TRUE(tap({"iconChoice_Garage.png"}));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(screen.root.get(), "iconList"); }));
    EXPECT_TRUE(waitUntil(
        [&] { return item("groupIcon")->property("asset") == "assets/icons/garage.svg"; }));
    screen.shot(QStringLiteral("stored-change-4-sheet.png"));
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap({"saveButton", "GroupContentsPage"}));
    ASSERT_TRUE(waitUntil([&] { return !writes(fixture, "group", from).empty(); }));
    EXPECT_EQ(writes(fixture, "group", from)[0][1][1][1]["icon"], "Garage.png");
}
