/*
 * Builds JSON directives for an IR code service, posts them and reads the answers. Queries for
 * brands, code sets and commands run from _getBody() through postInfo() and post() to
 * decodeReply(), after which brandsOf(), codeSetsOf() or commandsOf() picks out the list. Send
 * calls use controlBody() and the control URL, and ignore the content of the reply.
 * getIrCommandList() belongs before them, because the ircodeId it stores goes into their cookie.
 * Failures detected here are thrown as IrCloudError and reach the caller at its co_await.
 */
#include "KestilLib/ir_cloud.h"

#include "KestilLib/kestil_config.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <algorithm>
#include <map>
#include <memory>

namespace kestil {

namespace {

using json::text;

// The member at the end of the path, or null when any step is missing or no object. (Variadic:
// g++ 12 cannot keep a braced list alive across a coroutine's suspension.)
template <typename... Keys> const Json* member(const Json& root, Keys... path)
{
    // The result points into root, so root must outlive it. Arrays are not entered: if "event"
    // holds an array, the path event, payload ends there with null.
    const Json* at = &root;
    for (const char* key : {path...}) {
        if (!at->is_object())
            return nullptr;
        const auto it = at->find(key);
        if (it == at->end())
            return nullptr;
        at = &*it;
    }
    return at;
}

[[noreturn]] void fail(const char* what)
{
    throw IrCloudError(what);
}

// The first element of "event" -> "payload" -> "ircode".
const Json& firstIrcode(const Json& reply)
{
    // The reference returned lies inside reply, so the caller has to keep the reply while using
    // it.
    const Json* list = member(reply, "event", "payload", "ircode");
    if (!list || !list->is_array() || list->empty() || !(*list)[0].is_object())
        fail("no ircode in the reply");
    return (*list)[0];
}

// A list member of `from`: [] when missing, a failure when of another type.
Json optionalList(const Json& from, const char* key)
{
    const auto it = from.find(key);
    if (it == from.end())
        return Json::array();
    if (!it->is_array())
        fail("a list member of another type");
    return *it;
}

QNetworkAccessManager& network()
{
    // Made on first use on the UI thread and kept for the process: replies in flight never
    // outlive their manager, whatever happens to the client that started them.
    static QNetworkAccessManager* manager = [] {
        auto* made = new QNetworkAccessManager;
        // A redirect comes back as a plain reply, so the body with its cookie is not sent on to
        // another address.
        made->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return made;
    }();
    return *manager;
}

QSslConfiguration tlsConfiguration()
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // These certificates are added to the default ones and do not replace them.
    const QString extraCa = kestilConfig().extraIrCloudCaFile;
    if (!extraCa.isEmpty())
        ssl.addCaCertificates(QSslCertificate::fromPath(extraCa, QSsl::Pem));
    return ssl;
}

} // namespace

IrCloud::IrCloud(const Json& blaster)
    : mac(text(blaster, "mac")), did(text(blaster, "did")), cookie(text(blaster, "cookie"))
{
    // When the origin does not parse, no URL is built and the constructor still succeeds; the
    // failure comes from post(), which refuses an empty URL.
    if (const auto origin = parseIrCloudOrigin(kestilConfig().irCloudOrigin)) {
        const QString base = origin->toString(QUrl::FullyEncoded);
        infoUrl = base + infoPath;
        controlUrl = base + controlPath;
    }
    headers.insert(QStringLiteral("Content-Type"),
                   QStringLiteral("application/json; charset=UTF-8"));
}

// Checks presence and type only, so an empty string passes; an empty cookie then makes
// createEncodedCookie() return an empty text.
bool IrCloud::isUsableBlaster(const Json& record)
{
    if (!record.is_object())
        return false;
    for (const char* key : {"local_name", "mac", "did", "cookie"}) {
        const auto it = record.find(key);
        if (it == record.end() || !it->is_string())
            return false;
    }
    return true;
}

Json IrCloud::_getBody(const std::string& name, Json payload) const
{
    Json header = Json::object();
    header["namespace"] = "DNA.IrcodeInfo";
    header["name"] = name;
    header["messageId"] = "message_header_id";
    header["interfaceVersion"] = "2";
    Json directive = Json::object();
    directive["header"] = std::move(header);
    directive["payload"] = std::move(payload);
    return Json{{"directive", std::move(directive)}};
}

