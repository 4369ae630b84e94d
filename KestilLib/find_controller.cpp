#include "find_controller.h"

#include "kestil_config.h"
#include "kestil_log.h"

#include <QCoroTimer>
#include <QDebug>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>

namespace kestil {

namespace {

constexpr QAbstractSocket::BindMode kShared =
    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;

// A text member, or "" when it is missing or not a text, so records never hold null texts.
std::string textOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

FindController::FindController(QObject* parent)
    : QObject(parent)
{
}

FindController::~FindController() = default;

QCoro::Task<Json> FindController::getList(std::chrono::milliseconds window)
{
    QPointer<FindController> self(this);
    find();
    co_await QCoro::sleepFor(window);
    if (!self)
        co_return Json::object();
    co_return list();
}

QCoro::Task<> FindController::find()
{
    startListening();
    sendRequest();
    co_return;
}

Json FindController::list()
{
    if (_socket) {
        _socket->close();
        _socket.reset();
    }
    return _answers;
}

void FindController::startListening()
{
    _answers = Json::object();
    if (_socket)
        _socket->close();
    _socket = std::make_unique<QUdpSocket>();
    if (!_socket->bind(QHostAddress::AnyIPv4, kestilConfig().discoveryAnswerPort, kShared)) {
        qCInfo(lcLink).noquote() << "ERR: " + _socket->errorString();
        _socket.reset();
        return;
    }
    connect(_socket.get(), &QUdpSocket::readyRead, this, &FindController::readAnswers);
}

void FindController::sendRequest()
{
    const KestilConfig& config = kestilConfig();
    QUdpSocket request;
    // Bound to the request port like the controller expects; used for this one datagram.
    if (!request.bind(QHostAddress::AnyIPv4, config.discoveryRequestPort, kShared)) {
        qCInfo(lcLink).noquote() << "ERR: " + request.errorString();
        return;
    }
    const QByteArray datagram = QByteArrayLiteral(R"({"model":"all"})");
    if (request.writeDatagram(datagram, config.broadcastAddress, config.discoveryRequestPort)
        != datagram.size())
        qCInfo(lcLink).noquote() << "ERR: " + request.errorString();
    request.close();
}

void FindController::readAnswers()
{
    while (_socket && _socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = _socket->receiveDatagram();
        if (!datagram.isValid())
            continue;
        const QByteArray data = datagram.data();
        const Json answer = Json::parse(data.cbegin(), data.cend(), nullptr, false);
        if (answer.is_discarded() || !answer.is_object())
            continue;
        const auto model = answer.find("model");
        const auto macaddr = answer.find("macaddr");
        if (model == answer.end() || !model->is_string() || macaddr == answer.end()
            || !macaddr->is_string())
            continue;
        if (!KestilAppInfo::isTarget(QString::fromStdString(model->get<std::string>())))
            continue;
        QHostAddress sender = datagram.senderAddress();
        bool isV4 = false;
        const quint32 v4 = sender.toIPv4Address(&isV4);
        if (isV4)
            sender = QHostAddress(v4); // plain dotted form, also for v4-mapped senders
        ControllerRecord record = Json::object();
        record["macaddr"] = macaddr->get<std::string>();
        record["ipaddr"] = sender.toString().toStdString();
        record["model"] = model->get<std::string>();
        record["version"] = textOf(answer, "version");
        record["name"] = textOf(answer, "name");
        const std::string key = macaddr->get<std::string>();
        _answers[key] = std::move(record);
    }
}

} // namespace kestil
