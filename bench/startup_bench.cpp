// P1 and P5: KestilHub's start-up and memory against an empty Qt Quick Material window
// (empty_window, built here), each a process of its own.
// P1: from just before the process is started to the first frame that shows the first page
// after the splash (with empty settings: the language page), under Xvfb (xcb) and offscreen,
// with an empty keyring (the key is made) and with a kept key, against the empty window and
// against a page-like window (empty_window --page: what a first page draws). Interleaved runs,
// medians, with the load average the runs met.
// P5: resident memory after logging in to the fake controller with 500 points, 100 groups and
// 100 scenes (the main page shown, then 3 s), against the empty window's after its first frame;
// beside it the scenes tab's own cost (its first showing), the memory after every tab was shown
// and one report opened and closed, and its growth over further such rounds (--cycles N, 20).
// Needs a display (DISPLAY, for xcb and xdotool) and a secret service: scripts/bench runs it in
// a private keyring session under xvfb-run.
#include "bench/bench_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <limits>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>

using namespace kestil;
using namespace kestil::bench;

namespace {

// The figure of a run that failed: left out of the medians, and counted.
constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();

// A time or size, negative when its run failed.
double orFailed(double value)
{
    return value < 0 ? kFailed : value;
}

// The median of the runs that gave a figure; NaN when none did.
double medianOfRuns(const std::vector<double>& values)
{
    std::vector<double> taken;
    std::copy_if(values.begin(), values.end(), std::back_inserter(taken),
                 [](double v) { return !std::isnan(v); });
    return taken.empty() ? kFailed : median(std::move(taken));
}

// " (N of M runs failed)" after a figure, or nothing when every run gave one.
std::string failedNote(const std::vector<double>& values)
{
    const auto failed =
        std::count_if(values.begin(), values.end(), [](double v) { return std::isnan(v); });
    return failed ? " (" + std::to_string(failed) + " of " + std::to_string(values.size()) +
                        " runs failed)"
                  : std::string();
}

struct Program
{
    QString name;
    QString path;
    QStringList arguments{};
};

QTemporaryDir& cacheDir()
{
    // One cache for every run, as for a user's later starts.
    static QTemporaryDir dir;
    return dir;
}

QProcessEnvironment environmentFor(const QString& platform, const QString& dataDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (platform == QLatin1String("offscreen"))
        env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataDir + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dataDir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheDir().path());
    if (geteuid() == 0) // Chromium refuses root with its sandbox, as scripts/run knows
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return env;
}

QString secretTool(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    if (!input.isEmpty()) {
        tool.write(input);
        tool.closeWriteChannel();
    }
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QStringList keyringItem(const char* user)
{
    return {QStringLiteral("server"), QStringLiteral("KestilHub"), QStringLiteral("user"),
            QString::fromLatin1(user)};
}

bool keyStored()
{
    return !secretTool(QStringList{QStringLiteral("lookup")} + keyringItem("PEM")).isEmpty();
}

void clearKeyring()
{
    secretTool(QStringList{QStringLiteral("clear")} + keyringItem("PEM"));
    secretTool(QStringList{QStringLiteral("clear")} + keyringItem("CTRL"));
}

// One start: milliseconds from just before the process starts to its first page's first
// frame; negative when it gave none.
double firstPageMs(const Program& program, const QString& platform)
{
    QTemporaryDir data;
    QProcess process;
    QProcessEnvironment env = environmentFor(platform, data.path());
    env.insert(QStringLiteral("KESTIL_DEV_EXIT_AT_FIRST_PAGE"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const long long start = monotonicNs();
    process.start(program.path, program.arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    const QByteArray out = process.readAllStandardOutput();
    const qsizetype at = out.indexOf("KESTIL_FIRST_PAGE ");
    if (at < 0) {
        std::fprintf(stderr, "%s (%s) showed no first page: %s\n", qPrintable(program.name),
                     qPrintable(platform), process.readAllStandardError().right(2000).data());
        return -1;
    }
    const long long shown = out.mid(at + 18).split('\n').first().toLongLong();
    return (shown - start) / 1e6;
}

// Runs KestilHub until the client key it makes is in the keyring.
bool keepAKey(const QString& app)
{
    if (keyStored())
        return true;
    QTemporaryDir data;
    QProcess process;
    process.setProcessEnvironment(environmentFor(QStringLiteral("offscreen"), data.path()));
    process.start(app, {});
    bool stored = false;
    for (int i = 0; i < 200 && !stored; ++i) {
        QThread::msleep(50);
        stored = keyStored();
    }
    process.kill();
    process.waitForFinished();
    return stored;
}

// --heaptrack FILE: the logged-in runs under heaptrack, its data in FILE (one run's, the last).
QString heaptrackFile;

// The process named `name` that `parent` started (heaptrack runs the program as its child).
qint64 childNamed(qint64 parent, const QByteArray& name)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == parent &&
            line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1) == name)
            return entry.toLongLong();
    }
    return -1;
}