Json IrCloud::controlBody(const char* nameSpace, const char* name, const char* pid,
                          Json payload) const
{
    Json header = Json::object();
    header["namespace"] = nameSpace;
    header["name"] = name;
    header["messageId"] = "message_header_id";
    header["interfaceVersion"] = "2";
    Json paired = Json::object();
    paired["did"] = did.toStdString();
    paired["pid"] = pid;
    paired["mac"] = mac.toStdString();
    // Can throw for a malformed cookie, which happens before any request is made. The blaster's
    // cookie travels here, while the endpoint's own cookie entry is an empty object.
    paired["cookie"] = createEncodedCookie().toStdString();
    Json endpoint = Json::object();
    endpoint["devicePairedInfo"] = std::move(paired);
    endpoint["endpointId"] = did.toStdString();
    endpoint["cookie"] = Json::object();
    Json directive = Json::object();
    directive["header"] = std::move(header);
    directive["endpoint"] = std::move(endpoint);
    directive["payload"] = std::move(payload);
    return Json{{"directive", std::move(directive)}};
}

Json IrCloud::_getCommandBody(Json payload) const
{
    return controlBody("DNA.CustomFunctionControl", "IrcodeFunction", functionPid,
                       std::move(payload));
}

Json IrCloud::_getAcCommandBody(const QString& power, const QString& mode,
                                const QString& fanSpeed) const
{
    Json state = Json::object();
    state["powerState"] = power.toStdString();
    state["mode"] = mode.toStdString();
    state["windSpeed"] = fanSpeed.toStdString();
    // No parameter sets the temperature: every command built here carries 24.
    state["fixedTargetTemperature"] = 24;
    return controlBody("DNA.ACControl", "set", acPid, Json{{"state", std::move(state)}});
}

// Unpacks the Base64 cookie to JSON, adds the chosen code set and packs it again. A cookie holding
// {"a":1} with ircodeId "7" becomes {"ircode":{"ircodeid":"7"},"a":1} before encoding.
QString IrCloud::createEncodedCookie() const
{
    if (cookie.isEmpty())
        return {};
    const QByteArray encoded = cookie.toLatin1();
    // Standard alphabet with its padding, nothing else.
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // The length test catches missing padding: "YQ==" has 4 characters and passes, "YQ" has 2 and
    // fails. The comparison catches characters outside Latin-1, which toLatin1() replaces.
    if (!decoded || encoded.size() % 4 != 0 || cookie != QLatin1String(encoded))
        fail("the cookie is not Base64");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString jsonText = utf8.decode(*decoded);
    if (utf8.hasError())
        fail("the cookie is not UTF-8");
    const Json object = json::parse(jsonText.toUtf8());
    if (!object.is_object())
        fail("the cookie is not a JSON object");
    Json made = Json::object();
    made["ircode"] = Json{{"ircodeid", ircodeId.toStdString()}};
    // Written second, so an ircode entry already in the cookie replaces the one just made, though
    // it keeps the first place.
    for (const auto& [key, value] : object.items())
        made[key] = value;
    return QString::fromLatin1(QByteArray::fromStdString(made.dump()).toBase64());
}

// A charset named in the content type decides the decoding. Without one, JSON media types are read
// as UTF-8 and everything else, an empty type included, as Latin-1, which cannot fail.
Json IrCloud::decodeReply(const QByteArray& body, const QByteArray& contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mediaType = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        // Eight is the length of "charset=". Quotes are dropped, so charset="utf-8" and
        // charset=utf-8 give the same name; if the parameter is repeated, the last one counts.
        if (param.toLower().startsWith("charset="))
            charset = param.mid(8).trimmed().replace('"', QByteArray());
    }
    QString decoded;
    if (charset.isEmpty()) {
        const bool json = mediaType == "application/json" || mediaType.endsWith("+json");
        if (json) {
            // Stateless makes a sequence cut off at the end of the body an error; otherwise the
            // decoder would hold it back for more input.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            decoded = utf8.decode(body);
            if (utf8.hasError())
                fail("the reply is not UTF-8");
        } else {
            decoded = QString::fromLatin1(body);
        }
    } else {
        QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            fail("the reply's charset is unknown");
        decoded = decoder.decode(body);
        if (decoder.hasError())
            fail("the reply does not match its charset");
    }
    json::Refusal why = json::Refusal::none;
    Json parsed = json::parse(decoded.toUtf8(), &why);
    if (why == json::Refusal::tooDeep)
        fail("the reply is nested too deep");
    if (parsed.is_discarded())
        fail("the reply is not JSON");
    return parsed;
}

