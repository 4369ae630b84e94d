#pragma once
// What the process benchmarks share: clocks, medians, the fake controller as a program.
#include "tests/fakes/fake_backend.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace kestil::bench {

// Resident memory of this process (VmRSS), KiB; -1 when unreadable.
inline long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// What the allocator holds (glibc's figures), KiB.
struct Heap
{
    long inUseKiB = 0; // live allocations, heap and mmapped
    long keptKiB = 0;  // freed but still held by the allocator
};

inline Heap heap()
{
    const struct mallinfo2 info = mallinfo2();
    return {long((info.uordblks + info.hblkhd) / 1024), long(info.fordblks / 1024)};
}

inline long heapInUseKiB()
{
    return heap().inUseKiB;
}

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// CPU time of this process (every thread), in milliseconds since it was made.
class CpuClock
{
public:
    CpuClock() : _start(now()) {}
    double elapsedMs() const { return (now() - _start) / 1e6; }

private:
    static long long now()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    }
    long long _start;
};

class WallClock
{
public:
    double elapsedMs() const { return (monotonicNs() - _start) / 1e6; }

private:
    long long _start = monotonicNs();
};

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void printRow(const char* what, double ms)
{
    std::printf("  %-58s %9.1f ms\n", what, ms);
}

// The first three fields of /proc/loadavg ("7.52 6.10 5.01"): the machine is shared, so every
// figure is printed with it.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The first of them, the one-minute load; -1 when unreadable.
inline double oneMinuteLoad()
{
    bool read = false;
    const double load = loadAverage().section(QLatin1Char(' '), 0, 0).toDouble(&read);
    return read ? load : -1;
}

// --runs N from the command line, else the default.
inline int runsOption(int argc, char** argv, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

// A program of the build folder, from the benchmark's own folder (build/bench/).
inline QString buildProgram(const QString& relative)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + relative;
}

// The controller record of the fake program (the built-in fixture's identity) on loopback.
inline Json fakeControllerRecord()
{
    fake::FakeBackend backend;
    const Json& id = backend.identity();
    return {{"macaddr", id["macaddr"]},
            {"ipaddr", "127.0.0.1"},
            {"model", id["model"]},
            {"version", id["ver"]},
            {"name", id["name"]},
            {"cloud", false},
            {"url", ""}};
}

// kestil-fake-controller in a process of its own, on ports the system picks.
class FakeProcess
{
public:
    ~FakeProcess()
    {
        _process.kill();
        _process.waitForFinished(3000);
    }

    bool start(const QStringList& arguments)
    {
        _process.setProgram(buildProgram(QStringLiteral("tests/fakes/kestil-fake-controller")));
        _process.setArguments(arguments +
                              QStringList{QStringLiteral("--time-push"), QStringLiteral("0")});
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        _process.start();
        if (!_process.waitForStarted(5000)) {
            _error = _process.errorString();
            return false;
        }
        const QRegularExpression ready(QStringLiteral(
            R"(KESTIL_FAKE_READY ws_port=(\d+) discovery_port=(\d+) answer_port=(\d+))"));
        QByteArray out;
        while (_process.waitForReadyRead(10000)) {
            out += _process.readAllStandardOutput();
            const auto match = ready.match(QString::fromUtf8(out));
            if (match.hasMatch()) {
                _ws = match.captured(1).toUShort();
                _discovery = match.captured(2).toUShort();
                _answer = match.captured(3).toUShort();
                return true;
            }
        }
        _error = QStringLiteral("the fake controller did not get ready: ") +
                 QString::fromUtf8(out + _process.readAllStandardError());
        return false;
    }

    quint16 wsPort() const { return _ws; }
    quint16 discoveryPort() const { return _discovery; }
    quint16 answerPort() const { return _answer; }
    const QString& error() const { return _error; }

private:
    QProcess _process;
    QString _error;
    quint16 _ws = 0;
    quint16 _discovery = 0;
    quint16 _answer = 0;
};

} // namespace kestil::bench
