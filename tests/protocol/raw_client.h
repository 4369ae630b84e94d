#pragma once
// A bare WebSocket client for scripting sessions against the fake, frame by frame. It uses the
// client's SecureData for its side of the crypto, so every local session also checks that the
// two separately written implementations agree.

#include "KestilLib/kestil_json.h"
#include "KestilLib/secure_data.h"

#include <QEventLoop>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <string>

namespace kestil::test {

inline const std::string& clientKeyPem()
{
    static const std::string pem = SecureData::generatePrivateKeyPEM();
    return pem;
}

class RawClient
{
public:
    RawClient()
    {
        QObject::connect(&_socket, &QWebSocket::textMessageReceived, &_socket,
                         [this](const QString& text) {
                             _largest = std::max(_largest, text.toUtf8().size());
                             _received.push_back(text);
                         });
        QObject::connect(&_socket, &QWebSocket::disconnected, &_socket, [this] { _closed = true; });
        QObject::connect(&_socket, &QWebSocket::sslErrors, &_socket, [this] { _sslError = true; });
    }

    QWebSocket& socket() { return _socket; }
    SecureData& crypto() { return _crypto; }
    bool closed() const { return _closed; }
    bool sslError() const { return _sslError; }
    // The largest message received so far, in bytes on the wire (UTF-8).
    qsizetype largestMessage() const { return _largest; }

    bool open(const QString& url, std::optional<QSslConfiguration> ssl = std::nullopt)
    {
        if (ssl)
            _socket.setSslConfiguration(*ssl);
        _socket.open(QUrl(url));
        return spin([this] {
                   return _socket.state() == QAbstractSocket::ConnectedState || _closed;
               }) &&
               _socket.state() == QAbstractSocket::ConnectedState;
    }

    void sendRaw(const Json& frame)
    {
        _socket.sendTextMessage(QString::fromStdString(frame.dump()));
    }

    // Local link: ["enc", null, inner] with the payload encrypted under the common key.
    void sendEnc(Json inner)
    {
        Json frame = Json::array({"enc", nullptr, std::move(inner)});
        if (!_crypto.encryptPacket(frame))
            throw std::runtime_error("no common key");
        sendRaw(frame);
    }

    // The next message as JSON (nullopt when none came within the deadline).
    std::optional<Json> next(std::chrono::milliseconds deadline = std::chrono::seconds(5))
    {
        if (!spin([this] { return !_received.empty(); }, deadline))
            return std::nullopt;
        const QByteArray text = _received.front().toUtf8();
        _received.pop_front();
        return Json::parse(text.cbegin(), text.cend(), nullptr, false);
    }

    // The next message with its "enc" payload decrypted.
    std::optional<Json> nextDecrypted(std::chrono::milliseconds deadline = std::chrono::seconds(5))
    {
        auto frame = next(deadline);
        if (frame)
            frame = _crypto.decryptPacket(*frame);
        return frame;
    }

    // Runs the key exchange; the common key is set on success.
    std::optional<Json> keyExchange()
    {
        sendRaw(Json::array({nullptr, nullptr, Json::array({"sys_info", _crypto.publicKeyPEM()})}));
        auto reply = next();
        if (reply && reply->is_array() && reply->size() == 3 && (*reply)[2].size() == 2 &&
            (*reply)[2][1].is_object())
            _crypto.setCommonKey((*reply)[2][1].value("common_key", ""));
        return reply;
    }

    bool waitClosed(std::chrono::milliseconds deadline = std::chrono::seconds(5))
    {
        return spin([this] { return _closed; }, deadline);
    }

    size_t pending() const { return _received.size(); }

    // Spins the event loop until pred holds or the deadline passes.
    template <typename Pred>
    static bool spin(Pred pred, std::chrono::milliseconds deadline = std::chrono::seconds(5))
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

private:
    QWebSocket _socket;
    SecureData _crypto{clientKeyPem()};
    std::deque<QString> _received;
    bool _closed = false;
    bool _sslError = false;
    qsizetype _largest = 0;
};

} // namespace kestil::test
