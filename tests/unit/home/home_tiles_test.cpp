// The tiles' badges, tap routing and the group pages' logic, then the group list against the
// fake controller: loading, failures and deletion; the air-quality rooms of Home and the list.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/list_models.h"
#include "KestilWidget/automation/scene_edit_page_model.h"
#include "KestilWidget/automation/scene_page_model.h"
#include "KestilWidget/automation/scene_screen_model.h"
#include "KestilWidget/devices/device_setting_page_model.h"
#include "KestilWidget/home/dashboard_page_model.h"
#include "KestilWidget/home/edit_iaq_room_page_model.h"
#include "KestilWidget/home/group_contents_page_model.h"
#include "KestilWidget/home/group_edit_page_model.h"
#include "KestilWidget/home/group_page_model.h"
#include "KestilWidget/home/home_tiles.h"
#include "KestilWidget/home/iaq_settings_page_model.h"
#include "KestilWidget/home/iaq_tile_model.h"
#include "KestilWidget/home/room_iaq_page_model.h"
#include "KestilWidget/home/tile_badges.h"
#include "KestilWidget/operation/dev_operation_page_model.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/frame_batch.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/routes.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardItemModel>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

void setUnit(const char* unit)
{
    ASSERT_TRUE(runTask(ksys().setTempUnit(QString::fromLatin1(unit))).value_or(false));
}

Badge box(const char* background)
{
    return {{}, {}, {}, QString::fromLatin1(background), {}};
}

std::string show(const std::vector<Badge>& badges)
{
    std::string out;
    for (const Badge& b : badges)
        out += "[" + b.icon.toStdString() + "|" + b.value.toStdString() + "|" +
               b.unit.toStdString() + "|" + b.background.toStdString() + "|" +
               b.foreground.toStdString() + "]";
    return out;
}

} // namespace

