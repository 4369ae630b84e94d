/*
 * Builds the process-wide configuration on first use and lets environment variables replace single
 * fields of it. The build settings supply the two service origins, and the other fields keep the
 * defaults of the struct. Every override is optional: a variable that is not set, or that fails
 * its check, leaves its field as it was.
 */
#include "KestilLib/kestil_config.h"

#include "KestilLib/activation_origin.h"

#include <QDebug>
#include <QtGlobal>

namespace kestil {

#ifndef KESTIL_ACTIVATION_ORIGIN
// The fallback gives QStringLiteral below a literal to work on when the build does not set the
// origin.
#define KESTIL_ACTIVATION_ORIGIN ""
#endif
#ifndef KESTIL_IR_CLOUD_ORIGIN
#define KESTIL_IR_CLOUD_ORIGIN ""
#endif

KestilConfig& kestilConfig()
{
    static KestilConfig config = [] {
        KestilConfig built;
        built.activationOrigin = QStringLiteral(KESTIL_ACTIVATION_ORIGIN);
        built.irCloudOrigin = QStringLiteral(KESTIL_IR_CLOUD_ORIGIN);
        return built;
    }();
    return config;
}

// Copies only scheme, host and port into a new URL, so host h with port 8443 and a closing "/"
// comes out without the slash.
std::optional<QUrl> parseIrCloudOrigin(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // QUrl reports a missing port as -1, so only a written port 0 is refused here; setPort(-1)
    // below then leaves the port out again.
    if (text != text.trimmed() || !url.isValid() || url.scheme() != QLatin1String("https") ||
        url.host().isEmpty() || url.port() == 0 || !url.userInfo().isEmpty() ||
        (!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port());
    return origin;
}

namespace {

bool readPort(const char* name, quint16& target)
{
    if (!qEnvironmentVariableIsSet(name))
        return false;
    bool ok = false;
    const uint value = qEnvironmentVariable(name).toUInt(&ok);
    // The range is checked before the cast, as 65536 would wrap to 0 in a quint16.
    if (!ok || value == 0 || value > 65535) {
        qWarning().noquote() << QStringLiteral("ignoring %1: not a port").arg(QLatin1String(name));
        return false;
    }
    target = static_cast<quint16>(value);
    return true;
}

void readMillis(const char* name, Millis& target)
{
    if (!qEnvironmentVariableIsSet(name))
        return;
    bool ok = false;
    const qlonglong value = qEnvironmentVariable(name).toLongLong(&ok);
    // Zero is a valid duration here; only negative or unreadable numbers are refused.
    if (!ok || value < 0) {
        qWarning().noquote()
            << QStringLiteral("ignoring %1: not a duration").arg(QLatin1String(name));
        return;
    }
    target = Millis(value);
}

} // namespace

bool developerOverridesBuilt()
{
    return KESTIL_DEV_OVERRIDES;
}

void applyDeveloperOverrides(KestilConfig& config)
{
    if (!developerOverridesBuilt())
        return;
    if (qEnvironmentVariableIsSet("KESTIL_DEV_BROADCAST")) {
        const QHostAddress address(qEnvironmentVariable("KESTIL_DEV_BROADCAST"));
        if (address.isNull())
            qWarning().noquote() << QStringLiteral("ignoring KESTIL_DEV_BROADCAST: not an address");
        else
            config.broadcastAddress = address;
    }
    readPort("KESTIL_DEV_DISCOVERY_PORT", config.discoveryRequestPort);
    readPort("KESTIL_DEV_ANSWER_PORT", config.discoveryAnswerPort);
    readPort("KESTIL_DEV_WS_PORT", config.localWsPort);
    readMillis("KESTIL_DEV_PRECONNECT_DISCOVERY_MS", config.preConnectDiscoveryWindow);
    if (qEnvironmentVariableIsSet("KESTIL_DEV_RELAY_CA"))
        config.extraRelayCaFile = qEnvironmentVariable("KESTIL_DEV_RELAY_CA");
    // The origin is parsed only as a check and stored as the text given. An empty variable fails
    // the IR check below, so it cannot clear a built-in IR origin.
    if (qEnvironmentVariableIsSet("KESTIL_DEV_ACTIVATION_ORIGIN")) {
        const QString origin = qEnvironmentVariable("KESTIL_DEV_ACTIVATION_ORIGIN");
        if (parseActivationOrigin(origin))
            config.activationOrigin = origin;
        else
            qWarning().noquote() << QStringLiteral(
                "ignoring KESTIL_DEV_ACTIVATION_ORIGIN: not an https origin "
                "(or http on loopback)");
    }
    if (qEnvironmentVariableIsSet("KESTIL_DEV_IR_CLOUD_ORIGIN")) {
        const QString origin = qEnvironmentVariable("KESTIL_DEV_IR_CLOUD_ORIGIN");
        if (parseIrCloudOrigin(origin))
            config.irCloudOrigin = origin;
        else
            qWarning().noquote() << QStringLiteral(
                "ignoring KESTIL_DEV_IR_CLOUD_ORIGIN: not an https origin");
    }
    // The path is taken without a check or a print, so an empty variable clears the field.
    if (qEnvironmentVariableIsSet("KESTIL_DEV_IR_CLOUD_CA"))
        config.extraIrCloudCaFile = qEnvironmentVariable("KESTIL_DEV_IR_CLOUD_CA");
}

} // namespace kestil
