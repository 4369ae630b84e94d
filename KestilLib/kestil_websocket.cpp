/*
 * Links the app to a controller over a WebSocket, either directly on the local network or through
 * a cloud relay, and passes what arrives to a FrameStream. connect() checks the address, opens the
 * socket and waits, then _connectionRequest() starts the handshake that _packetHandler() carries
 * on. The local link trades its public key for a common key and encrypts what follows; the relay
 * link leaves that to TLS. Both report their own events as pseudo frames in the same stream, so
 * the receiver learns of them in the order of the pushes.
 */
#include "KestilLib/kestil_websocket.h"

#include "KestilLib/controller_host.h"
#include "KestilLib/frame_stream.h"
#include "KestilLib/json_signal.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_log.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace kestil {

namespace {

// The deleter of _socket. The handlers are cut first, so this close calls nothing back in the
// link. The deletion waits for the event loop because the socket may be dropped from inside one of
// its own signals.
void deleteSocketLater(QWebSocket* socket)
{
    if (socket) {
        socket->disconnect();
        socket->close();
        socket->deleteLater();
    }
}

// Gives an event of the link the shape of a received frame, with the message at index 2: a lost
// local link becomes [null, null, ["connection_closed", "local"]].
Json pseudoFrame(Json inner)
{
    return Json::array({nullptr, nullptr, std::move(inner)});
}

QString jsonText(const Json& value)
{
    // Bytes that are not valid UTF-8 are replaced; with the default handler dump() would throw on
    // them.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// One line, whatever the message holds: the reason and the size, never the text.
void printDropped(const char* from, json::Refusal why, qsizetype size)
{
    KLOG_LINK() << QStringLiteral("ERR: frame from the %1 dropped: %2 (%3 characters)")
                       .arg(QLatin1String(from), json::refusalText(why))
                       .arg(size);
}

} // namespace

// A frame that is returned has a non-empty array at index 2 that starts with a text, so callers
// may read the command without a check. JSON of another shape gives nothing while why stays none,
// so the result has to be tested as well as the reason.
std::optional<Json> parseFrame(const QString& text, json::Refusal* why)
{
    Json frame = json::parse(text.toUtf8(), why);
    if (frame.is_discarded() || !frame.is_array() || frame.size() < 3 || !frame[2].is_array() ||
        frame[2].empty() || !frame[2][0].is_string())
        return std::nullopt;
    return frame;
}

KestilWs::KestilWs(FrameStream* stream, QString model, QString kind, ControllerHost* host)
    : _frameStream(stream), _model(std::move(model)), _kind(std::move(kind)), _host(host),
      _socket(nullptr, deleteSocketLater)
{}

KestilWs::~KestilWs() = default;

QCoro::Task<void> KestilWs::connect(QString user, QString passwd, std::optional<QString> uuid)
{
    // Holds the link across the waits below, even if its owner lets go meanwhile. The link must
    // therefore be owned by a shared_ptr before connect() is called.
    const auto keepAlive = shared_from_this();
    _user = std::move(user);
    _passwd = std::move(passwd);
    _uuid = std::move(uuid);

    const bool addressOk = co_await _updateIpAddr();
    // dispose() may have run during the wait; the link then ends without a word to the stream.
    if (_disposed)
        co_return;
    if (!addressOk) {
        failConnect();
        co_return;
    }

    _socket.reset(new QWebSocket());
    _socket->setMaxAllowedIncomingMessageSize(quint64(kestilConfig().maxIncomingMessageSize));
    prepareSocket(*_socket);
    QWebSocket* socket = _socket.get();
    // The socket's own handlers are in place before it opens: a controller that accepts and
    // closes at once must still have its close announced.
    QObject::connect(socket, &QWebSocket::connected, this, [this] { _opened = true; });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &KestilWs::_packetHandler);
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this](QAbstractSocket::SocketError error) {
                         // An error before the socket has opened is left to the wait below, which
                         // reports it as connection_failed; only a later one becomes
                         // connection_err.
                         if (_opened)
                             onError(error);
                     });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (!_opened)
            return;
        // The socket refuses a message over the cap without reading it whole, so the cap is
        // the size we can name: a peer that keeps doing it shows in the log.
        if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
            KLOG_LINK() << QStringLiteral("ERR: %1 link closed: a message over %2 bytes (%3)")
                               .arg(_kind)
                               .arg(kestilConfig().maxIncomingMessageSize)
                               .arg(socket->closeReason());
        announceClosed();
        _socket.reset();
        detach();
    });

    // Success, early close and error all end the one wait, whichever comes first. The value fired
    // is not read: _opened decides below, and it is still false after a timeout too.
    JsonSignal opened;
    QObject::connect(socket, &QWebSocket::connected, &opened, [&opened] { opened.fire(true); });
    QObject::connect(socket, &QWebSocket::disconnected, &opened, [&opened] { opened.fire(false); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &opened,
                     [&opened] { opened.fire(false); });
    socket->open(QUrl(_url));
    co_await qCoro(&opened, &JsonSignal::fired, kestilConfig().connectTimeout);

    if (_disposed) {
        _socket.reset(); // a socket that opened after the link was disposed is closed at once
        co_return;
    }
    if (!_opened) {
        failConnect();
        co_return;
    }
    if (!_socket)
        co_return; // it opened and closed again: its end has been announced
    _connectionRequest();
}

