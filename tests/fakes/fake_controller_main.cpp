// kestil-fake-controller: the fake controller (and optionally the fake relay) as a program, for
// demos and manual tests. Everything listens on loopback except the discovery responder, which
// binds the given address (default 0.0.0.0, so 127.255.255.255 reaches it) and only ever answers
// loopback senders.
#include "tests/fakes/fake_backend.h"
#include "tests/fakes/fake_controller.h"
#include "tests/fakes/fake_ir_cloud.h"
#include "tests/fakes/fake_relay.h"
#include "tests/fakes/test_pki.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

using namespace kestil::fake;

namespace {

// A copy of the frame with every "passwd" value hidden, for printing.
// Passwords and the IR service's credentials and code sets.
bool isHidden(const std::string& key)
{
    // Names are compared exactly, case included. The caller then hides the whole value under a
    // matching name, whatever its JSON type.
    for (const char* hidden : {"passwd", "cookie", "code", "ircode", "ircodeid", "pairkey"})
        if (key == hidden)
            return true;
    return false;
}

// Takes its argument by value and edits that copy, so the frame kept in the endpoint's log stays
// whole. It calls itself for nested objects and arrays because a frame carries its command in an
// inner array: with ["login", {"name": "a", "passwd": "b"}] as third element, two levels are
// passed before "passwd" is found and shown as "***".
Json redacted(Json value)
{
    if (value.is_object()) {
        // member is a reference into the copy, so assigning to it changes value in place. A hidden
        // member is replaced without looking inside it, so a whole list under "code" shows as one
        // "***".
        for (auto& [key, member] : value.items())
            member = isHidden(key) ? Json("***") : redacted(member);
    } else if (value.is_array()) {
        // Array elements have no name to match, so they are only searched for objects further
        // down.
        for (Json& member : value)
            member = redacted(member);
    }
    return value;
}

// A word from a frame, fit for one plain line: anything unusual shows as "?".
QString plainWord(const Json& value)
{
    // get<std::string>() throws on any other JSON type, so the type is tested first. A number, or
    // the null that stands for an absent name, comes out as "?".
    if (!value.is_string())
        return QStringLiteral("?");
    const QString word = QString::fromStdString(value.get<std::string>());
    // Compiled once and kept, because this runs for each logged command. "read_json" and
    // "user@home" pass; an empty string, a word with a space in it or one of 65 letters shows as
    // "?".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.@:-]{1,64}$"));
    return plain.match(word).hasMatch() ? word : QStringLiteral("?");
}

// One line per received command for scripts to wait on: the command word, the sub-command of
// function commands, the file of file commands and the user of a login. Never a password and
// never a frame's payload.
QString commandLine(const char* where, const ReceivedFrame& frame)
{
    const Json& f = frame.frame;
    // The line starts with the endpoint ("local" or "relay") and the connection number, so a
    // script can tell parallel connections apart: a login on the second one reads
    // "KESTIL_FAKE_COMMAND local #2 login user=demo".
    QString line = QStringLiteral("KESTIL_FAKE_COMMAND %1 #%2")
                       .arg(QLatin1String(where))
                       .arg(frame.connection);
    // The indexing below relies on this shape: exactly three elements, the third a non-empty array
    // that begins with the command word. Another shape still gives a line, ending in " ?", so a
    // waiting script sees that something arrived.
    if (!f.is_array() || f.size() != 3 || !f[2].is_array() || f[2].empty())
        return line + QStringLiteral(" ?");
    const Json& inner = f[2];
    const QString command = plainWord(inner[0]);
    line += QLatin1Char(' ') + command;
    // A command without a payload gets a null here. Null is neither object nor array, so no branch
    // below applies and the line ends after the command word.
    const Json payload = inner.size() > 1 ? inner[1] : Json();
    // The payload's shape picks the detail. ["read_json", {"name": "a.json"}] adds " a.json";
    // ["scene", ["get_scenes"]] adds " get_scenes", its sub-command. An "op" adds one " ir <id>
    // <value>" for each entry that has an "ir" member and nothing for the others; dump() keeps the
    // JSON quotes around a text value.
    if (command == QLatin1String("login") && payload.is_object())
        line += QStringLiteral(" user=") + plainWord(payload.value("name", Json()));
    else if ((command == QLatin1String("read_json") || command == QLatin1String("save_json")) &&
             payload.is_object())
        line += QLatin1Char(' ') + plainWord(payload.value("name", Json()));
    else if (payload.is_array() && !payload.empty() && payload[0].is_string())
        line += QLatin1Char(' ') + plainWord(payload[0]);
    else if (command == QLatin1String("op") && payload.is_object())
        // What a blaster would send for each infrared command.
        for (const auto& [id, changes] : payload.items())
            if (changes.is_object() && changes.contains("ir"))
                line += QStringLiteral(" ir %1 %2")
                            .arg(QString::fromStdString(id),
                                 QString::fromStdString(changes["ir"].dump()));
    return line;
}

// Global because a signal handler gets no argument but the signal number. Element 1 is written by
// the handler and element 0 is read in the event loop; both are -1 until handleSignals() has made
// the pair.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls, allocation and stdio are not allowed. It therefore only
// passes one byte to the event loop with write(), which is async-signal-safe, and the real work
// happens in the notifier's slot.
void onSignal(int number)
{
    const char byte = number == SIGUSR1 ? 'u' : 'q';
    // The result is stored only to satisfy compilers that warn when write()'s result is dropped; a
    // handler could do nothing useful about a failure.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so temporary files (the relay's CA) are removed;
// SIGUSR1 calls `onUser1` from the event loop.
void handleSignals(QCoreApplication& app, std::function<void()> onUser1)
{
    // Without the pair the handlers are not installed, and the signals keep their default action
    // of ending the process at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    // The app is the notifier's parent and so deletes it. It is created before the handlers are
    // installed, so a byte written by the first signal already has a reader.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, onUser1] {
        // Takes one byte per activation. If two signals came close together, the second byte keeps
        // the socket readable and the notifier fires again. A failed or empty read counts as a
        // request to quit, like 'q'.
        char byte = 0;
        if (::read(signalPipe[0], &byte, 1) == 1 && byte == 'u')
            onUser1();
        else
            app.quit();
    });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGUSR1, onSignal);
}

