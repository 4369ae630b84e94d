#pragma once
// The client of the cloud IR service for one IR blaster: brand and code-set lists, what a code
// set offers, and test sends through the blaster. Each operation is one HTTPS POST of a JSON
// text to the configured service origin (KestilConfig::irCloudOrigin); the peer's certificate
// and host name are always verified, no redirect is followed, and neither bodies nor cookies
// are ever printed.

#include "KestilLib/kestil_json.h"
#include "KestilLib/request_failure.h"

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kestil {

// The failure of an IR service operation (no origin, transport, unreadable reply, a member
// missing or of another type, a cookie that cannot be decoded).
class IrCloudError : public RequestFailure
{
public:
    using RequestFailure::RequestFailure;
};

class IrCloud
{
public:
    // The service's device type ids.
    static constexpr int tvType = 1;
    static constexpr int acType = 3;
    // Product ids of the control requests.
    static inline const char* const functionPid = "728977675171875871493963b6779337";
    static inline const char* const acPid = "378174181418645692935515f3442226";
    static inline const QString infoPath = QStringLiteral("/openproxy/v2/ircode/info");
    static inline const QString controlPath = QStringLiteral("/openproxy/v2/opencontrol");

    // From an IrBlasterRecord: its texts "mac", "did" and "cookie" (a missing one reads empty).
    explicit IrCloud(const Json& blaster);

    // A record the IR editor can work with: an object with the texts "local_name", "mac", "did"
    // and "cookie".
    static bool isUsableBlaster(const Json& record);

    QString mac;
    QString did;
    QString cookie;
    QString ircodeId;
    // Empty when no usable service origin is configured.
    QString infoUrl;
    QString controlUrl;
    QMap<QString, QString> headers;

    // {brand name: brand id}, sorted by code point; {} when the reply is no "Response".
    QCoro::Task<Json> getBrandIdList(int devTypeId);
    // The code-set ids of a brand, in the reply's order.
    QCoro::Task<QStringList> getIrCodeList(int devTypeId, qint64 brandId);
    // Sets ircodeId at once; {"power", "mode", "fanspeed"} for an air conditioner, else
    // {"general"}.
    QCoro::Task<Json> getIrCommandList(int devTypeId, QString codeSetId);
    QCoro::Task<void> sendCommand(QString function);
    QCoro::Task<void> sendAcCommand(QString fanSpeed, QString mode, QString power);

    // The cookie to send for the current ircodeId; throws IrCloudError when `cookie` is not
    // Base64 of the UTF-8 JSON text of an object.
    QString createEncodedCookie() const;

    // The request bodies, compact JSON with the members in the service's order.
    Json _getBody(const std::string& name, Json payload) const;
    Json _getCommandBody(Json payload) const;
    Json _getAcCommandBody(const QString& power, const QString& mode,
                           const QString& fanSpeed) const;

    // Decodes a reply body by the charset its Content-Type names (none: UTF-8 for JSON,
    // Latin-1 for anything else) and parses it; throws IrCloudError when it cannot.
    static Json decodeReply(const QByteArray& body, const QByteArray& contentType);
    // What the operations read of a decoded reply; each throws IrCloudError when a member it
    // needs is missing or of another type.
    static Json brandsOf(const Json& reply);
    static QStringList codeSetsOf(const Json& reply);
    static Json commandsOf(const Json& reply, int devTypeId);

private:
    Json controlBody(const char* nameSpace, const char* name, const char* pid, Json payload) const;
    // Posts the body; answers the reply's body and Content-Type. Only a transport failure
    // (the HTTP status is not judged) or a missing origin throws.
    static QCoro::Task<std::pair<QByteArray, QByteArray>> post(QString url, QByteArray body,
                                                               QMap<QString, QString> headers);
    QCoro::Task<Json> postInfo(Json body) const;
};

} // namespace kestil