// The base takes the address as it stands; WsLocal and WsCloud bring their own checks.
QCoro::Task<bool> KestilWs::_updateIpAddr()
{
    co_return true;
}

void KestilWs::close()
{
    if (_socket)
        _socket->close();
}

void KestilWs::quickClose()
{
    // The loss is announced without waiting for the closing handshake. When the disconnected
    // handler runs later, announceClosed() finds the flag set and pushes nothing more.
    close();
    announceClosed();
}

void KestilWs::dispose()
{
    // Set first, so that a connect() still waiting stops when it resumes. Dropping the socket cuts
    // its handlers, so dispose() itself pushes no connection_closed.
    _disposed = true;
    detach();
    _socket.reset();
}

bool KestilWs::push(Json frame)
{
    return _frameStream && _frameStream->push(std::move(frame));
}

bool KestilWs::writeFrame(const Json& frame)
{
    if (!_socket || _socket->state() != QAbstractSocket::ConnectedState)
        return false;
    _socket->sendTextMessage(jsonText(frame));
    // True means handed to the socket, not received by the other side.
    return true;
}

// A link's loss reaches the state machine once, however it ended (quick close, error, end).
void KestilWs::announceClosed()
{
    if (_lossAnnounced)
        return;
    _lossAnnounced = true;
    push(pseudoFrame(Json::array({"connection_closed", _kind.toStdString()})));
}

Json KestilWs::loginFrame() const
{
    return Json::array(
        {"login", Json{{"name", _user.toStdString()},
                       {"passwd", _passwd.toStdString()},
                       {"uuid", _uuid ? Json(_uuid->toStdString()) : Json(nullptr)}}});
}

void KestilWs::onError(QAbstractSocket::SocketError)
{
    const QString error = _socket ? _socket->errorString() : QStringLiteral("socket error");
    KLOG_LINK() << "ERR: " + error;
    push(pseudoFrame(Json::array({"connection_err", error.toStdString()})));
    // An error that ends the connection counts as its close.
    announceClosed();
    // This also cuts the disconnected handler, so the end of the connection is not handled a
    // second time.
    _socket.reset();
    detach();
}

// Ends an attempt that never became a usable link: a refused address, a socket that did not open,
// or an open local link without a key reply. The receiver gets connection_failed and no
// connection_closed, as the reset cuts the handlers.
void KestilWs::failConnect()
{
    push(pseudoFrame(Json::array({"connection_failed", _kind.toStdString()})));
    _socket.reset();
    detach();
}

// ---------------------------------------------------------------------------------------------

WsLocal::WsLocal(FrameStream* stream, QString macaddr, QString ipaddr, QString model,
                 ControllerHost* host)
    : KestilWs(stream, std::move(model), QStringLiteral("local"), host),
      _macaddr(std::move(macaddr)), _ipaddr(std::move(ipaddr)), _secure(host->privateKeyPem()),
      _targetModels(host->targetModels())
{
    setAddress(_ipaddr);
    _keyTimer.setSingleShot(true);
    QObject::connect(&_keyTimer, &QTimer::timeout, this, [this] {
        if (_keyReady || _disposed || !_socket)
            return;
        KLOG_LINK() << "ERR: no key reply from the controller";
        failConnect();
    });
}

QUrl localLinkUrl(const QString& ipaddr)
{
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(ipaddr, QUrl::StrictMode);
    url.setPort(kestilConfig().localWsPort);
    // Only an address: a name or anything that smuggles a path, user or query in is refused.
    if (QHostAddress(ipaddr).isNull())
        return QUrl();
    return url;
}

void WsLocal::setAddress(const QString& ipaddr)
{
    _ipaddr = ipaddr;
    const QUrl url = localLinkUrl(ipaddr);
    // An empty _url marks a refused address, which hasUsableAddress() tests; _ipaddr keeps the
    // text as given for the log.
    _url = url.isValid() ? url.toString() : QString();
}

