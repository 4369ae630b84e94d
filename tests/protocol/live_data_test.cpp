// Points, groups and scenes of a logged-in controller against the fake controller: the stores
// after login, pushes, operating points and groups, reloading, and the scene operations.
#include "KestilLib/api_impl.h"
#include "KestilLib/kestil_json.h"
#include "KestilLib/list_models.h"
#include "tests/support/config_guard.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace kestil;
using kestil::fake::FakeEndpoint;
using kestil::test::ControllerFixture;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

// True when the request ended without the controller's answer (ReplyTimeoutError).
QCoro::Task<bool> unanswered(QCoro::Task<bool> request)
{
    try {
        co_await std::move(request);
    } catch (const ReplyTimeoutError&) {
        co_return true;
    }
    co_return false;
}

QStringList keysOf(const Json& map)
{
    QStringList keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

int countOf(const std::vector<Json>& frames, const Json& inner)
{
    return static_cast<int>(std::count(frames.begin(), frames.end(), inner));
}

class LiveData : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(f.start()) << f.fake.errorString().toStdString(); }
    KestilController& c() { return *f.controller; }
    ControllerFixture f;
};

} // namespace

TEST_F(LiveData, StoresMatchTheControllerAfterAdminLogin)
{
    const Json fixture = fake::FakeBackend::defaultFixture();
    ASSERT_EQ(f.login(), true);
    EXPECT_EQ(c().pointIdList(), keysOf(fixture["points"]));
    for (const auto& [id, record] : fixture["points"].items()) {
        Json expected = record;
        if (expected["type"] == "Selection")
            expected["mstat"] = "Inactive";
        EXPECT_EQ(*c().pointData(QString::fromStdString(id)), expected) << id;
    }
    // The very same record each time, the one the holder keeps.
    EXPECT_EQ(c().pointData(q("p001")), c().getPointStatusProvider(q("p001"))->data());

    EXPECT_EQ(c().groupIdList(), keysOf(fixture["groups"]));
    const Json g001 = c().groupData(q("g001"));
    EXPECT_EQ(g001["mp"], fixture["groups"]["g001"]["mp"]);
    EXPECT_EQ(g001["temp"], 21.5);
    EXPECT_EQ(g001["value"], 650);
    EXPECT_EQ(g001["stat"], "on");
    EXPECT_EQ(g001["advanced"].size(), 9u);

    EXPECT_EQ(c().sceneIdList(), keysOf(fixture["scenes"]));
    for (const auto& [id, record] : fixture["scenes"].items())
        EXPECT_EQ(*c().sceneData(QString::fromStdString(id)), record) << id;
}

TEST_F(LiveData, UserSeesItsPointsAndScenesActingOnThem)
{
    f.backend.setOmitAccountId(true);
    ASSERT_EQ(f.login(q("user1"), q("kestil-user")), true);
    EXPECT_EQ(c().pointIdList(),
              (QStringList{q("p001"), q("p002"), q("p003"), q("p004"), q("p005"), q("p006")}));
    // scen001 touches p001, scen002 acts on none of the user's points, scen003 is the user's
    // own. The scenes held keep every action, those on points the user does not see too.
    EXPECT_EQ(c().sceneIdList(), (QStringList{q("scen001"), q("scen003")}));
    EXPECT_EQ(keysOf((*c().sceneData(q("scen001")))["action"]),
              (QStringList{q("p001"), q("p009")}));
    EXPECT_EQ(keysOf((*c().sceneData(q("scen003")))["action"]), QStringList{q("p012")});
    EXPECT_EQ(c().accountId(), q("u0002"));
    // Group capabilities of a user without mode rights.
    EXPECT_EQ(c().groupData(q("g001"))["ac"], Json::parse(R"(["sp", "fanstep"])"));
    EXPECT_EQ(c().groupData(q("g001"))["general"], Json::parse(R"(["stat"])"));
}

