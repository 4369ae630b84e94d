// The point, group and scene list models over ApiImpl's stores, driven through its list and push
// entries without a link, each watched by Qt's model tester.
#include "KestilLib/api_impl.h"
#include "KestilLib/list_models.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <cstdio>
#include <gtest/gtest.h>

using namespace kestil;

namespace {

using Tester = QAbstractItemModelTester;

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Ids count from one and are zero-padded, so index 0 gives "p00001" and index 499 gives "p00500".
// The tests compare rows with indexes, so row n shows pointId(n) as long as the list keeps its
// order.
std::string pointId(int i)
{
    char id[16];
    std::snprintf(id, sizeof id, "p%05d", i + 1);
    return id;
}

// count generated points, from index `first` on.
Json generatedPoints(int count, int first = 0)
{
    // Starting from an object rather than a default null keeps a count of 0 an empty map.
    Json points = Json::object();
    for (int i = first; i < first + count; ++i)
        points[pointId(i)] = {{"type", "Ac"},      {"name", "AC " + std::to_string(i)},
                              {"icon", "AC1.png"}, {"stat", "off"},
                              {"temp", 20.0},      {"comm_stat", true}};
    return points;
}

// Builds one push frame in the shape cos() takes, a map from point id to the changed keys, here
// with a single point.
Json push(const std::string& id, Json changes)
{
    Json frame = Json::object();
    frame[id] = std::move(changes);
    return frame;
}

// Every dataChanged of a model, as (first row, last row).
struct RowChanges
{
    explicit RowChanges(QAbstractItemModel* model)
    {
        // The connection is bound to context, not to this struct, which is no QObject. context is
        // declared after rows and so is destroyed first, which ends the connection before the
        // vector the lambda writes to goes away. The lambda also keeps this, so the struct must
        // stay where it was built; its QObject member already forbids copies.
        QObject::connect(model, &QAbstractItemModel::dataChanged, &context,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             rows.emplace_back(from.row(), to.row());
                         });
    }
    std::vector<std::pair<int, int>> rows;
    QObject context;
};

// The ids the model shows, row by row.
QStringList idsOf(const LiveListModel& model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.idAt(row);
    return ids;
}

// Rows straight from a list of (id, source) pairs, to bring the rows to any next list.
class PlainList : public LiveListModel
{
public:
    PlainList() : LiveListModel(nullptr, nullptr) {}
    // Source 0 stands for no source, 1 and 2 pick an entry of sources. The same number in two
    // calls hands over the same pointer, so a test decides by number whether a row's source
    // changes between lists.
    void set(const std::vector<std::pair<const char*, int>>& rows)
    {
        std::vector<Row> next;
        for (const auto& [id, source] : rows)
            next.push_back(Row{q(id), nullptr, source ? sources.at(source - 1) : nullptr});
        sync(std::move(next));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return rowAt(index) && role == Qt::DisplayRole ? QVariant(rowAt(index)->id) : QVariant();
    }
    // Held by the model so the pointers outlive a single set() call and can be compared from one
    // list to the next.
    std::vector<std::shared_ptr<Json>> sources{std::make_shared<Json>(1),
                                               std::make_shared<Json>(2)};
};

class ListModels : public ::testing::Test
{
protected:
    // An Admin account holds each scene of a list, while a User's list is filtered by its points.
    // The scene test below creates no points and relies on this.
    void SetUp() override
    {
        api.setAccountInfo(Json{{"result", "OK"},
                                {"class", "Admin"},
                                {"id", "u0001"},
                                {"auth", Json::object()},
                                {"functions", Json::object()}});
    }
    // Wraps the records as the answer to a list request: the sub-command's name first, then the
    // map of records by id.
    void groups(const char* json)
    {
        api.handleGroupData(Json::array({"get_groups", Json::parse(json)}));
    }
    void scenes(const char* json)
    {
        api.handleSceneData(Json::array({"get_scenes", Json::parse(json)}));
    }

    // Built anew for each test with no link behind it. The models take its address, and being
    // locals of the test body they are destroyed before it.
    ApiImpl api{nullptr};
};

} // namespace

TEST_F(ListModels, OnePushChangesExactlyItsOneRowOverFiveHundredPoints)
{
    constexpr int kPoints = 500;
    api.createPointList(generatedPoints(kPoints));
    PointListModel model(&api);
    // Fatal mode stops the whole run at the first breach of the model contract, such as rows
    // inserted without the matching begin and end calls, so a passing test also says the signals
    // were well formed.
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), kPoints);
    EXPECT_EQ(idsOf(model), api.pointIdList());
    RowChanges changes(&model);

    // Every push a real change, the points in an order that is not the rows' order.
    constexpr int kPushes = 1000;
    for (int i = 0; i < kPushes; ++i) {
        // 7 and 500 share no factor, so each run of 500 pushes reaches each point once, in the
        // order 0, 7, 14 and so on; push 72 wraps round to point 4.
        const int point = (i * 7) % kPoints;
        const std::string id = pointId(point);
        // The first 500 pushes send "on" over the generated "off", the next 500 send "off" again,
        // and temp differs each time. Point 7 gets "on" with 22.0 at push 1 and "off" with 522.0
        // at push 501.
        api.cos(push(id, {{"stat", i / kPoints % 2 ? "off" : "on"}, {"temp", 21.0 + i}}));
        // Two changed keys in one push must still give one dataChanged. This has to be an ASSERT,
        // since back() on an empty vector below would be undefined.
        ASSERT_EQ(changes.rows.size(), static_cast<size_t>(i + 1)) << "push " << i;
        EXPECT_EQ(changes.rows.back(), std::make_pair(point, point));
        EXPECT_EQ(model.rowOf(QString::fromStdString(id)), point);
    }
    // The last push is number 999, and 6993 % 500 is row 493, whose temp must be 21.0 + 999 =
    // 1020.
    const QModelIndex last = model.index((kPushes - 1) * 7 % kPoints);
    EXPECT_EQ(last.data(PointListModel::StateRole).toMap().value(q("temp")).toDouble(),
              21.0 + kPushes - 1);

    // Pushes that change nothing, name no held point or come with "unit_manage" change no row.
    api.cos(push(pointId(0), {{"stat", "on"}}));
    api.cos(push(pointId(0), {{"stat", "on"}}));
    api.cos(push("p99999", {{"stat", "on"}}));
    api.cos(Json{{pointId(3), {{"stat", "off"}}}, {"unit_manage", {{"state", "busy"}}}});
    // The one extra change is the first "on" for point 0: push 500 had left it "off". The repeat
    // of it finds the value already held.
    EXPECT_EQ(changes.rows.size(), static_cast<size_t>(kPushes) + 1);
}

TEST_F(ListModels, MembersOfAnotherTypeShowAsMissingOnes)
{
    // p2 is an empty record but still gets a row, which serves as the reference for what a missing
    // member shows.
    api.createPointList(Json::parse(R"({"p1": {"type": 7, "name": 42, "icon": ["AC1.png"]},
                                        "p2": {}})"));
    // The "mp" of g1 is a word instead of a list of ids, so building the group has to cope with
    // that as well.
    groups(R"({"g1": {"name": null, "icon": {"a": 1}, "mp": "p1"}, "g2": {}})");
    PointListModel pointRows(&api);
    GroupListModel groupRows(&api);
    // Compares the two rows with each other instead of with a fixed value, so the test holds
    // whatever the model chooses to show for a missing member.
    for (int role : {PointListModel::NameRole, PointListModel::TypeRole, PointListModel::IconRole})
        EXPECT_EQ(pointRows.index(0).data(role), pointRows.index(1).data(role)) << role;
    for (int role : {GroupListModel::NameRole, GroupListModel::IconRole})
        EXPECT_EQ(groupRows.index(0).data(role), groupRows.index(1).data(role)) << role;
}

