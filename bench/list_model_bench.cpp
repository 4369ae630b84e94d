// A dashboard-sized list: 500 points in 50 groups of 10, shown by the point and group list
// models, under 1,000 "cos" pushes, every push a real change. The same pushes applied to the
// core alone (as live_data_bench measures it) give the baseline; the difference is what the
// models add per push: one row change for the point and one for its group, and a view that
// reads the changed rows' state.
#include "KestilLib/api_impl.h"
#include "KestilLib/list_models.h"
#include "bench/live_push_fixture.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace kestil;

namespace {

constexpr int kPushes = 1000;

const std::vector<std::string>& pushTexts()
{
    static const std::vector<std::string> texts = bench::makePushTexts(kPushes);
    return texts;
}

void applyPushes(ApiImpl& api)
{
    for (const std::string& text : pushTexts()) {
        const Json frame = Json::parse(text);
        api.cos(frame[1]);
    }
}

void rowChangesPerPush(benchmark::State& state, int rowChanges)
{
    state.counters["rows_per_push"] =
        static_cast<double>(rowChanges) / (static_cast<double>(state.iterations()) * kPushes);
}

// The core alone: the point publishes and its group recomputes.
void BM_ApplyCosPushes(benchmark::State& state)
{
    bench::Stores stores;
    for (auto _ : state)
        applyPushes(stores.api);
    bench::perPushCounters(state, kPushes);
}
BENCHMARK(BM_ApplyCosPushes)->Unit(benchmark::kMillisecond);

// The core with both list models; a listener counts the row changes.
void BM_ApplyCosPushesToListModels(benchmark::State& state)
{
    bench::Stores stores;
    PointListModel points(&stores.api);
    GroupListModel groups(&stores.api);
    int rowChanges = 0;
    const auto count = [&rowChanges] { ++rowChanges; };
    QObject::connect(&points, &QAbstractItemModel::dataChanged, count);
    QObject::connect(&groups, &QAbstractItemModel::dataChanged, count);
    for (auto _ : state)
        applyPushes(stores.api);
    bench::perPushCounters(state, kPushes);
    rowChangesPerPush(state, rowChanges);
}
BENCHMARK(BM_ApplyCosPushesToListModels)->Unit(benchmark::kMillisecond);

// As above, with a view that reads each changed row's name and state, as a delegate does.
void BM_ApplyCosPushesToListModelsAndRead(benchmark::State& state)
{
    bench::Stores stores;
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
    bench::perPushCounters(state, kPushes);
    rowChangesPerPush(state, rowChanges);
}
BENCHMARK(BM_ApplyCosPushesToListModelsAndRead)->Unit(benchmark::kMillisecond);

} // namespace
