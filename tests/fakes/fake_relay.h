#pragma once
// A fake cloud relay in front of the same backend: plain JSON frames, [null, null, inner] from
// the app and [null, "r1", inner] towards it. Serves ws:// and, given a TestPki, wss://.

#include "tests/fakes/fake_endpoint.h"

#include <QStringList>

namespace kestil::fake {

class TestPki;

class FakeRelay : public FakeEndpoint
{
    Q_OBJECT

public:
    // pki: the certificate of the wss server; without it only ws:// is served.
    explicit FakeRelay(FakeBackend& backend, const TestPki* pki = nullptr,
                       QObject* parent = nullptr);

    bool start();
    QString errorString() const { return _error; }
    QString wsUrl() const;  // ws://127.0.0.1:<port>/
    QString wssUrl() const; // wss://127.0.0.1:<port>/ (empty without a TestPki)

    // The payload of the "connect" answer: "OK" (default), or e.g. "offline".
    void setConnectAnswer(Json payload) { _connectAnswer = std::move(payload); }
    // Sends [null, "r1", ["close"]] to every session.
    void sendClose();
    // The client keys of the connect requests received, in order.
    const QStringList& clientKeys() const { return _clientKeys; }

protected:
    void handleMessage(Session& session, const QString& text) override;
    void sendInner(Session& session, const Json& inner) override;

private:
    const TestPki* _pki;
    QString _error;
    quint16 _wsPort = 0;
    quint16 _wssPort = 0;
    Json _connectAnswer = "OK";
    QStringList _clientKeys;
};

} // namespace kestil::fake
