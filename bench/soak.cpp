// The soak run (scripts/soak, not part of the tests): the app's core and its list models against
// the fake controller for a set time, with compressed timers: 500 points, "cos" pushes at
// 1,000 per second, the link dropped every few seconds, logouts and logins, account requests.
// Every report interval it prints the resident memory, the open file descriptors (sockets among
// them), the live QObjects (the fake's included) and their running timers, and the heap as malloc
// sees it: bytes in use by live allocations and bytes freed but kept. Growth of the bytes in use
// after the first minutes is a leak; resident memory that grows while they stay flat is the
// allocator keeping freed memory (fragmentation), which the closing trim hands back.
//
// usage: kestil_soak [--minutes N] [--report-seconds S]
#include "KestilLib/list_models.h"
#include "bench/bench_support.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>
#include <unordered_set>

// Qt's object hooks (qhooks_p.h, the ones debugging tools use): called for every QObject made and
// destroyed, so the count covers objects without a parent too.
extern Q_CORE_EXPORT quintptr qtHookData[];

using namespace kestil;
using namespace std::chrono_literals;

namespace {

constexpr int kPoints = 500;
constexpr int kPushesPerTick = 10; // every 10 ms: 1,000 pushes per second
constexpr auto kReconnectEvery = 4s;
constexpr auto kLogoutEvery = 23s;

// qtHookData slots (QHooks::AddQObject, QHooks::RemoveQObject).
constexpr int kAddQObject = 3;
constexpr int kRemoveQObject = 4;

std::unordered_set<QObject*>& liveObjects()
{
    static std::unordered_set<QObject*> objects;
    return objects;
}

void watchObjects()
{
    qtHookData[kAddQObject] =
        reinterpret_cast<quintptr>(+[](QObject* o) { liveObjects().insert(o); });
    qtHookData[kRemoveQObject] =
        reinterpret_cast<quintptr>(+[](QObject* o) { liveObjects().erase(o); });
}

// Running timers of every live object.
long runningTimers()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    long timers = 0;
    if (dispatcher)
        for (QObject* object : liveObjects())
            timers += dispatcher->registeredTimers(object).size();
    return timers;
}

struct Handles
{
    int fds = 0;
    int sockets = 0;
};

Handles openHandles()
{
    Handles handles;
    const QDir fdDir(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& entry : fdDir.entryInfoList(QDir::Files | QDir::System)) {
        ++handles.fds;
        if (entry.symLinkTarget().contains(QLatin1String("socket:")))
            ++handles.sockets;
    }
    return handles;
}

// A "cos" push that really changes a point: each round flips its state and moves its temperature.
Json pushFor(long n)
{
    char id[16];
    std::snprintf(id, sizeof id, "p%05ld", n % kPoints + 1);
    const long round = n / kPoints;
    return Json::array({"cos", Json{{id,
                                     {{"stat", round % 2 ? "off" : "on"},
                                      {"temp", 20.0 + double(round % 20) * 0.5}}}}});
}

} // namespace

int main(int argc, char** argv)
{
    watchObjects();
    QCoreApplication app(argc, argv);
    int minutes = 60;
    int reportSeconds = 60;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--minutes"))
            minutes = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--report-seconds"))
            reportSeconds = args[i + 1].toInt();
    }
    // Only the figures: the app's own prints would drown them.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    test::ControllerFixture fixture;
    fixture.backend.scale(kPoints, 50, 50);
    if (!fixture.start()) {
        std::fprintf(stderr, "soak: the fake controller did not start\n");
        return 1;
    }
    kestilConfig().preConnectDiscoveryWindow = 0ms;
    KestilController& controller = fixture.makeController(fixture.record());
    if (!fixture.login().value_or(false)) {
        std::fprintf(stderr, "soak: the first login failed\n");
        return 1;
    }
    PointListModel* points = controller.pointListModel();
    GroupListModel* groups = controller.groupListModel();

    long pushes = 0, reconnects = 0, logins = 1, requests = 0, unanswered = 0, failedLogins = 0;
    QTimer pushTimer;
    QObject::connect(&pushTimer, &QTimer::timeout, [&] {
        for (int i = 0; i < kPushesPerTick; ++i)
            fixture.backend.push(pushFor(pushes++));
        // A view reads a row of each list now and then.
        if (points->rowCount() > 0)
            (void)points->data(points->index(int(pushes % points->rowCount())), Qt::UserRole + 1);
        if (groups->rowCount() > 0)
            (void)groups->data(groups->index(int(pushes % groups->rowCount())), Qt::UserRole + 1);
    });
    pushTimer.start(10);

    QTimer reconnectTimer;
    QObject::connect(&reconnectTimer, &QTimer::timeout, [&] {
        fixture.fake.closeAllConnections();
        ++reconnects;
    });
    reconnectTimer.start(kReconnectEvery);

    // Logouts and logins, and a request now and then, one after another.
    bool running = true;
    auto cycle = [&]() -> QCoro::Task<void> {
        QElapsedTimer sinceLogout;
        sinceLogout.start();
        while (running) {
            co_await QCoro::sleepFor(500ms);
            if (!running)
                break;
            if (controller.loginStatus() == QLatin1String("login")) {
                // The drops land under requests too: one without an answer is counted, and the
                // cycle goes on.
                try {
                    co_await controller.getAccountList();
                    ++requests;
                } catch (const ReplyTimeoutError&) {
                    ++unanswered;
                }
            }
            if (sinceLogout.elapsed() >= std::chrono::milliseconds(kLogoutEvery).count()) {
                controller.logout();
                co_await QCoro::sleepFor(100ms);
                if (co_await controller.login(QStringLiteral("admin"),
                                              QStringLiteral("kestil-admin")))
                    ++logins;
                else
                    ++failedLogins;
                sinceLogout.restart();
            }
        }
    };
    auto cycling = cycle();

    QElapsedTimer clock;
    clock.start();
    auto report = [&] {
        // The fake and the test host log every frame and record they see, for tests: dropped
        // here, so the heap figures are the app's.
        fixture.fake.clearLog();
        fixture.host.records.clear();
        fixture.host.dateTimes.clear();
        fixture.host.savedLogins.clear();
        const Handles handles = openHandles();
        const auto objects = static_cast<long long>(liveObjects().size());
        const auto timers = static_cast<long long>(runningTimers());
        const bench::Heap now = bench::heap();
        std::printf("%6.1f min  rss %7ld KiB  heap %7ld KiB (kept free %6ld)  fds %4d  sockets %3d "
                    " qobjects %6lld  timers %4lld  "
                    "pushes %9ld  reconnects %5ld  logins %4ld (failed %ld)  requests %6ld "
                    "(unanswered %ld)  status %s\n",
                    double(clock.elapsed()) / 60000.0, bench::residentKiB(), now.inUseKiB,
                    now.keptKiB, handles.fds, handles.sockets, objects, timers, pushes, reconnects,
                    logins, failedLogins, requests, unanswered,
                    qPrintable(controller.loginStatus()));
        std::fflush(stdout);
    };
    report();
    QTimer reportTimer;
    QObject::connect(&reportTimer, &QTimer::timeout, report);
    reportTimer.start(std::chrono::seconds(reportSeconds));

    QTimer::singleShot(std::chrono::minutes(minutes), &app, [&] {
        running = false;
        pushTimer.stop();
        reconnectTimer.stop();
        report();
        // What of the resident memory was freed memory the allocator kept.
        malloc_trim(0);
        std::printf("after malloc_trim: rss %ld KiB\n", bench::residentKiB());
        app.quit();
    });
    app.exec();
    return 0;
}