// The tiles follow their source's rows, in the order of the ids: anew when rows come or go, or
// when the source starts over.
TEST(TileList, FollowsTheSourceRowsInTheOrderOfTheIds)
{
    QStandardItemModel source;
    auto add = [&source](const char* id) {
        auto* item = new QStandardItem;
        item->setData(QString::fromLatin1(id), PointListModel::PointIdRole);
        source.appendRow(item);
    };
    for (const char* id : {"p001", "p002", "p009", "p003"})
        add(id);
    DeviceTileModel tiles(&source, {"p003", "p001", "p004"});
    QAbstractItemModelTester tester(&tiles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy counts(&tiles, &TileListModel::countChanged);
    auto shown = [&tiles] {
        QStringList ids;
        for (int row = 0; row < tiles.rowCount(); ++row)
            ids << tiles.idAt(row);
        return ids;
    };
    EXPECT_EQ(shown(), (QStringList{"p003", "p001"}));
    add("p004");
    add("p005");
    EXPECT_EQ(shown(), (QStringList{"p003", "p001", "p004"}));
    source.removeRow(0);
    EXPECT_EQ(shown(), (QStringList{"p003", "p004"}));
    source.clear();
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(counts.count(), 4);
}

TEST(DeviceTile, BadgesByRecordAndState)
{
    loadShellCore();
    const Json ok = {{"comm_stat", true}};
    const auto with = [&ok](const Json& more) {
        Json s = ok;
        s.update(more);
        return s;
    };
    const QString autoIcon = QStringLiteral("assets/icons/auto_default.svg");
    const QString deg = QStringLiteral("DEG");
    struct Case
    {
        const char* label;
        const char* unit;
        Json record;
        Json state;
        std::vector<Badge> badges;
    };
    const std::vector<Case> cases{
        {"bat 91",
         "C",
         Json::object(),
         with({{"bat", 91}}),
         {{"assets/icons/battery_100.svg", "91", "%", {}, {}}}},
        {"bat 90",
         "C",
         Json::object(),
         with({{"bat", 90}}),
         {{"assets/icons/battery_80.svg", "90", "%", {}, {}}}},
        {"bat 21",
         "C",
         Json::object(),
         with({{"bat", 21}}),
         {{"assets/icons/battery_20.svg", "21", "%", {}, {}}}},
        {"bat 20",
         "C",
         Json::object(),
         with({{"bat", 20}}),
         {{"assets/icons/battery_0.svg", "20", "%", {}, "alert"}}},
        {"bat as a word", "C", Json::object(), with({{"bat", "normal"}}), {}},
        {"auto heating, on",
         "C",
         {{"sp_cap", true}},
         with({{"mode", "A"}, {"actual_mode", "H"}, {"stat", "on"}, {"hsp", 21}}),
         {{autoIcon, "21.0", deg, "heat", "white"}}},
        {"auto heating, off",
         "C",
         {{"sp_cap", true}},
         with({{"mode", "A"}, {"actual_mode", "H"}, {"stat", "off"}, {"hsp", 21}}),
         {{autoIcon, "21.0", deg, "inputArea", {}}}},
        {"auto fan, setback running",
         "F",
         {{"sp_cap", true}},
         with(
             {{"mode", "A"}, {"actual_mode", "F"}, {"stat", "on"}, {"sb_stat", "on"}, {"hsp", 20}}),
         {{autoIcon, "68.0", deg, "green", "black"}}},
        {"cooling without sp_cap",
         "C",
         Json::object(),
         with({{"mode", "C"}, {"stat", "on"}, {"csp", 26}}),
         {{"assets/icons/cooling.svg", {}, {}, "cool", "white"}}},
        {"Refrige without set point: no mode badge",
         "C",
         {{"type", "Refrige"}},
         DeviceTile::shownState({{"type", "Refrige"}}, with({{"stat", "on"}, {"hum_sp", 40}})),
         {}},
        {"Refrige with set point and hum_cap",
         "C",
         {{"type", "Refrige"}, {"sp_cap", true}, {"hum_cap", true}},
         DeviceTile::shownState({{"type", "Refrige"}},
                                with({{"stat", "on"}, {"csp", -18.0}, {"hum_sp", 40}})),
         {{"assets/icons/cooling.svg", "-18.0", deg, "cool", "white"},
          {"assets/icons/humid.svg", "40", "%", "cool", "white"}}},
        {"temperature sensor in C",
         "C",
         {{"usage", "temp"}, {"unit", "°C"}},
         with({{"av", 21}}),
         {{{}, "21.0", deg, "inputArea", {}}}},
        {"temperature sensor in F",
         "F",
         {{"usage", "temp"}, {"unit", "°C"}},
         with({{"av", 21}}),
         {{{}, "69.8", deg, "inputArea", {}}}},
        {"plain value stays an integer",
         "F",
         {{"unit", "ppm"}},
         with({{"av", 650}}),
         {{{}, "650", "ppm", "inputArea", {}}}},
        {"not communicating",
         "C",
         Json::object(),
         {{"comm_stat", false}, {"bat", 50}, {"alert", {{"A1", true}}}},
         {}},
        {"comm_stat missing", "C", Json::object(), {{"bat", 50}}, {}},
        {"alarm first, then filter",
         "C",
         Json::object(),
         with({{"error", {{"E1", false}}}, {"alert", {{"A1", true}}}, {"filter", "on"}}),
         {{"assets/icons/warning.svg", {}, {}, "alertIcon", "alert"},
          {"assets/icons/clean_filter.svg", {}, {}, {}, {}}}},
        {"three steps with auto",
         "C",
         {{"fanstep_cap", {{"S", 3}, {"SA", true}}}},
         with({{"fanstep", "AM"}}),
         {{"assets/icons/fan3_2auto.svg", {}, {}, "inputArea", {}}}},
        {"three steps written as a real",
         "C",
         {{"fanstep_cap", {{"S", 3.0}, {"SA", true}}}},
         with({{"fanstep", "AM"}}),
         {{"assets/icons/fan3_2auto.svg", {}, {}, "inputArea", {}}}},
        {"a step count that is not whole shows a box",
         "C",
         {{"fanstep_cap", {{"S", 3.5}, {"SA", true}}}},
         with({{"fanstep", "AM"}}),
         {box("inputArea")}},
        {"air side step",
         "C",
         {{"fanstep_cap", {{"S", 2}, {"AS", true}}}},
         with({{"fanstep", "AS"}}),
         {{"assets/icons/fan_airside.svg", {}, {}, "inputArea", {}}}},
        {"a step outside the table",
         "C",
         {{"fanstep_cap", {{"S", 2}}}},
         with({{"fanstep", "Z"}}),
         {box("inputArea")}},
        {"defrost",
         "C",
         Json::object(),
         with({{"defrost", "on"}}),
         {{"assets/icons/defrost.svg", {}, {}, "lightGray", {}, 1.5}}},
        // Members of another type read as missing ones.
        {"a fan step map that is a list",
         "C",
         {{"fanstep_cap", Json::array({3, true})}},
         with({{"fanstep", "L"}}),
         {box("inputArea")}},
        {"auto steps flagged by a text",
         "C",
         {{"fanstep_cap", {{"S", 3}, {"SA", "yes"}, {"AS", 1}}}},
         with({{"fanstep", "AM"}}),
         {box("inputArea")}},
        {"a value, a set point and a flap that are maps",
         "C",
         {{"sp_cap", true}},
         with({{"av", Json::object()},
               {"mode", "C"},
               {"csp", {{"v", 26}}},
               {"flap", Json::array()},
               {"alert", "on"}}),
         {{"assets/icons/cooling.svg", {}, {}, "inputArea", {}}}},
        {"status words written as numbers or flags",
         "C",
         {{"apu_mode", 1}, {"fanstep_cap", {{"S", 3}}}},
         with({{"mode", 2}, {"fanstep", 1}, {"vmode", true}, {"flap", false}, {"temp", "27"}}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        setUnit(c.unit);
        const auto badges = DeviceTile::getMonitoringItems(c.record, c.state);
        EXPECT_EQ(badges, c.badges) << show(badges) << " expected " << show(c.badges);
    }
    setUnit("C");
}

TEST(DeviceTile, PublishedStateOfARefrigeStaysAsPushed)
{
    const Json state = {{"comm_stat", true}, {"mode", "H"}};
    const Json shown = DeviceTile::shownState({{"type", "Refrige"}}, state);
    EXPECT_EQ(shown["mode"], "C");
    EXPECT_EQ(state["mode"], "H");
}

// A flood of pushes reaches a point's tile and its open page once a frame: the pushes of one
// frame change the tile's row once, with the last value, and the page's centre once, as the last
// push left it; a frame whose pushes end where they began changes nothing on the page.
TEST(DeviceTile, PushesOfAFrameShowOnceWithTheLastValue)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    const QString id = QStringLiteral("p001"); // an air conditioner, on, its room at 27.5
    DeviceTileModel tiles(live.controller->pointListModel(),
                          QStringList{QStringLiteral("p002"), id});
    ASSERT_EQ(tiles.idAt(1), id);
    DevOperationPageModel page;
    page.setPointId(id);
    page.setup();
    ASSERT_TRUE(page.centreOn());
    FrameBatch::flushAll();
    QSignalSpy rows(&tiles, &QAbstractItemModel::dataChanged);
    QSignalSpy centre(&page, &DevOperationPageModel::centreChanged);
    auto badges = [&] { return tiles.data(tiles.index(1, 0), TileListModel::BadgesRole).toList(); };
    auto shows = [&](const char* text) {
        for (const QVariant& badge : badges())
            if (badge.toMap().value(QStringLiteral("value")).toString() == QLatin1String(text))
                return true;
        return false;
    };

    for (const auto& [temp, stat] : {std::pair{21.0, "off"}, {22.5, "on"}, {19.5, "off"}})
        live.controller->cos(Json{{id.toStdString(), {{"temp", temp}, {"stat", stat}}}});
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(centre.count(), 0);
    FrameBatch::flushAll();
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows[0][0].value<QModelIndex>(), tiles.index(1, 0));
    EXPECT_TRUE(rows[0][2].value<QList<int>>().contains(TileListModel::BadgesRole));
    EXPECT_TRUE(shows("19.5")) << QJsonDocument::fromVariant(badges()).toJson().toStdString();
    EXPECT_EQ(centre.count(), 1);
    EXPECT_FALSE(page.centreOn());

    // Off, on and off again within a frame: the page's centre stays as it was.
    for (const char* stat : {"on", "off"})
        live.controller->cos(Json{{id.toStdString(), {{"stat", stat}}}});
    FrameBatch::flushAll();
    EXPECT_EQ(centre.count(), 1);
    EXPECT_FALSE(page.centreOn());
    EXPECT_EQ(rows.count(), 2);

    // Without a call, the next frame (or the time of a few when no window draws) shows them.
    live.controller->cos(Json{{id.toStdString(), {{"temp", 23.5}, {"stat", "on"}}}});
    EXPECT_TRUE(waitUntil([&] { return rows.count() == 3 && page.centreOn(); }));
    EXPECT_TRUE(shows("23.5"));
}

TEST(DeviceTile, TapRoutingAndIconColour)
{
    struct Case
    {
        const char* type;
        Json state;
        const char* route;
        const char* color;
    };
    const std::vector<Case> cases{
        {"Ir", {{"comm_stat", true}}, "IrDevOperationPage", "fontBlack"},
        {"Ac", {{"comm_stat", true}, {"stat", "on"}}, "DevOperationPage", "active"},
        {"Lock", {{"comm_stat", true}, {"lock", "open"}}, "DevOperationPage", "active"},
        {"Ac", {{"comm_stat", false}, {"stat", "on"}}, "", "inactive"},
        {"Switch", {{"stat", "off"}}, "", "fontBlack"},
        {"Refrige", {{"comm_stat", true}}, "", "fontBlack"},
        {"Value", {{"comm_stat", true}}, "", "fontBlack"},
        {"Meter", {{"comm_stat", true}}, "", "fontBlack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.state.dump());
        EXPECT_EQ(DeviceTile::tapRoute({{"type", c.type}}, c.state), QString::fromLatin1(c.route));
        EXPECT_EQ(DeviceTile::iconColor(c.state), QString::fromLatin1(c.color));
    }
}

TEST(GroupTile, BadgesOfStateAndTargets)
{
    loadShellCore();
    setUnit("C");
    const Json tempSensor = {{"type", "Value"}, {"usage", "temp"}, {"av", 24}, {"comm_stat", true}};
    const Json silentSensor = {
        {"type", "Value"}, {"usage", "temp"}, {"av", 24}, {"comm_stat", false}};
    const Json ac = {{"type", "Ac"}, {"temp", 22.5}, {"comm_stat", true}};
    const Json co2 = {
        {"type", "Value"}, {"usage", "co2"}, {"av", 650}, {"unit", "ppm"}, {"comm_stat", true}};
    const std::map<QString, Json> points{
        {"t1", tempSensor}, {"t2", silentSensor}, {"t3", ac}, {"v1", co2}};
    const GroupTile::PointLookup lookup = [&points](const QString& id) {
        const auto at = points.find(id);
        return at == points.end() ? Json::object() : at->second;
    };
    const Badge alarm{"assets/icons/warning.svg", {}, {}, "alertIcon", "alert"};
    const Badge comm{"assets/icons/warning.svg", {}, {}, "commAlertBg", "commAlert"};
    struct Case
    {
        const char* label;
        Json data;
        Json state;
        std::vector<Badge> badges;
    };
    const std::vector<Case> cases{
        {"alarm and comm failure, alarm first",
         Json::object(),
         {{"comm_stat", false}, {"alert", true}, {"error", false}},
         {alarm, comm}},
        {"filter",
         Json::object(),
         {{"comm_stat", true}, {"filter", "on"}},
         {{"assets/icons/clean_filter.svg", {}, {}, {}, {}}}},
        {"Value temp target",
         {{"temp_mon", true}, {"temp_targ", "t1"}},
         {{"comm_stat", true}},
         {{{}, "24.0", "DEG", "inputArea", "fontGray"}}},
        {"Ac temp target",
         {{"temp_mon", true}, {"temp_targ", "t3"}},
         {{"comm_stat", true}},
         {{{}, "22.5", "DEG", "inputArea", "fontGray"}}},
        {"a target that stopped communicating",
         {{"temp_mon", true}, {"temp_targ", "t2"}},
         {{"comm_stat", true}},
         {}},
        {"no temp_targ", {{"temp_mon", false}, {"temp_targ", ""}}, {{"comm_stat", true}}, {}},
        {"value target",
         {{"value_mon", true}, {"value_targ", "v1"}},
         {{"comm_stat", true}},
         {{{}, "650", "ppm", "inputArea", "fontGray"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto badges = GroupTile::getMonitoringItems(c.data, c.state, lookup);
        EXPECT_EQ(badges, c.badges) << show(badges);
    }
    EXPECT_EQ(GroupTile::watchedTargets({{"mp", {"t1", "gone", "v1"}},
                                         {"temp_mon", true},
                                         {"temp_targ", "t1"},
                                         {"value_mon", false},
                                         {"value_targ", "v1"}},
                                        lookup),
              QStringList{"t1"});
}

// A group's temperature and value targets need not be members: the tile's badge of each goes
// as soon as its point stops answering, as the point's own tile does.
TEST(GroupTile, ABadgeGoesWhenItsTargetStopsAnswering)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    setUnit("C");
    // The Living group: members p001, p003, p007; targets p005 (21.5 °C) and p006 (650 ppm).
    GroupTileModel tiles(live.controller->groupListModel(), {"g001"});
    const auto shows = [&](const char* value) {
        for (const QVariant& badge :
             tiles.data(tiles.index(0, 0), TileListModel::BadgesRole).toList())
            if (badge.toMap().value(QStringLiteral("value")).toString() == QLatin1String(value))
                return true;
        return false;
    };
    for (const auto& [target, value] : {std::pair{"p005", "21.5"}, {"p006", "650"}}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(shows(value));
        Json push = Json::array({"cos", Json::object()});
        push[1][target] = {{"comm_stat", false}};
        live.fixture.backend.push(push);
        EXPECT_TRUE(waitUntil([&] { return !shows(value); }));
    }
}

TEST(GroupContents, OperationButtonAndFlagsByMemberMix)
{
    const std::map<QString, Json> points{
        {"ac", {{"type", "Ac"}}},
        {"apu", {{"type", "Apu"}, {"stat", "on"}}},
        {"dehumi", {{"type", "Dehumi"}, {"stat", "off"}}},
        {"sensor", {{"type", "Value"}}},
        {"status", {{"type", "Status"}, {"stat", "on"}}},
        {"shutter", {{"type", "Shutter"}, {"stat", "open"}}},
        {"lock", {{"type", "Lock"}, {"stat", "close"}}},
    };
    const GroupTile::PointLookup lookup = [&points](const QString& id) {
        const auto at = points.find(id);
        return at == points.end() ? Json::object() : at->second;
    };
    struct Case
    {
        QStringList members;
        bool show, ac, apu, dehumi;
    };
    const std::vector<Case> cases{
        {{"sensor", "status"}, false, false, false, false},
        {{"ac"}, true, true, false, false},
        {{"shutter", "lock"}, false, false, false, false},
        {{"apu", "dehumi", "sensor"}, true, false, true, true},
        {{"gone"}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members.join(',').toStdString());
        const auto f = GroupContents::flagsOf(c.members, lookup);
        EXPECT_EQ(f.showOperation, c.show);
        EXPECT_EQ(f.hasAc, c.ac);
        EXPECT_EQ(f.hasApu, c.apu);
        EXPECT_EQ(f.hasDehumi, c.dehumi);
    }
}

TEST(DashboardPage, TabsAndCameraCleanUp)
{
    EXPECT_EQ(DashboardPageModel::tabsFor(false, false), QStringList{"dev"});
    EXPECT_EQ(DashboardPageModel::tabsFor(true, false), (QStringList{"group", "dev"}));
    EXPECT_EQ(DashboardPageModel::tabsFor(true, true), (QStringList{"group", "dev", "scene"}));
    EXPECT_EQ(DashboardPageModel::tabsFor(false, true), (QStringList{"dev", "scene"}));
    EXPECT_EQ(DashboardPageModel::withoutUniview({{"uniview", {{"ip", "x"}}}, {"other", 1}}),
              Json({{"other", 1}}));
    EXPECT_FALSE(DashboardPageModel::withoutUniview({{"other", 1}}).has_value());
    EXPECT_FALSE(DashboardPageModel::withoutUniview(Json()).has_value());
}

TEST(GroupScreen, LoadsRefusedWithheldAndUser)
{
    struct Case
    {
        const char* label;
        const char* user;
        const char* password;
        int hook; // 0 none, 1 refuse, 2 withhold, 3 a status
        bool failed;
        int tiles; // -1: every group of the fixture
        const char* word;
    };
    const Case cases[] = {
        {"loads", "admin", "kestil-admin", 0, false, -1, ""},
        // Not read: said so over the groups held, never as no groups; a refusal as one.
        {"refused get_groups", "admin", "kestil-admin", 1, true, -1, "read_refused"},
        {"withheld", "admin", "kestil-admin", 2, true, -1, "connection_timeout"},
        // A status is no list either, and no group named "result".
        {"answered with a status", "admin", "kestil-admin", 3, true, -1, "read_refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ConfigGuard config;
        LiveSystem live(QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        ASSERT_TRUE(live.loggedIn);
        if (c.hook == 1)
            live.fixture.fake.setNg("group", "get_groups");
        if (c.hook == 2) {
            live.fixture.fake.withholdReplies("group", "get_groups");
            kestilConfig().replyTimeout = 200ms;
        }
        if (c.hook == 3)
            live.fixture.fake.setReply(
                "group", Json::parse(R"(["group", ["get_groups", {"result": "OK"}]])"));
        auto* contents = ksys().getProviderAs<IntProvider>(keys::group_contents_refresh);
        const qint64 before = contents ? contents->get() : 0;
        GroupScreenModel screen;
        screen.load();
        ASSERT_TRUE(waitUntil([&] { return !screen.loading(); }));
        EXPECT_EQ(screen.failed(), c.failed);
        EXPECT_EQ(screen.failureWord(), QString::fromLatin1(c.word));
        const int tiles = c.tiles < 0 ? int(live.fixture.backend.groups().size()) : c.tiles;
        EXPECT_EQ(screen.tiles() ? screen.tiles()->count() : 0, tiles);
        auto* after = ksys().getProviderAs<IntProvider>(keys::group_contents_refresh);
        ASSERT_NE(after, nullptr);
        // Only a successful reload moves the contents' tick.
        EXPECT_EQ(after->get() > before, !c.failed);
    }
}

TEST(GroupScreen, DeleteReloadsRefusalSaysFalse)
{
    ScriptedUiHost ui;
    ui.answer = true;
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "accepted");
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        GroupScreenModel screen;
        screen.load();
        ASSERT_TRUE(waitUntil([&] { return !screen.loading() && screen.tiles(); }));
        const int all = int(live.fixture.backend.groups().size());
        ASSERT_EQ(screen.tiles()->count(), all);
        if (refuse)
            live.fixture.fake.setNg("group", "delete");
        ui.dialogs.clear();
        const size_t from = live.fixture.fake.receivedFrames().size();
        const auto closes = runTask(screen.deleteGroup(QStringLiteral("g002")));
        ASSERT_TRUE(closes.has_value());
        EXPECT_EQ(*closes, !refuse);
        const auto deletes = live.framesOf("group", from);
        ASSERT_FALSE(deletes.empty());
        EXPECT_EQ(deletes.front()[1], Json::array({"delete", "g002"})) << deletes.front().dump();
        if (refuse) {
            ASSERT_EQ(ui.dialogs.size(), 2u);
            EXPECT_EQ(ui.dialogs.back().text, ConfDialog::errorSpec("false").text);
            EXPECT_EQ(screen.tiles()->count(), all);
        } else {
            ASSERT_EQ(ui.dialogs.size(), 1u);
            // The tick moved: the list reloads without the group.
            ASSERT_TRUE(waitUntil([&] {
                return !screen.loading() && screen.tiles() && screen.tiles()->count() == all - 1;
            }));
            EXPECT_EQ(screen.tiles()->rowOfId("g002"), -1);
        }
    }
}

// A deletion whose answer never comes: the controller may have carried it out. The page on top
// says so whether or not the screen that asked lives on; a living screen changes the group no
// more.
TEST(GroupScreen, ADeletionWithoutAnAnswerSaysSoAlsoWhenTheScreenWent)
{
    ScriptedUiHost ui;
    ui.answer = true;
    for (const bool screenGoes : {false, true}) {
        SCOPED_TRACE(screenGoes ? "the screen went" : "the screen lives");
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        const ConfigGuard config;
        kestilConfig().replyTimeout = 200ms;
        auto screen = std::make_unique<GroupScreenModel>();
        screen->load();
        ASSERT_TRUE(waitUntil([&] { return !screen->loading() && screen->tiles(); }));
        live.fixture.fake.withholdReplies("group", "delete");
        ui.dialogs.clear();
        auto deleting = screen->deleteGroup(QStringLiteral("g002"));
        ASSERT_EQ(ui.dialogs.size(), 1u); // the question
        if (screenGoes)
            screen.reset();
        const auto closes = runTask(std::move(deleting), 5s);
        ASSERT_TRUE(closes.has_value());
        EXPECT_TRUE(*closes);
        ASSERT_EQ(ui.dialogs.size(), 2u);
        EXPECT_EQ(ui.dialogs.back().text, ConfDialog::errorSpec("outcome_unknown").text);
        EXPECT_FALSE(ui.waitingVisible());
        if (screen) {
            EXPECT_TRUE(screen->deletionsSent().contains(QStringLiteral("g002")));
            Navigator::instance().replaceAll(Routes::mainPage);
            screen->edit(QStringLiteral("g002"));
            EXPECT_EQ(Navigator::instance().routes(), QStringList{Routes::mainPage});
        }
    }
}

// A group whose deletion is out is changed no more from its screen, also when the groups are read
// while the deletion waits. The link lost under it, the controller never carried it out: the
// groups read at the new login list it, so the screen offers it again.
TEST(GroupScreen, AGroupListedAgainAfterAnUnansweredDeletionIsChangedAgain)
{
    ScriptedUiHost ui;
    ui.answer = true;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    GroupScreenModel screen;
    screen.load();
    ASSERT_TRUE(waitUntil([&] { return !screen.loading() && screen.tiles(); }));
    const Json record = live.fixture.backend.groups()["g002"];
    live.fixture.fake.holdReplies("group", "delete");
    const size_t from = live.fixture.fake.receivedFrames().size();
    auto deleting = screen.deleteGroup(QStringLiteral("g002"));
    ASSERT_TRUE(waitUntil([&] { return !live.framesOf("group", from).empty(); }));
    ASSERT_TRUE(runTask(live.controller->updateGroup()).value_or(false));
    EXPECT_TRUE(screen.deletionsSent().contains(QStringLiteral("g002")));

    live.fixture.backend.groups()["g002"] = record;
    const int accepted = live.fixture.fake.acceptedConnections();
    live.fixture.fake.closeAllConnections();
    ASSERT_TRUE(runTask(std::move(deleting), 5s).value_or(false));
    EXPECT_EQ(ui.dialogs.back().text, ConfDialog::errorSpec("outcome_unknown").text);
    live.fixture.fake.clearReplyRules();
    ASSERT_TRUE(waitUntil(
        [&] {
            return live.fixture.fake.acceptedConnections() > accepted &&
                   live.controller->loginStatus() == "login";
        },
        10s));
    EXPECT_TRUE(live.controller->groupIdList().contains(QStringLiteral("g002")));
    EXPECT_FALSE(screen.deletionsSent().contains(QStringLiteral("g002")));
    Navigator::instance().replaceAll(Routes::mainPage);
    screen.edit(QStringLiteral("g002"));
    EXPECT_EQ(Navigator::instance().currentRoute(), Routes::groupEditPage);
    Navigator::instance().replaceAll(Routes::mainPage);
}

// While not logged in nothing can be read: a screen made then shows the groups held, not an
// empty list, and nothing is asked.
TEST(GroupScreen, MadeWhileLoggedOutShowsTheGroupsHeld)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ASSERT_TRUE(runTask(ksys().setFavoriteGroup("g003", true)).value_or(false));
    const int all = int(live.fixture.backend.groups().size());
    ASSERT_TRUE(live.fixture.fake.setRefuseConnections(true));
    live.fixture.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return live.controller->loginStatus() != "login"; }, 5s));
    const size_t from = live.fixture.fake.receivedFrames().size();
    for (const bool favorite : {false, true}) {
        SCOPED_TRACE(favorite ? "favourites" : "all");
        GroupScreenModel screen;
        screen.setFavorite(favorite);
        screen.load();
        ASSERT_TRUE(waitUntil([&] { return !screen.loading() && screen.tiles(); }));
        EXPECT_FALSE(screen.failed());
        EXPECT_EQ(screen.tiles()->count(), favorite ? 1 : all);
        if (favorite) {
            EXPECT_EQ(screen.tiles()->idAt(0), QStringLiteral("g003"));
        }
    }
    EXPECT_EQ(live.controller->groupIdList().size(), all);
    EXPECT_TRUE(live.framesOf("group", from).empty());
    ASSERT_TRUE(live.fixture.fake.setRefuseConnections(false));
    ASSERT_TRUE(runTask(ksys().setFavoriteGroup("g003", false)).value_or(false));
}

