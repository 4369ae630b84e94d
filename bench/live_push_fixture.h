#pragma once
// What the live-data benchmarks share: a logged-in administrator's stores of 500 generated
// points in 50 groups of 10 members, and "cos" push texts over them where every push is a real
// change (each point's status and temperature move every round), as they stand after decryption.
#include "KestilLib/api_impl.h"
#include "tests/fakes/fake_backend.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace kestil::bench {

constexpr int kPoints = 500;
constexpr int kGroups = 50;

inline std::string pointId(int i)
{
    char id[16];
    std::snprintf(id, sizeof id, "p%05d", i + 1);
    return id;
}

inline std::vector<std::string> makePushTexts(int pushes)
{
    std::vector<std::string> out;
    out.reserve(pushes);
    for (int i = 0; i < pushes; ++i) {
        const int round = i / kPoints;
        Json changes = Json::object();
        changes["stat"] = round % 2 ? "off" : "on";
        changes["temp"] = 20.0 + round * 0.5;
        Json push = Json::object();
        push[pointId(i % kPoints)] = std::move(changes);
        out.push_back(Json::array({"cos", std::move(push)}).dump());
    }
    return out;
}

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

// Items per second and seconds per push (printed with its SI prefix, "u" for microseconds).
inline void perPushCounters(benchmark::State& state, int pushesPerIteration)
{
    const auto pushes = static_cast<double>(state.iterations()) * pushesPerIteration;
    state.SetItemsProcessed(static_cast<int64_t>(pushes));
    state.counters["time_per_push"] =
        benchmark::Counter(pushes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace kestil::bench
