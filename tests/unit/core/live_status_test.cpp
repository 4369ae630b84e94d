// Live point and group status and the scene store, driven through ApiImpl's list and push
// entries without a link (nothing here sends).
#include "KestilLib/api_impl.h"
#include "KestilLib/group_status.h"
#include "KestilLib/point_status.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

using namespace kestil;

namespace {

Json loginReply(const char* accountClass, Json auth = Json::object(),
                Json functions = Json::object())
{
    return Json{{"result", "OK"},
                {"class", accountClass},
                {"id", "u0002"},
                {"auth", std::move(auth)},
                {"functions", std::move(functions)}};
}

const Json kAllFunctions = Json{{"rc_proh", true}, {"sp_range", true}, {"setback", true}};

// Counts a holder's publications.
struct Publications
{
    template <typename Holder> explicit Publications(Holder* holder)
    {
        QObject::connect(holder, &Holder::published, &context, [this] { ++count; });
    }
    int count = 0;
    QObject context;
};

std::vector<std::string> keysOf(const Json& map)
{
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

class Live : public ::testing::Test
{
protected:
    void login(const char* accountClass, Json auth = Json::object(), Json functions = kAllFunctions)
    {
        api.setAccountInfo(loginReply(accountClass, std::move(auth), std::move(functions)));
    }
    void points(const char* json) { api.createPointList(Json::parse(json)); }
    void groups(const char* json)
    {
        api.handleGroupData(Json::array({"get_groups", Json::parse(json)}));
    }
    PointStatus* point(const char* id)
    {
        return api.getPointStatusProvider(QString::fromLatin1(id));
    }
    GroupStatus* group(const char* id)
    {
        return api.getGroupStatusProvider(QString::fromLatin1(id));
    }
    void push(const char* json) { api.cos(Json::parse(json)); }

    ApiImpl api{nullptr};
};

} // namespace

TEST_F(Live, PointListBuildsStatesAndSharesTheRecord)
{
    points(R"({"p1": {"type": "Ac", "name": "AC", "stat": "off"},
               "p2": {"type": "Selection", "mstat": "Active", "comm_stat": null},
               "p3": null})");
    EXPECT_EQ(point("p1")->state().dump(),
              R"({"stat":"off","comm_stat":true,"error":{},"alert":{}})");
    // A null comm_stat is filled in its own place; a Selection point always starts "Inactive".
    EXPECT_EQ(point("p2")->state().dump(),
              R"({"mstat":"Inactive","comm_stat":true,"error":{},"alert":{}})");
    EXPECT_EQ((*api.pointData(QStringLiteral("p2")))["mstat"], "Inactive");
    EXPECT_EQ(api.pointIdList(), (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}));

    // pointData is the live record: a push lands in a map taken before it.
    const std::shared_ptr<Json> record = api.pointData(QStringLiteral("p1"));
    EXPECT_EQ(record, point("p1")->data());
    push(R"({"p1": {"stat": "on"}})");
    EXPECT_EQ((*record)["stat"], "on");

    // Ids not held: a new empty map each time, and the shared "non" default holder.
    const std::shared_ptr<Json> none = api.pointData(QStringLiteral("p9"));
    EXPECT_EQ(*none, Json::object());
    EXPECT_NE(none, api.pointData(QStringLiteral("p9")));
    EXPECT_EQ(point("p9")->id(), QStringLiteral("non"));
    EXPECT_EQ(point("p9"), point("p8"));
    EXPECT_EQ(point("p9")->state(), Json::object());
}

