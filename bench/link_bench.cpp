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

} // namespace