TEST_F(ListModels, PointRowsShowTheHolderAndItsValues)
{
    api.createPointList(Json::parse(R"({"p1": {"type": "Ac", "name": "Living", "icon": "AC1.png",
                                               "stat": "off"},
                                        "p2": {"type": "Value", "name": "CO2", "av": 400}})"));
    PointListModel model(&api);
    // A plain index, not a persistent one. It may be used again at the end because nothing in this
    // test inserts, removes or resets rows.
    const QModelIndex p1 = model.index(0);
    const auto roles = model.roleNames();
    EXPECT_EQ(roles.value(PointListModel::StatusRole), "status");
    EXPECT_EQ(p1.data(PointListModel::PointIdRole), q("p1"));
    EXPECT_EQ(p1.data(PointListModel::NameRole), q("Living"));
    EXPECT_EQ(p1.data(Qt::DisplayRole), q("Living"));
    EXPECT_EQ(p1.data(PointListModel::TypeRole), q("Ac"));
    EXPECT_EQ(p1.data(PointListModel::IconRole), q("AC1.png"));
    // The role hands out the very holder ApiImpl keeps, compared by address, so a view bound to it
    // sees the same live object.
    EXPECT_EQ(p1.data(PointListModel::StatusRole).value<PointStatus*>(),
              api.getPointStatusProvider(q("p1")));
    EXPECT_EQ(p1.data(PointListModel::StateRole).toMap().value(q("stat")), q("off"));
    EXPECT_FALSE(model.index(1).data(PointListModel::IconRole).isValid());
    EXPECT_EQ(model.rowOf(q("p2")), 1);
    EXPECT_EQ(model.rowOf(q("p3")), -1);

    // A write of an operation changes the row's record values.
    RowChanges changes(&model);
    // Such a write touches the record and not the status, and the holder does not emit published
    // for it. The model must announce the row all the same.
    api.getPointStatusProvider(q("p2"))->updateAttr(Json{{"name", "Hall CO2"}});
    EXPECT_EQ(changes.rows, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(model.index(1).data(PointListModel::NameRole), q("Hall CO2"));

    // A push of status values asks the views for the state alone; a push that renames the point
    // for its name too.
    using Roles = QList<int>;
    QSignalSpy changedRoles(&model, &QAbstractItemModel::dataChanged);
    api.cos(push("p1", {{"stat", "on"}}));
    api.cos(push("p1", {{"stat", "off"}, {"name", "Lounge"}}));
    ASSERT_EQ(changedRoles.count(), 2);
    // The third argument of dataChanged is the list of roles. An empty list would mean all roles
    // to Qt, so the exact comparison also rules that out.
    EXPECT_EQ(changedRoles[0][2].value<Roles>(), Roles{PointListModel::StateRole});
    // Only membership is checked here, because this push changes the status as well and other
    // roles may be listed beside the name.
    EXPECT_TRUE(changedRoles[1][2].value<Roles>().contains(PointListModel::NameRole));
    EXPECT_EQ(p1.data(PointListModel::NameRole), q("Lounge"));
}

