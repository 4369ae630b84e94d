// Login to ready against the fake controller at scale, in one process (the receive path and the
// login's CPU against their floors: receive_path and login_cpu).
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <optional>

using namespace std::chrono_literals;
using namespace kestil;

namespace {

void BM_LoginToReady(benchmark::State& state)
{
    test::ControllerFixture f;
    f.backend.scale(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
    if (!f.start()) {
        state.SkipWithError("fake controller did not start");
        return;
    }
    kestilConfig().preConnectDiscoveryWindow = 0ms;
    for (auto _ : state) {
        f.makeController(f.record());
        const auto ok = f.login();
        if (ok != true) {
            state.SkipWithError("login failed");
            return;
        }
        state.PauseTiming();
        f.controller.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoginToReady)
    ->Args({500, 100, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Rows that read one kind at once, as the air-quality room page's value rows do: `range(0)` day
// reads of "data"/"get_trend" (one point each) made together, until the last is answered. All
// go out at once; both ends share one process here, so the figure for 6 against the one for 1 is
// the work of six reads, with no waiting between them.
void BM_ReadsOfOneKindAtOnce(benchmark::State& state)
{
    test::ControllerFixture f;
    kestilConfig().preConnectDiscoveryWindow = 0ms;
    if (!f.start() || f.login() != true) {
        state.SkipWithError("no login to the fake controller");
        return;
    }
    const QStringList points = f.controller->pointIdList();
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<QCoro::Task<std::optional<Json>>> reads;
        for (int row = 0; row < rows; ++row)
            reads.push_back(f.controller->getTrendData(
                2024, 5, 1, 0, 0, 2024, 5, 2, 0, 0,
                Json::array({Json::array({points.at(row).toStdString(), "non"})})));
        for (QCoro::Task<std::optional<Json>>& read : reads)
            if (!test::runTask(std::move(read)).value_or(std::nullopt)) {
                state.SkipWithError("a read got no answer or was refused");
                return;
            }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ReadsOfOneKindAtOnce)
    ->Arg(1)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// A group operation through the fake controller, each "op" answered 50 ms late, as over a slow
// path: `range(0)` members, from the call until every member's answer is in. Every member's "op"
// goes out at once, so ten members cost about what one does; "spread_ms" is the time between
// the first member's request and the last's reaching the controller.
void BM_GroupOperateWithSlowReplies(benchmark::State& state)
{
    test::ControllerFixture f;
    const int members = static_cast<int>(state.range(0));
    // The fixture's first points that switch on and off, a member each.
    Json mp = Json::array();
    for (const auto& [id, point] : f.backend.points().items())
        if (point.contains("stat") && static_cast<int>(mp.size()) < members)
            mp.push_back(id);
    if (static_cast<int>(mp.size()) < members) {
        state.SkipWithError("too few points that switch in the fixture");
        return;
    }
    f.backend.groups()["gbench"] = Json{{"name", "Bench"}, {"icon", "House.png"}, {"mp", mp}};
    kestilConfig().preConnectDiscoveryWindow = 0ms;
    if (!f.start() || f.login() != true) {
        state.SkipWithError("no login to the fake controller");
        return;
    }
    f.fake.delayReplies("op", "", 50ms);
    QElapsedTimer clock;
    std::vector<qint64> arrivals;
    QObject::connect(&f.fake, &fake::FakeEndpoint::frameReceived,
                     [&](const fake::ReceivedFrame& frame) {
                         const Json& sent = frame.frame;
                         if (sent.is_array() && sent.size() > 2 && sent[2].is_array() &&
                             !sent[2].empty() && sent[2][0] == "op")
                             arrivals.push_back(clock.nsecsElapsed());
                     });
    double spread = 0;
    bool on = false;
    for (auto _ : state) {
        arrivals.clear();
        clock.start();
        on = !on;
        auto done =
            f.controller->groupOperate(QStringLiteral("gbench"), Json{{"stat", on ? "on" : "off"}});
        if (!test::runTask(std::move(done)).value_or(false) ||
            !test::waitUntil([&] { return f.controller->channel().waitingRequests().isEmpty(); },
                             5s)) {
            state.SkipWithError("the group operation did not end");
            return;
        }
        if (!arrivals.empty())
            spread += static_cast<double>(arrivals.back() - arrivals.front()) / 1e6;
    }
    state.counters["members"] = members;
    state.counters["spread_ms"] = benchmark::Counter(spread, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GroupOperateWithSlowReplies)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace
