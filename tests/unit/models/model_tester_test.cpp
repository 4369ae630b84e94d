// Every list model of the app under Qt's model tester: each is built over the fake controller's
// data and then driven through the changes it meets in use, from the link's pushes and reloads to
// new answers. The tester reports a broken promise of the item model contract as a warning and
// goes on; each warning fails the model's own test, so the other models still run.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/list_models.h"
#include "KestilWidget/automation/scene_screen_model.h"
#include "KestilWidget/automation/schedule_action.h"
#include "KestilWidget/devices/device_list_model.h"
#include "KestilWidget/devices/ir_selection_page_model.h"
#include "KestilWidget/home/home_tiles.h"
#include "KestilWidget/reports/history_list_model.h"
#include "KestilWidget/reports/report_table_model.h"
#include "KestilWidget/signin/controller_tile_model.h"
#include "KestilWidget/system/user_list_model.h"
#include "tests/unit/system/live_system.h"

#include <QAbstractItemModelTester>
#include <QMutex>

using namespace kestil;
using namespace kestil::test;

namespace {

using Tester = QAbstractItemModelTester;

// One change made to a model, and what shows it has been taken (a push arrives later).
struct Drive
{
    const char* what;
    std::function<void()> act;
    std::function<bool()> taken;
};

// A model built for one case, the objects it lives on, and the changes to drive through it.
struct Built
{
    QAbstractItemModel* model = nullptr;
    std::vector<std::unique_ptr<QObject>> owned;
    std::vector<Drive> drives;
};

struct Case
{
    const char* name;
    std::function<Built(LiveSystem&)> build;
};

// The tester's warnings ("qt.modeltest") while it lives; every other print goes on as before.
class TesterWarnings
{
public:
    TesterWarnings() { previous = qInstallMessageHandler(&collect); }
    ~TesterWarnings() { qInstallMessageHandler(previous); }
    TesterWarnings(const TesterWarnings&) = delete;
    TesterWarnings& operator=(const TesterWarnings&) = delete;

    // The warnings since the last call.
    QStringList take()
    {
        QMutexLocker lock(&mutex);
        return std::exchange(warnings, {});
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && QByteArrayView(context.category) == "qt.modeltest") {
            QMutexLocker lock(&mutex);
            warnings << message;
        } else if (previous) {
            previous(type, context, message);
        }
    }
    static inline QtMessageHandler previous = nullptr;
    static inline QMutex mutex;
    static inline QStringList warnings;
};

// What a row shows in a role given by name.
QVariant shown(const QAbstractItemModel* model, int row, const QByteArray& role)
{
    return model->index(row, 0).data(model->roleNames().key(role, -1));
}

// A "cos" push of the fake controller for one point.
void pushCos(LiveSystem& live, const char* point, Json changes)
{
    Json members = Json::object();
    members[point] = std::move(changes);
    live.fixture.backend.push(Json::array({"cos", members}));
}

std::function<bool()> rows(const QAbstractItemModel* model, int count)
{
    return [model, count] { return model->rowCount() == count; };
}

// A row's shown temperature (of a point, or of a group's temperature target) is `temp`.
std::function<bool()> showsTemp(const QAbstractItemModel* model, int row, double temp)
{
    return [model, row, temp] {
        return shown(model, row, "state").toMap().value("temp").toDouble() == temp;
    };
}

// A push whose effect the model may not show (nothing it holds changes, or what it shows was so
// already), followed by a marker push of `point`'s `key` that changes the temperature `row`
// shows. The link hands pushes over in order, so once the model has announced that row changed
// with the marker in it, the push before it has been handled too.
Drive thenMarker(Drive drive, LiveSystem& live, const QAbstractItemModel* model, int row,
                 const char* point, const char* key, double temp)
{
    auto announced = std::make_shared<bool>(false);
    QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                     [announced, shows = showsTemp(model, row, temp), row](const QModelIndex& from,
                                                                           const QModelIndex& to) {
                         if (from.row() <= row && row <= to.row() && shows())
                             *announced = true;
                     });
    return {drive.what,
            [act = std::move(drive.act), &live, point, marker = Json{{key, temp}}] {
                act();
                pushCos(live, point, marker);
            },
            [taken = std::move(drive.taken), announced] { return *announced && taken(); }};
}

