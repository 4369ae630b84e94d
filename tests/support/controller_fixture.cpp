/*
 * Drives a real controller object against in-process fakes and keeps what it reports where a test
 * can read it. Constructing the fixture sets short retry delays in the shared configuration,
 * start() adds the ports the fake was given, and login() builds a controller if needed and runs
 * its coroutine on the event loop. start() has to succeed before a login, and startRelay() before
 * record() can give a cloud url. The frame queries filter the fake's log in steps, each on top of
 * the wider one. Print capture stands apart and works through a process-wide Qt message handler.
 */
#include "tests/support/controller_fixture.h"

#include "KestilLib/find_controller.h"
#include "KestilLib/kestil_app_info.h"
#include "KestilLib/secure_data.h"
#include "tests/support/run_task.h"

#include <QCoroTimer>
#include <QTimer>

using namespace std::chrono_literals;

namespace kestil::test {

namespace {

// A Qt message handler is a plain function without an object, so the lines live here and not in a
// PrintCapture.
QStringList& printed()
{
    static QStringList lines;
    return lines;
}
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    printed() << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

std::string TestControllerHost::privateKeyPem() const
{
    // Tested before the static below, so asking too early returns empty without generating a key.
    if (keyMadeLate && !keyMade)
        return {};
    // Key generation is slow; one key serves every test of the process.
    static const std::string pem = SecureData::generatePrivateKeyPEM();
    return pem;
}

QCoro::Task<void> TestControllerHost::clientKeyReady()
{
    if (keyMadeLate && !keyMade) {
        QTimer later;
        later.setSingleShot(true);
        later.start(30ms);
        // The flag is set only after the wait, so privateKeyPem() stays empty for these 30 ms. A
        // later call finds it set and does not wait.
        co_await later;
        keyMade = true;
    }
}

QStringList TestControllerHost::targetModels() const
{
    return KestilAppInfo::getTargetModels();
}

QCoro::Task<Json> TestControllerHost::discover(Millis window)
{
    FindController finder;
    // Awaited here rather than handed on: finder lives in this coroutine's frame and must last
    // until the search ends.
    co_return co_await finder.getList(window);
}

// Captures must not overlap: they share the lines and the saved handler, and a second would save
// capture() as its own predecessor.
PrintCapture::PrintCapture()
{
    printed().clear();
    previousHandler = qInstallMessageHandler(capture);
}

PrintCapture::~PrintCapture()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

QStringList PrintCapture::lines() const
{
    return printed();
}

bool PrintCapture::contains(const QString& text) const
{
    for (const QString& line : printed())
        if (line.contains(text))
            return true;
    return false;
}

ControllerFixture::ControllerFixture()
{
    KestilConfig& config = kestilConfig();
    // The broadcast address of the loopback network, so discovery does not leave the machine.
    config.broadcastAddress = QHostAddress(QStringLiteral("127.255.255.255"));
    config.registrationDiscoveryWindow = 100ms;
    config.preConnectDiscoveryWindow = 30ms;
    // Deadlines are generous, so a loaded machine cannot fail a login that would succeed; tests
    // of a deadline set their own. Retry delays stay short: they only pace the attempts.
    config.connectTimeout = 5000ms;
    config.cloudLoginTimeout = 5000ms;
    config.replyTimeout = 10000ms;
    config.failedAttemptRetryDelay = 20ms;
    config.closedAttemptRetryDelay = 50ms;
    config.readyLossRetryDelay = 100ms;
}

ControllerFixture::~ControllerFixture()
{
    controller.reset();
}

bool ControllerFixture::start()
{
    if (!fake.start())
        return false;
    KestilConfig& config = kestilConfig();
    config.localWsPort = fake.wsPort();
    config.discoveryRequestPort = fake.discoveryPort();
    config.discoveryAnswerPort = fake.answerPort();
    return true;
}

bool ControllerFixture::startRelay(const QByteArray& serverNames)
{
    // The relay keeps a plain pointer to the PKI, so the PKI is made first and declared first.
    pki = std::make_unique<fake::TestPki>(serverNames);
    relay = std::make_unique<fake::FakeRelay>(backend, pki.get());
    if (!relay->start())
        return false;
    kestilConfig().extraRelayCaFile = pki->caFile();
    return true;
}

Json ControllerFixture::record(bool cloud, bool secureRelay) const
{
    const Json& identity = const_cast<fake::FakeBackend&>(backend).identity();
    QString url;
    // Without a started relay the url stays empty even when cloud is true.
    if (cloud && relay)
        url = secureRelay ? relay->wssUrl() : relay->wsUrl();
    return Json{{"macaddr", identity["macaddr"]}, {"ipaddr", "127.0.0.1"},
                {"model", identity["model"]},     {"version", identity["ver"]},
                {"name", identity["name"]},       {"cloud", cloud},
                {"url", url.toStdString()}};
}

KestilController& ControllerFixture::makeController(const Json& rec)
{
    // The controller points at host, and replacing it ends any reference returned earlier.
    controller = std::make_unique<KestilController>(&host, rec);
    return *controller;
}

std::optional<bool> ControllerFixture::login(const QString& user, const QString& passwd)
{
    if (!controller)
        makeController(record());
    // 30 s is longer than each timeout set in the constructor. An empty result means the login did
    // not finish, not that it was refused.
    return runTask(controller->login(user, passwd), 30s);
}

std::vector<Json> ControllerFixture::innerFramesOf(const std::string& command, size_t from) const
{
    std::vector<Json> found;
    for (const Json& frame : innerFramesReceived(from))
        if (frame.is_array() && !frame.empty() && frame[0] == command)
            found.push_back(frame);
    return found;
}

std::vector<Json> ControllerFixture::innerFramesOf(const std::string& command,
                                                   const std::string& sub, size_t from) const
{
    std::vector<Json> found;
    for (const Json& frame : innerFramesOf(command, from)) {
        // A frame with the command alone gets a null body, so it matches only when sub is empty.
        const Json& body = frame.size() > 1 ? frame[1] : Json();
        if (sub.empty() || (body.is_array() && !body.empty() && body[0] == sub))
            found.push_back(frame);
    }
    return found;
}

std::vector<Json> ControllerFixture::innerFramesReceived(size_t from) const
{
    std::vector<Json> inner;
    const auto& log = fake.receivedFrames();
    // `from` counts frames in the fake's log, not results: frames with fewer than three members
    // are skipped.
    for (size_t i = from; i < log.size(); ++i)
        if (log[i].frame.is_array() && log[i].frame.size() > 2)
            inner.push_back(log[i].frame[2]);
    return inner;
}

} // namespace kestil::test