TEST(GroupEditPage, TargetChoicesByKind)
{
    const std::vector<Json> records{
        {{"type", "Ac"}},
        {{"type", "Ac"}, {"hide_mode", true}},
        {{"type", "Ac"}, {"hide_mode", true}, {"usage", "temp"}},
        {{"type", "Value"}, {"usage", "temp"}},
        {{"type", "Value"}, {"usage", "co2"}},
        {{"type", "Switch"}},
    };
    const QStringList ids{"ac", "hidden", "hiddenTemp", "tempSensor", "co2", "switch"};
    const auto choices = GroupEditPageModel::targetChoices(records, ids);
    EXPECT_EQ(choices.temp, (QStringList{"none", "ac", "hiddenTemp", "tempSensor"}));
    EXPECT_EQ(choices.value, (QStringList{"none", "co2"}));
}

TEST(GroupEditPage, SendsMembersInListOrderAndDropsTargetsOutside)
{
    ScriptedUiHost ui;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    GroupEditPageModel page;
    page.setGroupId(QStringLiteral("g001"));
    page.setup();
    const QStringList ids = live.controller->pointIdList();
    // Members chosen out of order; the temperature target is not among them (nor the one the
    // group held outside them).
    ksys()
        .getProviderAs<ListProvider>("selection")
        ->set({ids.indexOf("p007"), ids.indexOf("p001")});
    ksys().getProviderAs<TextProvider>("temp_targ")->set("p048");
    ksys().getProviderAs<TextProvider>("value_targ")->set("none");
    const size_t from = live.fixture.fake.receivedFrames().size();
    EXPECT_EQ(runTask(page._submitGroup()).value_or(QString()), "OK");
    const auto frames = live.framesOf("group", from);
    ASSERT_EQ(frames.size(), 1u);
    const Json& record = frames[0][1][1][1];
    EXPECT_EQ(record["mp"], Json({"p001", "p007"}));
    EXPECT_EQ(record["temp_targ"], "");
    EXPECT_EQ(record["value_targ"], "");
    // An empty name sends nothing.
    ksys().getProviderAs<TextProvider>("name")->set(QString());
    const size_t before = live.fixture.fake.receivedFrames().size();
    EXPECT_EQ(runTask(page._submitGroup()).value_or(QString()), "no_name");
    // Nor does one past the controller's bound of 50 UTF-16 units: 26 emoji, 52 units.
    ksys().getProviderAs<TextProvider>("name")->set(
        QString::fromUtf8("\xF0\x9F\x8F\xA0").repeated(26));
    EXPECT_EQ(runTask(page._submitGroup()).value_or(QString()), "name_too_long");
    EXPECT_TRUE(live.framesOf("group", before).empty());
}

