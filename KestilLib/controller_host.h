#pragma once
// What a controller object needs from the rest of the app: the stored client identity and key,
// the accepted models, discovery, and the shared notifiers and settings it writes into.
// The app's global access object implements it; tests give their own.
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace kestil {

class ControllerHost
{
public:
    virtual ~ControllerHost() = default;

    virtual std::optional<QString> uuid() const = 0;
    // The client's private key as PEM text; empty when none could be read.
    virtual std::string privateKeyPem() const = 0;
    // Completes once privateKeyPem() holds the key the app makes on its first start.
    virtual QCoro::Task<void> clientKeyReady() { co_return; }
    virtual QStringList targetModels() const = 0;
    // Controllers that answer discovery within the window: {macaddr: ControllerRecord}.
    virtual QCoro::Task<Json> discover(Millis window) = 0;

    virtual void updateControllerInfo(const Json& record) = 0;
    virtual void setTempUnit(const QString& unit) = 0;
    virtual void setLogoutReason(const QString& reason) = 0;
    // The controller clock from a {"date", "time"} map.
    virtual void setDateTime(const Json& dateTime) = 0;
    // The saved login of the controller in use, after its password was changed.
    virtual void updateLoginInfo(const QString& user, const QString& passwd) = 0;
};

} // namespace kestil
