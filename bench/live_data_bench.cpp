// "cos" pushes applied to the live point and group status: 10,000 pushes over 500 points in 50
// groups of 10 members, every push a real change (so every push publishes and its group
// recomputes), against a baseline that only parses the same push texts.
#include "KestilLib/api_impl.h"
#include "tests/fakes/fake_backend.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

using namespace kestil;

namespace {

constexpr int kPoints = 500;
constexpr int kGroups = 50;
constexpr int kPushes = 10000;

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

// A logged-in administrator's model: 500 generated points, 50 groups of 10 members.
struct Model
{
    Model()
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

void perPushCounters(benchmark::State& state)
{
    const auto pushes = static_cast<double>(state.iterations()) * kPushes;
    state.SetItemsProcessed(static_cast<int64_t>(pushes));
    // Seconds per push (printed with its SI prefix, "u" for microseconds).
    state.counters["time_per_push"] =
        benchmark::Counter(pushes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
    perPushCounters(state);
}
BENCHMARK(BM_ParseCosPushes)->Unit(benchmark::kMillisecond);

void BM_ApplyCosPushes(benchmark::State& state)
{
    const auto& texts = pushTexts();
    Model model;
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
    perPushCounters(state);
    state.counters["group_pubs_per_push"] = static_cast<double>(groupPublications) /
                                            (static_cast<double>(state.iterations()) * kPushes);
}
BENCHMARK(BM_ApplyCosPushes)->Unit(benchmark::kMillisecond);

} // namespace
