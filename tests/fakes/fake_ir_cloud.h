#pragma once
// A fake cloud IR service on https://127.0.0.1:<port> with its own test CA: a small HTTP/1.1
// server (Content-Length bodies, keep-alive) that answers the info requests from a small
// fixture of brands and code sets, checks the control requests against the blasters it knows
// and logs what each blaster was asked to send. It reads the requests with its own code, not
// the client's builders.

#include "KestilLib/kestil_json.h"
#include "tests/fakes/test_pki.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QString>
#include <optional>
#include <vector>

class QSslSocket;

namespace kestil::fake {

struct IrCloudRequest
{
    QByteArray method;
    QByteArray path;
    QByteArray contentType;
    QByteArray body; // the bytes as received
    Json json;       // the body parsed (discarded when it is no JSON)
    int status = 0;  // the status answered (0: none)
};

class FakeIrCloud : public QObject
{
    Q_OBJECT

public:
    // The built-in blasters and code sets; the blasters also match the fake controller's
    // "irblaster.json".
    static Json defaultFixture();
    // serverNames: the subject alternative names of its certificate (a test of a wrong name
    // gives others).
    explicit FakeIrCloud(Json fixture = defaultFixture(),
                         const QByteArray& serverNames = "DNS:localhost,IP:127.0.0.1",
                         QObject* parent = nullptr);
    ~FakeIrCloud() override;

    bool start();
    QString errorString() const { return _error; }
    // https://127.0.0.1:<port>
    QString origin() const;
    QString caFile() const { return _pki.caFile(); }
    const TestPki& pki() const { return _pki; }
    Json& fixture() { return _fixture; }

    // Hooks for the next replies (until cleared): the status, the Content-Type and the body
    // bytes answered instead of the service's own; stall: read the request and never answer;
    // close: read it and close the connection.
    struct Override
    {
        std::optional<int> status{};
        std::optional<QByteArray> contentType{};
        std::optional<QByteArray> body{};
        bool stall = false;
        bool close = false;
    };
    void setOverride(Override o) { _override = std::move(o); }
    void clearOverride() { _override.reset(); }

    const std::vector<IrCloudRequest>& requests() const { return _requests; }
    // What the blasters were asked to send: {"did", "function"} or {"did", "state"}.
    const std::vector<Json>& sent() const { return _sent; }
    void clearLog()
    {
        _requests.clear();
        _sent.clear();
    }

Q_SIGNALS:
    void requestReceived();

private:
    struct Connection
    {
        QByteArray buffer;
    };
    void onReadable(QSslSocket* socket);
    void answer(QSslSocket* socket, IrCloudRequest request, bool keepAlive);
    // The service's own answer: status and JSON body.
    std::pair<int, Json> serve(const IrCloudRequest& request);
    Json info(const Json& directive) const;
    std::optional<QString> checkControl(const Json& directive) const;

    Json _fixture;
    TestPki _pki;
    QSslServer _server;
    QString _error;
    std::optional<Override> _override;
    std::vector<IrCloudRequest> _requests;
    std::vector<Json> _sent;
    QHash<QSslSocket*, Connection> _connections;
};

} // namespace kestil::fake