QCoro::Task<bool> WsLocal::_updateIpAddr()
{
    const auto keepAlive = shared_from_this();
    // The key request is the client key's first use: on a first start it may still be in the
    // making.
    if (!_secure.isValid()) {
        co_await _host->clientKeyReady();
        if (_disposed)
            co_return false;
        // Built again because the one from the constructor was made before the key existed.
        _secure = SecureData(_host->privateKeyPem());
    }
    const Millis window = kestilConfig().preConnectDiscoveryWindow;
    // A window of zero or less turns discovery off, and the stored address is used as it is.
    if (window.count() <= 0)
        co_return hasUsableAddress();
    Json found;
    try {
        found = co_await _host->discover(window);
    } catch (const std::exception& error) {
        KLOG_LINK() << "ERR: " + QString::fromUtf8(error.what());
        co_return false;
    }
    const std::string mac = _macaddr.toStdString();
    // The answer is keyed by MAC address. A controller that did not answer reads as an empty text,
    // and the stored address stays.
    const QString address = json::text(json::field(found, mac.c_str()), "ipaddr");
    if (!address.isEmpty() && address != _ipaddr) {
        KLOG_LINK() << "CONTROLLER IP ADDRESS IS UPDATED to " + address;
        setAddress(address);
        push(pseudoFrame(Json::array({"ip_update", address.toStdString()})));
    }
    co_return hasUsableAddress();
}

bool WsLocal::hasUsableAddress() const
{
    if (_url.isEmpty())
        KLOG_LINK() << "ERR: not an IP address: \"" + _ipaddr.left(64) + "\"";
    return !_url.isEmpty();
}

// Asks for the common key by sending the public key. The time limit starts only if the request
// went out, and a reply from the right controller stops it.
void WsLocal::_connectionRequest()
{
    if (send(Json::array({"sys_info", _secure.publicKeyPEM()})))
        _keyTimer.start(kestilConfig().connectTimeout);
}

bool WsLocal::send(Json inner)
{
    if (!_socket)
        return false;
    Json frame;
    if (inner.is_array() && !inner.empty() && inner[0] == "sys_info") {
        frame = pseudoFrame(std::move(inner));
    } else {
        // Anything but the key request is encrypted; if that fails, nothing is sent rather than
        // the plain message.
        frame = Json::array({"enc", nullptr, std::move(inner)});
        if (!_secure.encryptPacket(frame))
            return false;
    }
    return writeFrame(frame);
}

void WsLocal::setPriority(bool priority)
{
    _priority = priority;
    // The login needs both priority and the common key, so it is tried here and after the key
    // reply, whichever comes last. Taking priority away holds back a login not yet sent but does
    // not undo one that was.
    if (_priority && _keyReady)
        sendLogin();
}

void WsLocal::sendLogin()
{
    // A failed send leaves the flag false, so a later call tries again.
    if (!_loginSent)
        _loginSent = send(loginFrame());
}

void WsLocal::_packetHandler(const QString& text)
{
    if (!isAttached() || _disposed)
        return;
    json::Refusal why = json::Refusal::none;
    auto frame = _reader.read(text, _secure, &why);
    if (why == json::Refusal::tooDeep) {
        printDropped("controller", why, text.size());
        return;
    }
    if (!frame) {
        KLOG_LINK() << "ERR: unreadable frame from the controller";
        return;
    }
    const Json& inner = (*frame)[2];
    if (inner[0] != "sys_info") {
        // The move leaves inner pointing into a frame that is gone, so nothing may read it after
        // this.
        push(std::move(*frame));
        return;
    }
    // The key reply is not authenticated: the controller's protocol has no way to, so the MAC
    // address and model it names are the only check we can make.
    const Json info = inner.size() > 1 ? inner[1] : Json();
    const Json& mac = json::field(info, "macaddr");
    const Json& model = json::field(info, "model");
    // The verdict is pushed before the socket closes, so it reaches the state machine ahead of
    // the close it causes.
    if (!mac.is_string() || QString::fromStdString(mac.get<std::string>()) != _macaddr) {
        // Another controller answered at this address. The right controller with a model outside
        // the target list gets the logout form below instead.
        push(pseudoFrame(Json::array({"not_target"})));
        close();
        return;
    }
    if (!model.is_string() ||
        !_targetModels.contains(QString::fromStdString(model.get<std::string>()))) {
        push(pseudoFrame(Json::array({"logout", "not_target"})));
        close();
        return;
    }
    _keyTimer.stop();
    push(*frame);
    const std::optional<std::string> commonKey = json::heldText(info, "common_key");
    if (commonKey && _secure.setCommonKey(*commonKey)) {
        _keyReady = true;
        if (_priority)
            sendLogin();
    }
}