TEST_F(ListModels, NewPointListAppendsRowsAndRefreshesHeldOnes)
{
    api.createPointList(generatedPoints(3));
    PointListModel model(&api);
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    // A reset would make views drop their selection and scroll position, so the count must stay 0
    // when a list only grows.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    RowChanges changes(&model);

    // The IR points come after the login's: the held three refresh in place, two are new.
    Json next = generatedPoints(5);
    next[pointId(1)]["name"] = "Renamed";
    api.createPointList(next);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries parent, first and last, so 3 and 4 mean both new points arrived in a
    // single insertion after the three held rows.
    EXPECT_EQ(inserted[0][1].toInt(), 3);
    EXPECT_EQ(inserted[0][2].toInt(), 4);
    EXPECT_EQ(idsOf(model), api.pointIdList());
    // Rows 0 and 2 are announced although their content is the same as before, and each held row
    // has its own signal. The appended rows do not appear here.
    EXPECT_EQ(changes.rows, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(model.index(1).data(PointListModel::NameRole), q("Renamed"));

    // Pushes reach the appended rows too.
    changes.rows.clear();
    api.cos(push(pointId(4), {{"stat", "on"}}));
    EXPECT_EQ(changes.rows, (std::vector<std::pair<int, int>>{{4, 4}}));
}

TEST_F(ListModels, GroupRowsFollowTheirMembersAndNewHolders)
{
    api.createPointList(generatedPoints(4));
    groups(R"({"g1": {"name": "Living", "icon": "group_living", "mp": ["p00001", "p00002"]},
               "g2": {"name": "Bed", "icon": "group_bed", "mp": ["p00003", "p00004"]}})");
    GroupListModel model(&api);
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    ASSERT_EQ(idsOf(model), (QStringList{q("g1"), q("g2")}));
    EXPECT_EQ(model.index(1).data(GroupListModel::NameRole), q("Bed"));
    EXPECT_EQ(model.index(1).data(GroupListModel::IconRole), q("group_bed"));
    EXPECT_EQ(model.index(1).data(GroupListModel::StatusRole).value<GroupStatus*>(),
              api.getGroupStatusProvider(q("g2")));
    RowChanges changes(&model);

    // p00004 belongs to g2 alone, and one member that is "on" turns the group "on", so just row 1
    // changes.
    api.cos(push("p00004", {{"stat", "on"}}));
    EXPECT_EQ(changes.rows, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(model.index(1).data(GroupListModel::StateRole).toMap().value(q("stat")), q("on"));
    // A member change that leaves the group's state as it was changes no row.
    api.cos(push("p00003", {{"stat", "on"}}));
    EXPECT_EQ(changes.rows.size(), 1u);

    // A reconnection's group list: new holders in the same rows, the old ones no longer heard.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    changes.rows.clear();
    // Replaced holders are deleted later through the event loop, which does not run here. The old
    // one therefore still occupies its address, and the comparison below cannot be fooled by a new
    // holder placed at the same spot.
    GroupStatus* old = api.getGroupStatusProvider(q("g1"));
    groups(R"({"g1": {"name": "Living", "icon": "group_living", "mp": ["p00001", "p00002"]},
               "g2": {"name": "Bed", "icon": "group_bed", "mp": ["p00003", "p00004"]}})");
    EXPECT_EQ(resets.count(), 0);
    // Both rows got a new holder in one pass, announced as one range from 0 to 1, unlike the
    // separate signals of a refreshed point list.
    EXPECT_EQ(changes.rows, (std::vector<std::pair<int, int>>{{0, 1}}));
    GroupStatus* held = model.index(0).data(GroupListModel::StatusRole).value<GroupStatus*>();
    EXPECT_NE(held, old);
    EXPECT_EQ(held, api.getGroupStatusProvider(q("g1")));
    changes.rows.clear();
    api.cos(push("p00001", {{"stat", "on"}}));
    // Exactly one entry: the row follows its new holder, and nothing arrives a second time by way
    // of the replaced one.
    EXPECT_EQ(changes.rows, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(ListModels, SceneRowsFollowTheSceneLists)
{
    scenes(
        R"({"s1": {"name": "Morning", "icon": "scene_morning", "owner": "Admin", "action": {}}})");
    SceneListModel model(&api);
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.index(0).data(SceneListModel::NameRole), q("Morning"));
    EXPECT_EQ(model.index(0).data(SceneListModel::OwnerRole), q("Admin"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    RowChanges changes(&model);

    // The next list keeps s1 (a new record for it) and adds s2.
    scenes(R"({"s1": {"name": "Early", "icon": "scene_morning", "owner": "Admin", "action": {}},
               "s2": {"name": "Dinner", "icon": "scene_dinner", "owner": "u0002", "action": {}}})");
    EXPECT_EQ(idsOf(model), (QStringList{q("s1"), q("s2")}));
    EXPECT_EQ(inserted.count(), 1);
    // s1 keeps its row but now stands on another record, which is announced as a change; the new
    // s2 is covered by the insertion alone.
    EXPECT_EQ(changes.rows, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(model.index(0).data(SceneListModel::NameRole), q("Early"));
    EXPECT_EQ(model.rowOf(q("s2")), 1);
}

// Drives sync() from one list to the next. Lists that agree on the ids of their shared rows are
// brought over by a change at the tail, and any other difference in ids ends in a reset.
TEST(LiveListModel, NextListsInsertRemoveChangeOrReset)
{
    using Rows = std::vector<std::pair<const char*, int>>;
    struct Case
    {
        const char* what;
        Rows before;
        Rows after;
        // The number is the first row of the range, taken from the signal's second argument, not
        // how many rows there were: appending b and c after a gives 1, and emptying a list gives
        // 0.
        int inserted; // rows inserted, removed: -1 for none
        int removed;
        std::vector<std::pair<int, int>> changed;
        bool reset;
    };
    // In "new sources" a goes from none to 1, b stays without one, c goes from 1 to 2 and d is
    // new. That gives an insertion at row 3 and one changed range 0 to 2, which spans the
    // unchanged b too.
    const std::vector<Case> cases{
        {"same list", {{"a", 0}, {"b", 0}}, {{"a", 0}, {"b", 0}}, -1, -1, {}, false},
        {"appended", {{"a", 0}}, {{"a", 0}, {"b", 0}, {"c", 0}}, 1, -1, {}, false},
        {"tail gone", {{"a", 0}, {"b", 0}, {"c", 0}}, {{"a", 0}}, -1, 1, {}, false},
        {"emptied", {{"a", 0}, {"b", 0}}, {}, -1, 0, {}, false},
        {"filled", {}, {{"a", 0}, {"b", 0}}, 0, -1, {}, false},
        {"new sources",
         {{"a", 0}, {"b", 0}, {"c", 1}},
         {{"a", 1}, {"b", 0}, {"c", 2}, {"d", 0}},
         3,
         -1,
         {{0, 2}},
         false},
        {"another order", {{"a", 0}, {"b", 0}}, {{"b", 0}, {"a", 0}}, -1, -1, {}, true},
        {"another id", {{"a", 0}, {"b", 0}}, {{"a", 0}, {"c", 0}}, -1, -1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlainList model;
        Tester tester(&model, Tester::FailureReportingMode::Fatal);
        model.set(c.before);
        // The spies are attached after the first list is set, so they record the signals of the
        // second step alone, while the tester above watches both.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        RowChanges changes(&model);
        model.set(c.after);

        // The emptiness test comes first because indexing an empty spy is not allowed; -1 then
        // matches the cases that expect no insertion.
        EXPECT_EQ(inserted.isEmpty() ? -1 : inserted[0][1].toInt(), c.inserted);
        EXPECT_EQ(removed.isEmpty() ? -1 : removed[0][1].toInt(), c.removed);
        // A step may grow the list or shrink it, in one signal, but not both.
        EXPECT_LE(inserted.count() + removed.count(), 1);
        EXPECT_EQ(changes.rows, c.changed);
        EXPECT_EQ(resets.count(), c.reset ? 1 : 0);
        QStringList ids;
        for (const auto& [id, source] : c.after)
            ids << q(id);
        EXPECT_EQ(idsOf(model), ids);
        // The lookup by id must agree with the rows after each kind of step, including a reset
        // that reorders them.
        for (int row = 0; row < ids.size(); ++row)
            EXPECT_EQ(model.rowOf(ids[row]), row);
        // With no rows left the loop above checks nothing, so this makes sure an id of the old
        // list is forgotten.
        if (c.after.empty()) {
            EXPECT_EQ(model.rowOf(q("a")), -1);
        }
    }
}

// The program lists: rows in the map's order from the kind's enable field, through answers of
// every shape, and a confirmed switch changing its one row.
TEST(ProgramListModel, RowsFollowTheAnswersAndTheConfirmedSwitches)
{
    // One model serves all the cases in turn, so each answer must fully replace the rows left by
    // the one before.
    ProgramListModel model;
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    struct Row
    {
        const char* id;
        const char* name;
        bool enabled;
    };
    struct Case
    {
        const char* what;
        const char* records;
        // The key that holds the on/off flag. The second case carries both "exec" and "enable"
        // with opposite values to show that the named one decides.
        const char* field;
        std::vector<Row> rows;
    };
    // A record that is no map still takes a row, with an empty name and the flag off, so rows
    // match the keys of the answer. An answer that is an array yields no rows at all.
    const Case cases[] = {
        {"the map's order, not sorted",
         R"({"z9": {"name": "Late", "enable": true}, "a1": {"name": "Early", "enable": false}})",
         "enable",
         {{"z9", "Late", true}, {"a1", "Early", false}}},
        {"the kind's own field",
         R"({"p1": {"name": "Night", "exec": true, "enable": false}})",
         "exec",
         {{"p1", "Night", true}}},
        {"a record that is no map, a flag that is no bool",
         R"({"x": 3, "y": {"name": 7, "exec": "yes"}})",
         "exec",
         {{"x", "", false}, {"y", "", false}}},
        {"an answer that is no map", R"([{"name": "x"}])", "exec", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRecords(Json::parse(c.records), c.field);
        EXPECT_EQ(resets.count(), 1);
        // Must be an ASSERT, since the loop below uses the model's count to index the expected
        // rows.
        ASSERT_EQ(model.count(), int(c.rows.size()));
        for (int row = 0; row < model.count(); ++row) {
            const QModelIndex at = model.index(row);
            EXPECT_EQ(at.data(ProgramListModel::ProgramIdRole), q(c.rows[row].id));
            EXPECT_EQ(at.data(ProgramListModel::NameRole), q(c.rows[row].name));
            EXPECT_EQ(at.data(ProgramListModel::EnabledRole), c.rows[row].enabled);
            EXPECT_EQ(model.rowOf(q(c.rows[row].id)), row);
        }
    }

    // The last case left the model empty, so two fresh rows are set before the spy is attached.
    model.setRecords(Json::parse(R"({"a": {"name": "A", "exec": false},
                                     "b": {"name": "B", "exec": false}})"),
                     "exec");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setEnabled(1, true);
    model.setEnabled(1, true); // no change
    model.setEnabled(5, true); // no such row
    ASSERT_EQ(changed.count(), 1);
    // The first two arguments are the corners of the changed range; both at row 1 means no
    // neighbour is redrawn.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    EXPECT_TRUE(model.enabledAt(1));
    EXPECT_FALSE(model.enabledAt(0));
}