// A reply whose header name is not "Response" gives an empty object, not a failure. Once it is a
// "Response", a missing list or one malformed brand fails the whole call.
Json IrCloud::brandsOf(const Json& reply)
{
    const Json* name = member(reply, "event", "header", "name");
    if (!name || *name != "Response")
        return Json::object();
    const Json* brands = member(reply, "event", "payload", "brand");
    if (!brands || !brands->is_array())
        fail("no brand list in the reply");
    // Byte order of UTF-8 texts is code-point order.
    std::map<std::string, Json> byName;
    for (const Json& brand : *brands) {
        const Json* label = member(brand, "enbrand");
        const Json* id = member(brand, "brandid");
        if (!label || !label->is_string() || !id || !id->is_number_integer())
            fail("a brand without its name or id");
        // If a name occurs twice, the later id replaces the earlier one.
        byName[label->get<std::string>()] = *id;
    }
    // Appended as they come: the names are unique already, and a lookup per name (the ordered
    // map's is a linear search) made a list of thousands quadratic.
    Json sorted = Json::object();
    auto& members = sorted.get_ref<Json::object_t&>();
    members.reserve(byName.size());
    for (auto& [label, id] : byName)
        members.emplace_back(label, std::move(id));
    return sorted;
}

// An empty list is a valid result, but a single id that is no text fails the whole list.
QStringList IrCloud::codeSetsOf(const Json& reply)
{
    const Json* ids = member(reply, "event", "payload", "hotircode", "ircodeid");
    if (!ids || !ids->is_array())
        fail("no code-set list in the reply");
    QStringList list;
    for (const Json& id : *ids) {
        if (!id.is_string())
            fail("a code-set id that is no text");
        list << QString::fromStdString(id.get<std::string>());
    }
    return list;
}

Json IrCloud::commandsOf(const Json& reply, int devTypeId)
{
    const Json& first = firstIrcode(reply);
    if (devTypeId == acType) {
        const Json* state = member(first, "acstate");
        if (!state || !state->is_object())
            fail("no acstate in the reply");
        // The keys on the left are what callers get, those on the right are the service's own
        // spelling. A missing list becomes [], so all three keys are present in the result.
        Json lists = Json::object();
        lists["power"] = optionalList(*state, "powerState");
        lists["mode"] = optionalList(*state, "model");
        lists["fanspeed"] = optionalList(*state, "windspeed");
        return lists;
    }
    Json functions = optionalList(first, "allfunction");
    for (const Json& function : functions)
        if (!function.is_string())
            fail("a function name that is no text");
    // Sorted after the type check, so text is compared with text. The order is by byte, which puts
    // "Up" before "down".
    std::sort(functions.begin(), functions.end());
    return Json{{"general", std::move(functions)}};
}

