/*
 * Serves a kestil controller over real sockets: a UDP responder that answers discovery requests
 * and WebSocket listeners that carry the session protocol. A session starts with a plain
 * "sys_info" frame holding the client's public key; sendKeyReply answers with a fresh common key
 * and moves the session to Connected. From then on handleMessage accepts "enc" frames, passing
 * "login" to answerLogin and other commands to handleRequest once the session has an account. The
 * session's commonKey and stage tie both directions together: incoming payloads are decrypted with
 * that key, and sendInner encrypts outgoing ones with it. start() must succeed before the port
 * getters are useful.
 */
#include "tests/fakes/fake_controller.h"

#include "tests/fakes/fake_crypto.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

namespace kestil::fake {

namespace {

// With a fixed discoveryPort, this lets the responder bind beside another socket that shares the
// port.
constexpr QAbstractSocket::BindMode kShared =
    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;

bool isLoopback(const QHostAddress& address)
{
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? (ip >> 24) == 127 : address.isLoopback();
}

} // namespace

FakeController::FakeController(FakeBackend& backend, QObject* parent)
    : FakeController(backend, Options(), parent)
{}

FakeController::FakeController(FakeBackend& backend, Options options, QObject* parent)
    : FakeEndpoint(backend, parent), _options(std::move(options))
{}

// Defined here because the header only forward-declares QUdpSocket, and destroying the unique_ptr
// needs the complete type.
FakeController::~FakeController() = default;

bool FakeController::start()
{
    quint16 port = _options.wsPort;
    for (const QHostAddress& address : std::as_const(_options.wsAddresses)) {
        QWebSocketServer* server =
            listen(QStringLiteral("kestil-fake-controller"), false, address, port, &_error);
        if (!server)
            return false;
        // With wsPort 0 the first listener gets a port from the OS and the following addresses
        // must take that same one, so start() fails if it is occupied on any of them.
        port = server->serverPort();
    }
    _wsPort = port;
    if (!_options.discovery)
        return true;

    _discovery = std::make_unique<QUdpSocket>();
    if (!_discovery->bind(_options.discoveryBind, _options.discoveryPort, kShared)) {
        _error = _discovery->errorString();
        return false;
    }
    _discoveryPort = _discovery->localPort();
    connect(_discovery.get(), &QUdpSocket::readyRead, this, &FakeController::readDiscovery);

    _answerPort = _options.answerPort;
    if (_answerPort == 0) {
        // The probe reserves nothing: it closes at the end of this block, leaving the port free
        // for the client to bind and receive answers on.
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::AnyIPv4, 0)) {
            _error = probe.errorString();
            return false;
        }
        _answerPort = probe.localPort();
    }
    return true;
}

QString FakeController::wsUrl() const
{
    const QHostAddress first = _options.wsAddresses.value(0, QHostAddress(QHostAddress::LocalHost));
    return QStringLiteral("ws://%1:%2/").arg(first.toString()).arg(_wsPort);
}

DiscoveryAnswer FakeController::identityAnswer(const QHostAddress& from) const
{
    // The backend's "ver" goes out as "version" here, but as "ver" in the key reply. Missing
    // members become empty strings.
    const Json& id = backend().identity();
    const Json answer = {{"model", id.value("model", "")},
                         {"version", id.value("ver", "")},
                         {"macaddr", id.value("macaddr", "")},
                         {"name", id.value("name", "")}};
    return {QByteArray::fromStdString(answer.dump()), from, Millis(0)};
}

void FakeController::readDiscovery()
{
    // Drains the queue, since readyRead is not emitted again while datagrams are left unread.
    while (_discovery && _discovery->hasPendingDatagrams()) {
        const QNetworkDatagram request = _discovery->receiveDatagram();
        // Only ever answer on loopback: the responder's socket listens on every interface.
        if (!request.isValid() || !isLoopback(request.senderAddress()))
            continue;
        const QByteArray data = request.data();
        const Json body = Json::parse(data.cbegin(), data.cend(), nullptr, false);
        if (!body.is_object() || !body.contains("model"))
            continue;
        // Counts well-formed loopback requests, even when an empty answer list means nothing is
        // sent.
        ++_discoveryRequests;
        const std::vector<DiscoveryAnswer> answers =
            _answers ? *_answers : std::vector<DiscoveryAnswer>{identityAnswer()};
        const QHostAddress to(request.senderAddress().toIPv4Address());
        const quint16 port = _answerPort;
        for (const DiscoveryAnswer& answer : answers) {
            // Captures copies because a delayed send runs after this loop and its answer list are
            // gone. Each answer gets its own socket, bound to answer.from, so that the client sees
            // that source address.
            auto send = [answer, to, port] {
                QUdpSocket out;
                if (out.bind(answer.from, 0))
                    out.writeDatagram(answer.payload, to, port);
            };
            if (answer.delay.count() > 0)
                QTimer::singleShot(answer.delay, this, send);
            else
                send();
        }
        if (!answers.empty())
            emit discoveryAnswered(request.senderAddress());
    }
}