TEST_F(LiveData, PushesReachPointsAndGroupsOnce)
{
    ASSERT_EQ(f.login(), true);
    PointStatus* p001 = c().getPointStatusProvider(q("p001"));
    GroupStatus* g001 = c().getGroupStatusProvider(q("g001"));
    int pointPublications = 0;
    int groupPublications = 0;
    QObject::connect(p001, &PointStatus::published, p001, [&] { ++pointPublications; });
    QObject::connect(g001, &GroupStatus::published, g001, [&] { ++groupPublications; });

    f.backend.push(Json::parse(
        R"(["cos", {"p001": {"comm_stat": false}, "unit_manage": {"state": "busy"}}])"));
    f.backend.push(
        Json::parse(R"(["cos", {"p001": {"comm_stat": false, "error": {"E03": true}}}])"));
    ASSERT_TRUE(waitUntil([&] { return pointPublications > 0; }, 2s));
    EXPECT_EQ(pointPublications, 1);
    EXPECT_EQ(groupPublications, 1);
    EXPECT_EQ(p001->state()["comm_stat"], false);
    EXPECT_EQ(c().groupData(q("g001"))["comm_stat"], false);
    // The non-communicating member's error does not reach the group.
    EXPECT_EQ(c().groupData(q("g001"))["error"], false);
}

TEST_F(LiveData, OperateWritesOnlyNonStatusValuesAndSendsEverything)
{
    ASSERT_EQ(f.login(), true);
    const size_t from = f.fake.receivedFrames().size();
    const std::shared_ptr<Json> p004 = c().pointData(q("p004"));
    auto op =
        c().operate(q("p004"), Json::parse(R"({"stat": "on", "name": "Garden Light", "sp": 20})"));
    // Written before the reply: the name; the status waits for the controller's push.
    EXPECT_EQ((*p004)["name"], "Garden Light");
    EXPECT_EQ((*p004)["stat"], "off");
    EXPECT_FALSE(p004->contains("sp"));
    EXPECT_EQ(runTask(std::move(op)), true);
    EXPECT_EQ(f.innerFramesReceived(from).at(0),
              Json::parse(R"(["op", {"p004": {"stat": "on", "name": "Garden Light", "sp": 20}}])"));
    ASSERT_TRUE(waitUntil([&] { return (*p004)["stat"] == "on"; }, 2s));
    EXPECT_EQ(c().getPointStatusProvider(q("p004"))->state()["stat"], "on");

    // An id that is not held is still sent; the controller's verdict is the result.
    EXPECT_EQ(runTask(c().operate(q("p999"), Json{{"stat", "on"}})), false);
    EXPECT_EQ(f.innerFramesReceived(from).back(),
              Json::parse(R"(["op", {"p999": {"stat": "on"}}])"));
}

TEST_F(LiveData, GroupOperateStartsOneOpPerMemberWithoutWaiting)
{
    ASSERT_EQ(f.login(), true);
    const size_t from = f.fake.receivedFrames().size();
    auto task = c().groupOperate(q("g001"), Json{{"stat", "off"}});
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(runTask(std::move(task)), true);
    ASSERT_TRUE(f.fake.waitForFrame(FakeEndpoint::command("op"), from + 2, 2s));
    const auto frames = f.innerFramesReceived(from);
    EXPECT_EQ(frames, (std::vector<Json>{Json::parse(R"(["op", {"p001": {"stat": "off"}}])"),
                                         Json::parse(R"(["op", {"p003": {"stat": "off"}}])"),
                                         Json::parse(R"(["op", {"p007": {"stat": "off"}}])")}));

    EXPECT_EQ(runTask(c().groupOperate(q("g999"), Json{{"stat", "off"}})), false);

    // A login whose point list leaves the purifier out: the group still names it, its operation
    // goes to the members listed.
    f.backend.points().erase("p003");
    f.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return c().loginStatus() != QLatin1String("login"); }));
    ASSERT_TRUE(waitUntil([&] { return c().loginStatus() == QLatin1String("login"); }, 10s));
    ASSERT_EQ(json::array(c().groupData(q("g001")), "mp").size(), 3u);
    const size_t relogged = f.fake.receivedFrames().size();
    EXPECT_EQ(runTask(c().groupOperate(q("g001"), Json{{"stat", "on"}})), true);
    ASSERT_TRUE(f.fake.waitForFrame(FakeEndpoint::command("op"), relogged + 1, 2s));
    // The marker: an op after the group's, answered after theirs.
    EXPECT_EQ(runTask(c().operate(q("p004"), Json{{"stat", "on"}})), true);
    EXPECT_EQ(f.innerFramesOf("op", relogged),
              (std::vector<Json>{Json::parse(R"(["op", {"p001": {"stat": "on"}}])"),
                                 Json::parse(R"(["op", {"p007": {"stat": "on"}}])"),
                                 Json::parse(R"(["op", {"p004": {"stat": "on"}}])")}));

    c().logout();
    EXPECT_EQ(runTask(c().groupOperate(q("g001"), Json{{"stat", "off"}})), false);
    EXPECT_EQ(
        countOf(f.innerFramesReceived(from), Json::parse(R"(["op", {"p001": {"stat": "off"}}])")),
        1);
}