TEST_F(Live, SecondPointListRefreshesInPlaceUnlessTheTypeChanged)
{
    points(
        R"({"p1": {"type": "Ac", "name": "AC", "stat": "off"}, "p2": {"type": "Switch", "stat": "off"}})");
    PointStatus* p1 = point("p1");
    const std::shared_ptr<Json> record = api.pointData(QStringLiteral("p1"));
    Publications published(p1);

    points(
        R"({"p2": {"type": "Value", "av": 3}, "p1": {"type": "Ac", "name": "Big AC", "stat": "on"},
               "p3": {"type": "Switch"}})");
    EXPECT_EQ(point("p1"), p1);
    EXPECT_EQ(api.pointData(QStringLiteral("p1")), record);
    EXPECT_EQ(record->dump(), R"({"type":"Ac","name":"Big AC","stat":"on"})");
    EXPECT_EQ(p1->state()["stat"], "on");
    EXPECT_EQ(published.count, 0);
    // p2 changed its type: kept as it was.
    EXPECT_EQ(api.pointData(QStringLiteral("p2"))->dump(), R"({"type":"Switch","stat":"off"})");
    EXPECT_EQ(point("p2")->state()["stat"], "off");
    EXPECT_EQ(api.pointIdList(),
              (QStringList{QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3")}));
}

// A login's point list is the controller's whole list: a point it no longer lists leaves the id
// list and reads as not answering to whoever still holds it (its pushes change nothing, its group
// no longer counts it); listed again it is back, as a new holder when it came back as another
// type. A refusal is no list.
TEST_F(Live, ALoginsPointListLeavesOutWhatTheControllerNoLongerLists)
{
    const auto list = [this](const char* json) { api.handlePointList(Json::parse(json)); };
    const auto ids = [](std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* name : names)
            out << QString::fromLatin1(name);
        return out;
    };
    login("Admin");
    list(R"({"p1": {"type": "Ac", "stat": "off"}, "p2": {"type": "Switch", "stat": "on"},
             "p3": {"type": "Value", "av": 5}})");
    groups(R"({"g1": {"name": "G", "mp": ["p1", "p2"], "temp_targ": "", "value_targ": ""}})");
    PointStatus* p2 = point("p2");
    Publications published(p2);
    ASSERT_EQ(group("g1")->state()["stat"], "on");

    list(R"({"result": "NG"})");
    EXPECT_EQ(api.pointIdList(), ids({"p1", "p2", "p3"}));
    EXPECT_EQ(published.count, 0);

    list(R"({"p1": {"type": "Ac", "stat": "off"}, "p3": {"type": "Value", "av": 5}})");
    EXPECT_EQ(api.pointIdList(), ids({"p1", "p3"}));
    EXPECT_EQ(point("p2"), p2);
    EXPECT_EQ(p2->state()["comm_stat"], false);
    EXPECT_EQ((*api.pointData(QStringLiteral("p2")))["comm_stat"], false);
    EXPECT_EQ(published.count, 1);
    push(R"({"p2": {"comm_stat": true, "stat": "off"}})");
    EXPECT_EQ(p2->state()["comm_stat"], false);
    EXPECT_EQ(p2->state()["stat"], "on");
    EXPECT_EQ(published.count, 1);
    EXPECT_EQ(group("g1")->state()["comm_stat"], true);
    EXPECT_EQ(group("g1")->state()["stat"], "off");

    list(
        R"({"p1": {"type": "Ac"}, "p2": {"type": "Switch", "stat": "off"}, "p3": {"type": "Value"}})");
    EXPECT_EQ(api.pointIdList(), ids({"p1", "p2", "p3"}));
    EXPECT_EQ(point("p2"), p2);
    EXPECT_EQ(p2->state()["comm_stat"], true);
    EXPECT_EQ(p2->state()["stat"], "off");

    list(R"({"p1": {"type": "Ac"}, "p3": {"type": "Value"}})");
    list(
        R"({"p1": {"type": "Ac"}, "p2": {"type": "Level", "stat": "on"}, "p3": {"type": "Value"}})");
    EXPECT_EQ(api.pointIdList(), ids({"p1", "p2", "p3"}));
    ASSERT_NE(point("p2"), p2);
    EXPECT_EQ((*point("p2")->data())["type"], "Level");
    EXPECT_EQ(point("p2")->state()["comm_stat"], true);
    EXPECT_EQ((*p2->data())["type"], "Switch");
    EXPECT_EQ(p2->state()["comm_stat"], false);

    // Listed at two lists in a row with another type: the listed record holds under a new
    // holder, and whoever holds the old one sees it gone.
    PointStatus* level = point("p2");
    Publications oldLevel(level);
    list(R"({"p1": {"type": "Ac"}, "p2": {"type": "Switch", "name": "Hall", "stat": "on"},
             "p3": {"type": "Value"}})");
    EXPECT_EQ(api.pointIdList(), ids({"p1", "p2", "p3"}));
    ASSERT_NE(point("p2"), level);
    EXPECT_EQ(point("p2")->data()->dump(), R"({"type":"Switch","name":"Hall","stat":"on"})");
    EXPECT_EQ(point("p2")->state()["comm_stat"], true);
    EXPECT_TRUE(level->gone());
    EXPECT_EQ(level->state()["comm_stat"], false);
    EXPECT_EQ((*level->data())["type"], "Level");
    EXPECT_EQ(oldLevel.count, 1);
}