// The live point, group and scene lists: pushes change rows, reloads insert and remove them.
Built pointList(LiveSystem& live)
{
    Built b;
    PointListModel* points = live.controller->pointListModel();
    b.model = points;
    const int all = points->rowCount();
    b.drives = {
        {"a push",
         [&live] {
             pushCos(live, "p001", {{"stat", "off"}, {"temp", 24.5}});
         },
         showsTemp(points, 0, 24.5)},
        {"a push that renames",
         [&live] {
             pushCos(live, "p002", {{"name", "Hall light"}});
         },
         [points] { return shown(points, 1, "name") == "Hall light"; }},
        thenMarker({"a push of a point not held",
                    [&live] {
                        pushCos(live, "p999", {{"stat", "on"}});
                    },
                    rows(points, all)},
                   live, points, 0, "p001", "temp", 26.5),
    };
    return b;
}

Built groupList(LiveSystem& live)
{
    Built b;
    GroupListModel* groups = live.controller->groupListModel();
    b.model = groups;
    const int all = groups->rowCount();
    b.drives = {
        // The group shows "on" already (other members are on): the marker is its target's
        // temperature.
        thenMarker({"a member's push",
                    [&live] {
                        pushCos(live, "p001", {{"stat", "on"}});
                    },
                    [groups] { return shown(groups, 0, "state").toMap().value("stat") == "on"; }},
                   live, groups, 0, "p005", "av", 23.5),
        {"a group fewer",
         [&live] {
             live.fixture.backend.groups().erase("g007");
             runTask(live.controller->updateGroup());
         },
         rows(groups, all - 1)},
        {"the group back",
         [&live, copy = live.fixture.backend.groups()["g007"]] {
             live.fixture.backend.groups()["g007"] = copy;
             runTask(live.controller->updateGroup());
         },
         rows(groups, all)},
    };
    return b;
}

Built sceneList(LiveSystem& live)
{
    Built b;
    SceneListModel* scenes = live.controller->sceneListModel();
    b.model = scenes;
    const int all = scenes->rowCount();
    b.drives = {
        {"the last scene gone",
         [&live] {
             live.fixture.backend.scenes().erase("scen004");
             runTask(live.controller->updateScene());
         },
         rows(scenes, all - 1)},
        {"a scene in the middle gone (another list)",
         [&live] {
             live.fixture.backend.scenes().erase("scen002");
             runTask(live.controller->updateScene());
         },
         rows(scenes, all - 2)},
        {"new scenes appended",
         [&live] {
             for (const char* id : {"scen005", "scen006"})
                 live.fixture.backend.scenes()[id] = {
                     {"name", id}, {"icon", "Wakeup.png"}, {"owner", "u0002"}, {"action", {}}};
             runTask(live.controller->updateScene());
         },
         rows(scenes, all)},
    };
    return b;
}

// The scene tab's tiles over the scene list: all of them, or the favourites chosen again.
Built sceneTiles(LiveSystem& live)
{
    Built b;
    auto* screen = new SceneScreenModel;
    b.owned.emplace_back(screen);
    auto* tick = new IntProvider;
    b.owned.emplace_back(tick);
    screen->setReload(tick);
    screen->setFavorite(true);
    SceneTileModel* tiles = screen->tiles();
    b.model = tiles;
    const int all = live.controller->sceneListModel()->rowCount();
    b.drives = {
        {"a star, then the list chosen again",
         [tick] {
             runTask(ksys().setFavoriteScene(Json("scen001"), true));
             bumpReloadTick(*tick);
         },
         rows(tiles, 1)},
        {"every scene", [screen] { screen->setFavorite(false); }, rows(tiles, all)},
        {"a scene fewer on the controller",
         [&live] {
             live.fixture.backend.scenes().erase("scen003");
             runTask(live.controller->updateScene());
         },
         rows(tiles, all - 1)},
        {"the star gone, then chosen again",
         [screen, tick] {
             runTask(ksys().setFavoriteScene(Json("scen001"), false));
             screen->setFavorite(true);
             bumpReloadTick(*tick);
         },
         rows(tiles, 0)},
    };
    return b;
}

// The dashboard's per-push proxies: the ids of a screen over the live lists.
Built deviceTiles(LiveSystem& live)
{
    Built b;
    auto* tiles =
        new DeviceTileModel(live.controller->pointListModel(), {"p003", "p001", "p002", "p999"});
    b.owned.emplace_back(tiles);
    b.model = tiles;
    b.drives = {
        {"a shown point's push",
         [&live] {
             pushCos(live, "p001", {{"stat", "on"}, {"temp", 22.0}});
         },
         showsTemp(tiles, 1, 22.0)},
        {"a star's refresh", [tiles] { tiles->refresh("p002"); }, rows(tiles, 3)},
        thenMarker({"a push of a point not shown",
                    [&live] {
                        pushCos(live, "p010", {{"stat", "on"}});
                    },
                    rows(tiles, 3)},
                   live, tiles, 1, "p001", "temp", 26.5),
    };
    return b;
}

