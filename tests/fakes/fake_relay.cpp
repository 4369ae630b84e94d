/*
 * Puts relay framing on top of the shared fake endpoint. start opens a plain listener on loopback
 * and, given certificates, a TLS one beside it. handleMessage logs each text frame, then lets the
 * session's stage decide: a connect request first, then a login, and requests go to handleRequest
 * once the session has an account. sendInner wraps the answers in the relay's outer array.
 */
#include "tests/fakes/fake_relay.h"

#include "tests/fakes/test_pki.h"

#include <QRegularExpression>
#include <QWebSocket>
#include <QWebSocketServer>

namespace kestil::fake {

FakeRelay::FakeRelay(FakeBackend& backend, const TestPki* pki, QObject* parent)
    : FakeEndpoint(backend, parent), _pki(pki)
{}

bool FakeRelay::start()
{
    // Port 0 lets the system pick, so the real port can be read only once the server listens.
    QWebSocketServer* plain = listen(QStringLiteral("kestil-fake-relay"), false,
                                     QHostAddress(QHostAddress::LocalHost), 0, &_error);
    if (!plain)
        return false;
    _wsPort = plain->serverPort();
    if (_pki) {
        if (!_pki->isValid()) {
            _error = QStringLiteral("the test certificates could not be made");
            return false;
        }
        QWebSocketServer* secure = listen(QStringLiteral("kestil-fake-relay"), true,
                                          QHostAddress(QHostAddress::LocalHost), 0, &_error);
        if (!secure)
            return false;
        // Set before start returns to the event loop, so no TLS handshake runs without the
        // certificate.
        secure->setSslConfiguration(_pki->serverConfiguration());
        _wssPort = secure->serverPort();
    }
    return true;
}

QString FakeRelay::wsUrl() const
{
    return QStringLiteral("ws://127.0.0.1:%1/").arg(_wsPort);
}

QString FakeRelay::wssUrl() const
{
    return _wssPort ? QStringLiteral("wss://127.0.0.1:%1/").arg(_wssPort) : QString();
}

void FakeRelay::sendClose()
{
    // Ids are copied and looked up again, so a session that goes away during a send cannot break
    // the loop.
    std::vector<int> ids;
    for (const auto& [id, session] : _sessions)
        ids.push_back(id);
    for (int id : ids)
        if (Session* s = sessionById(id))
            sendInner(*s, Json::array({"close"}));
}

void FakeRelay::handleMessage(Session& session, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const Json frame = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    logFrame(session, frame.is_discarded() ? Json(text.toStdString()) : frame, text);
    // [null, null, ["login", {}]] passes; text that is not JSON, or an empty inner array, is
    // logged and then dropped without an answer.
    if (!frame.is_array() || frame.size() != 3 || !frame[2].is_array() || frame[2].empty() ||
        !frame[2][0].is_string())
        return;
    const Json& inner = frame[2];
    const std::string command = inner[0].get<std::string>();

    if (session.stage == Stage::Handshake) {
        if (frame[0] != "client" || command != "connect")
            return;
        const QString key =
            frame[1].is_string() ? QString::fromStdString(frame[1].get<std::string>()) : QString();
        // Recorded before the check, so refused keys are listed too, and one that is not text as
        // an empty string.
        _clientKeys << key;
        // The client key is 1 to 19 decimal digits.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,19}$"));
        // "12345" gets the configured answer, "12a" gets "bad_client". The answer is fixed here,
        // so changing it during the delay affects later requests only.
        const Json answer = digits.match(key).hasMatch() ? _connectAnswer : Json("bad_client");
        later(session, handshakeDelay(), [this, answer](Session& s) {
            sendInner(s, Json::array({"connect", answer}));
            if (answer == "OK") {
                // Any other answer leaves the session in the handshake, where it may send connect
                // again.
                s.stage = Stage::Connected;
                reachedStep(s, CloseStep::AfterHandshake);
            }
        });
        return;
    }
    if (!frame[0].is_null() || session.stage < Stage::Connected)
        return;
    if (command == "login") {
        if (inner.size() > 1 && inner[1].is_object())
            answerLogin(session, inner[1]);
        return;
    }
    if (session.account)
        handleRequest(session, inner);
}

void FakeRelay::sendInner(Session& session, const Json& inner)
{
    if (session.socket)
        session.socket->sendTextMessage(
            QString::fromStdString(Json::array({nullptr, "r1", inner}).dump()));
}

} // namespace kestil::fake
