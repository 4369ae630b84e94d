/*
 * Each builder pairs a page's type name with a map from property name to value and returns the two
 * as a Route; nothing is opened here and no state is kept between calls. Object arguments travel
 * as bare pointers inside a QVariant, which doesn't own them, so they must stay alive for as long
 * as the route or its page uses them. In several builders an empty id leaves its key out of the
 * map, and that absence is what tells an editor to start a new record. The map keys are plain
 * strings the compiler can't check, so a renamed page property has to be renamed here too.
 */
#include "KestilWidget/shell/routes.h"

#include "KestilLib/state_provider.h"

namespace kestil::Routes {

Route controllerRegistration(bool firsttime)
{
    // The outer inner braces make the map and the innermost ones a single entry, so true gives
    // {"firsttime": true}.
    return {controllerRegistrationPage, {{QStringLiteral("firsttime"), firsttime}}};
}

Route qrScan(bool pictureMode, QObject* found)
{
    // A QObject* needs fromValue to enter a QVariant, while the bool converts by itself.
    return {qrScanPage,
            {{QStringLiteral("pictureMode"), pictureMode},
             {QStringLiteral("found"), QVariant::fromValue(found)}}};
}

Route newUser(StateProvider* refresh)
{
    // Shares its page with editUser: with neither "userInfo" nor "listedName" in the map, the page
    // has no account to start from. fromValue needs StateProvider's full definition, hence the
    // include above.
    return {editUserPage, {{QStringLiteral("refresh"), QVariant::fromValue(refresh)}}};
}

Route editUser(StateProvider* refresh, const QVariant& userInfo, const QString& listedName)
{
    // userInfo is a QVariant already and goes in as it is. Both account keys are set even when
    // their values are empty, so only newUser yields a map without them.
    return {editUserPage,
            {{QStringLiteral("refresh"), QVariant::fromValue(refresh)},
             {QStringLiteral("userInfo"), userInfo},
             {QStringLiteral("listedName"), listedName}}};
}

Route editChangeover(QObject* groups, StateProvider* reloadTick, const QString& groupId)
{
    QVariantMap args{{QStringLiteral("groups"), QVariant::fromValue(groups)},
                     {QStringLiteral("reloadTick"), QVariant::fromValue(reloadTick)}};
    // Left out rather than passed empty, so the page keeps its own default: "g1" gives three keys,
    // "" gives two.
    if (!groupId.isEmpty())
        args.insert(QStringLiteral("groupId"), groupId);
    return {editChangeoverPage, args};
}

Route editSchedule(QObject* settings, StateProvider* reloadTick, const QString& programId)
{
    QVariantMap args{{QStringLiteral("settings"), QVariant::fromValue(settings)},
                     {QStringLiteral("reloadTick"), QVariant::fromValue(reloadTick)}};
    // As in editChangeover, a missing "programId" stands for a new program.
    if (!programId.isEmpty())
        args.insert(QStringLiteral("programId"), programId);
    return {editSchedulePage, args};
}

Route scheduleAction(const QString& target, const QString& time, const QString& actions)
{
    QVariantMap args{{QStringLiteral("target"), target}};
    // The time decides for both: with an empty time the actions are dropped too, even when some
    // were given, and the map holds "target" alone. With a time, "actions" is set even if empty.
    if (!time.isEmpty()) {
        args.insert(QStringLiteral("time"), time);
        args.insert(QStringLiteral("actions"), actions);
    }
    return {scheduleActionPage, args};
}

Route sceneEdit(StateProvider* reloadTick, const QString& sceneId)
{
    QVariantMap args{{QStringLiteral("reloadTick"), QVariant::fromValue(reloadTick)}};
    // The tick goes along in both cases, since a new scene must refresh the list as well.
    if (!sceneId.isEmpty())
        args.insert(QStringLiteral("sceneId"), sceneId);
    return {sceneEditPage, args};
}

Route editSceneAction(const QString& actionMap, const QString& deviceId)
{
    // Handed over as text because a QVariantMap would sort its keys and lose their order.
    QVariantMap args{{QStringLiteral("actionMap"), actionMap}};
    if (!deviceId.isEmpty())
        args.insert(QStringLiteral("deviceId"), deviceId);
    return {editSceneActionPage, args};
}

Route editInterlock(QObject* programs, StateProvider* reloadTick, const QString& programId)
{
    QVariantMap args{{QStringLiteral("programs"), QVariant::fromValue(programs)},
                     {QStringLiteral("reloadTick"), QVariant::fromValue(reloadTick)}};
    // The same rule as for schedules, though the list's object goes under "programs" here, not
    // "settings".
    if (!programId.isEmpty())
        args.insert(QStringLiteral("programId"), programId);
    return {editInterlockPage, args};
}

Route editInterlockCondition(int index)
{
    // The index is passed even when it is -1, unlike the empty ids elsewhere: new and existing
    // conditions differ by value, not by a missing key.
    return {editInterlockConditionPage, {{QStringLiteral("conditionIndex"), index}}};
}

Route newInterlockAction(const QVariantList& deviceList)
{
    // Opens the same page as editInterlockAction; the key tells them apart, "deviceList" for a new
    // action and "pntId" for an existing one. Set only one of them.
    return {editInterlockActionPage, {{QStringLiteral("deviceList"), deviceList}}};
}

Route editInterlockAction(const QString& pntId)
{
    return {editInterlockActionPage, {{QStringLiteral("pntId"), pntId}}};
}

Route roomIaq(StateProvider* refreshTick, const QString& roomId)
{
    // The key ends in a capital "ID" although the parameter is roomId. Property names are
    // case-sensitive, so the spelling must stay.
    return {roomIaqPage,
            {{QStringLiteral("refreshTick"), QVariant::fromValue(refreshTick)},
             {QStringLiteral("roomID"), roomId}}};
}

Route editIaqRoom(StateProvider* refreshTick, const QString& roomId, bool hideDelete)
{
    // An empty roomId is still put in the map, so the page meets an empty string for a new room,
    // not a missing key.
    return {editIaqRoomPage,
            {{QStringLiteral("refreshTick"), QVariant::fromValue(refreshTick)},
             {QStringLiteral("roomID"), roomId},
             {QStringLiteral("hideDelete"), hideDelete}}};
}

Route editIaqValue(const QStringList& candidates, const QString& deviceId,
                   const QVariantList& thresholds)
{
    // Here too the key is "deviceID", where the other device editors take "deviceId". It is set
    // even when empty, which means adding a point.
    return {editIaqValuePage,
            {{QStringLiteral("candidates"), candidates},
             {QStringLiteral("deviceID"), deviceId},
             {QStringLiteral("thresholds"), thresholds}}};
}

Route editDevice(const QString& pointId)
{
    return {editDevicePage, {{QStringLiteral("pointId"), pointId}}};
}

Route editIrDevice(const QString& blasters, const QString& deviceId)
{
    QVariantMap args{{QStringLiteral("blasters"), blasters}};
    // Only an existing IR point brings its id; the blaster text is there either way.
    if (!deviceId.isEmpty())
        args.insert(QStringLiteral("deviceId"), deviceId);
    return {editIrDevicePage, args};
}

Route selectBrand(int devtype, QObject* cloud, const QString& brand)
{
    // The brand is passed even when empty, so nothing chosen yet arrives as an empty string.
    return {selectBrandPage,
            {{QStringLiteral("devtype"), devtype},
             {QStringLiteral("cloud"), QVariant::fromValue(cloud)},
             {QStringLiteral("brand"), brand}}};
}

Route selectModel(int devtype, qint64 brandId, QObject* cloud, const QString& code)
{
    // brandId stays a 64-bit integer inside the QVariant, so large ids aren't cut to int.
    return {selectModelPage,
            {{QStringLiteral("devtype"), devtype},
             {QStringLiteral("brandId"), brandId},
             {QStringLiteral("cloud"), QVariant::fromValue(cloud)},
             {QStringLiteral("code"), code}}};
}

Route irDevOperation(const QString& pointId)
{
    return {irDevOperationPage, {{QStringLiteral("pointId"), pointId}}};
}

Route historyFilter(const QVariantList& entries)
{
    return {historyFilterPage, {{QStringLiteral("entries"), entries}}};
}

Route energyManagement(const QString& type)
{
    return {energyManagementPage, {{QStringLiteral("type"), type}}};
}

Route groupContents(const QString& groupId)
{
    return {groupContentsPage, {{QStringLiteral("groupId"), groupId}}};
}

Route groupEdit(const QString& groupId, bool popOnce)
{
    // popOnce is set for new and existing groups alike, as it concerns leaving the page and not
    // which group is edited.
    QVariantMap args{{QStringLiteral("popOnce"), popOnce}};
    if (!groupId.isEmpty())
        args.insert(QStringLiteral("groupId"), groupId);
    return {groupEditPage, args};
}

Route devOperation(const QString& pointId)
{
    return {devOperationPage, {{QStringLiteral("pointId"), pointId}}};
}

Route groupOperation(const QString& groupId, bool hasAc, bool hasApu, bool hasDehumi)
{
    // The three flags are taken as given and not checked against the group, so the caller must
    // work them out first.
    return {groupOperationPage,
            {{QStringLiteral("groupId"), groupId},
             {QStringLiteral("hasAc"), hasAc},
             {QStringLiteral("hasApu"), hasApu},
             {QStringLiteral("hasDehumi"), hasDehumi}}};
}

// Kept by hand: a page constant added to the header must be added here as well, since nothing at
// compile time ties the two together.
const QStringList& all()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // between calls.
    static const QStringList names{startPage,
                                   mainPage,
                                   languageSelectionPage,
                                   controllerRegistrationPage,
                                   loginPage,
                                   deleteControllerPage,
                                   termsConditionPage,
                                   qrScanPage,
                                   dashboardPage,
                                   groupPage,
                                   scenePage,
                                   reportPage,
                                   systemPage,
                                   schedulePage,
                                   interlockPage,
                                   changeoverPage,
                                   deviceSettingPage,
                                   userAdminPage,
                                   iaqSettingsPage,
                                   historyPage,
                                   historyFilterPage,
                                   languagePage,
                                   passwordPage,
                                   qrCodePage,
                                   versionInfoPage,
                                   editUserPage,
                                   editChangeoverPage,
                                   editSchedulePage,
                                   scheduleActionPage,
                                   sceneEditPage,
                                   editSceneActionPage,
                                   editInterlockPage,
                                   editInterlockConditionPage,
                                   editInterlockActionPage,
                                   roomIaqPage,
                                   editIaqRoomPage,
                                   editIaqValuePage,
                                   editDevicePage,
                                   editIrDevicePage,
                                   irDevOperationPage,
                                   selectBrandPage,
                                   selectModelPage,
                                   devOperationPage,
                                   groupOperationPage,
                                   groupContentsPage,
                                   groupEditPage,
                                   energyManagementPage,
                                   trendGraphPage,
                                   operationReportPage,
                                   errorReportPage};
    return names;
}

} // namespace kestil::Routes
