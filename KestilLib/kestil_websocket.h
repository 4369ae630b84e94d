#pragma once
// The two WebSocket links to a controller: straight to it on the home network (WsLocal) and
// through the cloud relay (WsCloud). A link opens its socket, makes its first exchange, sends
// the login when its turn comes, and pushes what it receives, and its own failures as
// pseudo-frames, onto the controller's frame stream.
#include "KestilLib/frame_stream.h"
#include "KestilLib/kestil_json.h"
#include "KestilLib/local_frame_reader.h"
#include "KestilLib/secure_data.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebSocket>
#include <memory>
#include <optional>

namespace kestil {

class ControllerHost;

// The app's version, sent to the relay and shown as "appVer".
inline constexpr const char* kAppVersion = "2.2.9";

// A received message as a frame [tag, via, [command, ...]], or nullopt (with the reason in
// `why` when it is no JSON or nested too deep).
std::optional<Json> parseFrame(const QString& text, json::Refusal* why = nullptr);

class KestilWs : public QObject, public std::enable_shared_from_this<KestilWs>
{
    Q_OBJECT
public:
    ~KestilWs() override;

    // Completes when the first exchange is sent or the connect step failed. The link keeps
    // itself alive until then.
    QCoro::Task<void> connect(QString user, QString passwd, std::optional<QString> uuid);
    // False when there is no socket (or, on the local link, the payload cannot be encrypted).
    virtual bool send(Json inner) = 0;
    // Closes the socket; its end is announced as ["connection_closed", kind].
    void close();
    // Closes the socket and announces the loss at once (only once per link).
    void quickClose();
    // Closes the socket and detaches from the frame stream; nothing is pushed any more.
    void dispose();

    const QString& kind() const { return _kind; }
    const QString& url() const { return _url; }
    bool isDisposed() const { return _disposed; }
    bool isAttached() const { return !_frameStream.isNull(); }
    bool hasSocket() const { return _socket != nullptr; }

protected:
    KestilWs(FrameStream* stream, QString model, QString kind, ControllerHost* host);

    virtual QCoro::Task<bool> _updateIpAddr();
    virtual void _connectionRequest() = 0;
    virtual void _packetHandler(const QString& text) = 0;
    virtual void prepareSocket(QWebSocket& /*socket*/) {}

    bool push(Json frame);
    bool writeFrame(const Json& frame);
    void announceClosed();
    void detach() { _frameStream = nullptr; }
    Json loginFrame() const;

    QPointer<FrameStream> _frameStream;
    QString _model;
    QString _url;
    QString _kind;
    ControllerHost* _host;
    QString _user;
    QString _passwd;
    std::optional<QString> _uuid;
    std::unique_ptr<QWebSocket, void (*)(QWebSocket*)> _socket;
    bool _disposed = false;
    bool _opened = false;
    bool _lossAnnounced = false;

    // Announces a failed connect (["connection_failed", kind]) and drops the socket unannounced.
    void failConnect();

private:
    void onError(QAbstractSocket::SocketError error);
};

class WsLocal : public KestilWs
{
    Q_OBJECT
public:
    WsLocal(FrameStream* stream, QString macaddr, QString ipaddr, QString model,
            ControllerHost* host);

    bool send(Json inner) override;
    // With priority the link sends its login as soon as its key is ready.
    void setPriority(bool priority);
    bool priority() const { return _priority; }
    bool keyReady() const { return _keyReady; }
    const QString& ipaddr() const { return _ipaddr; }

protected:
    QCoro::Task<bool> _updateIpAddr() override;
    void _connectionRequest() override;
    void _packetHandler(const QString& text) override;

private:
    void sendLogin();
    void setAddress(const QString& ipaddr);
    bool hasUsableAddress() const;

    QString _macaddr;
    QString _ipaddr;
    SecureData _secure;
    LocalFrameReader _reader;
    QStringList _targetModels;
    bool _keyReady = false;
    bool _priority = true;
    bool _loginSent = false;
    // A controller that accepts the socket but never sends its key fails like a connect.
    QTimer _keyTimer;
};

// The local link's address: ws:// to that host (an IPv4 or IPv6 address) on the configured port;
// an invalid URL for anything that is not a plain host.
QUrl localLinkUrl(const QString& ipaddr);

class WsCloud : public KestilWs
{
    Q_OBJECT
public:
    WsCloud(FrameStream* stream, std::weak_ptr<WsLocal> local, QString url, QString model,
            QString clientKey, ControllerHost* host);

    bool send(Json inner) override;

protected:
    QCoro::Task<bool> _updateIpAddr() override;
    void _connectionRequest() override;
    void _packetHandler(const QString& text) override;
    void prepareSocket(QWebSocket& socket) override;

private:
    std::weak_ptr<WsLocal> _local;
    QString _clientKey;
    QTimer _loginTimer;
};

// The cloud link's client key: decimal digits (at most 19) derived from the MAC address alone.
QString cloudClientKey(const QString& macaddr);

} // namespace kestil
