#pragma once
// A KestilController against the fake controller (and, when asked, the fake relay) on loopback,
// with millisecond timers. The configuration is restored when the fixture ends.
#include "KestilLib/controller_host.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "tests/fakes/fake_backend.h"
#include "tests/fakes/fake_controller.h"
#include "tests/fakes/fake_relay.h"
#include "tests/fakes/test_pki.h"
#include "tests/support/config_guard.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace kestil::test {

class TestControllerHost : public ControllerHost
{
public:
    std::optional<QString> uuid() const override { return uuidValue; }
    std::string privateKeyPem() const override;
    // With keyMadeLate the key is missing until clientKeyReady() has waited a moment, as on the
    // app's first start.
    QCoro::Task<void> clientKeyReady() override;
    QStringList targetModels() const override;
    QCoro::Task<Json> discover(Millis window) override;
    void updateControllerInfo(const Json& record) override { records.push_back(record); }
    void setTempUnit(const QString& unit) override { tempUnit = unit; }
    void setLogoutReason(const QString& reason) override
    {
        logoutReason = reason;
        if (onLogoutReason)
            onLogoutReason(reason);
    }
    void setDateTime(const Json& dateTime) override { dateTimes.push_back(dateTime); }
    void updateLoginInfo(const QString& user, const QString& passwd) override
    {
        savedLogins.emplace_back(user, passwd);
        if (onUpdateLoginInfo)
            onUpdateLoginInfo(user, passwd);
    }

    std::optional<QString> uuidValue;
    bool keyMadeLate = false;
    bool keyMade = false;
    std::vector<Json> records;
    QString tempUnit;
    QString logoutReason;
    // Also told each reason, as the app's own host keeps it for its pages.
    std::function<void(const QString&)> onLogoutReason;
    std::vector<Json> dateTimes;
    std::vector<std::pair<QString, QString>> savedLogins;
    // Also told each saved login, as the app's own host saves it.
    std::function<void(const QString&, const QString&)> onUpdateLoginInfo;
};

// Collects what the app prints while it lives.
class PrintCapture
{
public:
    PrintCapture();
    ~PrintCapture();
    QStringList lines() const;
    bool contains(const QString& text) const;
};

class ControllerFixture
{
public:
    ControllerFixture();
    ~ControllerFixture();

    // Starts the fake controller and points the configuration at it.
    bool start();
    // Starts the fake relay (ws:// and wss://) in front of the same backend and trusts its CA.
    // The relay on wss:// with a certificate for these names, signed by a test CA the client
    // trusts.
    bool startRelay(const QByteArray& serverNames = "DNS:localhost,IP:127.0.0.1");

    // The fake's ControllerRecord; with cloud, the relay's url (wss unless told otherwise).
    Json record(bool cloud = false, bool secureRelay = true) const;
    KestilController& makeController(const Json& record);
    // Makes the controller of record() when there is none, logs in and waits (up to 10 s).
    std::optional<bool> login(const QString& user = QStringLiteral("admin"),
                              const QString& passwd = QStringLiteral("kestil-admin"));
    // Frames the fake received (decrypted), as inner frames, from index `from`.
    std::vector<Json> innerFramesReceived(size_t from = 0) const;
    // Those of them that are `command` requests ([command, ...]).
    std::vector<Json> innerFramesOf(const std::string& command, size_t from = 0) const;
    // Those whose sub-command is `sub` ([command, [sub, ...]]); any of `command` when it is empty.
    std::vector<Json> innerFramesOf(const std::string& command, const std::string& sub,
                                    size_t from) const;

private:
    // First, so it is put back last, once the controller and the fakes are gone.
    const ConfigGuard _config;

public:
    fake::FakeBackend backend;
    fake::FakeController fake{backend};
    std::unique_ptr<fake::TestPki> pki;
    std::unique_ptr<fake::FakeRelay> relay;
    TestControllerHost host;
    std::unique_ptr<KestilController> controller;
};

} // namespace kestil::test
