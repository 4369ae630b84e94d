#pragma once
// A throw-away certificate authority and a server certificate for localhost / 127.0.0.1, made at
// test time, so the wss relay can be trusted through the client's extra-CA setting only.

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kestil::fake {

class TestPki
{
public:
    // Makes the CA and the server certificate and writes the CA PEM to a temporary file that
    // lives as long as this object. isValid() is false when anything failed. serverNames are the
    // server certificate's subject alternative names (tests of a wrong name give others).
    explicit TestPki(const QByteArray& serverNames = "DNS:localhost,IP:127.0.0.1");

    bool isValid() const { return _valid; }
    QSslCertificate caCertificate() const { return _ca; }
    QSslCertificate serverCertificate() const { return _server; }
    QSslKey serverKey() const { return _serverKey; }
    // The CA PEM file, for KestilConfig::extraRelayCaFile.
    QString caFile() const { return _caFile; }

    // A server-side TLS configuration with the server certificate and key.
    QSslConfiguration serverConfiguration() const;
    // A client-side configuration that trusts the system roots and this CA.
    QSslConfiguration clientConfiguration() const;

private:
    bool _valid = false;
    QSslCertificate _ca;
    QSslCertificate _server;
    QSslKey _serverKey;
    std::unique_ptr<QTemporaryDir> _dir;
    QString _caFile;
};

} // namespace kestil::fake
