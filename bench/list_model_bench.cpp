// A dashboard-sized list: 500 points in 50 groups of 10, shown by the point and group list
// models, under 1,000 "cos" pushes, every push a real change. The same pushes applied to the
// core alone (as live_data_bench measures it) give the baseline; the difference is what the
// models add per push: one row change for the point and one for its group, and a view that
// reads the changed rows' state.
#include "KestilLib/api_impl.h"
#include "KestilLib/list_models.h"
#include "tests/fakes/fake_backend.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

using namespace kestil;

namespace {

constexpr int kPoints = 500;
constexpr int kGroups = 50;
constexpr int kPushes = 1000;

std::string pointId(int i)
{
    char id[16];
    std::snprintf(id, sizeof id, "p%05d", i + 1);
    return id;
}

// The inner frames as text, as they stand after decryption.
const std::vector<std::string>& pushTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        out.reserve(kPushes);
        for (int i = 0; i < kPushes; ++i) {
            const int round = i / kPoints;
            Json changes = Json::object();
            changes["stat"] = round % 2 ? "off" : "on";
            changes["temp"] = 20.0 + round * 0.5;
            Json push = Json::object();
            push[pointId(i % kPoints)] = std::move(changes);
            out.push_back(Json::array({"cos", std::move(push)}).dump());
        }
        return out;
    }();
    return texts;
}

// A logged-in administrator's stores: 500 generated points, 50 groups of 10 members.
struct Stores
{
    Stores()
    {
        fake::FakeBackend backend;
        backend.scale(kPoints, 0, 0);
        api.setAccountInfo(
            Json{{"class", "Admin"},
                 {"id", "u0001"},
                 {"auth", Json::object()},
                 {"functions", {{"rc_proh", true}, {"sp_range", true}, {"setback", true}}}});
        api.createPointList(backend.points());
        Json groups = Json::object();
        for (int g = 0; g < kGroups; ++g) {
            Json mp = Json::array();
            for (int k = 0; k < kPoints / kGroups; ++k)
                mp.push_back(pointId(g * (kPoints / kGroups) + k));
            groups["g" + std::to_string(g + 1)] = {{"name", "Group"},
                                                   {"icon", "group_other"},
                                                   {"mp", mp},
                                                   {"temp_targ", mp[0]},
                                                   {"value_targ", ""}};
        }
        api.handleGroupData(Json::array({"get_groups", groups}));
    }
    ApiImpl api{nullptr};
};

void applyPushes(ApiImpl& api)
{
    for (const std::string& text : pushTexts()) {
        const Json frame = Json::parse(text);
        api.cos(frame[1]);
    }
}

void perPushCounters(benchmark::State& state)
{
    const auto pushes = static_cast<double>(state.iterations()) * kPushes;
    state.SetItemsProcessed(static_cast<int64_t>(pushes));
    // Seconds per push (printed with its SI prefix, "u" for microseconds).
    state.counters["time_per_push"] =
        benchmark::Counter(pushes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void rowChangesPerPush(benchmark::State& state, int rowChanges)
{
    state.counters["rows_per_push"] =
        static_cast<double>(rowChanges) / (static_cast<double>(state.iterations()) * kPushes);
}

// The core alone: the point publishes and its group recomputes.
void BM_ApplyCosPushes(benchmark::State& state)
{
    Stores stores;
    for (auto _ : state)
        applyPushes(stores.api);
    perPushCounters(state);
}
BENCHMARK(BM_ApplyCosPushes)->Unit(benchmark::kMillisecond);

// The core with both list models; a listener counts the row changes.
void BM_ApplyCosPushesToListModels(benchmark::State& state)
{
    Stores stores;
    PointListModel points(&stores.api);
    GroupListModel groups(&stores.api);
    int rowChanges = 0;
    const auto count = [&rowChanges] { ++rowChanges; };
    QObject::connect(&points, &QAbstractItemModel::dataChanged, count);
    QObject::connect(&groups, &QAbstractItemModel::dataChanged, count);
    for (auto _ : state)
        applyPushes(stores.api);
    perPushCounters(state);
    rowChangesPerPush(state, rowChanges);
}
BENCHMARK(BM_ApplyCosPushesToListModels)->Unit(benchmark::kMillisecond);

// As above, with a view that reads each changed row's name and state, as a delegate does.
void BM_ApplyCosPushesToListModelsAndRead(benchmark::State& state)
{
    Stores stores;
    PointListModel points(&stores.api);
    GroupListModel groups(&stores.api);
    int rowChanges = 0;
    const auto reader = [&rowChanges](QAbstractItemModel* model, int nameRole, int stateRole) {
        return [&rowChanges, model, nameRole, stateRole](const QModelIndex& from) {
            ++rowChanges;
            benchmark::DoNotOptimize(model->data(from, nameRole));
            benchmark::DoNotOptimize(model->data(from, stateRole));
        };
    };
    QObject::connect(&points, &QAbstractItemModel::dataChanged,
                     reader(&points, PointListModel::NameRole, PointListModel::StateRole));
    QObject::connect(&groups, &QAbstractItemModel::dataChanged,
                     reader(&groups, GroupListModel::NameRole, GroupListModel::StateRole));
    for (auto _ : state)
        applyPushes(stores.api);
    perPushCounters(state);
    rowChangesPerPush(state, rowChanges);
}
BENCHMARK(BM_ApplyCosPushesToListModelsAndRead)->Unit(benchmark::kMillisecond);

} // namespace
