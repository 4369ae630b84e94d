/*
 * Sends one UDP broadcast and collects the answers in a JSON object keyed by MAC address. A
 * discovery drops its earlier answers, takes a share in the receiver for the answer port, and only
 * then sends. The receiver parses each datagram and emits the valid ones, which take stores in
 * _answers until list ends the listening. Receivers are held by shared_ptr and found again through
 * weak_ptr, so the socket closes with its last discovery.
 */
#include "KestilLib/find_controller.h"

#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_log.h"

#include <QCoroTimer>
#include <QDebug>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>
#include <map>

namespace kestil {

namespace {

constexpr QAbstractSocket::BindMode kShared =
    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;

} // namespace

std::optional<ControllerRecord> parseDiscoveryAnswer(const QByteArray& data, QHostAddress sender)
{
    const Json answer = json::parse(data);
    if (answer.is_discarded() || !answer.is_object())
        return std::nullopt;
    const auto model = answer.find("model");
    const auto macaddr = answer.find("macaddr");
    if (model == answer.end() || !model->is_string() || macaddr == answer.end() ||
        !macaddr->is_string())
        return std::nullopt;
    if (!KestilAppInfo::isTarget(QString::fromStdString(model->get<std::string>())))
        return std::nullopt;
    // A v4-mapped sender such as ::ffff:a.b.c.d converts too and is stored as a.b.c.d; a true IPv6
    // sender keeps its own form.
    bool isV4 = false;
    const quint32 v4 = sender.toIPv4Address(&isV4);
    if (isV4)
        sender = QHostAddress(v4); // plain dotted form, also for v4-mapped senders
    ControllerRecord record = Json::object();
    record["macaddr"] = macaddr->get<std::string>();
    record["ipaddr"] = sender.toString().toStdString();
    record["model"] = model->get<std::string>();
    record["version"] = json::stdText(answer, "version");
    record["name"] = json::stdText(answer, "name");
    return record;
}

// The one socket on the answer port, shared by every discovery that is listening. It lives while
// one of them holds it.
class DiscoveryReceiver : public QObject
{
    Q_OBJECT

public:
    static std::shared_ptr<DiscoveryReceiver> acquire(quint16 port)
    {
        static std::map<quint16, std::weak_ptr<DiscoveryReceiver>> receivers;
        if (auto held = receivers[port].lock())
            return held;
        auto receiver = std::shared_ptr<DiscoveryReceiver>(new DiscoveryReceiver);
        if (!receiver->_socket.bind(QHostAddress::AnyIPv4, port, kShared)) {
            KLOG_LINK() << "ERR: " + receiver->_socket.errorString();
            // On null startListening makes no connection; the request still goes out, and the
            // answers stay empty.
            return nullptr;
        }
        receivers[port] = receiver;
        return receiver;
    }

Q_SIGNALS:
    // One valid answer of a target model, as a ControllerRecord.
    void answered(const Json& record);

private:
    DiscoveryReceiver()
    {
        connect(&_socket, &QUdpSocket::readyRead, this, &DiscoveryReceiver::read);
    }
    void read();

    QUdpSocket _socket;
};

void DiscoveryReceiver::read()
{
    // readyRead does not come again for datagrams left waiting, so the loop empties the socket; a
    // bad datagram is skipped without ending it.
    while (_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = _socket.receiveDatagram();
        if (!datagram.isValid())
            continue;
        const auto record = parseDiscoveryAnswer(datagram.data(), datagram.senderAddress());
        if (!record)
            continue;
        Q_EMIT answered(*record);
    }
}

FindController::FindController(QObject* parent) : QObject(parent) {}

FindController::~FindController()
{
    stopListening();
}

QCoro::Task<Json> FindController::getList(std::chrono::milliseconds window)
{
    // The caller may destroy this object during the sleep; the coroutine resumes all the same and
    // must not touch members then.
    QPointer<FindController> self(this);
    // QCoro tasks start at the call and find never suspends, so the request is out before the
    // window begins.
    find();
    co_await QCoro::sleepFor(window);
    if (!self)
        co_return Json::object();
    co_return list();
}

QCoro::Task<> FindController::find()
{
    // Listening comes first, or a quick answer could arrive before the socket is bound.
    startListening();
    sendRequest();
    co_return;
}

Json FindController::list()
{
    stopListening();
    return _answers;
}

void FindController::startListening()
{
    _answers = Json::object();
    // Ends the earlier connection, so that a repeated find does not have take called twice per
    // answer.
    stopListening();
    _receiver = DiscoveryReceiver::acquire(kestilConfig().discoveryAnswerPort);
    if (_receiver)
        _answered =
            connect(_receiver.get(), &DiscoveryReceiver::answered, this, &FindController::take);
}

void FindController::stopListening()
{
    // The receiver may live on for another discovery, so dropping our share alone would leave take
    // connected.
    disconnect(_answered);
    _receiver.reset();
}

void FindController::sendRequest()
{
    const KestilConfig& config = kestilConfig();
    QUdpSocket request;
    // Bound to the request port like the controller expects; used for this one datagram.
    if (!request.bind(QHostAddress::AnyIPv4, config.discoveryRequestPort, kShared)) {
        KLOG_LINK() << "ERR: " + request.errorString();
        return;
    }
    const QByteArray datagram = QByteArrayLiteral(R"({"model":"all"})");
    if (request.writeDatagram(datagram, config.broadcastAddress, config.discoveryRequestPort) !=
        datagram.size())
        KLOG_LINK() << "ERR: " + request.errorString();
    request.close();
}

void FindController::take(const Json& record)
{
    // A later answer of the same MAC replaces the earlier one.
    _answers[record.at("macaddr").get<std::string>()] = record;
}

} // namespace kestil

#include "find_controller.moc"