void FakeController::handleMessage(Session& session, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    Json frame = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    // A usable frame has three elements, the last being [command, payload] with a string command.
    // Anything else is logged and dropped without a reply.
    if (frame.is_discarded() || !frame.is_array() || frame.size() != 3 || !frame[2].is_array() ||
        frame[2].empty() || !frame[2][0].is_string()) {
        logFrame(session, frame.is_discarded() ? Json(text.toStdString()) : frame, text);
        return;
    }
    // Decrypt an "enc" payload for the log and for handling.
    Json& inner = frame[2];
    // Decrypts in place, so the log and the handlers see the JSON value. If decryption or parsing
    // fails, the hex string stays, and a "login" is then ignored because its payload is not an
    // object.
    if (frame[0] == "enc" && inner.size() > 1 && inner[1].is_string() &&
        !session.commonKey.isEmpty()) {
        if (const auto plain = aesDecryptHex(session.commonKey, inner[1].get<std::string>())) {
            Json value = Json::parse(*plain, nullptr, false);
            if (!value.is_discarded())
                inner[1] = std::move(value);
        }
    }
    logFrame(session, frame, text);

    const std::string command = inner[0].get<std::string>();
    if (command == "sys_info") {
        if (session.stage == Stage::Handshake && inner.size() > 1 && inner[1].is_string()) {
            const QByteArray pem = QByteArray::fromStdString(inner[1].get<std::string>());
            later(session, handshakeDelay(), [this, pem](Session& s) { sendKeyReply(s, pem); });
        }
        return;
    }
    // Everything after the key request is encrypted; a plain frame is not understood.
    if (frame[0] != "enc" || session.commonKey.isEmpty())
        return;
    if (command == "login") {
        if (inner.size() > 1 && inner[1].is_object())
            answerLogin(session, inner[1]);
        return;
    }
    if (session.account)
        handleRequest(session, inner);
}

void FakeController::sendKeyReply(Session& session, const QByteArray& publicKeyPem)
{
    session.commonKey = newCommonKey();
    QByteArray commonKey;
    if (_corruptKey) {
        // The session keeps its real key, so a client given this junk cannot share it.
        const QByteArray junk = QByteArray(256, '\x5a');
        commonKey = junk.toBase64();
    } else if (const auto encrypted = rsaOaepEncryptBase64(publicKeyPem, session.commonKey)) {
        commonKey = *encrypted;
    }
    if (_keyLineBreaks) {
        // The 344 base64 characters of the junk key, for example, become five lines of 64 and one
        // of 24, each ending in a newline.
        QByteArray broken;
        for (qsizetype i = 0; i < commonKey.size(); i += 64)
            broken += commonKey.mid(i, 64) + '\n';
        commonKey = broken;
    }
    const Json& id = backend().identity();
    Json info = {{"macaddr", id.value("macaddr", "")},
                 {"model", id.value("model", "")},
                 {"common_key", commonKey.toStdString()},
                 {"ver", id.value("ver", "")},
                 {"name", id.value("name", "")},
                 {"vdq", id.value("vdq", false)},
                 {"url", id.value("url", "")}};
    // Merged last, so an override can replace any member, "common_key" included.
    if (_keyOverride.is_object())
        info.update(_keyOverride);
    session.stage = Stage::Connected;
    // Sent unencrypted, with null in place of "enc", because the client learns the key from this
    // very message.
    if (session.socket)
        session.socket->sendTextMessage(QString::fromStdString(
            Json::array({nullptr, nullptr, Json::array({"sys_info", info})}).dump()));
    reachedStep(session, CloseStep::AfterHandshake);
}

// The command name stays readable and just the payload is encrypted: ["x", {}] travels as ["enc",
// null, ["x", hex]], and ["x"] without a second element. Nothing is sent before the key exchange
// or if encryption fails.
void FakeController::sendInner(Session& session, const Json& inner)
{
    if (!session.socket || session.commonKey.isEmpty() || !inner.is_array() || inner.empty())
        return;
    Json wire = Json::array({inner[0]});
    if (inner.size() > 1) {
        const auto hex = aesEncryptHex(session.commonKey, inner[1].dump());
        if (!hex)
            return;
        wire.push_back(*hex);
    }
    session.socket->sendTextMessage(
        QString::fromStdString(Json::array({"enc", nullptr, wire}).dump()));
}

// Encrypts the text directly instead of going through sendInner, which would need it as a Json
// value. The work is repeated per session because each has its own key.
void FakeController::pushRawPayload(const std::string& command, const QByteArray& payloadText)
{
    for (auto& [id, session] : _sessions) {
        if (!session.socket || session.stage < Stage::LoggedIn || session.commonKey.isEmpty())
            continue;
        const auto hex = aesEncryptHex(session.commonKey, payloadText.toStdString());
        if (hex)
            session.socket->sendTextMessage(QString::fromStdString(
                Json::array({"enc", nullptr, Json::array({command, *hex})}).dump()));
    }
}

void FakeController::sendRawText(const QString& text)
{
    for (auto& [id, session] : _sessions)
        if (session.socket && session.stage >= Stage::LoggedIn)
            session.socket->sendTextMessage(text);
}

} // namespace kestil::fake
