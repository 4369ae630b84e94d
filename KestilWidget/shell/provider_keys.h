#pragma once
// Every key under which a page registers a state provider in ksys, declared once here with the
// page that registers it. Controls are given these keys; C++ never spells them as literals.
//
// Idiom: a page registers through its scoped handle, `providers().add(keys::sel, provider)`:
// the provider is parented to the page and its key is removed when the page goes, unless a later
// page has registered that key since (the one registered last wins). Only the keys of the
// kept-alive section below are set on ksys directly and deliberately outlive their page.

#include <QString>
#include <QStringList>

namespace kestil::keys {

// LanguageSelectionPage, LanguagePage (System menu): the index of the chosen language.
// EditUserPage: the account's language.
inline const QString lang = QStringLiteral("lang");

// LoginPage: the chosen controller, the account and its password (a secret).
inline const QString sel = QStringLiteral("sel");
inline const QString user = QStringLiteral("user");
inline const QString passwd = QStringLiteral("passwd"); // also EditUserPage (a secret)

// ControllerRegistrationPage: the mac address of the chosen controller.
inline const QString ctrl_sel = QStringLiteral("ctrl_sel");

// DashboardPage: the index of the favourites tab.
inline const QString favorite = QStringLiteral("favorite");

// EditUserPage: the account's fields (and passwd, lang above). EditDevicePage: the point's name.
inline const QString name = QStringLiteral("name");
inline const QString userClass = QStringLiteral("userClass");
inline const QString email = QStringLiteral("email");
inline const QString selected_points = QStringLiteral("selected_points");

// PasswordPage: the new password, typed twice (secrets).
inline const QString firstinput = QStringLiteral("firstinput");
inline const QString secondinput = QStringLiteral("secondinput");

// HistoryPage: the day and the four filters.
inline const QString historyDateSelection = QStringLiteral("historyDateSelection");
inline const QString filterTypeSelected = QStringLiteral("filterTypeSelected");
inline const QString filterActionSelected = QStringLiteral("filterActionSelected");
inline const QString filterTargetSelected = QStringLiteral("filterTargetSelected");
inline const QString filterOperatorSelected = QStringLiteral("filterOperatorSelected");

// HistoryFilterPage: the chosen rows (positions) of each category while the page is open.
inline const QString typeSelectedinFilter = QStringLiteral("typeSelectedinFilter");
inline const QString actionSelectedinFilter = QStringLiteral("actionSelectedinFilter");
inline const QString targetSelectedinFilter = QStringLiteral("targetSelectedinFilter");
inline const QString operatorSelectedinFilter = QStringLiteral("operatorSelectedinFilter");

// EnergyManagementPage: the meters of its type, the chosen ones, the ticks of the meter sheet
// (positions in the meters), the three periods, the tab and the export rows and chart series of
// the last load.
inline const QString meterList = QStringLiteral("meterList");
inline const QString deviceSelected = QStringLiteral("deviceSelected");
inline const QString selDev = QStringLiteral("selDev");
inline const QString dateSelection = QStringLiteral("dateSelection");
inline const QString yearmonth = QStringLiteral("yearmonth");
inline const QString year = QStringLiteral("year");
inline const QString selectedTab = QStringLiteral("selectedTab");
inline const QString chartData = QStringLiteral("chartData");
inline const QString chartPointList = QStringLiteral("chartPointList");

// TrendGraphPage (besides selDev, dateSelection and selectedTab above): each category's points
// and its selection, the start hour, the period in hours and the categories that have points.
// OperationReportPage and ErrorReportPage use the period keys above.
namespace trend {
inline const QStringList lists{"tempList", "humiList", "coList",    "co2List",
                               "pm25List", "tvocList", "othersList"};
inline const QStringList selections{"tempSelected", "humiSelected", "coSelected",    "co2Selected",
                                    "pm25Selected", "tvocSelected", "othersSelected"};
} // namespace trend
inline const QString timeSelection = QStringLiteral("timeSelection");
inline const QString duration = QStringLiteral("duration");
inline const QString tabSelectionValues = QStringLiteral("tabSelectionValues");

// DeviceSettingPage: bumped to reload the device list.
inline const QString updateDeviceList = QStringLiteral("updateDeviceList");

// EditChangeoverPage: the group's name, mode ("vote" or "fix"), heat override, target (a
// position in the member list), members (ascending positions in the offered points) and stored
// weights; in "vote" each member's weight also sits under its own point id.
inline const QString name_provider = QStringLiteral("name_provider");
inline const QString mode_provider = QStringLiteral("mode_provider");
inline const QString hor_provider = QStringLiteral("hor_provider");
inline const QString target_provider = QStringLiteral("target_provider");
inline const QString selected_dev_provider = QStringLiteral("selected_dev_provider");
inline const QString weight_provider = QStringLiteral("weight_provider");
// EditSchedulePage: the program's name ("name_provider" above), its days (ascending weekday
// numbers, 0 Sunday), its target (a point or scene id, or "none") and its time pattern
// {"HH:MM": commands}, which ScheduleActionPage replaces; ScheduleActionPage: the time it edits,
// besides the command editor's keys (operationScreen below).
namespace sched {
inline const QString dow_provider = QStringLiteral("dow_provider");
inline const QString dev_provider = QStringLiteral("dev_provider");
inline const QString pattern = QStringLiteral("pattern");
inline const QString time = QStringLiteral("time");
} // namespace sched
// EditInterlockPage: the tab, the program's name, its execution choice ("all_valid",
// "one_valid", "n_valid") with the number for "n_valid", the timer minutes, and its conditions
// (temperatures in °C) and actions in their order; the condition and action editors write the
// last two back whole.
namespace ilock {
inline const QString tab_selection = QStringLiteral("tab_selection");
inline const QString prog_name = QStringLiteral("prog_name");
inline const QString condition = QStringLiteral("condition");
inline const QString n_cond = QStringLiteral("n_cond");
inline const QString duration = QStringLiteral("duration");
inline const QString conditions = QStringLiteral("conditions");
inline const QString actions = QStringLiteral("actions");
// EditInterlockConditionPage: the point and kind positions, the operator (true: "=" or ">"),
// the state (true: the kind's true label) and the compared value's text.
inline const QString dev_provider_cond = QStringLiteral("dev_provider_cond");
inline const QString type_provider = QStringLiteral("type_provider");
inline const QString cond_selection = QStringLiteral("cond_selection");
inline const QString stat_selection = QStringLiteral("stat_selection");
inline const QString value_provider = QStringLiteral("value_provider");
// EditInterlockActionPage: the chosen target of a new action ("none": none yet).
inline const QString dev_provider_act = QStringLiteral("dev_provider_act");
} // namespace ilock

// EditDevicePage: the point's attributes as texts ("name" above); "icon" also the icon sheet's.
inline const QString icon = QStringLiteral("icon");
inline const QString unit = QStringLiteral("unit");
inline const QString limit_l = QStringLiteral("limit_l");
inline const QString limit_u = QStringLiteral("limit_u");
inline const QString temp_limit_l = QStringLiteral("temp_limit_l");
inline const QString temp_limit_u = QStringLiteral("temp_limit_u");

// EditIaqRoomPage: the room's name and its points {point id: [yellow, red]} in the room's
// order (temperatures in the display unit); EditIaqValuePage writes into "roomdata".
inline const QString roomname = QStringLiteral("roomname");
inline const QString roomdata = QStringLiteral("roomdata");
// EditIaqValuePage: the two threshold texts and, when adding, the chosen candidate.
inline const QString yellowinput = QStringLiteral("yellowinput");
inline const QString redinput = QStringLiteral("redinput");
inline const QString devicesel = QStringLiteral("devicesel");

// GroupOperationPage: the tab, and the values of its sliders and duration picker (°C for the
// set points and ranges); removed by its back handler.
namespace grpop {
inline const QString tabs = QStringLiteral("tabs");
inline const QString sp = QStringLiteral("sp");
inline const QString hum_sp = QStringLiteral("hum_sp");
inline const QString duration = QStringLiteral("duration");
inline const QString setback_c = QStringLiteral("setback_c");
inline const QString setback_h = QStringLiteral("setback_h");
inline const QString sp_range_c = QStringLiteral("sp_range_c");
inline const QString sp_range_h = QStringLiteral("sp_range_h");
inline const QStringList all{tabs,      sp,        hum_sp,     duration,
                             setback_c, setback_h, sp_range_c, sp_range_h};
} // namespace grpop

// OperationScreen, the command editor of the scene, schedule and interlock action editors: the
// run flag of a scene target, and the value of each attribute of a point target under the
// attribute's own key (the setback boxes under the key followed by "_enable"). The editor
// registers them through the embedding page's handle, so they go with that page.
inline const QString prog = QStringLiteral("prog");
inline const QString stat = QStringLiteral("stat");
inline const QString off_timer = QStringLiteral("off_timer");
inline const QString av = QStringLiteral("av");
inline const QString sp = QStringLiteral("sp");
inline const QString mode = QStringLiteral("mode");
inline const QString apu_mode = QStringLiteral("apu_mode");
inline const QString vmode = QStringLiteral("vmode");
inline const QString fanstep = QStringLiteral("fanstep");
inline const QString vamount = QStringLiteral("vamount");
inline const QString sb_csp = QStringLiteral("sb_csp");
inline const QString sb_csp_enable = QStringLiteral("sb_csp_enable");
inline const QString sb_hsp = QStringLiteral("sb_hsp");
inline const QString sb_hsp_enable = QStringLiteral("sb_hsp_enable");
inline const QString rc_proh = QStringLiteral("rc_proh");
inline const QString rgbw = QStringLiteral("rgbw");
inline const QString shutter = QStringLiteral("shutter");
inline const QString lock = QStringLiteral("lock");
inline const QString hum_sp = QStringLiteral("hum_sp");
// Every key an OperationScreen can register.
inline const QStringList operationScreen{prog,    stat,          off_timer, av,
                                         sp,      mode,          apu_mode,  vmode,
                                         fanstep, vamount,       sb_csp,    sb_csp_enable,
                                         sb_hsp,  sb_hsp_enable, rc_proh,   rgbw,
                                         shutter, lock,          hum_sp};

// SceneEditPage: the scene's name and icon ("name", "icon" above) and its ActionMap in its order,
// which EditSceneActionPage writes on "done"; EditSceneActionPage: the chosen target's position
// among its candidates.
inline const QString sceneData = QStringLiteral("sceneData");
inline const QString dev_sel = QStringLiteral("dev_sel");

// GroupEditPage: the group's name and icon ("name", "icon" above), its members (ascending
// positions in the candidates) and the ids of its temperature and value targets ("none").
inline const QString selection = QStringLiteral("selection");
inline const QString temp_targ = QStringLiteral("temp_targ");
inline const QString value_targ = QStringLiteral("value_targ");

// SelectBrandPage and SelectModelPage: the row chosen on the page (the choice so far at first);
// the IR device editor's "brand" and "model" maps take the choice on "done".
inline const QString selected = QStringLiteral("selected");
inline const QString brand = QStringLiteral("brand");
inline const QString model = QStringLiteral("model");

// EditIrDevicePage, besides "name", "icon", "brand", "model" and the air conditioner's test
// choices "stat", "mode", "fanspeed" (word keys): the type, the blaster's name and the nine TV
// buttons' functions; removed on save and back.
namespace irdev {
inline const QString type = QStringLiteral("type");
inline const QString irblaster = QStringLiteral("irblaster");
inline const QStringList buttons{
    QStringLiteral("power"),      QStringLiteral("volume_up"),    QStringLiteral("volume_down"),
    QStringLiteral("channel_up"), QStringLiteral("channel_down"), QStringLiteral("up"),
    QStringLiteral("down"),       QStringLiteral("menu"),         QStringLiteral("ok")};
} // namespace irdev

// IrDevOperationPage: the air conditioner's state ("sp" in °C); removed by its back handler.
namespace irop {
inline const QString sp = QStringLiteral("sp");
inline const QString stat = QStringLiteral("stat");
inline const QString mode = QStringLiteral("mode");
inline const QString fanspeed = QStringLiteral("fanspeed");
inline const QStringList all{sp, stat, mode, fanspeed};
} // namespace irop

// ---- Kept alive on purpose: owned by ksys, outlive the page that registers them.

// LoginPage registers it when none is there, LanguagePage (System menu) sets or registers it
// when it closes; the main page, the System menu and the report tab watch it for the whole
// session, so it must survive both pages.
inline const QString language_change = QStringLiteral("language_change");

// DevOperationPage: one provider per operable attribute, under the attribute key itself (setback
// switches under the key and "_enable"). The page leaves them registered when it closes: a later
// page registering a key replaces the provider.
namespace devop {
inline const QString stat = QStringLiteral("stat");
inline const QString lock = QStringLiteral("lock");
inline const QString off_timer = QStringLiteral("off_timer");
inline const QString off_duration = QStringLiteral("off_duration");
inline const QString csp = QStringLiteral("csp");
inline const QString hsp = QStringLiteral("hsp");
inline const QString mode = QStringLiteral("mode");
inline const QString mode2 = QStringLiteral("mode2");
inline const QString apu_mode = QStringLiteral("apu_mode");
inline const QString fanstep = QStringLiteral("fanstep");
inline const QString flap = QStringLiteral("flap");
inline const QString flap2 = QStringLiteral("flap2");
inline const QString vent = QStringLiteral("vent");
inline const QString bvent = QStringLiteral("bvent");
inline const QString hum = QStringLiteral("hum");
inline const QString pwfl = QStringLiteral("pwfl");
inline const QString eco = QStringLiteral("eco");
inline const QString stream = QStringLiteral("stream");
inline const QString vmode = QStringLiteral("vmode");
inline const QString vamount = QStringLiteral("vamount");
inline const QString av = QStringLiteral("av");
inline const QString rgb = QStringLiteral("rgb");
inline const QString hum_sp = QStringLiteral("hum_sp");
inline const QString rop_proh = QStringLiteral("rop_proh");
inline const QString rsp_proh = QStringLiteral("rsp_proh");
inline const QString rmode_proh = QStringLiteral("rmode_proh");
inline const QString rfan_proh = QStringLiteral("rfan_proh");
inline const QString csp_limit_valid = QStringLiteral("csp_limit_valid");
inline const QString hsp_limit_valid = QStringLiteral("hsp_limit_valid");
inline const QString csp_limit = QStringLiteral("csp_limit");
inline const QString hsp_limit = QStringLiteral("hsp_limit");
inline const QString sb_csp_enable = QStringLiteral("sb_csp_enable");
inline const QString sb_csp = QStringLiteral("sb_csp");
inline const QString sb_hsp_enable = QStringLiteral("sb_hsp_enable");
inline const QString sb_hsp = QStringLiteral("sb_hsp");
inline const QStringList all{stat,
                             lock,
                             off_timer,
                             off_duration,
                             csp,
                             hsp,
                             mode,
                             mode2,
                             apu_mode,
                             fanstep,
                             flap,
                             flap2,
                             vent,
                             bvent,
                             hum,
                             pwfl,
                             eco,
                             stream,
                             vmode,
                             vamount,
                             av,
                             rgb,
                             hum_sp,
                             rop_proh,
                             rsp_proh,
                             rmode_proh,
                             rfan_proh,
                             csp_limit_valid,
                             hsp_limit_valid,
                             csp_limit,
                             hsp_limit,
                             sb_csp_enable,
                             sb_csp,
                             sb_hsp_enable,
                             sb_hsp};
} // namespace devop

// Each group list registers both when it is made, replacing the earlier ones: its reload tick
// (set by a deletion or an editor's save) and the tick it sets after each successful reload,
// which the group contents page watches. The dashboard's favourites tab index stays too.
inline const QString group_screen_refresh = QStringLiteral("group_screen_refresh");
inline const QString group_contents_refresh = QStringLiteral("group_contents_refresh");

// The kept-alive keys above, for checks that a page left nothing else behind.
inline const QStringList keptAlive =
    QStringList{language_change, group_screen_refresh, group_contents_refresh, favorite} +
    devop::all;

} // namespace kestil::keys
