#pragma once
// The app's side of every controller object: identity and key from the local settings,
// discovery on the network, and the global access object's notifiers and settings.
#include "KestilLib/controller_host.h"

namespace kestil {

class AppControllerHost : public ControllerHost
{
public:
    std::optional<QString> uuid() const override;
    std::string privateKeyPem() const override;
    QCoro::Task<void> clientKeyReady() override;
    QStringList targetModels() const override;
    QCoro::Task<Json> discover(Millis window) override;
    void updateControllerInfo(const Json& record) override;
    void setTempUnit(const QString& unit) override;
    void setLogoutReason(const QString& reason) override;
    void setDateTime(const Json& dateTime) override;
    void updateLoginInfo(const QString& user, const QString& passwd) override;
};

// Makes the global access object create KestilController objects served by the app's host.
void installControllerFactory();

} // namespace kestil
