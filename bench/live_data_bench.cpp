// "cos" pushes applied to the live point and group status: 10,000 pushes over 500 points in 50
// groups of 10 members, every push a real change (so every push publishes and its group
// recomputes), against a baseline that only parses the same push texts.
#include "KestilLib/api_impl.h"
#include "bench/live_push_fixture.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace kestil;

namespace {

constexpr int kPushes = 10000;

const std::vector<std::string>& pushTexts()
{
    static const std::vector<std::string> texts = bench::makePushTexts(kPushes);
    return texts;
}

void BM_ParseCosPushes(benchmark::State& state)
{
    const auto& texts = pushTexts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            Json frame = Json::parse(text);
            benchmark::DoNotOptimize(frame);
        }
    }
    bench::perPushCounters(state, kPushes);
}
BENCHMARK(BM_ParseCosPushes)->Unit(benchmark::kMillisecond);

void BM_ApplyCosPushes(benchmark::State& state)
{
    const auto& texts = pushTexts();
    bench::Stores model;
    int groupPublications = 0;
    for (const QString& id : model.api.groupIdList())
        QObject::connect(model.api.getGroupStatusProvider(id), &GroupStatus::published,
                         [&groupPublications] { ++groupPublications; });
    for (auto _ : state) {
        for (const std::string& text : texts) {
            const Json frame = Json::parse(text);
            model.api.cos(frame[1]);
        }
    }
    bench::perPushCounters(state, kPushes);
    state.counters["group_pubs_per_push"] = static_cast<double>(groupPublications) /
                                            (static_cast<double>(state.iterations()) * kPushes);
}
BENCHMARK(BM_ApplyCosPushes)->Unit(benchmark::kMillisecond);

} // namespace
