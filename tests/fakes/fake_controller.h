#pragma once
// A fake controller that is a real server: the UDP discovery responder and the local WebSocket
// server with the key exchange and encrypted payloads. Requests are served by a FakeBackend,
// which a FakeRelay may share. The hooks of FakeEndpoint apply; the ones here are its own.
//
//   FakeBackend backend;
//   FakeController fake(backend);
//   ASSERT_TRUE(fake.start()) << fake.errorString().toStdString();
//   kestilConfig().localWsPort = fake.wsPort();              // the client's ports
//   kestilConfig().discoveryRequestPort = fake.discoveryPort();
//   kestilConfig().discoveryAnswerPort = fake.answerPort();
//   kestilConfig().broadcastAddress = QHostAddress("127.255.255.255");

#include "tests/fakes/fake_endpoint.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <memory>

class QUdpSocket;

namespace kestil::fake {

// One datagram the responder sends for every request it receives.
struct DiscoveryAnswer
{
    QByteArray payload;                         // sent as is (also non-JSON, for tests)
    QHostAddress from{QHostAddress::LocalHost}; // the source address the client records as ipaddr
    Millis delay{0};
};

class FakeController : public FakeEndpoint
{
    Q_OBJECT

public:
    struct Options
    {
        // Addresses of the WebSocket server, all on one port (the first is where it is reached).
        QList<QHostAddress> wsAddresses{QHostAddress(QHostAddress::LocalHost)};
        quint16 wsPort = 0; // 0: OS-chosen
        QHostAddress discoveryBind{QHostAddress::AnyIPv4};
        quint16 discoveryPort = 0; // 0: OS-chosen
        quint16 answerPort = 0;    // where answers go; 0: a free port is picked
        bool discovery = true;
    };

    explicit FakeController(FakeBackend& backend, QObject* parent = nullptr);
    FakeController(FakeBackend& backend, Options options, QObject* parent = nullptr);
    ~FakeController() override;

    bool start();
    QString errorString() const { return _error; }

    quint16 wsPort() const { return _wsPort; }
    QString wsUrl() const; // ws://<first address>:<port>/
    quint16 discoveryPort() const { return _discoveryPort; }
    quint16 answerPort() const { return _answerPort; }

    // ---- Discovery hooks.
    // The answer made of the backend's identity, from the given address.
    DiscoveryAnswer
    identityAnswer(const QHostAddress& from = QHostAddress(QHostAddress::LocalHost)) const;
    // Replaces the default (one identityAnswer) by these answers; an empty list answers nothing.
    void setDiscoveryAnswers(std::vector<DiscoveryAnswer> answers)
    {
        _answers = std::move(answers);
    }
    void resetDiscoveryAnswers() { _answers.reset(); }
    int discoveryRequests() const { return _discoveryRequests; }

    // ---- Key reply hooks.
    // Members merged over the key reply's info (e.g. {"macaddr": "..."} or {"model": "Z99"},
    // {"vdq": true, "url": "wss://..."}); null restores the plain reply.
    void setKeyReplyOverride(Json members) { _keyOverride = std::move(members); }
    // A "common_key" that decrypts to nothing usable (random bytes, not under the client's key).
    void setCorruptCommonKey(bool corrupt) { _corruptKey = corrupt; }
    // "common_key" broken into 64-character lines.
    void setCommonKeyLineBreaks(bool on) { _keyLineBreaks = on; }

    // ---- Hostile message hooks, to every logged-in session.
    // ["enc", null, [command, hex]] whose payload is this text as it stands: it may be nested
    // deeper than any value the fake could build and print.
    void pushRawPayload(const std::string& command, const QByteArray& payloadText);
    // The text as one message, unencrypted.
    void sendRawText(const QString& text);

signals:
    // A discovery request was answered (the immediate answers are sent, delayed ones pending).
    void discoveryAnswered(const QHostAddress& sender);

protected:
    void handleMessage(Session& session, const QString& text) override;
    void sendInner(Session& session, const Json& inner) override;

private:
    void readDiscovery();
    void sendKeyReply(Session& session, const QByteArray& publicKeyPem);

    Options _options;
    QString _error;
    quint16 _wsPort = 0;
    quint16 _discoveryPort = 0;
    quint16 _answerPort = 0;
    std::unique_ptr<QUdpSocket> _discovery;
    std::optional<std::vector<DiscoveryAnswer>> _answers;
    int _discoveryRequests = 0;
    Json _keyOverride;
    bool _corruptKey = false;
    bool _keyLineBreaks = false;
};

} // namespace kestil::fake
