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
// EditDevicePage: the point's attributes as texts ("name" above); "icon" also the icon sheet's.
inline const QString icon = QStringLiteral("icon");
inline const QString unit = QStringLiteral("unit");
inline const QString limit_l = QStringLiteral("limit_l");
inline const QString limit_u = QStringLiteral("limit_u");
inline const QString temp_limit_l = QStringLiteral("temp_limit_l");
inline const QString temp_limit_u = QStringLiteral("temp_limit_u");

// GroupEditPage: the group's name and icon ("name", "icon" above), its members (ascending
// positions in the candidates) and the ids of its temperature and value targets ("none").
inline const QString selection = QStringLiteral("selection");
inline const QString temp_targ = QStringLiteral("temp_targ");
inline const QString value_targ = QStringLiteral("value_targ");

// ---- Kept alive on purpose: owned by ksys, outlive the page that registers them.

// LoginPage registers it when none is there, LanguagePage (System menu) sets or registers it
// when it closes; the main page, the System menu and the report tab watch it for the whole
// session, so it must survive both pages.
inline const QString language_change = QStringLiteral("language_change");

// Each group list registers both when it is made, replacing the earlier ones: its reload tick
// (set by a deletion or an editor's save) and the tick it sets after each successful reload,
// which the group contents page watches. The dashboard's favourites tab index stays too.
inline const QString group_screen_refresh = QStringLiteral("group_screen_refresh");
inline const QString group_contents_refresh = QStringLiteral("group_contents_refresh");

// The kept-alive keys above, for checks that a page left nothing else behind.
inline const QStringList keptAlive{language_change, group_screen_refresh, group_contents_refresh,
                                   favorite};

} // namespace kestil::keys
