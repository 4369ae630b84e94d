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
// The flood (FloodBench.Flood): the fake controller program, a process of its own, sends 1,000
// plausible "cos" a second over its 500 points for 60 s (KESTIL_FLOOD_SECONDS) to the "dev" tab
// with a device page open over it: resident memory at the start, its peak, at the end and 10 s
// after, the heap in use beside it, and taps on the page's power button every half second,
// queued on the event loop as input waits, until the frame that shows the new state is on
// screen (p50, p95, max).
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/room_operations.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "bench/bench_support.h"
#include "bench/live_push_fixture.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>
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

// The fake and the test host log every frame and record for the tests: dropped, so the memory
// figures are the app's.
void dropLogs(test::ControllerFixture& fixture)
{
    fixture.fake.clearLog();
    fixture.host.records.clear();
    fixture.host.dateTimes.clear();
}

// Stars every point and group, so the dashboard's tabs show them all.
bool starAll(KestilController& controller)
{
    for (const QString& id : controller.pointIdList())
        if (!runTask(ksys().setFavoriteDevice(id.toStdString(), true)).value_or(false))
            return false;
    for (const QString& id : controller.groupIdList())
        if (!runTask(ksys().setFavoriteGroup(id.toStdString(), true)).value_or(false))
            return false;
    return true;
}

// Signs the app in to the fixture's fake, scaled to 500 points in 50 groups, all starred, with
// the air-quality rooms.
KestilController* signInScaled(test::ControllerFixture& fixture)
{
    if (!fixture.start())
        return nullptr;
    fixture.backend.scale(bench::kPoints, bench::kGroups, 0);
    fixture.backend.files()[RoomOperations::iaqFileName().toStdString()] = roomFile();
    KestilController* controller = test::signInAppToFixture(fixture);
    if (!controller)
        return nullptr;
    if (runTask(controller->loadRoomIaqData()).value_or(QStringList()).size() != kRooms)
        return nullptr;
    return starAll(*controller) ? controller : nullptr;
}

// Taps the tab of that word key on the main page and waits for `tile` to show.
bool showTab(test::AppScreen& screen, QQuickItem* main, const char* key, const char* tile)
{
    QQuickItem* bar = test::findItem(main, QStringLiteral("favoriteTabs"));
    QQuickItem* label = test::findItemIf(bar, [&](QQuickItem* it) {
        return it->isVisible() &&
               it->property("text").toString() == ksys().word(QString::fromLatin1(key), 0);
    });
    return test::tap(screen.window, label) && waitUntil([&] {
               return test::shownIn(screen.window, test::findItem(main, QString::fromLatin1(tile)));
           });
}

} // namespace

// The app signed in to the scaled fake, the load average taken first.
class DashboardBench : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::prepareLook();
        ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());
        controller = signInScaled(fixture);
        ASSERT_TRUE(controller);
    }

    const QString loadBefore = bench::loadAverage();
    QTemporaryDir settings;
    test::ControllerFixture fixture;
    KestilController* controller = nullptr;
};

TEST_F(DashboardBench, LiveTiles)
{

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
        ASSERT_TRUE(showTab(screen, main, tab.key, tab.tile)) << tab.key;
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
    std::printf("load average %s before, %s after\n", qPrintable(loadBefore),
                qPrintable(bench::loadAverage()));
}

// The flood comes from the fake controller program, a process of its own as a real controller
// is: it keeps sending while the app is busy, so a backlog can form in the socket. 500 points in
// 50 groups, all starred; its pushes wait for the test's signal.
class FloodBench : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::prepareLook();
        ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());
        program.setProgram(QStringLiteral(KESTIL_FAKE_PROGRAM));
        program.setArguments({QStringLiteral("--points"), QString::number(bench::kPoints),
                              QStringLiteral("--groups"), QString::number(bench::kGroups),
                              QStringLiteral("--push-rate"), QString::number(kRate),
                              QStringLiteral("--push-paused"), QStringLiteral("--time-push"),
                              QStringLiteral("0")});
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        const QByteArray ready = readLine("KESTIL_FAKE_READY ");
        ASSERT_FALSE(ready.isEmpty()) << "the fake controller program did not start";
        auto port = [&](const char* name) {
            const int at = ready.indexOf(QByteArray(name) + '=');
            return quint16(ready.mid(at + int(strlen(name)) + 1).split(' ').first().toUInt());
        };
        KestilConfig& config = kestilConfig();
        config.localWsPort = port("ws_port");
        config.discoveryRequestPort = port("discovery_port");
        config.discoveryAnswerPort = port("answer_port");
        // The program's controller is the fixture's default one: same record, same admin.
        controller = test::signInAppToFixture(fixture);
        ASSERT_TRUE(controller);
        ASSERT_TRUE(starAll(*controller));
    }

    void TearDown() override
    {
        program.terminate();
        program.waitForFinished(5000);
    }

    // The first line of the program's output that starts with `prefix` (empty after 10 s).
    QByteArray readLine(const char* prefix)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            while (program.canReadLine()) {
                const QByteArray line = program.readLine().trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            program.waitForReadyRead(100);
        }
        return {};
    }

    // Starts or stops the program's pushes.
    void togglePushes() const { ::kill(pid_t(program.processId()), SIGUSR1); }

    const QString loadBefore = bench::loadAverage();
    QTemporaryDir settings;
    test::ControllerFixture fixture;
    QProcess program;
    KestilController* controller = nullptr;
};

TEST_F(FloodBench, Flood)
{
    const int seconds = qEnvironmentVariableIsSet("KESTIL_FLOOD_SECONDS")
                            ? qEnvironmentVariableIntValue("KESTIL_FLOOD_SECONDS")
                            : 60;
    constexpr int kAfterSeconds = 10;

    test::AppScreen screen;
    ASSERT_TRUE(screen.root);
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(showTab(screen, main, "dev", "deviceTile_p00001"));
    // An air conditioner's page (the generated type 0), its dial following the pushes.
    const QString pagePoint = QString::fromStdString(bench::pointId(0));
    Navigator::instance().push(Routes::devOperation(pagePoint));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DevOperationPage"); }));
    QQuickItem* page = screen.currentPage();
    QQuickItem* power = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return test::shownIn(screen.window, power = test::findItem(page, "op_stat")); }));
    StateProvider* stat = ksys().getProvider(QStringLiteral("stat"));
    ASSERT_TRUE(stat);
    // Settled: no image or transition still loading.
    waitUntil([] { return false; }, std::chrono::seconds(2));
    dropLogs(fixture);
    malloc_trim(0);

    QElapsedTimer clock;
    clock.start();
    struct Sample
    {
        double at;
        long rss, heap;
    };
    std::vector<Sample> samples{{0, bench::residentKiB(), bench::heapInUseKiB()}};
    std::vector<double> tapLatencies;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        samples.push_back({clock.elapsed() / 1000.0, bench::residentKiB(), bench::heapInUseKiB()});
    });
    sampler.start(1000);

    // A tap: a click queued behind whatever the event loop has waiting, as input waits; shown at
    // the first frame swapped after the button's provider took the new value (the controller's
    // answer, which queues behind the pushes already sent).
    qint64 tapPosted = -1;
    qint64 tapHandled = -1;
    QObject::connect(stat, &StateProvider::valueChanged, &screen.window, [&] {
        if (tapPosted >= 0 && tapHandled < 0)
            tapHandled = clock.nsecsElapsed();
    });
    const QMetaObject::Connection swapWatch = QObject::connect(
        &screen.window, &QQuickWindow::frameSwapped, &screen.window,
        [&] {
            if (tapPosted >= 0 && tapHandled >= 0) {
                tapLatencies.push_back((clock.nsecsElapsed() - tapPosted) / 1e6);
                tapPosted = tapHandled = -1;
            }
        },
        Qt::DirectConnection);
    // Tap times that passed while a tap was still waiting to show.
    int skippedTaps = 0;
    QTimer tapper;
    QObject::connect(&tapper, &QTimer::timeout, [&] {
        if (tapPosted >= 0) {
            ++skippedTaps; // the last one has not shown yet
            return;
        }
        const QPointF at = power->mapToScene(QPointF(power->width() / 2, power->height() / 2));
        tapPosted = clock.nsecsElapsed();
        QMetaObject::invokeMethod(
            &screen.window,
            [&screen, at] {
                QTest::mouseClick(&screen.window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
            },
            Qt::QueuedConnection);
    });
    tapper.start(500);

    togglePushes();
    waitUntil([&] { return clock.elapsed() >= seconds * 1000; },
              std::chrono::seconds(seconds + 30));
    togglePushes();
    tapper.stop();
    const double floodEnd = clock.elapsed() / 1000.0;
    const Sample atEnd{floodEnd, bench::residentKiB(), bench::heapInUseKiB()};
    waitUntil([&] { return clock.elapsed() >= (seconds + kAfterSeconds) * 1000; },
              std::chrono::seconds(seconds + kAfterSeconds + 30));
    sampler.stop();
    // A tap that never showed held back every later one: it counts with the time it waited
    // until here (at least that long), and is told apart.
    int neverShown = 0;
    QObject::disconnect(swapWatch);
    if (tapPosted >= 0) {
        tapLatencies.push_back((clock.nsecsElapsed() - tapPosted) / 1e6);
        tapPosted = tapHandled = -1;
        ++neverShown;
    }
    const Sample after{clock.elapsed() / 1000.0, bench::residentKiB(), bench::heapInUseKiB()};
    malloc_trim(0);
    const long trimmed = bench::residentKiB();
    const QByteArray pushed = readLine("KESTIL_FAKE_PUSHED ").mid(19);

    Sample peak = samples.front();
    for (const Sample& s : samples)
        if (s.rss > peak.rss)
            peak = s;
    std::sort(tapLatencies.begin(), tapLatencies.end());
    auto at = [&](double q) {
        return tapLatencies.empty() ? -1.0
                                    : tapLatencies[std::min(tapLatencies.size() - 1,
                                                            size_t(q * tapLatencies.size()))];
    };
    std::printf("\nflood: %d \"cos\" a second for %d s from the fake controller program (%s sent), "
                "\"dev\" tab with the device page of %s open; load average %s before, %s after\n",
                kRate, seconds, pushed.isEmpty() ? "?" : pushed.constData(), qPrintable(pagePoint),
                qPrintable(loadBefore), qPrintable(bench::loadAverage()));
    std::printf(
        "resident memory, MiB (heap in use): start %.1f (%.1f), peak %.1f (%.1f) at %.0f s, "
        "end of flood %.1f (%.1f), %d s after %.1f (%.1f); after malloc_trim %.1f\n",
        samples.front().rss / 1024.0, samples.front().heap / 1024.0, peak.rss / 1024.0,
        peak.heap / 1024.0, peak.at, atEnd.rss / 1024.0, atEnd.heap / 1024.0, kAfterSeconds,
        after.rss / 1024.0, after.heap / 1024.0, trimmed / 1024.0);
    std::printf(
        "goal: within 50 MiB of the start during the flood (%+.1f) and back to it %d s after "
        "(%+.1f)\n",
        (peak.rss - samples.front().rss) / 1024.0, kAfterSeconds,
        (after.rss - samples.front().rss) / 1024.0);
    std::printf("taps during the flood until shown, ms: p50 %.1f, p95 %.1f, max %.1f (%zu taps, "
                "%d never shown, %d left out while one waited; goal 200)\n",
                at(0.5), at(0.95), tapLatencies.empty() ? -1.0 : tapLatencies.back(),
                tapLatencies.size(), neverShown, skippedTaps);
    std::printf("resident memory each second, MiB:");
    for (const Sample& s : samples)
        std::printf(" %.0f", s.rss / 1024.0);
    std::printf("\n");
    std::fflush(stdout);
}