Built groupTiles(LiveSystem& live)
{
    Built b;
    auto* tiles = new GroupTileModel(live.controller->groupListModel(), {"g002", "g001"});
    b.owned.emplace_back(tiles);
    b.model = tiles;
    b.drives = {
        // g001 (row 1) shows the reading "av" of its temperature target p005.
        thenMarker({"a target's push",
                    [&live] {
                        pushCos(live, "p005", {{"temp", 19.5}});
                    },
                    rows(tiles, 2)},
                   live, tiles, 1, "p005", "av", 23.5),
        {"a group shown gone",
         [&live] {
             live.fixture.backend.groups().erase("g002");
             runTask(live.controller->updateGroup());
         },
         rows(tiles, 1)},
    };
    return b;
}

// Models that each new answer replaces: the answers given in turn, each with the rows it shows.
template <typename Model> struct Answer
{
    const char* what;
    std::function<void(Model&)> give;
    int rows;
};

template <typename Model> Built answered(std::vector<Answer<Model>> answers)
{
    Built b;
    auto* model = new Model;
    b.owned.emplace_back(model);
    b.model = model;
    for (Answer<Model>& a : answers)
        b.drives.push_back(
            {a.what, [model, give = std::move(a.give)] { give(*model); }, rows(model, a.rows)});
    return b;
}

// A map without one of its members.
Json without(Json map, const char* key)
{
    map.erase(key);
    return map;
}

Built programList(LiveSystem& live)
{
    const Json programs = live.fixture.backend.schedule()["program"];
    using M = ProgramListModel;
    Built b = answered<M>({
        {"the programs", [programs](M& m) { m.setRecords(programs, "exec"); }, 3},
        {"one fewer", [programs](M& m) { m.setRecords(without(programs, "prog002"), "exec"); }, 2},
        {"no answer", [](M& m) { m.setRecords(Json(), "exec"); }, 0},
        {"the programs again", [programs](M& m) { m.setRecords(programs, "exec"); }, 3},
    });
    auto* model = static_cast<M*>(b.model);
    b.drives.push_back({"a confirmed switch", [model] { model->setEnabled(1, true); },
                        [model] { return model->enabledAt(1); }});
    return b;
}

Built scheduleCards(LiveSystem& live)
{
    const Json patterns = live.fixture.backend.schedule()["pattern"];
    const Json point = live.fixture.backend.points()["p013"];
    const auto cards = [patterns, point](const char* pattern) {
        return [patterns, point, pattern](ScheduleActionList& m) {
            m.setPattern(patterns[pattern]["action"], point, ActionLineContext::current());
        };
    };
    return answered<ScheduleActionList>({
        {"two times", cards("pat003"), 2},
        {"one time", cards("pat002"), 1},
        {"no pattern",
         [](ScheduleActionList& m) { m.setPattern(Json(), Json(), ActionLineContext::current()); },
         0},
        {"two times again", cards("pat001"), 2},
    });
}

Built userList(LiveSystem& live)
{
    // The fixture's accounts: "admin" and "user1" are listed, "svc" (class "Service", the
    // controller's own) is not.
    Json records = Json::object();
    for (const auto& [name, account] : live.fixture.backend.accounts().items())
        records[name] = account["record"];
    using M = UserListModel;
    return answered<M>({
        {"every account", [records](M& m) { m.setAccounts(records); }, 2},
        {"one fewer", [records](M& m) { m.setAccounts(without(records, "user1")); }, 1},
        {"no answer", [](M& m) { m.setAccounts(Json::array()); }, 0},
    });
}

Built controllerTiles(LiveSystem& live)
{
    Json found = Json::object();
    found["00:11:22:33:44:55"] = live.fixture.record();
    found["00:11:22:33:44:66"] = {{"name", "Barn"}, {"model", "KH-2"}, {"ipaddr", "127.0.0.2"}};
    const Json registered = {{"00:11:22:33:44:55", live.fixture.record()}};
    using M = ControllerTileModel;
    return answered<M>({
        {"two found", [=](M& m) { m.setControllers(found, registered); }, 2},
        {"a search that found one",
         [=](M& m) { m.setControllers(without(found, "00:11:22:33:44:55"), registered); }, 1},
        {"nothing found", [=](M& m) { m.setControllers(Json::object(), registered); }, 0},
    });
}

