// P2: the client's own CPU from login to ready against the fake controller in another process,
// against the floor of the same exchanges done bare (one loopback round trip each: RSA for the
// common key, then hex, AES and parse of every reply, read from the text the socket hands over).
// The pre-connect discovery window is the protocol's; it is measured apart, as wall time.
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/secure_data.h"
#include "bench/bare_floor.h"
#include "bench/bench_support.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>
#include <QWebSocket>
#include <cstdio>

using namespace std::chrono_literals;
using namespace kestil;
using namespace kestil::bench;

namespace {

const QString kUser = QStringLiteral("admin");
const QString kPasswd = QStringLiteral("kestil-admin");

// The inner frames the client sends from its login to ready, as the fake received them.
std::vector<Json> loginFrames()
{
    test::ControllerFixture f;
    f.backend.scale(500, 100, 100);
    if (!f.start() || f.login(kUser, kPasswd) != true)
        return {};
    std::vector<Json> frames = f.innerFramesReceived();
    frames.erase(frames.begin()); // the key request, which the floor makes itself
    return frames;
}

// A bare client: QWebSocket, SecureData for RSA and the outgoing payloads, OpenSSL and nlohmann
// for every reply.
class FloorClient
{
public:
    explicit FloorClient(const std::string& pem) : _crypto(pem)
    {
        QObject::connect(&_socket, &QWebSocket::textMessageReceived, &_socket,
                         [this](const QString& text) {
                             _received = text;
                             _loop.quit();
                         });
        QObject::connect(&_socket, &QWebSocket::connected, &_loop, &QEventLoop::quit);
    }

    bool run(quint16 port, const std::vector<Json>& frames)
    {
        _socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
        if (!wait() || _socket.state() != QAbstractSocket::ConnectedState)
            return false;
        const Json keyRequest =
            Json::array({nullptr, nullptr, Json::array({"sys_info", _crypto.publicKeyPEM()})});
        _socket.sendTextMessage(QString::fromStdString(keyRequest.dump()));
        if (!wait())
            return false;
        // The key reply is the one plain frame: it is read whole, as UTF-8.
        const Json reply = json::parse(_received.toUtf8());
        const Json key = reply.is_array() && reply.size() > 2 && reply[2].size() > 1
                             ? reply[2][1].value("common_key", Json())
                             : Json();
        if (!key.is_string() || !_crypto.setCommonKey(key.get<std::string>()))
            return false;
        for (const Json& inner : frames) {
            Json frame = Json::array({"enc", nullptr, inner});
            _crypto.encryptPacket(frame);
            _socket.sendTextMessage(QString::fromStdString(frame.dump()));
            if (!wait() || !bareDecryptAndParse(_received))
                return false;
        }
        _socket.close();
        return true;
    }

private:
    bool wait()
    {
        QTimer::singleShot(5s, &_loop, &QEventLoop::quit);
        _received.clear();
        _loop.exec();
        return true;
    }

    // The hex payload found by hand in the text as the socket hands it over (no UTF-8 copy, no
    // parse of the frame around it), decoded, decrypted in place, parsed.
    bool bareDecryptAndParse(const QString& text)
    {
        const Span hex = lastQuotedText(text.utf16(), text.size());
        _bytes.resize(size_t(hex.size / 2));
        hexToBytes(text.utf16() + hex.start, _bytes.data(), _bytes.size());
        const auto size = _crypto.decryptInPlace(_bytes.data(), _bytes.size());
        return size &&
               !json::parse(std::string_view(reinterpret_cast<const char*>(_bytes.data()), *size),
                            nullptr, json::maxDepth - 2)
                    .is_discarded();
    }

    SecureData _crypto;
    QWebSocket _socket;
    QEventLoop _loop;
    QString _received;
    std::vector<unsigned char> _bytes;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kestil.*.info=false"));
    const int runs = runsOption(argc, argv, 15);
    const std::vector<Json> frames = loginFrames();
    if (frames.empty()) {
        std::fprintf(stderr, "login_cpu: the in-process login that records the frames failed\n");
        return 1;
    }
    FakeProcess fake;
    if (!fake.start({"--points", "500", "--groups", "100", "--scenes", "100"})) {
        std::fprintf(stderr, "login_cpu: %s\n", qPrintable(fake.error()));
        return 1;
    }
    KestilConfig& config = kestilConfig();
    config.localWsPort = fake.wsPort();
    config.broadcastAddress = QHostAddress(QStringLiteral("127.255.255.255"));
    config.discoveryRequestPort = fake.discoveryPort();
    config.discoveryAnswerPort = fake.answerPort();

    test::TestControllerHost host;
    const std::string pem = host.privateKeyPem();
    const Json record = fakeControllerRecord();

    std::vector<double> client, floor, window, windowWall;
    for (int i = 0; i < runs; ++i) {
        // Interleaved: the app's path, the floor, the app's path with the discovery window.
        config.preConnectDiscoveryWindow = 0ms;
        {
            KestilController controller(&host, record);
            const CpuClock start;
            const auto ok = test::runTask(controller.login(kUser, kPasswd), 30s);
            client.push_back(start.elapsedMs());
            if (ok != true) {
                std::fprintf(stderr, "login_cpu: login failed\n");
                return 1;
            }
        }
        QCoreApplication::processEvents();
        {
            FloorClient bare(pem);
            const CpuClock start;
            if (!bare.run(fake.wsPort(), frames)) {
                std::fprintf(stderr, "login_cpu: the floor's exchange failed\n");
                return 1;
            }
            floor.push_back(start.elapsedMs());
        }
        QCoreApplication::processEvents();
        config.preConnectDiscoveryWindow = 300ms;
        {
            KestilController controller(&host, record);
            const CpuClock start;
            const WallClock wall;
            const auto ok = test::runTask(controller.login(kUser, kPasswd), 30s);
            window.push_back(start.elapsedMs());
            windowWall.push_back(wall.elapsedMs());
            if (ok != true) {
                std::fprintf(stderr, "login_cpu: login with the discovery window failed\n");
                return 1;
            }
        }
        QCoreApplication::processEvents();
    }
    std::printf("P2 login to ready, 500 points, 100 groups, 100 scenes; the fake in another "
                "process; medians of %d interleaved runs (CPU of this process); load average %s\n",
                runs, qPrintable(loadAverage()));
    printRow("client CPU, login to ready (discovery window 0)", median(client));
    printRow("floor CPU: RSA, hex, AES, parse, one round trip each", median(floor));
    std::printf("  P2 ratio client / floor: %.2f (goal <= 1.5)\n", median(client) / median(floor));
    printRow("client CPU with the 300 ms discovery window", median(window));
    printRow("wall time with the 300 ms discovery window", median(windowWall));
    return 0;
}