TEST(GroupPages, UserHasNoAddEditOrSheet)
{
    LiveSystem live(QStringLiteral("user1"), QStringLiteral("kestil-user"));
    ASSERT_TRUE(live.loggedIn);
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    GroupPageModel tab;
    GroupScreenModel screen;
    GroupContentsPageModel contents;
    contents.setGroupId(QStringLiteral("g001"));
    EXPECT_FALSE(tab.admin());
    EXPECT_FALSE(screen.admin());
    EXPECT_FALSE(contents.admin());
    tab.add();
    screen.edit(QStringLiteral("g001"));
    contents.edit();
    EXPECT_EQ(Navigator::instance().currentRoute(), "MainPage");
}

namespace {

// The app's own login after the link dropped.
bool loginAgain(LiveSystem& live)
{
    live.fixture.fake.closeAllConnections();
    KestilController& c = *live.controller;
    return waitUntil([&] { return c.loginStatus() != QLatin1String("login"); }) &&
           waitUntil([&] { return c.loginStatus() == QLatin1String("login"); }, 10s);
}

// The login's point, group and scene lists answered with that status.
void listsAnsweredWith(fake::FakeController& fake, const char* word)
{
    const Json status{{"result", word}};
    fake.setReply("mplist", Json::array({"mplist", status}));
    fake.setReply("group", Json::array({"group", Json::array({"get_groups", status})}));
    fake.setReply("scene", Json::array({"scene", Json::array({"get_scenes", status})}));
}

} // namespace