Built deviceRows(LiveSystem& live)
{
    KestilController* c = live.controller;
    const auto record = [c](const QString& id) { return c->pointData(id); };
    const QStringList all = c->pointIdList();
    using M = DeviceListModel;
    Built b = answered<M>({
        {"every point", [=](M& m) { m.reload(all, record); }, int(all.size())},
        {"fewer points", [=](M& m) { m.reload(all.mid(0, 5), record); }, 5},
        {"other points", [=](M& m) { m.reload(all.mid(5, 5), record); }, 5},
    });
    auto* model = static_cast<M*>(b.model);
    // The same ids with a renamed record change that one row.
    b.drives.push_back({"a renamed point",
                        [=] {
                            model->reload(all.mid(5, 5), [=](const QString& id) {
                                auto held = std::make_shared<Json>(*c->pointData(id));
                                (*held)["name"] = "Renamed";
                                return held;
                            });
                        },
                        [model] { return shown(model, 0, "name") == "Renamed"; }});
    return b;
}

Built historyRows(LiveSystem&)
{
    const std::vector<HistoryRow> day{
        {"18:00", "Backup", "Backup finished", "Notice"},
        {"17:00", "Disconnected", "IR blaster: TV", "System"},
        {"09:12", "Error E01", "Living AC", "Error"},
    };
    using M = HistoryListModel;
    return answered<M>({
        {"a day", [=](M& m) { m.setRows(day); }, 3},
        {"a filtered day", [=](M& m) { m.setRows({day[1]}); }, 1},
        {"an empty day", [](M& m) { m.setRows({}); }, 0},
        {"the day again", [=](M& m) { m.setRows(day); }, 3},
    });
}

Built reportRows(LiveSystem&)
{
    const std::vector<ReportRow> errors{{{"Living AC", "E01\nE03", "3\n1"}, true},
                                        {{"Bedroom AC", "E01", "2"}, false}};
    using M = ReportTableModel;
    return answered<M>({
        {"two points", [=](M& m) { m.setRows(errors); }, 2},
        {"one point", [=](M& m) { m.setRows({errors[1]}); }, 1},
        {"no errors", [](M& m) { m.setRows({}); }, 0},
    });
}

Built irChoices(LiveSystem&)
{
    const auto row = [](const char* key) {
        return QVariant(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                                    {QStringLiteral("wordkey"), QString::fromLatin1(key)}});
    };
    const QVariantList brands{row("Acme"), row("Borealis"), row("Cirrus")};
    using M = IrChoiceModel;
    return answered<M>({
        {"three brands", [=](M& m) { m.reset(brands); }, 3},
        {"one model", [=](M& m) { m.reset({row("KH-1")}); }, 1},
        {"none", [](M& m) { m.reset({}); }, 0},
        {"the brands again", [=](M& m) { m.reset(brands); }, 3},
    });
}

const Case cases[] = {
    {"PointListModel", &pointList},     {"GroupListModel", &groupList},
    {"SceneListModel", &sceneList},     {"SceneTileModel", &sceneTiles},
    {"DeviceTileModel", &deviceTiles},  {"GroupTileModel", &groupTiles},
    {"ProgramListModel", &programList}, {"ScheduleActionList", &scheduleCards},
    {"UserListModel", &userList},       {"ControllerTileModel", &controllerTiles},
    {"DeviceListModel", &deviceRows},   {"HistoryListModel", &historyRows},
    {"ReportTableModel", &reportRows},  {"IrChoiceModel", &irChoices},
};

// What gtest prints for a case.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Each model a test of its own: one that fails leaves the others to run and report.
class ModelTester : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(ModelTester, KeepsTheContractThroughItsChanges)
{
    // A fresh login per model: the drives change the fake's lists.
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    Built built = GetParam().build(live);
    TesterWarnings warnings;
    const auto noWarnings = [&warnings](const char* when) {
        const QStringList taken = warnings.take();
        EXPECT_TRUE(taken.isEmpty()) << when << ":\n" << taken.join(u'\n').toStdString();
    };
    Tester tester(built.model, Tester::FailureReportingMode::Warning);
    noWarnings("as built");
    for (const Drive& drive : built.drives) {
        drive.act();
        EXPECT_TRUE(waitUntil(drive.taken)) << drive.what;
        noWarnings(drive.what);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryListModel, ModelTester, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });
