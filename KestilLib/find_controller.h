#pragma once
// Finds controllers on the local network by one UDP discovery request.

#include "KestilLib/kestil_app_info.h"
#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

namespace kestil {

class DiscoveryReceiver;

// One discovery answer datagram as a ControllerRecord (the sender as its "ipaddr"), or nullopt
// when it is not JSON, lacks a text "model" or "macaddr", or names a model we do not serve.
std::optional<ControllerRecord> parseDiscoveryAnswer(const QByteArray& data, QHostAddress sender);

// Serves one discovery: getList sends the request and returns the answers that came within the
// window, keyed by "macaddr" (a later answer of the same MAC replaces the earlier one). Ports and
// the broadcast address come from kestilConfig(). Discoveries that run at once (the registration
// page's search and a link's pre-connect window) share one receiving socket, which hands every
// answer to each of them: with one socket per discovery only the socket bound last would see the
// answers.
class FindController : public QObject
{
    Q_OBJECT

public:
    explicit FindController(QObject* parent = nullptr);
    ~FindController() override;

    // Runs one discovery and returns its answers after the window.
    QCoro::Task<Json> getList(std::chrono::milliseconds window);
    // Starts listening for answers (emptying them) and sends the request.
    QCoro::Task<> find();
    // Ends the listening and returns the answers collected.
    Json list();

    // The answers collected so far: macaddr -> ControllerRecord.
    const Json& answers() const { return _answers; }

private:
    void startListening();
    void stopListening();
    void sendRequest();
    void take(const Json& record);

    std::shared_ptr<DiscoveryReceiver> _receiver;
    QMetaObject::Connection _answered;
    Json _answers = Json::object();
};

} // namespace kestil