// Where --smaps DIR keeps each measured process's memory map, for profiling.
QString smapsDir;

void keepSmaps(qint64 pid, const QString& name)
{
    if (smapsDir.isEmpty())
        return;
    static int taken = 0;
    QFile map(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile out(QStringLiteral("%1/%2-%3.smaps").arg(smapsDir, name).arg(++taken));
    if (map.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(map.readAll());
}

double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Waits until the process printed a line holding `text`.
bool waitForOutput(QProcess& process, QByteArray& out, const QByteArray& text, int ms = 30000)
{
    const WallClock clock;
    while (!out.contains(text) && clock.elapsedMs() < ms) {
        process.waitForReadyRead(200);
        out += process.readAllStandardOutput();
        out += process.readAllStandardError();
    }
    return out.contains(text);
}

// A program started with empty settings under xcb: its resident memory 3 s after it printed
// `marker` (the empty window's first frame, KestilHub's first page).
double residentAfterMiB(const QString& path, const QStringList& arguments, const QByteArray& marker)
{
    QTemporaryDir data;
    QProcess process;
    process.setProcessEnvironment(environmentFor(QStringLiteral("xcb"), data.path()));
    process.start(path, arguments);
    QByteArray out;
    double rss = -1;
    if (waitForOutput(process, out, marker)) {
        QThread::msleep(3000);
        rss = residentMiB(process.processId());
        keepSmaps(process.processId(), QFileInfo(path).fileName());
    }
    process.kill();
    process.waitForFinished();
    return rss;
}

void xdotool(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

// The window's size, from xdotool.
QSize windowSize(const QString& window)
{
    QProcess geometry;
    geometry.start(QStringLiteral("xdotool"),
                   {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    geometry.waitForFinished(10000);
    QSize size;
    for (const QString& line : QString::fromUtf8(geometry.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

void clickAt(const QString& window, int x, int y)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

// What the logged-in run measures, in MiB; negative (the difference NaN) when not reached.
struct LoggedIn
{
    double afterLogin = -1;
    double sceneTab = kFailed;   // the scenes tab's first showing: after minus before
    double afterFirstCycle = -1; // every tab shown and one report opened and closed
    double afterCycles = -1;     // after `cycles` further such rounds
};

// Rounds through the main page's tabs by taps on the bottom bar (the fake with an admin
// account offers five: home, group, scene, report, sys), opening the trend report on the
// report tab and leaving it with Escape. Each round: scene, group, report (+ trend), sys, home.
class TabWalker
{
public:
    TabWalker(QProcess& process, QByteArray& out, qint64 pid, QString window)
        : _process(process), _out(out), _pid(pid), _window(std::move(window)),
          _size(windowSize(_window))
    {}

    bool valid() const { return _size.width() > 0 && _size.height() > 0; }

    void showTab(int index)
    {
        const int barHeight = 64;
        clickAt(_window, int((index + 0.5) * _size.width() / tabCount),
                _size.height() - barHeight / 2);
        settle(1000);
    }

    // On the report tab: the first entry of the first card, the trend report.
    bool openAndCloseTrend()
    {
        _out.clear();
        clickAt(_window, _size.width() / 2, 80);
        if (!waitForOutput(_process, _out, "route: push TrendGraphPage", 10000))
            return false;
        settle(2000);
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        settle(1000);
        return true;
    }

    bool round()
    {
        showTab(sceneIndex);
        showTab(groupIndex);
        showTab(reportIndex);
        const bool opened = openAndCloseTrend();
        showTab(sysIndex);
        showTab(homeIndex);
        return opened;
    }

    double resident() const { return residentMiB(_pid); }

    static constexpr int tabCount = 5;
    static constexpr int homeIndex = 0;
    static constexpr int groupIndex = 1;
    static constexpr int sceneIndex = 2;
    static constexpr int reportIndex = 3;
    static constexpr int sysIndex = 4;

private:
    void settle(int ms)
    {
        const WallClock clock;
        while (clock.elapsedMs() < ms) {
            _process.waitForReadyRead(100);
            _out += _process.readAllStandardOutput();
            _out += _process.readAllStandardError();
        }
    }

    QProcess& _process;
    QByteArray& _out;
    qint64 _pid;
    QString _window;
    QSize _size;
};

// --cycles N: the further rounds through every tab after the first (20).
int furtherCycles = 20;

// KestilHub with a registered controller (the fake) and its saved login: the login page,
// Return in the password field, the main page; then 3 s for the lists to settle. Then the
// scenes tab, and rounds through every tab with the trend report opened and closed.
LoggedIn loggedInMiB(const QString& app, const FakeProcess& fake, const Json& controllerRecord)
{
    LoggedIn result;
    QTemporaryDir data;
    const QString settingsDir = data.path() + QStringLiteral("/data/Kestil/KestilHub");
    QDir().mkpath(settingsDir);
    QFile settings(settingsDir + QStringLiteral("/settings.json"));
    if (!settings.open(QIODevice::WriteOnly))
        return result;
    settings.write(Json{{"kestil.LANG", "EN"},
                        {"kestil.SELECTED", controllerRecord["macaddr"]},
                        {"kestil.TERMANDCOND", true}}
                       .dump()
                       .c_str());
    settings.close();
    const Json controllers = {{controllerRecord["macaddr"].get<std::string>(), controllerRecord}};
    // Stored as the app's secure store keeps it.
    secretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=KestilHub"),
                           QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"),
                           QStringLiteral("type"), QStringLiteral("plaintext")} +
                   keyringItem("CTRL"),
               QByteArray::fromStdString(controllers.dump()));

    QProcess process;
    QProcessEnvironment env = environmentFor(QStringLiteral("xcb"), data.path());
    env.insert(QStringLiteral("KESTIL_DEV_BROADCAST"), QStringLiteral("127.255.255.255"));
    env.insert(QStringLiteral("KESTIL_DEV_DISCOVERY_PORT"), QString::number(fake.discoveryPort()));
    env.insert(QStringLiteral("KESTIL_DEV_ANSWER_PORT"), QString::number(fake.answerPort()));
    env.insert(QStringLiteral("KESTIL_DEV_WS_PORT"), QString::number(fake.wsPort()));
    process.setProcessEnvironment(env);
    if (heaptrackFile.isEmpty())
        process.start(app, {});
    else
        process.start(QStringLiteral("heaptrack"), {QStringLiteral("-o"), heaptrackFile, app});
    QByteArray out;
    if (waitForOutput(process, out, "route: replace LoginPage")) {
        const qint64 pid = heaptrackFile.isEmpty() ? process.processId()
                                                   : childNamed(process.processId(), "KestilHub");
        QThread::msleep(1500);
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--pid"), QString::number(pid)});
        search.waitForFinished(10000);
        const QString window =
            QString::fromUtf8(search.readAllStandardOutput()).split('\n').first().trimmed();
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QStringLiteral("600"), QStringLiteral("532"), QStringLiteral("click"),
                 QStringLiteral("1")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        if (waitForOutput(process, out, "route: replace MainPage")) {
            QThread::msleep(3000);
            result.afterLogin = residentMiB(pid);
            keepSmaps(pid, QStringLiteral("loggedin"));
            TabWalker walker(process, out, pid, window);
            if (walker.valid()) {
                walker.showTab(TabWalker::sceneIndex);
                QThread::msleep(2000);
                if (const double shown = walker.resident(); shown >= 0 && result.afterLogin >= 0)
                    result.sceneTab = shown - result.afterLogin;
                if (walker.round()) {
                    QThread::msleep(2000);
                    result.afterFirstCycle = walker.resident();
                    keepSmaps(pid, QStringLiteral("cycle1"));
                    bool opened = true;
                    for (int c = 0; c < furtherCycles && opened; ++c)
                        opened = walker.round();
                    QThread::msleep(2000);
                    if (opened)
                        result.afterCycles = walker.resident();
                    keepSmaps(pid, QStringLiteral("cycles"));
                }
                if (result.afterCycles < 0)
                    std::fprintf(stderr, "KestilHub did not open the trend report: %s\n",
                                 out.right(2000).data());
            }
        } else {
            std::fprintf(stderr, "KestilHub did not reach the main page: %s\n",
                         out.right(2000).data());
        }
    } else {
        std::fprintf(stderr, "KestilHub did not open the login page: %s\n", out.right(2000).data());
    }
    if (!heaptrackFile.isEmpty()) {
        // heaptrack writes what is still allocated when its program ends.
        if (const qint64 child = childNamed(process.processId(), "KestilHub"); child > 0)
            ::kill(pid_t(child), SIGKILL);
        process.waitForFinished(120000);
    }
    process.kill();
    process.waitForFinished();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int runs = runsOption(argc, argv, 7);
    // --memory-only: P5 alone; --smaps DIR: keep the memory map of each process P5 measures;
    // --heaptrack FILE: the logged-in runs under heaptrack; --cycles N: rounds through the tabs.
    const QStringList options = application.arguments();
    const bool memoryOnly = options.contains(QStringLiteral("--memory-only"));
    if (const qsizetype at = options.indexOf(QStringLiteral("--smaps"));
        at > 0 && at + 1 < options.size())
        smapsDir = options[at + 1];
    if (const qsizetype at = options.indexOf(QStringLiteral("--heaptrack"));
        at > 0 && at + 1 < options.size())
        heaptrackFile = options[at + 1];
    if (const qsizetype at = options.indexOf(QStringLiteral("--cycles"));
        at > 0 && at + 1 < options.size())
        furtherCycles = options[at + 1].toInt();
    const QString app = buildProgram(QStringLiteral("KestilHub"));
    const Program empty{QStringLiteral("empty window"),
                        QCoreApplication::applicationDirPath() + QStringLiteral("/empty_window")};
    // What setting up Qt WebEngine costs the toolkit itself (KestilHub leaves it to the QR
    // scanner, a program of its own).
    const Program emptyWeb{QStringLiteral("empty window + WebEngine set-up"),
                           QCoreApplication::applicationDirPath() +
                               QStringLiteral("/empty_window_webengine")};
    // What any first page costs beyond an empty window: a text, a round box and an image.
    QTemporaryDir scratch;
    const QString logo = scratch.filePath(QStringLiteral("logo.png"));
    QImage drawn(280, 80, QImage::Format_ARGB32);
    drawn.fill(QColor(0x33, 0xb5, 0xe5));
    drawn.save(logo);
    const Program emptyDrawn{QStringLiteral("empty window + a text, a round box, an image"),
                             empty.path,
                             {QStringLiteral("--image"), logo}};
    // What a real first page draws, made as a plain Qt Quick app would: the fairer yardstick.
    const QString assets = QStringLiteral(KESTIL_APP_ASSETS);
    const Program pageLike{QStringLiteral("page-like window"),
                           empty.path,
                           {QStringLiteral("--page"),
                            assets + QStringLiteral("/images/KestilLogoWSmall.png"),
                            QFileInfo(app).absolutePath() +
                                QStringLiteral("/data/assets/fonts/Poppins_400Regular.ttf"),
                            assets + QStringLiteral("/icons/arrow_left.svg")}};
    // What loading the app's code and the libraries it links costs, before any of it runs.
    const Program emptyLoaded{
        QStringLiteral("empty window + the app library loaded"),
        empty.path,
        {QStringLiteral("--load"), QFileInfo(app).absolutePath() + QStringLiteral("/data/app.so")}};
    const Program appKept{QStringLiteral("KestilHub, kept key"), app};
    const Program appFresh{QStringLiteral("KestilHub, empty keyring"), app};
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "startup_bench needs a display and a secret service: run it "
                             "through scripts/bench\n");
        return 1;
    }

    const QStringList platforms = {QStringLiteral("xcb"), QStringLiteral("offscreen")};
    std::map<QString, std::map<QString, std::vector<double>>> times; // platform -> program
    std::vector<double> loads; // the one-minute load average before each run
    for (int r = 0; r < (memoryOnly ? 0 : runs); ++r) {
        if (!keepAKey(app)) {
            std::fprintf(stderr, "KestilHub stored no client key in the keyring\n");
            return 1;
        }
        loads.push_back(oneMinuteLoad());
        for (const QString& platform : platforms)
            for (const Program* p :
                 {&empty, &appKept, &pageLike, &emptyDrawn, &emptyLoaded, &emptyWeb})
                times[platform][p->name].push_back(orFailed(firstPageMs(*p, platform)));
        for (const QString& platform : platforms) {
            clearKeyring();
            times[platform][appFresh.name].push_back(orFailed(firstPageMs(appFresh, platform)));
        }
    }
    if (!memoryOnly) {
        std::printf("P1 launch to the first frame of the first page; medians of %d interleaved "
                    "runs; load average %.1f-%.1f (median %.1f) over %d cores\n",
                    runs, *std::min_element(loads.begin(), loads.end()),
                    *std::max_element(loads.begin(), loads.end()), median(loads),
                    QThread::idealThreadCount());
        std::printf("  %-58s %12s %7s %7s\n", "", "", "x empty", "x page");
        for (const QString& platform : platforms) {
            auto& t = times[platform];
            const double base = medianOfRuns(t[empty.name]);
            const double page = medianOfRuns(t[pageLike.name]);
            std::printf(" %s\n", qPrintable(platform));
            for (const Program* p :
                 {&empty, &pageLike, &appFresh, &appKept, &emptyDrawn, &emptyLoaded, &emptyWeb}) {
                const double ms = medianOfRuns(t[p->name]);
                std::printf("  %-58s %9.1f ms  %6.2fx %6.2fx%s\n", qPrintable(p->name), ms,
                            ms / base, ms / page, failedNote(t[p->name]).c_str());
            }
        }
        std::printf("  (goals: KestilHub <= 1.5x the page-like window under xcb, <= 2.0x "
                    "offscreen)\n");
    }

    // P5
    FakeProcess fake;
    if (!fake.start({QStringLiteral("--points"), QStringLiteral("500"), QStringLiteral("--groups"),
                     QStringLiteral("100"), QStringLiteral("--scenes"), QStringLiteral("100")})) {
        std::fprintf(stderr, "%s\n", qPrintable(fake.error()));
        return 1;
    }
    Json record = fakeControllerRecord();
    record["user"] = "admin";
    record["passwd"] = "kestil-admin";
    keepAKey(app);
    std::vector<double> emptyRss, languageRss, appRss, sceneTab, firstCycle, growth;
    const int memoryRuns = std::max(3, runs / 2);
    for (int r = 0; r < memoryRuns; ++r) {
        emptyRss.push_back(orFailed(
            residentAfterMiB(empty.path, {QStringLiteral("--stay")}, "KESTIL_FIRST_PAGE")));
        languageRss.push_back(
            orFailed(residentAfterMiB(app, {}, "route: replace LanguageSelectionPage")));
        const LoggedIn loggedIn = loggedInMiB(app, fake, record);
        appRss.push_back(orFailed(loggedIn.afterLogin));
        sceneTab.push_back(loggedIn.sceneTab);
        firstCycle.push_back(orFailed(loggedIn.afterFirstCycle));
        growth.push_back(loggedIn.afterCycles < 0 || loggedIn.afterFirstCycle < 0
                             ? kFailed
                             : loggedIn.afterCycles - loggedIn.afterFirstCycle);
    }
    std::printf("P5 resident memory (VmRSS) under xcb; medians of %d interleaved runs\n",
                memoryRuns);
    const double emptyMiB = medianOfRuns(emptyRss);
    const double languageMiB = medianOfRuns(languageRss);
    const double appMiB = medianOfRuns(appRss);
    const double firstCycleMiB = medianOfRuns(firstCycle);
    std::printf("  %-58s %9.1f MiB%s\n", "empty window after its first frame", emptyMiB,
                failedNote(emptyRss).c_str());
    std::printf("  %-58s %9.1f MiB (%+.1f)%s\n", "KestilHub on the language page, empty settings",
                languageMiB, languageMiB - emptyMiB, failedNote(languageRss).c_str());
    std::printf("  %-58s %9.1f MiB%s\n", "KestilHub logged in, 500 points, 100 groups, 100 scenes",
                appMiB, failedNote(appRss).c_str());
    std::printf("  P5 difference: %+.1f MiB (goal <= +60 MiB)\n", appMiB - emptyMiB);
    std::printf("  %-58s %9.1f MiB (%+.1f over logged in)%s\n", "after every tab and one report",
                firstCycleMiB, firstCycleMiB - appMiB, failedNote(firstCycle).c_str());
    std::printf("  %-58s %+9.1f MiB (goal within 2 MiB)%s\n",
                qPrintable(QStringLiteral("growth over %1 further rounds").arg(furtherCycles)),
                medianOfRuns(growth), failedNote(growth).c_str());
    std::printf("  %-58s %+9.1f MiB (goal < 10 MiB)%s\n",
                "scenes tab, first shown (after minus before), 100 scenes", medianOfRuns(sceneTab),
                failedNote(sceneTab).c_str());
    std::printf("  load average %.1f after the memory runs, %d cores\n", oneMinuteLoad(),
                QThread::idealThreadCount());
    return 0;
}