// An answer that is a status ("result" a word, whichever) or of another shape lists nothing:
// nothing held changes, no list is told, and lists never read stay unread. An empty map of
// records is the controller's list, and lists nothing.
TEST_F(Live, AStatusOrAnotherShapeIsNoList)
{
    login("Admin");
    QStringList listed;
    QObject::connect(&api, &ApiImpl::groupsListed, &api,
                     [&listed](const QStringList& ids) { listed << "groups:" + ids.join(','); });
    QObject::connect(&api, &ApiImpl::scenesListed, &api,
                     [&listed](const QStringList& ids) { listed << "scenes:" + ids.join(','); });
    const auto answerAll = [this](const char* text) {
        SCOPED_TRACE(text);
        const Json answer = Json::parse(text);
        api.handlePointList(answer);
        api.handleGroupData(Json::array({"get_groups", answer}));
        api.handleSceneData(Json::array({"get_scenes", answer}));
        EXPECT_FALSE(api.replaceGroups(answer));
        EXPECT_FALSE(api.replaceScenes(answer));
    };
    const char* const notLists[] = {R"({"result": "OK"})",
                                    R"({"result": "NG"})",
                                    R"({"result": "busy", "g1": {"name": "G"}})",
                                    "[]",
                                    "7",
                                    "null"};
    for (const char* answer : notLists)
        answerAll(answer);
    EXPECT_FALSE(api.pointListRead());
    EXPECT_FALSE(api.sceneListRead());
    EXPECT_TRUE(api.pointIdList().isEmpty());
    EXPECT_TRUE(api.groupIdList().isEmpty());
    EXPECT_TRUE(api.sceneIdList().isEmpty());
    EXPECT_TRUE(listed.isEmpty()) << listed.join(' ').toStdString();

    api.handlePointList(Json::parse(R"({"p1": {"type": "Switch", "stat": "on"}})"));
    groups(R"({"g1": {"name": "G", "mp": ["p1"]}, "result": {"name": "Result"}})");
    api.handleSceneData(Json::array({"get_scenes", Json::parse(R"({"s1": {"name": "S"}})")}));
    EXPECT_TRUE(api.pointListRead());
    EXPECT_TRUE(api.sceneListRead());
    // A group whose id happens to be "result" is a record like any other.
    EXPECT_EQ(api.groupIdList(), (QStringList{"g1", "result"}));
    listed.clear();
    for (const char* answer : notLists)
        answerAll(answer);
    EXPECT_EQ(api.pointIdList(), QStringList{"p1"});
    EXPECT_FALSE(point("p1")->gone());
    EXPECT_EQ(api.groupIdList(), (QStringList{"g1", "result"}));
    EXPECT_EQ(api.sceneIdList(), QStringList{"s1"});
    EXPECT_TRUE(listed.isEmpty()) << listed.join(' ').toStdString();

    // Members that are no records are no groups: a reload lists only the records.
    EXPECT_TRUE(api.replaceGroups(Json::parse(R"({"g2": {"name": "H"}, "g3": "x"})")));
    EXPECT_EQ(api.groupIdList(), QStringList{"g2"});
    EXPECT_TRUE(api.replaceScenes(Json::object()));
    EXPECT_TRUE(api.sceneIdList().isEmpty());
    EXPECT_EQ(listed, (QStringList{"groups:g2", "scenes:"}));
}