// The lists of each login are the controller's. Between two logins it drops two scenes, two
// points and a group: the lists follow (the scenes it keeps keep their places), a page still
// holding a gone point draws it as a device that does not answer, the group's page and editor
// and the scene's editor say the record is gone and send nothing for it, and a starred scene or
// group that went, or that the app deleted, is no favourite when the controller gives its id
// again.
TEST(LoginLists, FollowTheControllerAndNoFavouriteOutlivesItsRecord)
{
    const ConfigGuard config;
    ScriptedUiHost ui;
    ui.answer = true;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    KestilController& c = *live.controller;
    fake::FakeBackend& backend = live.fixture.backend;
    const auto rowsOf = [](const LiveListModel* model) {
        QStringList ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->idAt(row);
        return ids;
    };
    const auto scene = [](const QString& id) {
        return ksys().isFavoriteScene(Json(id.toStdString()));
    };
    const auto group = [](const QString& id) {
        return ksys().isFavoriteGroup(Json(id.toStdString()));
    };
    for (const char* id : {"scen001", "scen002", "scen004"})
        if (!scene(id))
            ksys().setFavoriteScene(Json(id), true);
    for (const char* id : {"g001", "g002"})
        if (!group(id))
            ksys().setFavoriteGroup(Json(id), true);
    // The Living group's contents and the Living AC's page, as open while the link drops.
    DeviceTileModel living(c.pointListModel(), {"p001", "p003", "p007"});
    QPointer<PointStatus> livingAc = c.getPointStatusProvider("p001");
    const Json dropped = backend.points()["p001"];
    // The Sensors group's page with its editor over it, and the editor of a scene, as open then.
    Navigator::instance().replaceAll(Routes::mainPage);
    Navigator::instance().push(Routes::groupContentsPage);
    GroupContentsPageModel sensors;
    attachToTop(&sensors);
    sensors.setGroupId("g002");
    sensors.setup();
    ASSERT_EQ(sensors.name(), "Sensors");
    Navigator::instance().push(Routes::groupEditPage);
    GroupEditPageModel sensorsEditor;
    attachToTop(&sensorsEditor);
    sensorsEditor.setGroupId("g002");
    sensorsEditor.setPopOnce(true);
    sensorsEditor.setup();
    IntProvider sceneTick;
    Navigator::instance().push(Routes::sceneEditPage);
    SceneEditPageModel meterCheck;
    attachToTop(&meterCheck);
    meterCheck.setReloadTick(&sceneTick);
    meterCheck.setSceneId("scen002");
    meterCheck.setup();
    ASSERT_FALSE(sensors.gone() || sensorsEditor.gone() || meterCheck.gone());

    backend.scenes().erase("scen002");
    backend.scenes().erase("scen003");
    backend.points().erase("p001");
    backend.points().erase("p010");
    backend.groups().erase("g002");
    ASSERT_TRUE(loginAgain(live));
    EXPECT_EQ(c.sceneIdList(), (QStringList{"scen001", "scen004"}));
    EXPECT_EQ(rowsOf(c.sceneListModel()), c.sceneIdList());
    EXPECT_FALSE(c.pointIdList().contains("p001"));
    EXPECT_FALSE(c.pointIdList().contains("p010"));
    EXPECT_EQ(rowsOf(c.pointListModel()), c.pointIdList());
    EXPECT_EQ(living.ids(), (QStringList{"p001", "p003", "p007"}));
    EXPECT_EQ(living.rowOfId("p001"), -1);
    EXPECT_EQ(living.count(), 2);
    EXPECT_FALSE(c.groupIdList().contains("g002"));
    // The page's holder lives on and reads as not answering: no badge, no tap.
    ASSERT_TRUE(livingAc);
    EXPECT_EQ(json::field(livingAc->state(), "comm_stat"), false);
    EXPECT_TRUE(DeviceTile::getMonitoringItems(*livingAc->data(), livingAc->state()).empty());
    EXPECT_TRUE(DeviceTile::tapRoute(*livingAc->data(), livingAc->state()).isEmpty());
    // Pushes for it are not taken as live either.
    c.cos(Json::parse(R"({"p001": {"comm_stat": true, "temp": 25.5}})"));
    EXPECT_EQ(json::field(livingAc->state(), "comm_stat"), false);
    EXPECT_EQ(scene("scen002"), false);
    EXPECT_EQ(group("g002"), false);
    EXPECT_EQ(scene("scen001"), true);
    EXPECT_EQ(group("g001"), true);

    // The pages say the group and the scene went: the group's page keeps its name, without
    // members, operation or editor; the editors' save and delete send nothing and say why.
    ASSERT_TRUE(waitUntil([&] { return sensors.gone() && sensorsEditor.gone(); }));
    ASSERT_TRUE(waitUntil([&] { return meterCheck.gone(); }));
    EXPECT_EQ(sensors.name(), "Sensors");
    EXPECT_TRUE(sensors.members().isEmpty());
    EXPECT_FALSE(sensors.showOperation());
    const QStringList open = Navigator::instance().routes();
    sensors.edit();
    sensors.operate();
    EXPECT_EQ(Navigator::instance().routes(), open);
    size_t from = live.fixture.fake.receivedFrames().size();
    for (const auto& act : std::vector<std::function<QCoro::Task<void>()>>{
             [&] { return sensorsEditor.saveTask(); }, [&] { return sensorsEditor.removeTask(); },
             [&] { return meterCheck.saveTask(); }, [&] { return meterCheck.removeTask(); }}) {
        ui.dialogs.clear();
        ASSERT_TRUE(runTask(act()));
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_TRUE(ui.dialogs[0].text == ksys().getWord("group_gone") ||
                    ui.dialogs[0].text == ksys().getWord("scene_gone"))
            << ui.dialogs[0].text.toStdString();
    }
    EXPECT_TRUE(live.framesOf("group", from).empty());
    EXPECT_TRUE(live.framesOf("scene", from).empty());
    EXPECT_FALSE(sensorsEditor.busy() || meterCheck.busy());

    // A scene deleted here is no favourite either.
    ASSERT_EQ(runTask(c.deleteScene("scen004")), std::optional<bool>(true));
    EXPECT_EQ(scene("scen004"), false);

    // The controller gives the ids again: a new scene and group start unstarred, the AC is back.
    backend.scenes()["scen002"] =
        Json::parse(R"({"name": "Party", "icon": "scene_party", "owner": "Admin", "action": {}})");
    backend.groups()["g002"] =
        Json::parse(R"({"name": "Garage", "icon": "Garage.png", "mp": ["p017"]})");
    backend.points()["p001"] = dropped;
    ASSERT_TRUE(loginAgain(live));
    EXPECT_TRUE(c.sceneIdList().contains("scen002"));
    EXPECT_TRUE(c.groupIdList().contains("g002"));
    EXPECT_EQ(scene("scen002"), false);
    EXPECT_EQ(group("g002"), false);
    // The pages opened on the records that went do not take the new ones under their ids.
    from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(sensorsEditor.saveTask()));
    ASSERT_TRUE(runTask(meterCheck.saveTask()));
    EXPECT_TRUE(live.framesOf("group", from).empty());
    EXPECT_TRUE(live.framesOf("scene", from).empty());
    EXPECT_TRUE(sensors.gone());
    EXPECT_EQ(sensors.name(), "Sensors");
    EXPECT_TRUE(c.pointIdList().contains("p001"));
    EXPECT_EQ(c.getPointStatusProvider("p001"), livingAc.data());
    EXPECT_EQ(json::field(livingAc->state(), "comm_stat"), true);
    EXPECT_EQ(living.rowOfId("p001"), 0);
}