// ---------------------------------------------------------------------------------------------

WsCloud::WsCloud(FrameStream* stream, std::weak_ptr<WsLocal> local, QString url, QString model,
                 QString clientKey, ControllerHost* host)
    : KestilWs(stream, std::move(model), QStringLiteral("cloud"), host), _local(std::move(local)),
      _clientKey(std::move(clientKey))
{
    _url = std::move(url);
    _loginTimer.setSingleShot(true);
    // Without a login reply in time the relay link closes, and the disconnected handler announces
    // the loss.
    QObject::connect(&_loginTimer, &QTimer::timeout, this, [this] { close(); });
}

QCoro::Task<bool> WsCloud::_updateIpAddr()
{
    // The relay carries the login and every payload in the clear inside the WebSocket, so it is
    // only used over TLS.
    const QUrl url(_url);
    if (url.scheme() != QLatin1String("wss") || url.host().isEmpty()) {
        KLOG_LINK() << "Cloud relay not used: only wss:// addresses are accepted, got \"" + _url +
                           "\"";
        co_return false;
    }
    co_return true;
}

void WsCloud::prepareSocket(QWebSocket& socket)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString extraCa = kestilConfig().extraRelayCaFile;
    if (!extraCa.isEmpty()) {
        const auto certificates = QSslCertificate::fromPath(extraCa, QSsl::Pem);
        if (certificates.isEmpty())
            KLOG_LINK() << "ERR: no certificate in " + extraCa;
        // Added to the default authorities, not put in their place; an unreadable file adds none.
        ssl.addCaCertificates(certificates);
    }
    socket.setSslConfiguration(ssl);
}

void WsCloud::_connectionRequest()
{
    writeFrame(Json::array(
        {"client", _clientKey.toStdString(),
         Json::array({"connect", Json{{"model", _model.toStdString()}, {"ver", kAppVersion}}})}));
}

bool WsCloud::send(Json inner)
{
    return writeFrame(pseudoFrame(std::move(inner)));
}

void WsCloud::_packetHandler(const QString& text)
{
    if (!isAttached() || _disposed)
        return;
    json::Refusal why = json::Refusal::none;
    const auto frame = parseFrame(text, &why);
    // A frame too deep to read is dropped alone; the relay stays.
    if (why == json::Refusal::tooDeep) {
        printDropped("relay", why, text.size());
        return;
    }
    if (!frame) {
        KLOG_LINK() << "Err unreadable frame from the relay";
        close();
        return;
    }
    const Json& inner = (*frame)[2];
    const std::string command = inner[0].get<std::string>();
    if (command == "connect") {
        // The relay's answer to the connect request is used up here and not pushed. Local priority
        // is taken away before the login goes out, so a key reply that reaches the local link
        // later does not start a second login.
        if (inner.size() > 1 && inner[1] == "OK") {
            if (auto local = _local.lock())
                local->setPriority(false);
            send(loginFrame());
            _loginTimer.start(kestilConfig().cloudLoginTimeout);
        } else {
            push(pseudoFrame(Json::array({"no_controller"})));
            close();
        }
        return;
    }
    if (command == "close") {
        close();
        return;
    }
    if (command == "login")
        _loginTimer.stop();
    // With no stream to take the frame, the link has no more use and is closed.
    if (!push(*frame)) {
        KLOG_LINK() << "Err the frame stream is closed";
        close();
    }
}

// Turns a MAC address into three decimal numbers written one after the other without padding.
// Bytes 1 to 6 in order give 0x040506 = 263430, then 3, then 0x0102 = 258, so the key is
// "2634303258".
QString cloudClientKey(const QString& macaddr)
{
    QString hex = macaddr;
    hex.remove(QLatin1Char(':'));
    const auto bytes =
        SecureData::fromHex(hex.toStdString()).value_or(std::vector<unsigned char>{});
    unsigned char b[6] = {0, 0, 0, 0, 0, 0};
    // Of more than six bytes the last six count: with eight, b[0] is bytes[2]. Missing ones stay 0
    // at the end, and a text that is not hex leaves all six at 0, which gives "000".
    for (size_t i = 0; i < 6 && i < bytes.size(); ++i)
        b[i] = bytes[bytes.size() > 6 ? bytes.size() - 6 + i : i];
    const quint32 low = (quint32(b[3]) << 16) | (quint32(b[4]) << 8) | b[5];
    const quint32 high = (quint32(b[0]) << 8) | b[1];
    const quint32 middle = b[2];
    return QString::number(low) + QString::number(middle) + QString::number(high);
}

} // namespace kestil