TEST_F(Live, PushesPublishOncePerChangedPoint)
{
    struct Case
    {
        const char* name;
        const char* type;
        const char* pushed; // the changes of one push for the point
        const char* record; // expected record entries after it (subset)
        const char* state;  // expected state entries after it (subset)
        std::vector<std::string> absentFromState;
        int publications; // over two identical pushes
    };
    const std::vector<Case> cases = {
        {"changed stat, then the same again",
         "Ac",
         R"({"stat": "on"})",
         R"({"stat": "on"})",
         R"({"stat": "on"})",
         {},
         1},
        {"several keys in one push",
         "Ac",
         R"({"stat": "on", "sp": 24.5, "fanstep": "H"})",
         R"({"sp": 24.5})",
         R"({"stat": "on", "sp": 24.5, "fanstep": "H"})",
         {},
         1},
        {"integer equal to the held real",
         "Ac",
         R"({"sp": 26})",
         R"({"sp": 26.0})",
         R"({"sp": 26.0})",
         {},
         0},
        {"null for a point that is not a Value",
         "Ac",
         R"({"temp": null})",
         R"({"temp": null})",
         R"({"temp": 27.5})",
         {},
         0},
        {"null for a Value point",
         "Value",
         R"({"av": null})",
         R"({"av": null})",
         R"({"av": null})",
         {},
         1},
        {"error map, same content each time",
         "Ac",
         R"({"error": {}})",
         R"({"error": {}})",
         R"({"error": {}})",
         {},
         2},
        {"key outside the status keys",
         "Ac",
         R"({"name": "Hall AC"})",
         R"({"name": "Hall AC"})",
         R"({"name": "Hall AC"})",
         {},
         1},
        {"new key pushed null on an Ac",
         "Ac",
         R"({"hum": null})",
         R"({"hum": null})",
         "{}",
         {"hum"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiImpl fresh(nullptr);
        Json list = Json::object();
        list["p1"] = Json{{"type", c.type}, {"name", "AC"}, {"stat", "off"},
                          {"sp", 26.0},     {"temp", 27.5}, {"av", 1}};
        fresh.createPointList(list);
        PointStatus* p1 = fresh.getPointStatusProvider(QStringLiteral("p1"));
        const std::shared_ptr<Json> record = fresh.pointData(QStringLiteral("p1"));
        Publications published(p1);
        Json push = Json::object();
        push["p1"] = Json::parse(c.pushed);
        fresh.cos(push);
        fresh.cos(push);
        const Json expectedRecord = Json::parse(c.record);
        const Json expectedState = Json::parse(c.state);
        for (const auto& [key, value] : expectedRecord.items()) {
            ASSERT_TRUE(record->contains(key)) << key;
            EXPECT_EQ((*record)[key], value) << key;
            EXPECT_EQ((*record)[key].is_number_float(), value.is_number_float()) << key;
        }
        for (const auto& [key, value] : expectedState.items())
            EXPECT_EQ(p1->state().value(key, Json("absent")), value) << key;
        for (const std::string& key : c.absentFromState)
            EXPECT_FALSE(p1->state().contains(key)) << key;
        EXPECT_EQ(published.count, c.publications);
    }
}

TEST_F(Live, UnitManagePushesAndUnknownPointsChangeNothing)
{
    points(R"({"p1": {"type": "Switch", "stat": "off"}})");
    Publications published(point("p1"));
    push(R"({"p1": {"stat": "on"}, "unit_manage": {"busy": true}})");
    push(R"({"p9": {"stat": "on"}})");
    api.cos(Json());
    EXPECT_EQ(published.count, 0);
    EXPECT_EQ(point("p1")->state()["stat"], "off");
    EXPECT_EQ((*api.pointData(QStringLiteral("p1")))["stat"], "off");
    // A null "unit_manage" does not hold the push back.
    push(R"({"unit_manage": null, "p1": {"stat": "on"}})");
    EXPECT_EQ(published.count, 1);
}

TEST_F(Live, OptimisticWriteTakesOnlyRecordKeysTheStatusDoesNotHold)
{
    points(R"({"p1": {"type": "Switch", "name": "Lamp", "stat": "off", "note": null}})");
    Publications published(point("p1"));
    point("p1")->updateAttr(
        Json::parse(R"({"stat": "on", "name": "Porch", "sp": 20, "note": "x"})"));
    EXPECT_EQ(api.pointData(QStringLiteral("p1"))->dump(),
              R"({"type":"Switch","name":"Porch","stat":"off","note":null})");
    EXPECT_EQ(point("p1")->state()["stat"], "off");
    EXPECT_EQ(published.count, 0);
    // A name once pushed waits for the next push before an answer; once the controller took
    // the rename it is no status value to wait for, and shows at once.
    push(R"({"p1": {"name": "Shed"}})");
    point("p1")->updateAttr(Json::parse(R"({"name": "Barn"})"));
    EXPECT_EQ(json::text(*api.pointData(QStringLiteral("p1")), "name"), QStringLiteral("Shed"));
    point("p1")->takeAccepted(Json::parse(R"({"stat": "on", "name": "Barn"})"));
    EXPECT_EQ(json::text(*api.pointData(QStringLiteral("p1")), "name"), QStringLiteral("Barn"));
    EXPECT_EQ((*api.pointData(QStringLiteral("p1")))["stat"], "off");
}

namespace {

// Points for the group cases: M1 an Ac, M2 a Status, an Hrv, an Apu, a temperature and a CO2 value.
const char* kGroupPoints = R"({
    "m1": {"type": "Ac", "stat": "off", "rc_proh_cap": true, "filter": "off", "error": {}, "alert": {}, "temp": 24.0},
    "m2": {"type": "Status", "stat": "on", "error": {}, "alert": {}},
    "h1": {"type": "Hrv", "stat": "off", "filter": "off"},
    "a1": {"type": "Apu", "stat": "off"},
    "s1": {"type": "SensorStat", "stat": "off"},
    "o1": {"type": "Occupied", "stat": "on"},
    "t1": {"type": "Value", "usage": "temp", "av": 21.5},
    "c1": {"type": "Value", "usage": "co2", "av": 650}
})";

} // namespace