// A login whose lists are answered with a status, whatever its word, takes none of them as a
// list. At the first login the points and scenes are none of the controller's: the Scenes tab,
// Home's favourite scenes and the device settings say the controller refused them, never that
// there are none. At a later login the lists and the stored favourites stay as they were, no
// device is gone and no group is named after the status.
TEST(LoginLists, AStatusIsNoListAtAnyLogin)
{
    const ConfigGuard config;
    LiveSystem live(QStringLiteral("admin"), QStringLiteral("kestil-admin"),
                    [](ControllerFixture& f) { listsAnsweredWith(f.fake, "OK"); });
    ASSERT_TRUE(live.loggedIn);
    KestilController& c = *live.controller;
    EXPECT_FALSE(c.pointListRead());
    EXPECT_FALSE(c.sceneListRead());
    EXPECT_TRUE(c.pointIdList().isEmpty());
    EXPECT_TRUE(c.groupIdList().isEmpty());
    EXPECT_TRUE(c.sceneIdList().isEmpty());
    Navigator::instance().replaceAll("MainPage");
    {
        ScenePageModel tab;
        SceneScreenModel favourites;
        favourites.setFavorite(true);
        Navigator::instance().push(Routes::deviceSettingPage);
        DeviceSettingPageModel settings;
        attachToTop(&settings);
        DeviceScreenModel devices;
        devices.setFavorite(true);
        devices.setup();
        EXPECT_FALSE(tab.hasScenes());
        // What each page says of the points, then of the scenes.
        const auto words = [&] {
            return std::vector<QString>{settings.pointsUnreadWord(), devices.unreadWord(),
                                        tab.unreadWord(), favourites.unreadWord()};
        };
        const QString refused = QStringLiteral("read_refused");
        const QString lost = QStringLiteral("connection_timeout");
        EXPECT_EQ(words(), (std::vector<QString>{refused, refused, refused, refused}));

        // Logins whose reads got no answer (the link lost under them) know no more, and say the
        // answer was lost: first the scene list's alone (the point list still refused), then
        // the point list's too, whose login never asked for the scenes.
        QSignalSpy scenesTold(&favourites, &SceneScreenModel::unreadWordChanged);
        QSignalSpy pointsTold(&devices, &DeviceScreenModel::unreadWordChanged);
        QSignalSpy settingsTold(&settings, &DeviceSettingPageModel::pointsUnreadChanged);
        QSignalSpy tabTold(&tab, &ScenePageModel::hasScenesChanged);
        live.fixture.fake.dropLinkOn("scene");
        live.fixture.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil([&] { return !scenesTold.isEmpty() && !tabTold.isEmpty(); }));
        EXPECT_EQ(words(), (std::vector<QString>{refused, refused, lost, lost}));
        EXPECT_TRUE(pointsTold.isEmpty());
        live.fixture.fake.dropLinkOn("mplist");
        ASSERT_TRUE(waitUntil([&] { return !pointsTold.isEmpty() && !settingsTold.isEmpty(); }));
        EXPECT_EQ(words(), (std::vector<QString>{lost, lost, lost, lost}));

        // The app's own login reads them: the pages show the controller's.
        live.fixture.fake.clearReplyRules();
        ASSERT_TRUE(waitUntil([&] { return c.loginStatus() == QLatin1String("login"); }, 10s));
        EXPECT_TRUE(tab.hasScenes());
        EXPECT_EQ(words(), (std::vector<QString>{"", "", "", ""}));
        EXPECT_EQ(settings.rows()->count(), c.pointIdList().size());
        Navigator::instance().pop();
    }

    const QStringList points = c.pointIdList();
    const QStringList groups = c.groupIdList();
    const QStringList scenes = c.sceneIdList();
    ASSERT_FALSE(points.isEmpty());
    ASSERT_FALSE(groups.isEmpty());
    ASSERT_FALSE(scenes.isEmpty());
    for (const char* id : {"g001", "g002"})
        ksys().setFavoriteGroup(Json(id), true);
    ksys().setFavoriteScene(Json("scen001"), true);
    const Json favourites = ksys().favoriteList();
    for (const char* word : {"OK", "busy"}) {
        SCOPED_TRACE(word);
        listsAnsweredWith(live.fixture.fake, word);
        ASSERT_TRUE(loginAgain(live));
        EXPECT_EQ(c.pointIdList(), points);
        EXPECT_EQ(c.groupIdList(), groups);
        EXPECT_EQ(c.sceneIdList(), scenes);
        EXPECT_EQ(json::field(c.getPointStatusProvider("p001")->state(), "comm_stat"), true);
        EXPECT_EQ(ksys().favoriteList(), favourites);
    }
    live.fixture.fake.clearReplyRules();
}

