#pragma once
// Finds controllers on the local network by one UDP discovery request.

#include "kestil_app_info.h"
#include "kestil_json.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>

class QUdpSocket;

namespace kestil {

// Serves one discovery: getList sends the request and returns the answers that came within the
// window, keyed by "macaddr" (a later answer of the same MAC replaces the earlier one). Ports and
// the broadcast address come from kestilConfig(). Both sockets are bound with address reuse, so
// the registration page's discovery and a link's pre-connect discovery can run at once.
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
    void sendRequest();
    void readAnswers();

    std::unique_ptr<QUdpSocket> _socket;
    Json _answers = Json::object();
};

} // namespace kestil