TEST_F(Live, GroupCapabilitiesFollowAccountAndMembers)
{
    struct Case
    {
        const char* name;
        const char* accountClass;
        Json auth;
        const char* mp;
        const char* expected; // ctrl, mon, general, ac, hrv, advanced
    };
    const std::vector<Case> cases = {
        {"Admin with rc_proh, sp_range and setback", "Admin", Json::object(), R"(["m1", "m2"])",
         R"({"ctrl": true, "mon": true, "general": ["stat", "off_timer"], "ac": ["sp", "mode", "fanstep"],
             "hrv": [], "advanced": ["off_duration", "rop_proh", "rmode_proh", "rsp_proh", "rfan_proh",
                                     "csp_limit", "hsp_limit", "sb_csp", "sb_hsp"]})"},
        {"User with mode_proh", "User", Json{{"mode_proh", true}}, R"(["m1", "m2"])",
         R"({"ctrl": true, "mon": true, "general": ["stat"], "ac": ["sp", "fanstep"], "hrv": [], "advanced": []})"},
        {"status-only members", "Admin", Json::object(), R"(["m2", "s1", "o1"])",
         R"({"ctrl": false, "mon": true, "general": [], "ac": [], "hrv": [], "advanced": []})"},
        {"Hrv, Apu and a missing member, each entry once", "Admin", Json::object(),
         R"(["h1", "a1", "zz", "h1"])",
         R"({"ctrl": true, "mon": true, "general": ["stat", "off_timer"], "ac": ["apu_mode", "fanstep"],
             "hrv": ["vmode", "vamount"], "advanced": ["off_duration", "rop_proh"]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiImpl fresh(nullptr);
        fresh.setAccountInfo(loginReply(c.accountClass, c.auth, kAllFunctions));
        fresh.createPointList(Json::parse(kGroupPoints));
        Json groupList = Json::object();
        groupList["g1"] = Json{
            {"name", "G"}, {"mp", Json::parse(c.mp)}, {"temp_targ", ""}, {"value_targ", nullptr}};
        fresh.handleGroupData(Json::array({"get_groups", groupList}));
        const Json data = fresh.groupData(QStringLiteral("g1"));
        const Json expected = Json::parse(c.expected);
        for (const auto& [key, value] : expected.items())
            EXPECT_EQ(data[key], value) << key;
        EXPECT_EQ(data["temp_mon"], false);
        EXPECT_EQ(data["value_mon"], false);
    }
}

TEST_F(Live, GroupAggregateFollowsCountedMembers)
{
    login("Admin");
    points(kGroupPoints);
    groups(
        R"({"g1": {"name": "Living", "mp": ["m1", "m2", "h1"], "temp_targ": "t1", "value_targ": "c1"}})");
    GroupStatus* g1 = group("g1");
    EXPECT_EQ(
        g1->state().dump(),
        R"({"comm_stat":true,"error":false,"alert":false,"stat":"on","filter":"off","temp":21.5,"value":650})");
    const Json data = api.groupData(QStringLiteral("g1"));
    EXPECT_EQ(keysOf(data), (std::vector<std::string>{
                                "name", "mp", "temp_targ", "value_targ", "ctrl", "mon", "temp_mon",
                                "value_mon", "general", "ac", "hrv", "advanced", "comm_stat",
                                "error", "alert", "stat", "filter", "temp", "value"}));
    Publications published(g1);

    // A change the aggregate does not use: recomputed, not published.
    push(R"({"m1": {"fanstep": "H"}})");
    EXPECT_EQ(published.count, 0);

    // The error of a member counts...
    push(R"({"m1": {"error": {"E01": true}}})");
    EXPECT_EQ(g1->state()["error"], true);
    EXPECT_EQ(published.count, 1);
    // ...until it stops communicating; then only the others count. One publication.
    push(R"({"m1": {"comm_stat": false}})");
    EXPECT_EQ(g1->state()["comm_stat"], false);
    EXPECT_EQ(g1->state()["error"], false);
    EXPECT_EQ(published.count, 2);

    // The status-only member alone keeps the group "on"; with it off, the group is off.
    push(R"({"m2": {"stat": "off"}})");
    EXPECT_EQ(g1->state()["stat"], "off");
    EXPECT_EQ(published.count, 3);

    // Filter on, then back to off once no counted member reports "on".
    push(R"({"h1": {"filter": "on"}})");
    EXPECT_EQ(g1->state()["filter"], "on");
    push(R"({"h1": {"filter": "off"}})");
    EXPECT_EQ(g1->state()["filter"], "off");
    EXPECT_EQ(published.count, 5);

    // The temperature point: follows av, keeps the last one while not communicating.
    push(R"({"t1": {"av": 22.0}})");
    EXPECT_EQ(g1->state()["temp"], 22.0);
    push(R"({"t1": {"comm_stat": false}})");
    push(R"({"t1": {"av": 30.0}})");
    EXPECT_EQ(g1->state()["temp"], 22.0);
    EXPECT_EQ(published.count, 6);
    // The value point.
    push(R"({"c1": {"av": 700}})");
    EXPECT_EQ(g1->state()["value"], 700);
    EXPECT_EQ(published.count, 7);
}