// Every whole list of groups or scenes is the controller's, whoever read it: a group the Groups
// tab finds gone and a scene the read after a save finds gone lose their stars, so an id the
// controller gives again to a new group starts unstarred and Home's favourites leave it out.
TEST(LoginLists, EveryReadOfAWholeListTakesTheStarsOfWhatWent)
{
    const ConfigGuard config;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    KestilController& c = *live.controller;
    fake::FakeBackend& backend = live.fixture.backend;
    const auto group = [](const char* id) { return ksys().isFavoriteGroup(Json(id)); };
    const auto scene = [](const char* id) { return ksys().isFavoriteScene(Json(id)); };
    for (const char* id : {"g001", "g002"})
        ksys().setFavoriteGroup(Json(id), true);
    for (const char* id : {"scen001", "scen002"})
        ksys().setFavoriteScene(Json(id), true);
    Navigator::instance().replaceAll("MainPage");
    const auto loaded = [](GroupScreenModel& screen) {
        screen.load();
        return waitUntil([&] { return !screen.loading() && screen.tiles(); });
    };

    backend.groups().erase("g002");
    backend.scenes().erase("scen002");
    {
        GroupScreenModel tab;
        ASSERT_TRUE(loaded(tab));
        EXPECT_EQ(tab.tiles()->rowOfId("g002"), -1);
    }
    EXPECT_FALSE(group("g002"));
    EXPECT_TRUE(group("g001"));
    ASSERT_EQ(runTask(c.updateScene()), std::optional<bool>(true));
    EXPECT_FALSE(scene("scen002"));
    EXPECT_TRUE(scene("scen001"));

    backend.groups()["g002"] =
        Json::parse(R"({"name": "Garage", "icon": "Garage.png", "mp": ["p017"]})");
    GroupScreenModel home;
    home.setFavorite(true);
    ASSERT_TRUE(loaded(home));
    EXPECT_TRUE(c.groupIdList().contains("g002"));
    EXPECT_FALSE(group("g002"));
    EXPECT_EQ(home.tiles()->rowOfId("g002"), -1);
    EXPECT_NE(home.tiles()->rowOfId("g001"), -1);
}

// A device the controller lists as another type than at the login before is the one listed: the
// page open on the old one draws it gone, and the page opened now is the new type's, with its
// name.
TEST(LoginLists, ADeviceListedAsAnotherTypeIsTheListedOne)
{
    const ConfigGuard config;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    KestilController& c = *live.controller;
    const auto kinds = [](const DevOperationPageModel& page) {
        QStringList out;
        for (const QVariant& button : page.buttons())
            out << button.toMap().value(QStringLiteral("kind")).toString();
        return out;
    };
    Navigator::instance().replaceAll("MainPage");
    DevOperationPageModel blind;
    blind.setPointId(QStringLiteral("p011"));
    blind.setup();
    ASSERT_TRUE(blind.answering());
    ASSERT_TRUE(kinds(blind).contains("shutter"));

    live.fixture.backend.points()["p011"] = Json::parse(
        R"({"type": "Switch", "name": "Bedroom Light", "icon": "light", "stat": "off"})");
    ASSERT_TRUE(loginAgain(live));
    EXPECT_TRUE(waitUntil([&] { return !blind.answering(); }));
    EXPECT_TRUE(c.pointIdList().contains("p011"));
    EXPECT_EQ(json::text(*c.pointData("p011"), "type"), QStringLiteral("Switch"));

    DevOperationPageModel light;
    light.setPointId(QStringLiteral("p011"));
    light.setup();
    EXPECT_TRUE(light.answering());
    EXPECT_EQ(light.name(), QStringLiteral("Bedroom Light"));
    EXPECT_FALSE(kinds(light).contains("shutter"));
    EXPECT_TRUE(kinds(light).contains("state"));
}

// The Home tab's rooms and the rooms list follow every read of the rooms, whoever made it: a room
// the controller no longer lists goes, and rooms that could not be read are said so, not shown
// as none. The list opened on rooms not read reads them again; on rooms read, it reads nothing.
TEST(IaqRooms, TheHomeSectionAndTheListFollowEveryRead)
{
    const ConfigGuard config;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    Json& file = live.fixture.backend.files()[RoomOperations::iaqFileName().toStdString()];
    const auto read = [&] { return runTask(live.controller->loadRoomIaqData()).has_value(); };
    const auto reads = [&](size_t from) { return live.framesOf("read_json", from).size(); };
    const QStringList both{QStringLiteral("iaq1"), QStringLiteral("iaq2")};
    Navigator::instance().replaceAll("MainPage");

    // Signed in, the rooms not asked for yet: nothing to say.
    IaqTileRooms home;
    EXPECT_TRUE(home.roomIds().isEmpty());
    EXPECT_FALSE(home.unread());

    // Refused: no tile, and the section says so.
    live.fixture.fake.setNg("read_json");
    ASSERT_TRUE(read());
    EXPECT_TRUE(home.roomIds().isEmpty());
    EXPECT_TRUE(home.unread());

    // The list opened now reads them again, and shows them once answered; Home follows.
    live.fixture.fake.clearReplyRules();
    size_t from = live.fixture.fake.receivedFrames().size();
    {
        Navigator::instance().push(Routes::iaqSettingsPage);
        IaqSettingsPageModel list;
        attachToTop(&list);
        ASSERT_TRUE(waitUntil([&] { return list.roomIds() == both; }));
        EXPECT_FALSE(list.unread());
        EXPECT_EQ(list.roomNames(), (QStringList{QStringLiteral("Living"), QStringLiteral("Bed")}));
        Navigator::instance().pop();
    }
    EXPECT_EQ(reads(from), 1u);
    EXPECT_EQ(home.roomIds(), both);
    EXPECT_FALSE(home.unread());

    // Bed deleted on the controller: gone from Home at the next read.
    file.erase("Bed");
    ASSERT_TRUE(read());
    EXPECT_EQ(home.roomIds(), QStringList{QStringLiteral("iaq1")});

    // Rooms read: the list shows them as held and reads nothing.
    from = live.fixture.fake.receivedFrames().size();
    {
        Navigator::instance().push(Routes::iaqSettingsPage);
        IaqSettingsPageModel list;
        attachToTop(&list);
        EXPECT_EQ(list.roomIds(), QStringList{QStringLiteral("iaq1")});
        EXPECT_EQ(reads(from), 0u);
        // A refused read and another file's answer: the rooms on show stay, on Home and in the
        // open list, which say they could not be read; the next answer with the file clears it.
        for (const Json& reply : {Json::parse(R"(["read_json", {"result": "NG"}])"),
                                  Json::array({"read_json", {{"data", Json::array({1})}}})}) {
            SCOPED_TRACE(reply.dump());
            live.fixture.fake.setReply("read_json", reply);
            ASSERT_TRUE(read());
            EXPECT_EQ(list.roomIds(), QStringList{QStringLiteral("iaq1")});
            EXPECT_EQ(list.roomNames(), QStringList{QStringLiteral("Living")});
            EXPECT_TRUE(list.unread());
            EXPECT_EQ(home.roomIds(), QStringList{QStringLiteral("iaq1")});
            EXPECT_TRUE(home.unread());
            live.fixture.fake.clearReplyRules();
            ASSERT_TRUE(read());
            EXPECT_FALSE(list.unread());
            EXPECT_FALSE(home.unread());
        }
        Navigator::instance().pop();
    }
}