TEST_F(LiveData, ReloadingGroupsLeavesNoSubscriptionBehind)
{
    ASSERT_EQ(f.login(), true);
    PointStatus* p001 = c().getPointStatusProvider(q("p001"));
    PointStatus* p005 = c().getPointStatusProvider(q("p005"));
    const int memberFollowers = p001->subscriberCount();
    const int tempFollowers = p005->subscriberCount();
    ASSERT_EQ(memberFollowers, 1);
    ASSERT_EQ(tempFollowers, 1);
    QPointer<GroupStatus> before = c().getGroupStatusProvider(q("g001"));
    int oldPublications = 0;
    QObject::connect(before.data(), &GroupStatus::published, [&] { ++oldPublications; });

    EXPECT_EQ(runTask(c().updateGroup()), true);
    EXPECT_EQ(c().groupIdList(), keysOf(fake::FakeBackend::defaultFixture()["groups"]));
    EXPECT_EQ(p001->subscriberCount(), memberFollowers);

    // A reconnection delivers the group list again.
    const size_t beforeReconnect = f.fake.receivedFrames().size();
    f.fake.closeAllConnections();
    ASSERT_TRUE(
        f.fake.waitForFrame(FakeEndpoint::command("scene", "get_scenes"), beforeReconnect, 5s));
    ASSERT_TRUE(waitUntil([&] { return c().loginStatus() == q("login"); }, 5s));
    EXPECT_EQ(p001->subscriberCount(), memberFollowers);
    EXPECT_EQ(p005->subscriberCount(), tempFollowers);
    // Same holder objects for the points across the reconnection.
    EXPECT_EQ(c().getPointStatusProvider(q("p001")), p001);

    ASSERT_TRUE(waitUntil([&] { return before.isNull(); }, 2s));
    f.backend.push(Json::parse(R"(["cos", {"p001": {"comm_stat": false}, "p005": {"av": 30.5}}])"));
    ASSERT_TRUE(waitUntil([&] { return c().groupData(q("g001"))["temp"] == 30.5; }, 2s));
    EXPECT_EQ(oldPublications, 0);
    EXPECT_EQ(c().groupData(q("g001"))["comm_stat"], false);

    // A reload without an answer, one refused, answered with a status or in a shape it cannot
    // take, or one that cannot be sent (the link down), keeps them.
    const QStringList held = c().groupIdList();
    f.fake.withholdReplies("group", "get_groups");
    {
        const test::ConfigGuard config;
        kestilConfig().replyTimeout = 300ms;
        EXPECT_EQ(runTask(unanswered(c().updateGroup()), 3s), std::optional<bool>(true));
    }
    EXPECT_EQ(c().groupIdList(), held);
    f.fake.clearReplyRules();
    ASSERT_TRUE(waitUntil([&] { return c().loginStatus() == "login"; }, 20s));
    for (const char* answer : {R"(["group", ["get_groups", {"result": "NG"}]])",
                               R"(["group", ["get_groups", {"result": "OK"}]])",
                               R"(["group", ["get_groups", ["g001"]]])", R"(["group", 12345])"}) {
        SCOPED_TRACE(answer);
        f.fake.clearReplyRules();
        f.fake.setReply("group", Json::parse(answer));
        EXPECT_EQ(runTask(c().updateGroup()), false);
        EXPECT_EQ(c().groupIdList(), held);
    }
    f.fake.clearReplyRules();
    ASSERT_TRUE(f.fake.setRefuseConnections(true));
    f.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return c().loginStatus() != "login"; }, 5s));
    const size_t down = f.fake.receivedFrames().size();
    EXPECT_EQ(runTask(c().updateGroup()), false);
    EXPECT_EQ(c().groupIdList(), held);
    EXPECT_TRUE(f.innerFramesReceived(down).empty());
    ASSERT_TRUE(f.fake.setRefuseConnections(false));
    ASSERT_TRUE(waitUntil([&] { return c().loginStatus() == "login"; }, 20s));

    // An empty list is the controller's: it leaves no groups.
    f.backend.groups() = Json::object();
    EXPECT_EQ(runTask(c().updateGroup()), true);
    EXPECT_TRUE(c().groupIdList().isEmpty());
    EXPECT_EQ(p001->subscriberCount(), 0);
    EXPECT_EQ(c().getGroupStatusProvider(q("g001"))->id(), q("non"));
}

TEST_F(LiveData, ListModelsFollowReloadsPushesAndReconnections)
{
    using Tester = QAbstractItemModelTester;
    ASSERT_EQ(f.login(), true);
    PointListModel* points = c().pointListModel();
    GroupListModel* groups = c().groupListModel();
    SceneListModel* scenes = c().sceneListModel();
    EXPECT_EQ(c().pointListModel(), points);
    Tester pointTester(points, Tester::FailureReportingMode::Fatal);
    Tester groupTester(groups, Tester::FailureReportingMode::Fatal);
    Tester sceneTester(scenes, Tester::FailureReportingMode::Fatal);
    const auto idsOf = [](const LiveListModel* model) {
        QStringList ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->idAt(row);
        return ids;
    };
    const auto holderAt = [groups](int row) {
        return groups->index(row).data(GroupListModel::StatusRole).value<GroupStatus*>();
    };
    EXPECT_EQ(idsOf(points), c().pointIdList());
    EXPECT_EQ(idsOf(groups), c().groupIdList());
    EXPECT_EQ(idsOf(scenes), c().sceneIdList());

    // Reloading the groups empties the rows, then lists the new holders.
    const GroupStatus* before = holderAt(0);
    QSignalSpy removed(groups, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(groups, &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(runTask(c().updateGroup()), true);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(idsOf(groups), c().groupIdList());
    EXPECT_NE(holderAt(0), before);
    EXPECT_EQ(holderAt(0), c().getGroupStatusProvider(q("g001")));

    // A push changes the point's row and the row of the group it moves.
    QSignalSpy pointRows(points, &QAbstractItemModel::dataChanged);
    QSignalSpy groupRows(groups, &QAbstractItemModel::dataChanged);
    f.backend.push(Json::parse(R"(["cos", {"p001": {"comm_stat": false}}])"));
    ASSERT_TRUE(waitUntil([&] { return !pointRows.isEmpty(); }, 2s));
    ASSERT_EQ(pointRows.count(), 1);
    EXPECT_EQ(pointRows[0][0].toModelIndex().row(), points->rowOf(q("p001")));
    ASSERT_EQ(groupRows.count(), 1);
    EXPECT_EQ(groupRows[0][0].toModelIndex().row(), groups->rowOf(q("g001")));
    EXPECT_EQ(groupRows[0][1].toModelIndex().row(), groups->rowOf(q("g001")));

    // A scene reload with one scene fewer.
    f.backend.scenes().erase("scen002");
    EXPECT_EQ(runTask(c().updateScene()), true);
    EXPECT_EQ(idsOf(scenes), (QStringList{q("scen001"), q("scen003"), q("scen004")}));

    // A reconnection delivers every list again: the rows stay in step with the stores.
    const GroupStatus* beforeReconnect = holderAt(0);
    QSignalSpy announced(&c(), &KestilController::groupsChanged);
    const size_t framesBefore = f.fake.receivedFrames().size();
    f.fake.closeAllConnections();
    ASSERT_TRUE(
        f.fake.waitForFrame(FakeEndpoint::command("scene", "get_scenes"), framesBefore, 5s));
    ASSERT_TRUE(waitUntil([&] { return c().loginStatus() == q("login"); }, 5s));
    ASSERT_TRUE(
        waitUntil([&] { return c().getGroupStatusProvider(q("g001")) != beforeReconnect; }, 2s));
    EXPECT_EQ(holderAt(0), c().getGroupStatusProvider(q("g001")));
    // The controller says so, for pages that hold group objects themselves.
    EXPECT_GE(announced.count(), 1);
    EXPECT_EQ(idsOf(points), c().pointIdList());
    EXPECT_EQ(idsOf(groups), c().groupIdList());
    EXPECT_EQ(idsOf(scenes), c().sceneIdList());
}

TEST_F(LiveData, SceneOperationsSendTheirFrames)
{
    ASSERT_EQ(f.login(), true);
    size_t from = f.fake.receivedFrames().size();
    // The controller's bound is in UTF-16 units: the emoji takes two, and a letter under its
    // marks as many as it has.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString fifty = QString(48, QLatin1Char('n')) + emoji;
    const QString fiftyOne = QString(49, QLatin1Char('n')) + emoji;
    const QString heavy = QStringLiteral("Z") + QString(2000, QChar(0x0301));
    const Json action = Json::parse(R"({"p004": {"stat": "on"}})");

    EXPECT_EQ(runTask(c().addScene(fiftyOne, "scene_other", action)), false);
    EXPECT_EQ(runTask(c().addScene(QString(), "scene_other", action)), false);
    EXPECT_EQ(runTask(c().modifyScene(q("scen001"), fiftyOne, nullptr, "Admin", action)), false);
    EXPECT_EQ(runTask(c().addScene(heavy, "scene_other", action)), false);
    EXPECT_TRUE(f.innerFramesReceived(from).empty());

    EXPECT_EQ(runTask(c().addScene(fifty, "scene_other", action)), true);
    Json add = Json::array({"scene", Json::array({"add_scene", Json::object()})});
    add[1][1]["name"] = fifty.toStdString();
    add[1][1]["icon"] = "scene_other";
    add[1][1]["action"] = action;
    EXPECT_EQ(f.innerFramesReceived(from).at(0), add);
    // Held only after the next reload.
    EXPECT_EQ(c().sceneIdList().size(), 4);
    EXPECT_EQ(runTask(c().updateScene()), true);
    ASSERT_EQ(c().sceneIdList().size(), 5);
    const QString added = c().sceneIdList().last();

    from = f.fake.receivedFrames().size();
    EXPECT_EQ(runTask(c().modifyScene(added, q("Evening"), nullptr, "Admin", action)), true);
    EXPECT_EQ(runTask(c().executeScene(added)), true);
    EXPECT_EQ(runTask(c().deleteScene(added)), true);
    EXPECT_EQ(runTask(c().executeScene(added)), false);
    const std::string id = added.toStdString();
    Json modify = Json::array({"scene", Json::array({"modify_scene", Json::object()})});
    modify[1][1][id] = Json::parse(R"({"name": "Evening", "icon": null, "owner": "Admin"})");
    modify[1][1][id]["action"] = action;
    const auto frames = f.innerFramesReceived(from);
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0], modify);
    EXPECT_EQ(frames[1], Json::array({"scene", Json::array({"exec", id})}));
    EXPECT_EQ(frames[2], Json::array({"scene", Json::array({"delete_scene", id})}));

    QStringList held = c().sceneIdList();
    ASSERT_TRUE(held.contains(added));
    {
        // A reload without an answer is no refusal: the held scenes stay until the new login,
        // whose list replaces them. The short reply timeout is this row's alone.
        const test::ConfigGuard shortTimeout;
        f.fake.withholdReplies("scene", "get_scenes");
        kestilConfig().replyTimeout = 300ms;
        EXPECT_EQ(runTask(unanswered(c().updateScene()), 3s), std::optional<bool>(true));
        EXPECT_EQ(c().sceneIdList(), held);
        EXPECT_EQ(json::text(*c().sceneData(q("scen001")), "name"), q("Good Morning"));
        f.fake.clearReplyRules();
        ASSERT_TRUE(waitUntil([&] { return c().loginStatus() != "login"; }, 10s));
        ASSERT_TRUE(waitUntil([&] { return c().loginStatus() == "login"; }, 10s));
        held.removeOne(added);
        EXPECT_EQ(c().sceneIdList(), held);
    }

    // Nor is a reload that could not be sent, the link down: nothing goes out, the scenes stay.
    ASSERT_TRUE(f.fake.setRefuseConnections(true));
    f.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return c().loginStatus() != "login"; }, 5s));
    from = f.fake.receivedFrames().size();
    EXPECT_EQ(runTask(c().updateScene()), false);
    EXPECT_EQ(c().sceneIdList(), held);
    EXPECT_TRUE(f.innerFramesReceived(from).empty());
    ASSERT_TRUE(f.fake.setRefuseConnections(false));
    ASSERT_TRUE(waitUntil([&] { return c().loginStatus() == "login"; }, 20s));

    // A refused reload is not read: it says so and the scenes held stay on show.
    f.fake.setNg("scene", "get_scenes");
    EXPECT_EQ(runTask(c().updateScene()), false);
    EXPECT_EQ(c().sceneIdList(), held);
    EXPECT_EQ(json::text(*c().sceneData(q("scen001")), "name"), q("Good Morning"));
}

