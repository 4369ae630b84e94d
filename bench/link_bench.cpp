// Login to ready against the fake controller at scale, in one process (the receive path and the
// login's CPU against their floors: receive_path and login_cpu).
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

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
// reads of "data"/"get_trend" (one point each) made together, until the last is answered. The app
// sends such reads one at a time, so the figure for 6 against the one for 1 is what waiting turns
// costs on loopback.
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
        std::vector<QCoro::Task<Json>> reads;
        for (int row = 0; row < rows; ++row)
            reads.push_back(f.controller->getTrendData(
                2024, 5, 1, 0, 0, 2024, 5, 2, 0, 0,
                Json::array({Json::array({points.at(row).toStdString(), "non"})})));
        for (QCoro::Task<Json>& read : reads)
            if (!test::runTask(std::move(read))) {
                state.SkipWithError("a read got no answer");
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

} // namespace