TEST_F(Live, GroupWithoutMembersKeepsItsStartState)
{
    login("Admin");
    points(kGroupPoints);
    groups(R"({"g3": {"name": "Empty", "temp_targ": "", "value_targ": ""}})");
    EXPECT_EQ(group("g3")->state().dump(), R"({"comm_stat":true,"error":false,"alert":false})");
    EXPECT_EQ(group("g3")->subscriptionCount(), 0);
    push(R"({"m1": {"comm_stat": false}})");
    EXPECT_EQ(group("g3")->state()["comm_stat"], true);
    // Unknown group ids: empty data and the shared default holder.
    EXPECT_EQ(api.groupData(QStringLiteral("nope")), Json::object());
    EXPECT_EQ(group("nope")->id(), QStringLiteral("non"));
    EXPECT_EQ(group("nope")->state().dump(), R"({"comm_stat":true,"error":false,"alert":false})");
}

TEST_F(Live, ReplacedGroupsStopFollowingThePoints)
{
    login("Admin");
    points(kGroupPoints);
    const char* list = R"({"g1": {"mp": ["m1", "m2"], "temp_targ": "t1", "value_targ": ""},
                           "g2": {"mp": ["m1"], "temp_targ": "", "value_targ": ""}})";
    groups(list);
    const int followers = point("m1")->subscriberCount();
    EXPECT_EQ(followers, 2);
    EXPECT_EQ(group("g1")->subscriptionCount(), 3);
    QPointer<GroupStatus> old = group("g1");
    Publications oldPublications(old.data());

    // The same list again, as a reconnection delivers it: the old holders let go.
    groups(list);
    EXPECT_EQ(point("m1")->subscriberCount(), followers);
    EXPECT_EQ(point("t1")->subscriberCount(), 1);
    ASSERT_NE(group("g1"), old.data());
    EXPECT_EQ(api.groupIdList(), (QStringList{QStringLiteral("g1"), QStringLiteral("g2")}));
    Publications fresh(group("g1"));
    push(R"({"m1": {"comm_stat": false}})");
    EXPECT_EQ(oldPublications.count, 0);
    EXPECT_EQ(fresh.count, 1);
    // The replaced holder is gone once the loop runs; pushes after that reach nothing freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    push(R"({"m1": {"comm_stat": true}, "t1": {"av": 19.0}})");
    EXPECT_EQ(fresh.count, 3);
}

