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

// EditUserPage: the account's fields (and passwd, lang above).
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

// ---- Kept alive on purpose: owned by ksys, outlive the page that registers them.

// LoginPage registers it when none is there, LanguagePage (System menu) sets or registers it
// when it closes; the main page, the System menu and the report tab watch it for the whole
// session, so it must survive both pages.
inline const QString language_change = QStringLiteral("language_change");

// The kept-alive keys above, for checks that a page left nothing else behind.
inline const QStringList keptAlive{language_change};

} // namespace kestil::keys
