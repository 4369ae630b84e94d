#pragma once
// Every page the navigator opens, by the name of its type in the Kestil module, and the
// arguments of the pages that are made with some. Navigation in C++ names pages only through
// these, so a misspelt route cannot compile.

#include "KestilLib/kestil_startup.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kestil {

class StateProvider;

// A page to open: its type name and the properties it is made with.
struct Route
{
    QString name;
    QVariantMap args;
};

namespace Routes {

inline const QString startPage = QStringLiteral("StartPage");
inline const QString mainPage = QStringLiteral("MainPage");
// Sign-in (the start-up routine of the core opens the first three).
inline const QString languageSelectionPage = startroutes::languageSelection;
inline const QString controllerRegistrationPage = startroutes::controllerRegistration;
inline const QString loginPage = startroutes::login;
inline const QString deleteControllerPage = QStringLiteral("DeleteControllerPage");
inline const QString termsConditionPage = QStringLiteral("TermsConditionPage");
inline const QString qrScanPage = QStringLiteral("QrScanPage");
// The main page's tabs.
inline const QString dashboardPage = QStringLiteral("DashboardPage");
inline const QString groupPage = QStringLiteral("GroupPage");
inline const QString scenePage = QStringLiteral("ScenePage");
inline const QString reportPage = QStringLiteral("ReportPage");
inline const QString systemPage = QStringLiteral("SystemPage");
// The System menu's pages.
inline const QString schedulePage = QStringLiteral("SchedulePage");
inline const QString interlockPage = QStringLiteral("InterlockPage");
inline const QString changeoverPage = QStringLiteral("ChangeoverPage");
inline const QString deviceSettingPage = QStringLiteral("DeviceSettingPage");
inline const QString userAdminPage = QStringLiteral("UserAdminPage");
inline const QString iaqSettingsPage = QStringLiteral("IaqSettingsPage");
inline const QString historyPage = QStringLiteral("HistoryPage");
inline const QString historyFilterPage = QStringLiteral("HistoryFilterPage");
inline const QString languagePage = QStringLiteral("LanguagePage");
inline const QString passwordPage = QStringLiteral("PasswordPage");
inline const QString qrCodePage = QStringLiteral("QrCodePage");
inline const QString versionInfoPage = QStringLiteral("VersionInfoPage");
inline const QString editUserPage = QStringLiteral("EditUserPage");
// The automation editors.
inline const QString editChangeoverPage = QStringLiteral("EditChangeoverPage");
inline const QString editSchedulePage = QStringLiteral("EditSchedulePage");
inline const QString scheduleActionPage = QStringLiteral("ScheduleActionPage");
inline const QString sceneEditPage = QStringLiteral("SceneEditPage");
inline const QString editSceneActionPage = QStringLiteral("EditSceneActionPage");
inline const QString editInterlockPage = QStringLiteral("EditInterlockPage");
inline const QString editInterlockConditionPage = QStringLiteral("EditInterlockConditionPage");
inline const QString editInterlockActionPage = QStringLiteral("EditInterlockActionPage");
// The home pages and the operation pages their tiles open.
inline const QString groupContentsPage = QStringLiteral("GroupContentsPage");
inline const QString groupEditPage = QStringLiteral("GroupEditPage");
inline const QString roomIaqPage = QStringLiteral("RoomIaqPage");
inline const QString editIaqRoomPage = QStringLiteral("EditIaqRoomPage");
inline const QString editIaqValuePage = QStringLiteral("EditIaqValuePage");
inline const QString devOperationPage = QStringLiteral("DevOperationPage");
inline const QString groupOperationPage = QStringLiteral("GroupOperationPage");
inline const QString irDevOperationPage = QStringLiteral("IrDevOperationPage");

// The device settings' editors.
inline const QString editDevicePage = QStringLiteral("EditDevicePage");
inline const QString editIrDevicePage = QStringLiteral("EditIrDevicePage");
inline const QString selectBrandPage = QStringLiteral("SelectBrandPage");
inline const QString selectModelPage = QStringLiteral("SelectModelPage");

// The reports the report tab opens.
inline const QString energyManagementPage = QStringLiteral("EnergyManagementPage");
inline const QString trendGraphPage = QStringLiteral("TrendGraphPage");
inline const QString operationReportPage = QStringLiteral("OperationReportPage");
inline const QString errorReportPage = QStringLiteral("ErrorReportPage");

// The registration page; in first-time form it has no way back.
Route controllerRegistration(bool firsttime);
// The QR scanning page over the registration page's found controllers, which it replaces by
// what it imports on the way out.
Route qrScan(bool pictureMode, QObject* found);
// The user editor for a new account, or for the account of that record listed under that name;
// `refresh` is the account list's provider that it marks after a save.
Route newUser(StateProvider* refresh);
Route editUser(StateProvider* refresh, const QVariant& userInfo, const QString& listedName);
// The changeover editor over the list's groups map (the very object the list holds) and its
// reload tick, for the group of that id, or for a new group when the id is empty.
Route editChangeover(QObject* groups, StateProvider* reloadTick, const QString& groupId);
// The schedule editor over the list's settings map (the very object the list holds) and its
// reload tick, for the program of that id, or for a new program when the id is empty.
Route editSchedule(QObject* settings, StateProvider* reloadTick, const QString& programId);
// The editor of one time of the schedule editor's pattern for that target: the time with its
// stored commands (JSON text), or a new time when `time` is empty.
Route scheduleAction(const QString& target, const QString& time = {}, const QString& actions = {});
// The scene editor for the scene of that id, or a new scene when it is empty, with the scene
// list's reload tick that it sets after a save or a deletion.
Route sceneEdit(StateProvider* reloadTick, const QString& sceneId = {});
// The scene action editor over the scene editor's ActionMap (JSON text, its order kept), for the
// action of that target, or a new action when the id is empty.
Route editSceneAction(const QString& actionMap, const QString& deviceId = {});
// The interlock editor over the list's programs answer (the very object the list holds) and its
// reload tick, for the program of that id, or for a new program when the id is empty.
Route editInterlock(QObject* programs, StateProvider* reloadTick, const QString& programId);
// The condition editor of the open interlock editor: the condition at that position of its
// list, or a new one for -1.
Route editInterlockCondition(int index = -1);
// The action editor of the open interlock editor: a new action over the offered targets (in
// their order, each {"key", "wordkey" or "text", "icon", "title"}), or the action of one target.
Route newInterlockAction(const QVariantList& deviceList);
Route editInterlockAction(const QString& pntId);
// The air-quality room page of a room, with the tile's refresh tick that it sets.
Route roomIaq(StateProvider* refreshTick, const QString& roomId);
// The air-quality room editor for the room of that id, or a new room when it is empty, with
// the opener's reload tick; `hideDelete` leaves out its delete button.
Route editIaqRoom(StateProvider* refreshTick, const QString& roomId = {}, bool hideDelete = false);
// The threshold editor of one point of the room being edited: candidates are point ids, an
// empty deviceId adds a point; thresholds are [yellow, red] in the display unit.
Route editIaqValue(const QStringList& candidates, const QString& deviceId,
                   const QVariantList& thresholds);
// The device operation page of a point; the group operation page of a group, told whether the
// group holds an "Ac", an "Apu" and a "Dehumi" point.
Route devOperation(const QString& pointId);
Route groupOperation(const QString& groupId, bool hasAc, bool hasApu, bool hasDehumi);

// The attribute editor of one point.
Route editDevice(const QString& pointId);
// The IR device editor over the blaster map ("irblaster.json" as JSON text, its order kept), for
// the IR point of that id, or for a new IR device when the id is empty.
Route editIrDevice(const QString& blasters, const QString& deviceId = {});
// The IR editor's brand page for the device type id over its IR service client (an
// IrCloudHandle), the brand chosen so far marked; its model page for a brand id.
Route selectBrand(int devtype, QObject* cloud, const QString& brand);
Route selectModel(int devtype, qint64 brandId, QObject* cloud, const QString& code);
// The operation page of an IR point (the "Ir" tile's page).
Route irDevOperation(const QString& pointId);

// The history filter over the day's entries (as the history page holds them, unfiltered).
Route historyFilter(const QVariantList& entries);
// The contents of one group; its editor (a new group for an empty id), which pops itself only
// with popOnce, else back to the main page.
Route groupContents(const QString& groupId);
Route groupEdit(const QString& groupId, bool popOnce);
// The energy ("E") or water ("W") report.
Route energyManagement(const QString& type);

// Every route above: each names a page type of the module.
const QStringList& all();

} // namespace Routes
} // namespace kestil
