// The dashboard under live data, printed for docs/performance.md; it checks nothing and is no test
// (scripts/bench runs it under Xvfb). The in-process fake serves 500 points in 50 groups, all
// starred, and two air-quality rooms of ten of the pushed points each (so the dashboard shows its
// air-quality section above the tabs, its tiles rebuilding on those pushes), to the app's root
// view in a 1280x720 window:
//   per push: a burst of 5,000 "cos" until the controller holds the last value, with no window
//             (the core and the link) and then with the dashboard's "group" and "dev" tabs
//             shown; the difference is what the tiles cost a push;
//   frames:   the window redrawn continuously for 10 s, idle and then with 1,000 "cos" a second
//             over the 500 points on each tab: frame intervals (median, p95, p99, max, count over
//             16.7 ms). The fake sends from the same thread, so its cost is in every pushed run.
#include "KestilLib/global_access.h"
#include "KestilLib/room_operations.h"
#include "KestilWidget/shell/navigator.h"
#include "bench/live_push_fixture.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

using namespace kestil;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

constexpr int kBurst = 5000;
constexpr int kRate = 1000;
constexpr int kSeconds = 10;
constexpr int kRooms = 2;
constexpr int kRoomPoints = 10;

// Rooms of air conditioners and temperature sensors (the generated types 0 and 2 of six), the
// points each push round changes.
Json roomFile()
{
    Json file = Json::object();
    int next = 0;
    for (int r = 0; r < kRooms; ++r) {
        Json entries = Json::array();
        for (int k = 0; k < kRoomPoints; ++k, ++next) {
            const bool ac = next % 2 == 0;
            entries.push_back({{"id", bench::pointId((next / 2) * 6 + (ac ? 0 : 2))},
                               {"type", ac ? Json() : Json("temp")},
                               {"threshold_yellow", 20},
                               {"threshold_red", 26}});
        }
        file["Room " + std::to_string(r + 1)] = std::move(entries);
    }
    return file;
}

// Two rounds over the points, each push a real change to the point's shown value.
std::vector<Json> pushFrames()
{
    std::vector<Json> frames;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < bench::kPoints; ++i) {
            Json change;
            switch (i % 6) { // the order of the fake's generated types
            case 0:
                change = {{"temp", 24.0 + round}};
                break;
            case 1:
            case 3:
                change = {{"stat", round ? "on" : "off"}};
                break;
            case 2:
                change = {{"av", 20.5 + round}};
                break;
            case 4:
                change = {{"av", round ? 30 : 70}};
                break;
            default:
                change = {{"meter", 500.5 + round}};
                break;
            }
            frames.push_back(Json::array({"cos", {{bench::pointId(i), change}}}));
        }
    return frames;
}

// Microseconds a push from the fake's send until the controller holds the burst's last value.
double burstCostPerPush(test::ControllerFixture& fixture, KestilController& controller)
{
    static const std::vector<Json> frames = pushFrames();
    static size_t next = 0;
    QElapsedTimer clock;
    clock.start();
    Json last;
    for (int i = 0; i < kBurst; ++i)
        fixture.backend.push(last = frames[next++ % frames.size()]);
    const auto& [id, change] = *last[1].items().begin();
    const QString pointId = QString::fromStdString(id);
    const std::string key = change.begin().key();
    const bool arrived = waitUntil(
        [&] {
            const auto data = controller.pointData(pointId);
            return data && data->value(key, Json()) == change.begin().value();
        },
        std::chrono::seconds(60));
    return arrived ? clock.nsecsElapsed() / 1e3 / kBurst : -1;
}

struct Intervals
{
    double median, p95, p99, max;
    int frames, over;
};

// Frame intervals of `window` redrawn continuously for kSeconds, with pushes at kRate when asked.
Intervals frameIntervals(QQuickWindow& window, test::ControllerFixture& fixture, bool pushing)
{
    static const std::vector<Json> frames = pushFrames();
    std::mutex lock;
    std::vector<qint64> swaps;
    QElapsedTimer clock;
    clock.start();
    const auto swapped = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            const std::lock_guard guard(lock);
            swaps.push_back(clock.nsecsElapsed());
        },
        Qt::DirectConnection);
    const auto again = QObject::connect(&window, &QQuickWindow::frameSwapped, &window,
                                        &QQuickWindow::update, Qt::QueuedConnection);
    QTimer pusher;
    pusher.setTimerType(Qt::PreciseTimer);
    size_t sent = 0;
    QObject::connect(&pusher, &QTimer::timeout, [&] {
        // Catch up with the clock: a timer tick late sends what it owes.
        const auto owed = static_cast<size_t>(clock.nsecsElapsed() / (1000000000 / kRate));
        while (sent < owed)
            fixture.backend.push(frames[sent++ % frames.size()]);
    });
    if (pushing)
        pusher.start(1);
    window.update();
    waitUntil([&] { return clock.elapsed() >= kSeconds * 1000; },
              std::chrono::seconds(kSeconds + 5));
    pusher.stop();
    QObject::disconnect(swapped);
    QObject::disconnect(again);

    std::vector<double> gaps;
    {
        const std::lock_guard guard(lock);
        for (size_t i = 1; i < swaps.size(); ++i)
            gaps.push_back((swaps[i] - swaps[i - 1]) / 1e6);
    }
    std::sort(gaps.begin(), gaps.end());
    if (gaps.empty())
        return {};
    auto at = [&](double q) { return gaps[std::min(gaps.size() - 1, size_t(q * gaps.size()))]; };
    return {at(0.5),
            at(0.95),
            at(0.99),
            gaps.back(),
            int(gaps.size()),
            int(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 16.7; }))};
}

void printIntervals(const char* name, const Intervals& i)
{
    std::printf("%-24s %8.2f %8.2f %8.2f %8.2f %8d %8d\n", name, i.median, i.p95, i.p99, i.max,
                i.frames, i.over);
    std::fflush(stdout);
}

} // namespace

TEST(DashboardBench, LiveTiles)
{
    test::prepareLook();
    QTemporaryDir settings;
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());
    test::ControllerFixture fixture;
    ASSERT_TRUE(fixture.start());
    fixture.backend.scale(bench::kPoints, bench::kGroups, 0);
    fixture.backend.files()[RoomOperations::iaqFileName().toStdString()] = roomFile();
    KestilController* controller = test::signInAppToFixture(fixture);
    ASSERT_TRUE(controller);
    ASSERT_EQ(runTask(controller->loadRoomIaqData()).value_or(QStringList()).size(), kRooms);
    for (const QString& id : controller->pointIdList())
        ASSERT_TRUE(runTask(ksys().setFavoriteDevice(id.toStdString(), true)).value_or(false));
    for (const QString& id : controller->groupIdList())
        ASSERT_TRUE(runTask(ksys().setFavoriteGroup(id.toStdString(), true)).value_or(false));

    // Warm-up, then the core and the link alone.
    burstCostPerPush(fixture, *controller);
    const double core = burstCostPerPush(fixture, *controller);

    test::AppScreen screen;
    ASSERT_TRUE(screen.root);
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    QQuickItem* main = screen.currentPage();
    // The first room in sight, the other a swipe away in the section.
    ASSERT_TRUE(waitUntil([&] {
        return test::shownIn(screen.window, test::findItem(main, QStringLiteral("iaqTile_iaq1")));
    }));
    for (int r = 2; r <= kRooms; ++r)
        ASSERT_TRUE(test::findItem(main, QStringLiteral("iaqTile_iaq%1").arg(r))) << "room " << r;

    std::printf("\n%d points in %d groups, all starred; %d air-quality rooms of %d points shown; "
                "%dx%d window\n",
                bench::kPoints, bench::kGroups, kRooms, kRoomPoints, screen.window.width(),
                screen.window.height());
    std::printf("cost per push (burst of %d), us: no window %.1f\n", kBurst, core);
    struct Tab
    {
        const char* key;
        const char* tile;
        double perPush;
        Intervals frames;
    };
    std::vector<Tab> tabs{{"group", "groupTile_g0001", 0, {}}, {"dev", "deviceTile_p00001", 0, {}}};
    const Intervals idle = frameIntervals(screen.window, fixture, false);
    for (Tab& tab : tabs) {
        QQuickItem* bar = test::findItem(main, QStringLiteral("favoriteTabs"));
        QQuickItem* label = test::findItemIf(bar, [&](QQuickItem* it) {
            return it->isVisible() &&
                   it->property("text").toString() == ksys().word(QString::fromLatin1(tab.key), 0);
        });
        ASSERT_TRUE(test::tap(screen.window, label)) << tab.key;
        ASSERT_TRUE(waitUntil([&] {
            return test::shownIn(screen.window,
                                 test::findItem(main, QString::fromLatin1(tab.tile)));
        })) << tab.key;
        burstCostPerPush(fixture, *controller);
        tab.perPush = burstCostPerPush(fixture, *controller);
        std::printf("  on \"%s\": %.1f (tiles %+.1f)\n", tab.key, tab.perPush, tab.perPush - core);
        tab.frames = frameIntervals(screen.window, fixture, true);
    }
    std::printf("\nframe intervals over %d s, ms (goal: 60 frames a second, 16.7 ms)\n", kSeconds);
    std::printf("%-24s %8s %8s %8s %8s %8s %8s\n", "", "median", "p95", "p99", "max", "frames",
                ">16.7");
    printIntervals("idle (on \"group\")", idle);
    for (const Tab& tab : tabs)
        printIntervals((std::string("1000 cos/s on \"") + tab.key + "\"").c_str(), tab.frames);
}
