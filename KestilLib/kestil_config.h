#pragma once
// Every value the controller protocol fixes and tests must change, in one place.
// Objects read kestilConfig() when they start an operation; tests set fields in code before
// they start one. The app applies developer overrides from the environment once at start-up.

#include <QHostAddress>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace kestil {

using Millis = std::chrono::milliseconds;

struct KestilConfig
{
    // Discovery.
    QHostAddress broadcastAddress{QStringLiteral("255.255.255.255")};
    quint16 discoveryRequestPort = 52000;
    quint16 discoveryAnswerPort = 52001;
    Millis registrationDiscoveryWindow{2000};
    Millis preConnectDiscoveryWindow{300};

    // Links.
    quint16 localWsPort = 52001;
    Millis connectTimeout{2000};
    Millis cloudLoginTimeout{5000};
    Millis replyTimeout{180000};
    // Larger incoming messages close the link. The largest reply the app asks for (a 7-day trend
    // of 4 points, 0.36 MB on the wire; a 500-point list, 0.16 MB) fits more than 10 times over.
    qint64 maxIncomingMessageSize = 4 * 1024 * 1024;

    // Retries of the login state machine.
    Millis failedAttemptRetryDelay{2000}; // no link connected
    Millis closedAttemptRetryDelay{
        5000}; // a link connected and closed, and the first try after a loss
    Millis readyLossRetryDelay{10000}; // every further try after a loss while ready
    // A login that has not come through by then ends with "connection_timeout": a controller
    // that closes every link it accepts, or never answers the login, is retried without count.
    // Each attempt, the app's own after a loss too, whose key exchange or login gets no answer by
    // then is closed and counts as failed.
    Millis loginTimeout{60000};

    // The operation pages gather slider and dial moves this long before they send the last one.
    Millis operationPause{500};

    // An extra CA certificate (PEM file) trusted for the cloud relay besides the system roots.
    QString extraRelayCaFile;

    // Where controller QR files are looked for; empty: the platform's Downloads folder.
    QString downloadsFolder;

    // scheme://host[:port] of the activation page that scans QR codes (the build setting
    // KESTIL_ACTIVATION_ORIGIN); empty or unusable: the QR pages say it is not set up.
    QString activationOrigin;
    // The QR scanner program the QR pages start; empty: kestil-qr-scan beside the program.
    QString qrScanProgram;

    // https://host[:port] of the cloud IR service (the build setting KESTIL_IR_CLOUD_ORIGIN);
    // empty or unusable: every IR service operation fails at once without a request.
    QString irCloudOrigin;
    // An extra CA certificate (PEM file) trusted for the IR service besides the system roots.
    QString extraIrCloudCaFile;
    // A request to the IR service that has not finished in this time fails.
    Millis irCloudTimeout{30000};
    // A reply of the IR service larger than this is cut off as it arrives and fails.
    qint64 maxIrReplySize = 4 * 1024 * 1024;
};

// The IR service's origin without a path: https, a host, an optional port and nothing else
// (an optional "/" after it); nullopt for anything else.
std::optional<QUrl> parseIrCloudOrigin(const QString& text);

// The process-wide configuration.
KestilConfig& kestilConfig();

// Whether this build reads the KESTIL_DEV_... variables (the KESTIL_DEV_OVERRIDES build option).
bool developerOverridesBuilt();

// Applies the KESTIL_DEV_... environment variables (for demos and tests only) to the config.
// Unparsable values are ignored with a print. A build without developer overrides ignores them
// all.
void applyDeveloperOverrides(KestilConfig& config);

} // namespace kestil