// A room's editor, page and tile hold the room they opened across every read of the rooms.
// Rooms Attic, Bedroom and Cellar, Bedroom's editor open over its page; another client deletes
// Attic (or Bedroom), the link drops and the app's own login reads the rooms. The rename and the
// deletion land on Bedroom and keep Cellar; the page and the tile follow the rename. Bedroom gone
// from the controller is said so on each of them and its save writes nothing.
TEST(IaqRooms, AnEditorPageAndTileKeepTheirRoomAcrossReads)
{
    const ConfigGuard config;
    ScriptedUiHost ui;
    ui.answer = true;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    KestilController& c = *live.controller;
    Json& file = live.fixture.backend.files()[RoomOperations::iaqFileName().toStdString()];
    const Json rooms = Json::parse(R"({
        "Attic": [{"id": "p006", "type": "co2", "threshold_yellow": 1000, "threshold_red": 1500}],
        "Bedroom": [{"id": "p038", "type": "humi", "threshold_yellow": 40, "threshold_red": 60}],
        "Cellar": [{"id": "p039", "type": "pm25", "threshold_yellow": 35, "threshold_red": 75}]})");
    enum class Act
    {
        Rename,
        Delete
    };
    struct Case
    {
        const char* what;
        const char* removedElsewhere;
        Act act;
        const char* file; // as the controller holds it afterwards
    };
    const Case cases[] = {
        {"renamed after Attic went", "Attic", Act::Rename,
         R"({"Guest": [{"id": "p038", "type": "humi", "threshold_yellow": 40, "threshold_red": 60}],
             "Cellar": [{"id": "p039", "type": "pm25", "threshold_yellow": 35,
                         "threshold_red": 75}]})"},
        {"deleted after Attic went", "Attic", Act::Delete,
         R"({"Cellar": [{"id": "p039", "type": "pm25", "threshold_yellow": 35,
                         "threshold_red": 75}]})"},
        {"renamed once itself gone", "Bedroom", Act::Rename, nullptr},
        {"deleted once itself gone", "Bedroom", Act::Delete, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        file = rooms;
        ASSERT_TRUE(runTask(c.loadRoomIaqData()).has_value());
        const QString bedroom = c.roomIaqList().at(1);
        Navigator::instance().replaceAll(Routes::mainPage);
        auto tile = std::make_unique<IaqTileModel>();
        tile->setRoomID(bedroom);
        Navigator::instance().push(Routes::roomIaq(tile->refreshTick(), bedroom));
        RoomIaqPageModel page;
        page.setRefreshTick(tile->refreshTick());
        page.setRoomID(bedroom);
        attachToTop(&page);
        Navigator::instance().push(Routes::editIaqRoom(tile->refreshTick(), bedroom));
        EditIaqRoomPageModel editor;
        editor.setRefreshTick(tile->refreshTick());
        editor.setRoomID(bedroom);
        attachToTop(&editor);
        editor.setup();

        file.erase(row.removedElsewhere);
        const Json before = file;
        QSignalSpy read(&c, &KestilController::roomsChanged);
        live.fixture.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil([&] { return read.size() == 1; }, 10s));
        const bool gone = !row.file;
        EXPECT_EQ(c.roomIaqList().size(), 2);
        EXPECT_EQ(page.roomName(), "Bedroom");
        EXPECT_EQ(page.gone(), gone);
        EXPECT_EQ(editor.gone(), gone);
        EXPECT_EQ(tile->roomName(), gone ? "" : "Bedroom");

        const size_t from = live.fixture.fake.receivedFrames().size();
        const size_t dialogs = ui.dialogs.size();
        if (row.act == Act::Rename) {
            ksys().getProviderAs<TextProvider>(keys::roomname)->set(QStringLiteral("Guest"));
            ASSERT_TRUE(runTask(editor.saveTask(), 5s).has_value());
        } else {
            ASSERT_TRUE(runTask(editor.removeTask(), 5s).has_value());
        }
        // The editor closed, over the room's page.
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::roomIaqPage);
        if (gone) {
            EXPECT_TRUE(live.framesOf("save_json", from).empty());
            EXPECT_EQ(file, before);
            ASSERT_TRUE(waitUntil([&] { return ui.dialogs.size() > dialogs; }));
            EXPECT_EQ(ui.dialogs.back().text, ConfDialog::errorSpec("iaq_room_gone").text);
        } else {
            EXPECT_EQ(file, Json::parse(row.file)) << file.dump();
            EXPECT_EQ(ui.dialogs.size(), dialogs + (row.act == Act::Delete ? 1 : 0));
        }
        EXPECT_EQ(page.gone(), gone || row.act == Act::Delete);
        if (row.act == Act::Rename && !gone) {
            EXPECT_EQ(page.roomName(), "Guest");
            EXPECT_EQ(tile->roomName(), "Guest");
        }
        Navigator::instance().replaceAll(Routes::mainPage);
    }
}

// With °F shown, thresholds the person did not touch go back as the controller holds them, not
// through the display unit (18.35 and 24.15 °C show as 65.0 and 75.5 °F, which would go back as
// 18.33 and 24.17), and so do the room's entries of a point this login does not hold, which the
// editor says it keeps. A threshold changed goes in °C, with its point's usage.
TEST(IaqRooms, AFahrenheitSaveSendsBackWhatWasNotTouchedAsHeld)
{
    const ConfigGuard config;
    ScriptedUiHost ui;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    KestilController& c = *live.controller;
    Json& file = live.fixture.backend.files()[RoomOperations::iaqFileName().toStdString()];
    file["Bed"][0]["threshold_yellow"] = 18.35;
    file["Bed"][0]["threshold_red"] = 24.15;
    ASSERT_TRUE(runTask(c.loadRoomIaqData()).has_value());
    const QString bed = c.roomIaqList().at(1);
    setUnit("F");
    const Json stored = file;
    // Each step: "roomdata" changed so (none: untouched), the file then.
    const auto save = [&](const std::function<void(Json&)>& change) {
        Navigator::instance().replaceAll(Routes::mainPage);
        Navigator::instance().push(Routes::editIaqRoom(nullptr, bed));
        EditIaqRoomPageModel editor;
        editor.setRoomID(bed);
        attachToTop(&editor);
        editor.setup();
        EXPECT_TRUE(editor.keepsUnshown());
        auto* data = ksys().getProviderAs<JsonProvider>(keys::roomdata);
        EXPECT_EQ(data->get()["p013"], Json::parse("[65.0, 75.5]"));
        if (change) {
            Json edited = data->get();
            change(edited);
            data->set(edited);
        }
        EXPECT_TRUE(runTask(editor.saveTask(), 5s).has_value());
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::mainPage);
    };
    save({});
    EXPECT_EQ(file, stored) << file.dump();
    save([](Json& edited) { edited["p013"][1] = 77.0; });
    Json expected = stored;
    expected["Bed"][0] = Json::parse(
        R"({"id": "p013", "type": "ac", "threshold_yellow": 18.35, "threshold_red": 25.0})");
    EXPECT_EQ(file, expected) << file.dump();
    setUnit("C");
}

// The app's own login reads the rooms again: the open list shows its spinner over the rooms held
// until the answer comes, and Home's tiles follow the login's functions at once. A read not sent
// while the app is not logged in keeps the rooms held, and the list says it is not connected.
TEST(IaqRooms, TheAppsOwnLoginReadsThemUnderTheSpinnerAndLoggedOutKeepsThem)
{
    const ConfigGuard config;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    KestilController& c = *live.controller;
    const auto loggedIn = [&] { return c.loginStatus() == QLatin1String("login"); };
    const QStringList both{QStringLiteral("iaq1"), QStringLiteral("iaq2")};
    ASSERT_EQ(runTask(c.loadRoomIaqData()), std::optional<QStringList>(both));
    Navigator::instance().replaceAll("MainPage");
    IaqTileRooms home;
    EXPECT_EQ(home.roomIds(), both);
    Navigator::instance().push(Routes::iaqSettingsPage);
    IaqSettingsPageModel list;
    attachToTop(&list);
    list.watchConnectionStatus();
    EXPECT_FALSE(list.loading());

    ASSERT_TRUE(live.fixture.fake.setRefuseConnections(true));
    live.fixture.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return !loggedIn(); }));
    const size_t from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(list.reload()).has_value());
    EXPECT_TRUE(live.framesOf("read_json", from).empty());
    EXPECT_EQ(list.roomIds(), both);
    EXPECT_FALSE(list.unread());
    EXPECT_TRUE(list.disconnected());
    EXPECT_EQ(home.roomIds(), both);

    live.fixture.backend.functions()["iaq_mon"] = false;
    live.fixture.fake.holdReplies("read_json");
    ASSERT_TRUE(live.fixture.fake.setRefuseConnections(false));
    ASSERT_TRUE(waitUntil(loggedIn, 10s));
    EXPECT_TRUE(home.roomIds().isEmpty());
    EXPECT_FALSE(list.disconnected());
    ASSERT_TRUE(waitUntil([&] { return list.loading(); }));
    EXPECT_EQ(list.roomIds(), both);
    EXPECT_FALSE(list.unread());
    live.fixture.fake.releaseHeldReplies();
    ASSERT_TRUE(waitUntil([&] { return !list.loading(); }));
    EXPECT_EQ(list.roomIds(), both);
    EXPECT_FALSE(list.unread());
    Navigator::instance().pop();
}