TEST_F(LiveData, UserWithoutIdLearnsItFromItsFirstScene)
{
    f.backend.setOmitAccountId(true);
    f.backend.scenes().erase("scen003");
    ASSERT_EQ(f.login(q("user1"), q("kestil-user")), true);
    EXPECT_TRUE(c().accountId().isEmpty());
    EXPECT_EQ(
        runTask(c().addScene(q("Mine"), "scene_other", Json::parse(R"({"p004": {"stat": "on"}})"))),
        true);
    EXPECT_EQ(c().accountId(), q("u0002"));
}

// A scene request without an answer may have been carried out: the next login's scene list
// replaces the held one, which would otherwise keep the deleted scene (a login merges by id).
TEST_F(LiveData, TheLoginAfterAnUnansweredSceneRequestReplacesTheScenes)
{
    ASSERT_EQ(f.login(), true);
    ASSERT_TRUE(c().sceneIdList().contains(q("scen002")));
    f.fake.holdReplies("scene", "delete_scene");
    const size_t from = f.fake.receivedFrames().size();
    auto deletion = unanswered(c().deleteScene(q("scen002")));
    ASSERT_TRUE(f.fake.waitForFrame(FakeEndpoint::command("scene"), from, 2s));
    f.fake.closeAllConnections();
    f.fake.clearReplyRules();
    EXPECT_EQ(runTask(std::move(deletion), 3s), std::optional<bool>(true));
    ASSERT_FALSE(f.backend.scenes().contains("scen002"));

    ASSERT_TRUE(waitUntil([&] { return c().loginStatus() == "login"; }, 10s));
    EXPECT_FALSE(c().sceneIdList().contains(q("scen002")));
    EXPECT_TRUE(c().sceneIdList().contains(q("scen001")));
}

// A deletion answered late while a run of another scene is answered at once: each request gets
// its own answer, and the deleted scene goes with the next reload.
TEST_F(LiveData, ADeletionAnsweredLateAndARunAnsweredFirstEachGetTheirOwnAnswer)
{
    ASSERT_EQ(f.login(), true);
    ASSERT_TRUE(c().sceneIdList().contains(q("scen002")));
    f.fake.holdReplies("scene", "delete_scene");
    const size_t from = f.fake.receivedFrames().size();
    auto deletion = c().deleteScene(q("scen002"));
    ASSERT_TRUE(f.fake.waitForFrame(FakeEndpoint::command("scene", "delete_scene"), from, 2s));
    // The run is answered while the deletion's answer is held.
    EXPECT_EQ(runTask(c().executeScene(q("scen001")), 3s), true);
    EXPECT_FALSE(deletion.isReady());
    f.fake.releaseHeldReplies();
    EXPECT_EQ(runTask(std::move(deletion), 3s), true);
    EXPECT_EQ(runTask(c().updateScene()), true);
    EXPECT_FALSE(c().sceneIdList().contains(q("scen002")));
    EXPECT_TRUE(c().sceneIdList().contains(q("scen001")));
}