// The arguments are taken by value so that the coroutine's frame owns them across the suspension;
// the body reads nothing of the client.
QCoro::Task<std::pair<QByteArray, QByteArray>> IrCloud::post(QString url, QByteArray body,
                                                             QMap<QString, QString> headers)
{
    if (url.isEmpty())
        fail("no IR service is configured");
    QNetworkRequest request{QUrl(url)};
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toLatin1(), it.value().toLatin1());
    request.setSslConfiguration(tlsConfiguration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(kestilConfig().irCloudTimeout.count()));
    // The coroutine resumes inside the reply's finished signal: the reply goes later, never
    // from within its own signal.
    const auto later = [](QNetworkReply* done) { done->deleteLater(); };
    std::unique_ptr<QNetworkReply, decltype(later)> reply(network().post(request, body), later);
    // Read as it arrives, so a reply that never ends cannot grow without bound.
    const qint64 cap = kestilConfig().maxIrReplySize;
    QByteArray received;
    bool tooLarge = false;
    QNetworkReply* const pending = reply.get();
    QObject::connect(pending, &QIODevice::readyRead, pending, [pending, cap, &received, &tooLarge] {
        if (tooLarge)
            return;
        // Asks for one byte more than is still allowed, so that exceeding the cap can be told from
        // just reaching it. With a cap of 100 and 60 bytes held it reads up to 41: 100 in total is
        // accepted, 101 trips the limit. The count is at least 1 here, because received stays
        // within the cap while tooLarge is false.
        received += pending->read(cap + 1 - received.size());
        if (received.size() > cap) {
            tooLarge = true;
            // Nothing here is touched after this: the coroutine may resume and end within it.
            pending->abort();
        }
    });
    co_await reply.get();
    // Tested before the error code, since abort() leaves a cancellation error that would otherwise
    // be reported as an unreachable service.
    if (tooLarge)
        fail("the IR service's reply is too large");
    // A reply of the server with any status counts; only no reply at all (refused, closed,
    // a certificate that fails verification, the time-out) fails.
    const QNetworkReply::NetworkError error = reply->error();
    // Qt numbers its connection and proxy errors below 200 and errors from an HTTP status from 200
    // up. A 404 gives error 203 with a status, so it counts as answered. A connection lost halfway
    // may have a status of 200 too, but its error is below 200, so it fails.
    const bool answered =
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && int(error) >= 200;
    if (error != QNetworkReply::NoError && !answered)
        fail("the IR service could not be reached");
    // Collects what is still buffered once the reply has finished, under the same cap as above.
    received += reply->read(cap + 1 - received.size());
    if (received.size() > cap)
        fail("the IR service's reply is too large");
    // Without a Content-Type header the second value is empty, and decodeReply() then reads the
    // body as Latin-1.
    co_return std::pair{std::move(received),
                        reply->header(QNetworkRequest::ContentTypeHeader).toString().toLatin1()};
}

QCoro::Task<Json> IrCloud::postInfo(Json body) const
{
    // infoUrl and headers are copied into the call, so nothing of the client is needed after the
    // wait.
    auto [reply, type] = co_await post(infoUrl, QByteArray::fromStdString(body.dump()), headers);
    co_return decodeReply(reply, type);
}

QCoro::Task<Json> IrCloud::getBrandIdList(int devTypeId)
{
    Json payload = Json::object();
    payload["devtypeid"] = devTypeId;
    // Built before the co_await: g++ 12 mishandles literals inside a co_await's operand.
    Json body = _getBody(std::string("getbrand"), std::move(payload));
    const Json reply = co_await postInfo(std::move(body));
    co_return brandsOf(reply);
}

QCoro::Task<QStringList> IrCloud::getIrCodeList(int devTypeId, qint64 brandId)
{
    Json payload = Json::object();
    payload["devtypeid"] = devTypeId;
    payload["brandid"] = brandId;
    payload["countrycode"] = "USA";
    Json body = _getBody(std::string("getircodetree"), std::move(payload));
    const Json reply = co_await postInfo(std::move(body));
    co_return codeSetsOf(reply);
}

// The operations are coroutines that start at once (QCoro's tasks are eager): what they read of
// the client, they read before their first suspension, so a client that goes away while a
// request is in flight is never touched again.

QCoro::Task<Json> IrCloud::getIrCommandList(int devTypeId, QString codeSetId)
{
    // Set before anything is sent: the last call wins whatever the order of the replies.
    ircodeId = codeSetId;
    Json payload = Json::object();
    payload["devtypeid"] = devTypeId;
    // The same id stays in ircodeId even if this request fails, and the send calls use it from
    // then on.
    payload["ircodeid"] = codeSetId.toStdString();
    Json body = _getBody(std::string("getircodesupport"), std::move(payload));
    const Json reply = co_await postInfo(std::move(body));
    co_return commandsOf(reply, devTypeId);
}

// Completes on an HTTP answer of any status; it fails when the cookie is malformed, no answer
// arrives or the answer is too large.
QCoro::Task<void> IrCloud::sendCommand(QString function)
{
    const Json body = _getCommandBody(Json{{"function", function.toStdString()}});
    co_await post(controlUrl, QByteArray::fromStdString(body.dump()), headers);
}

QCoro::Task<void> IrCloud::sendAcCommand(QString fanSpeed, QString mode, QString power)
{
    if (fanSpeed.isEmpty() || mode.isEmpty() || power.isEmpty())
        fail("an air-conditioner state without power, mode or fan speed");
    // The order differs from this method's own parameters, fan speed first there and power first
    // here. All three are QString, so the compiler would not notice a swap.
    const Json body = _getAcCommandBody(power, mode, fanSpeed);
    co_await post(controlUrl, QByteArray::fromStdString(body.dump()), headers);
}

} // namespace kestil