void print(const QString& line)
{
    // stdout is fully buffered when it goes to a pipe, so without the flush a script waiting for a
    // KESTIL_FAKE_ line would not see it until the buffer filled or the program ended.
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// An absent option gives 0, which lets the OS choose the port, and leaves *ok as it was, so the
// caller has to set it beforehand.
quint16 portOption(const QCommandLineParser& parser, const QString& name, bool* ok)
{
    if (!parser.isSet(name))
        return 0;
    // toUInt() refuses text and negative numbers but accepts 70000, which the cast below would
    // turn into 4464. That is why the range is checked separately.
    const uint value = parser.value(name).toUInt(ok);
    if (*ok && value > 65535)
        *ok = false;
    return static_cast<quint16>(value);
}

} // namespace

// Builds things in the order they depend on each other: signals, options, backend, relay and IR
// service, then the controller, and prints the ready line last. Exit code 2 means a bad option or
// fixture, 1 a server that could not start.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestil-fake-controller"));
    // At most one timer tick a millisecond: each tick sends what the rate owes since the pushes
    // started, so a late tick (a loaded machine) does not lower the rate.
    QTimer pusher;
    // These three are shared by reference between the SIGUSR1 callback and the timer's slot, so
    // they must live as long as the event loop. pushInterval stays 0 unless --push-rate is above
    // 0.
    QElapsedTimer pushClock;
    int pushInterval = 0;
    quint64 pushed = 0;
    // Each call toggles the pushes. Stopping reports how many were sent since the last start.
    // Starting resets the count and the clock together, since the slot compares one with the
    // other; resetting only the clock would hold pushes back until it caught up with the old
    // count. With no push rate the signal does nothing.
    handleSignals(app, [&pusher, &pushClock, &pushInterval, &pushed] {
        if (pusher.isActive()) {
            pusher.stop();
            print(QStringLiteral("KESTIL_FAKE_PUSHED %1").arg(pushed));
        } else if (pushInterval > 0) {
            pushed = 0;
            pushClock.start();
            pusher.start(pushInterval);
        }
    });

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A fake home automation controller on loopback, for demos and tests."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("ws-port"), QStringLiteral("WebSocket port (default: OS-chosen)."),
         QStringLiteral("port")},
        {QStringLiteral("ws-address"),
         QStringLiteral("WebSocket address, repeatable (default 127.0.0.1); loopback only."),
         QStringLiteral("address")},
        {QStringLiteral("discovery-port"),
         QStringLiteral("UDP port of discovery requests (default: OS-chosen)."),
         QStringLiteral("port")},
        {QStringLiteral("discovery-bind"),
         QStringLiteral("Address the discovery responder binds (default 0.0.0.0)."),
         QStringLiteral("address")},
        {QStringLiteral("answer-port"),
         QStringLiteral("UDP port discovery answers go to (default: a free port)."),
         QStringLiteral("port")},
        {QStringLiteral("fixture"),
         QStringLiteral("Fixture JSON file (default: the built-in one)."), QStringLiteral("file")},
        {QStringLiteral("points"),
         QStringLiteral("Generate this many points (with --groups, --scenes)."),
         QStringLiteral("n")},
        {QStringLiteral("groups"), QStringLiteral("Generated groups."), QStringLiteral("n")},
        {QStringLiteral("scenes"), QStringLiteral("Generated scenes."), QStringLiteral("n")},
        {QStringLiteral("relay"), QStringLiteral("Also serve the cloud relay on ws:// and wss:// "
                                                 "(a test CA is written to a temporary file).")},
        {QStringLiteral("ir-cloud"),
         QStringLiteral("Also serve the cloud IR service on https:// (its own test CA is written "
                        "to a temporary file).")},
        {QStringLiteral("time-push"),
         QStringLiteral("Seconds between \"time\" pushes (default 60, 0: none)."),
         QStringLiteral("s")},
        {QStringLiteral("push-rate"),
         QStringLiteral("Plausible \"cos\" pushes a second over the points' values (default 0)."),
         QStringLiteral("n")},
        {QStringLiteral("push-paused"),
         QStringLiteral("Hold the pushes of --push-rate until SIGUSR1; each SIGUSR1 starts or "
                        "stops them (a flood from another process, timed by its caller).")},
        {QStringLiteral("mistype"),
         QStringLiteral("Serve the records with members of another JSON type, chosen by this "
                        "seed (a test of the app; the login reply stays whole)."),
         QStringLiteral("seed")},
        {QStringLiteral("mistype-kind"),
         QStringLiteral("With --mistype: every replacement of this kind (null, number, text, "
                        "list, map, bool; default: any other kind)."),
         QStringLiteral("kind")},
        {QStringLiteral("mistype-rate"),
         QStringLiteral("With --mistype: the chance of each member to be replaced (default "
                        "0.25)."),
         QStringLiteral("p")},
        {QStringLiteral("verbose"),
         QStringLiteral("Print every frame received (passwords hidden).")},
        {QStringLiteral("log-commands"),
         QStringLiteral("Print one line per command received and per discovery request answered "
                        "(no payloads).")},
    });
    // process() handles --help and unknown options itself by printing a message and exiting, so
    // the code below sees only options declared above.
    parser.process(app);

    Json fixture = FakeBackend::defaultFixture();
    if (parser.isSet(QStringLiteral("fixture"))) {
        QFile file(parser.value(QStringLiteral("fixture")));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        // The last argument turns exceptions off: broken JSON gives a discarded value, which is
        // not an object, so the check below catches syntax errors as well as a valid file that
        // holds, say, a list.
        fixture = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
        if (!fixture.is_object()) {
            std::fprintf(stderr, "%s is not a JSON object\n", qPrintable(file.fileName()));
            return 2;
        }
    }
    FakeBackend backend(std::move(fixture));
    // --groups and --scenes are read only together with --points; when absent, their empty text
    // converts to 0.
    if (parser.isSet(QStringLiteral("points")))
        backend.scale(parser.value(QStringLiteral("points")).toInt(),
                      parser.value(QStringLiteral("groups")).toInt(),
                      parser.value(QStringLiteral("scenes")).toInt());

    if (parser.isSet(QStringLiteral("mistype"))) {
        Mistype mistype;
        // Collects the verdict on all three mistype options, not just the seed, so that one
        // message covers them.
        bool seedOk = false;
        mistype.seed = parser.value(QStringLiteral("mistype")).toUInt(&seedOk);
        if (parser.isSet(QStringLiteral("mistype-kind"))) {
            mistype.only =
                jsonKindNamed(parser.value(QStringLiteral("mistype-kind")).toStdString());
            // only is empty when the name is not a known kind. That has to be an error here,
            // because an empty only otherwise means "any kind" and a misspelt name would quietly
            // widen the test.
            seedOk = seedOk && mistype.only;
        }
        if (parser.isSet(QStringLiteral("mistype-rate"))) {
            bool rateOk = false;
            mistype.rate = parser.value(QStringLiteral("mistype-rate")).toDouble(&rateOk);
            // A rate is a probability: 0 and 1 are accepted, 1.5 and -0.1 are not.
            seedOk = seedOk && rateOk && mistype.rate >= 0 && mistype.rate <= 1;
        }
        if (!seedOk) {
            std::fprintf(stderr, "--mistype takes a whole number, --mistype-kind one of null, "
                                 "number, text, list, map, bool, --mistype-rate 0 to 1\n");
            return 2;
        }
        // Set before any server starts, so the first client already gets the altered records. The
        // seed is printed so that a run can be repeated with the same choice.
        backend.setMistype(mistype);
        print(QStringLiteral("kestil-fake-controller: records served mistyped (seed %1, %2, "
                             "rate %3)")
                  .arg(mistype.seed)
                  .arg(QLatin1String(mistype.only ? jsonKindName(*mistype.only) : "any kind"))
                  .arg(mistype.rate));
    }

    FakeController::Options options;
    bool ok = true;
    options.wsPort = portOption(parser, QStringLiteral("ws-port"), &ok);
    options.discoveryPort = portOption(parser, QStringLiteral("discovery-port"), &ok);
    options.answerPort = portOption(parser, QStringLiteral("answer-port"), &ok);
    if (!ok) {
        std::fprintf(stderr, "a port option is not a port\n");
        return 2;
    }
    if (parser.isSet(QStringLiteral("ws-address"))) {
        options.wsAddresses.clear();
        for (const QString& text : parser.values(QStringLiteral("ws-address"))) {
            // QHostAddress parses literal addresses only, so a host name such as "localhost" gives
            // a null address and is refused, as is an address outside loopback.
            const QHostAddress address(text);
            if (address.isNull() || !address.isLoopback()) {
                std::fprintf(stderr, "--ws-address must be a loopback address: %s\n",
                             qPrintable(text));
                return 2;
            }
            options.wsAddresses << address;
        }
    }
    if (parser.isSet(QStringLiteral("discovery-bind"))) {
        options.discoveryBind = QHostAddress(parser.value(QStringLiteral("discovery-bind")));
        if (options.discoveryBind.isNull()) {
            std::fprintf(stderr, "--discovery-bind is not an address\n");
            return 2;
        }
    }

    // Declared before relay so that it is destroyed after it: the relay is given a plain pointer
    // to this object.
    std::unique_ptr<TestPki> pki;
    std::unique_ptr<FakeRelay> relay;
    if (parser.isSet(QStringLiteral("relay"))) {
        pki = std::make_unique<TestPki>();
        relay = std::make_unique<FakeRelay>(backend, pki.get());
        // The relay has to be running before its address can go into the identity below, and the
        // identity has to be complete before the controller starts to answer clients.
        if (!relay->start()) {
            std::fprintf(stderr, "relay: %s\n", qPrintable(relay->errorString()));
            return 1;
        }
        // The controller reports the relay in its key reply.
        backend.identity()["vdq"] = true;
        backend.identity()["url"] = relay->wssUrl().toStdString();
    }

    std::unique_ptr<FakeIrCloud> irCloud;
    if (parser.isSet(QStringLiteral("ir-cloud"))) {
        irCloud = std::make_unique<FakeIrCloud>();
        // Gives the IR service the blasters from the backend's own irblaster.json, so both
        // describe the same devices. This is done before start(), so no request can see the
        // service without them.
        irCloud->fixture()["blasters"] = backend.files()["irblaster.json"];
        if (!irCloud->start()) {
            std::fprintf(stderr, "ir cloud: %s\n", qPrintable(irCloud->errorString()));
            return 1;
        }
    }

    FakeController controller(backend, options);
    if (!controller.start()) {
        std::fprintf(stderr, "kestil-fake-controller: %s\n", qPrintable(controller.errorString()));
        return 1;
    }

    const bool verbose = parser.isSet(QStringLiteral("verbose"));
    const bool logCommands = parser.isSet(QStringLiteral("log-commands"));
    // Makes one slot per endpoint, labelled with where. Only the pointer is captured, so where
    // must outlive the connection; the callers pass string literals. --verbose and --log-commands
    // are independent, and with both set a frame prints two lines.
    auto printFrames = [verbose, logCommands](const char* where) {
        return [verbose, logCommands, where](const ReceivedFrame& frame) {
            if (verbose)
                print(QStringLiteral("%1 #%2 <- %3")
                          .arg(QLatin1String(where))
                          .arg(frame.connection)
                          .arg(QString::fromStdString(redacted(frame.frame).dump())));
            if (logCommands)
                print(commandLine(where, frame));
        };
    };
    if (logCommands) {
        QObject::connect(
            &controller, &FakeController::discoveryAnswered, &app, [](const QHostAddress& sender) {
                print(QStringLiteral("KESTIL_FAKE_DISCOVERY answered %1").arg(sender.toString()));
            });
    }
    // Connected before the event loop runs, so the first frame of the first client is printed too.
    QObject::connect(&controller, &FakeEndpoint::frameReceived, &app, printFrames("local"));
    if (relay)
        QObject::connect(relay.get(), &FakeEndpoint::frameReceived, &app, printFrames("relay"));

    QTimer clock;
    const int timePush = parser.isSet(QStringLiteral("time-push"))
                             ? parser.value(QStringLiteral("time-push")).toInt()
                             : 60;
    // Zero or less, and text that is not a number (toInt() gives 0), leave the timer off.
    if (timePush > 0) {
        QObject::connect(&clock, &QTimer::timeout, &backend, [&backend] { backend.pushTime(); });
        clock.start(timePush * 1000);
    }

    const int pushRate = parser.value(QStringLiteral("push-rate")).toInt();
    if (pushRate > 0) {
        // Captured by value in a mutable lambda, so the sequence lives in the slot and carries on
        // after a pause. It starts from 0 on each run, so the same rate gives the same order of
        // picks.
        quint32 pick = 0;
        QObject::connect(&pusher, &QTimer::timeout, &backend,
                         [&backend, &pushClock, &pushed, pushRate, pick]() mutable {
                             // Microseconds since the start times the rate, divided by a million:
                             // at 200 a second, 50 ms gives 50000 * 200 / 1000000 = 10 pushes due.
                             // The fraction cut off is not lost, because the total is worked out
                             // anew from the start on each tick.
                             const auto owed =
                                 quint64(pushClock.nsecsElapsed() / 1000 * pushRate / 1000000);
                             // Sends only the difference to what has gone out already, so a tick
                             // that comes late sends several at once and one that comes early
                             // sends none.
                             for (; pushed < owed; ++pushed)
                                 backend.pushPlausibleChange(pick = pick * 1664525u + 1013904223u);
                         });
        // Qt's default coarse timer may be off by 5 percent, which would make the pushes less
        // even.
        pusher.setTimerType(Qt::PreciseTimer);
        // A rate of 200 gives a tick every 5 ms. Above 1000 the division gives 0, which would make
        // the timer fire without pause, so 1 ms is the least; at 5000 a second each tick then
        // sends about five. A value above 0 also arms SIGUSR1.
        pushInterval = std::max(1, 1000 / pushRate);
        if (!parser.isSet(QStringLiteral("push-paused"))) {
            pushClock.start();
            pusher.start(pushInterval);
        }
    }

    // The addresses and ports printed from here on are read back from the running servers, because
    // a port option left at 0 is only settled when the server starts.
    print(QStringLiteral("kestil-fake-controller: listening on %1").arg(controller.wsUrl()));
    print(QStringLiteral(
              "kestil-fake-controller: discovery on udp port %1, answers go to udp port %2")
              .arg(controller.discoveryPort())
              .arg(controller.answerPort()));
    if (relay) {
        print(QStringLiteral("kestil-fake-controller: relay on %1 and %2, CA certificate %3")
                  .arg(relay->wsUrl(), relay->wssUrl(), pki->caFile()));
    }
    if (irCloud) {
        print(QStringLiteral("kestil-fake-controller: IR service on %1, CA certificate %2")
                  .arg(irCloud->origin(), irCloud->caFile()));
        print(QStringLiteral("KESTIL_FAKE_IR_CLOUD origin=%1 ca=%2")
                  .arg(irCloud->origin(), irCloud->caFile()));
    }
    print(QStringLiteral("kestil-fake-controller: demo login: user \"%1\", password \"%2\"")
              .arg(QString::fromStdString(backend.demoUser()),
                   QString::fromStdString(backend.demoPassword())));
    // Printed last, when the servers are listening and the slots are connected, so a script may
    // connect as soon as it reads this line and take the ports from it.
    print(QStringLiteral("KESTIL_FAKE_READY ws_port=%1 discovery_port=%2 answer_port=%3")
              .arg(controller.wsPort())
              .arg(controller.discoveryPort())
              .arg(controller.answerPort()));
    // Returning from main, rather than exiting inside a handler, lets the destructors above run.
    return app.exec();
}