TEST_F(Live, ScenesOfAUserAreThoseTouchingItsPointsHeldWhole)
{
    const Json scenes = Json::parse(R"({
        "sA": {"name": "A", "icon": "i", "owner": "Admin", "action": {"pC": {"stat": "on"}, "pA": {"stat": "off"}}},
        "sB": {"name": "B", "icon": "i", "owner": "Admin", "action": {"pC": {"stat": "on"}}},
        "sC": {"name": "C", "icon": "i", "owner": "u0007", "action": {"pC": {"stat": "on"}}},
        "sD": {"name": "D", "icon": "i", "owner": "u0008", "action": {"pB": {"av": 3}}}
    })");
    const Json pointList = Json::parse(R"({"pA": {"type": "Switch"}, "pB": {"type": "Level"}})");

    ApiImpl user(nullptr);
    Json reply = loginReply("User");
    reply.erase("id");
    user.setAccountInfo(reply);
    user.createPointList(pointList);
    user.handleSceneData(Json::array({"get_scenes", scenes}));
    EXPECT_EQ(user.sceneIdList(),
              (QStringList{QStringLiteral("sA"), QStringLiteral("sC"), QStringLiteral("sD")}));
    // Every action is held, those on points the user does not see too: a save sends them back.
    EXPECT_EQ(*user.sceneData(QStringLiteral("sA")), scenes["sA"]);
    EXPECT_EQ(*user.sceneData(QStringLiteral("sC")), scenes["sC"]);
    // The first owner that is not "Admin" becomes the account id, and stays.
    EXPECT_EQ(user.accountId(), QStringLiteral("u0007"));
    EXPECT_EQ(*user.sceneData(QStringLiteral("sB")), Json::object());

    // A second list (a reconnection) is the controller's: it replaces by id, keeping the places,
    // and the scenes it no longer holds go; a record a page holds stays with it.
    const std::shared_ptr<Json> held = user.sceneData(QStringLiteral("sA"));
    user.handleSceneData(Json::array({"get_scenes", Json::parse(R"({
        "sE": {"name": "E", "owner": "u0007", "action": {}},
        "sD": {"name": "D2", "owner": "u0008", "action": {}},
        "sC": {"name": "C", "owner": "u0007", "action": {}}})")}));
    EXPECT_EQ(user.sceneIdList(),
              (QStringList{QStringLiteral("sC"), QStringLiteral("sD"), QStringLiteral("sE")}));
    EXPECT_EQ((*user.sceneData(QStringLiteral("sD")))["name"], "D2");
    EXPECT_EQ(*user.sceneData(QStringLiteral("sA")), Json::object());
    EXPECT_EQ(json::text(*held, "name"), QStringLiteral("A"));
    // Another sub-command's list, or a refusal, is no scene list: nothing changes.
    user.handleSceneData(Json::array({"get_groups", scenes}));
    user.handleSceneData(Json::array({"get_scenes", Json::parse(R"({"result": "NG"})")}));
    EXPECT_EQ(user.sceneIdList().size(), 3);

    ApiImpl admin(nullptr);
    admin.setAccountInfo(loginReply("Admin"));
    admin.createPointList(pointList);
    admin.handleSceneData(Json::array({"get_scenes", scenes}));
    EXPECT_EQ(admin.sceneIdList().size(), 4);
    EXPECT_EQ((*admin.sceneData(QStringLiteral("sB")))["action"], scenes["sB"]["action"]);
    EXPECT_EQ(admin.accountId(), QStringLiteral("u0002"));
}

TEST_F(Live, PropertiesReadTheLatestValuesConvertedOncePerChange)
{
    login("Admin");
    points(R"({"p1": {"type": "Ac", "name": "AC", "stat": "off", "temp": 20}})");
    groups(R"({"g1": {"name": "G", "mp": ["p1"], "temp_targ": "p1", "value_targ": ""}})");
    PointStatus* p1 = point("p1");
    GroupStatus* g1 = group("g1");
    const auto read = [](QObject* holder, const char* name) {
        return holder->property(name).toMap();
    };

    // Reads between changes share one map.
    EXPECT_TRUE(read(p1, "state").isSharedWith(read(p1, "state")));
    EXPECT_TRUE(read(p1, "record").isSharedWith(read(p1, "record")));
    EXPECT_TRUE(read(g1, "attr").isSharedWith(read(g1, "attr")));

    // Listeners of every signal of a push, publication first, already read the new values.
    QVariantMap seenOnPublish;
    QVariantMap seenGroupState;
    QObject context;
    QObject::connect(p1, &PointStatus::published, &context,
                     [&] { seenOnPublish = read(p1, "state"); });
    QObject::connect(g1, &GroupStatus::published, &context,
                     [&] { seenGroupState = read(g1, "state"); });
    push(R"({"p1": {"stat": "on", "temp": 21.5}})");
    EXPECT_EQ(seenOnPublish.value(QStringLiteral("stat")), QStringLiteral("on"));
    EXPECT_EQ(read(p1, "record").value(QStringLiteral("temp")).toDouble(), 21.5);
    EXPECT_EQ(seenGroupState.value(QStringLiteral("stat")), QStringLiteral("on"));
    EXPECT_EQ(read(g1, "attr").value(QStringLiteral("temp")).toDouble(), 21.5);
    EXPECT_EQ(read(g1, "attr").value(QStringLiteral("name")), QStringLiteral("G"));

    // A write of an operation and a new point list reach the properties too.
    p1->updateAttr(Json{{"name", "Big AC"}});
    EXPECT_EQ(read(p1, "record").value(QStringLiteral("name")), QStringLiteral("Big AC"));
    points(R"({"p1": {"type": "Ac", "name": "AC", "stat": "off"}})");
    EXPECT_EQ(read(p1, "record").value(QStringLiteral("name")), QStringLiteral("AC"));
    EXPECT_EQ(read(p1, "state").value(QStringLiteral("stat")), QStringLiteral("off"));
}
