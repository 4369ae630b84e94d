/*
 * Plays an HTTPS service for IR code lookups and blaster control on the loopback address, driven
 * by Qt signals, so the event loop must run for a request to be answered. Bytes gather in a buffer
 * per socket until a whole request is there; serve() then works out a status and JSON body, the
 * override may replace parts of them, and the request is logged before the reply is written.
 * Lookups only read the fixture, while a control request is recorded as sent only after
 * checkControl() accepts it. start() must succeed before origin() names a port that can be
 * reached.
 */
#include "tests/fakes/fake_ir_cloud.h"

#include "tests/fakes/fake_backend.h"

#include <QSslSocket>

namespace kestil::fake {

namespace {

// checkControl() wants the first with a function press and the second with a DNA.ACControl state;
// a request that carries the other one is refused.
const char* const kFunctionPid = "728977675171875871493963b6779337";
const char* const kAcPid = "378174181418645692935515f3442226";

// Stops with null at the first missing key or at a parent that is no object, so a request of any
// shape can be probed without an exception. A member that is present but JSON null still gives a
// pointer. The result points into root and must not outlive it.
const Json* at(const Json& root, std::initializer_list<const char*> path)
{
    const Json* node = &root;
    for (const char* key : path) {
        if (!node->is_object() || !node->contains(key))
            return nullptr;
        node = &(*node)[key];
    }
    return node;
}

// A missing member, one that is not text and an empty text all come back as "", so callers that
// need a value test for empty.
std::string textAt(const Json& root, std::initializer_list<const char*> path)
{
    const Json* node = at(root, path);
    return node && node->is_string() ? node->get<std::string>() : std::string();
}

// Successes and errors share this envelope; readers tell them apart by the header's name,
// "Response" or "ErrorResponse".
Json serviceEvent(const std::string& name, Json payload)
{
    return Json{
        {"event",
         {{"header",
           {{"namespace", "DNA.IrcodeInfo"}, {"name", name}, {"messageId", "message_header_id"}}},
          {"payload", std::move(payload)}}}};
}

// serve() uses the four listed codes; another one can only come from an override and gets the
// neutral phrase.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    default:
        return "Status";
    }
}

} // namespace

// The three tables chain by id: type "1" lists brand 11, codesets["11"] lists "0815", and
// support["0815"] holds its functions. Brand and type ids are numbers in requests but text as keys
// here, and code set ids stay text because of their leading zeros. Two brands share the name
// "alpha" (11 and 14), and "0042" has an empty support record.
Json FakeIrCloud::defaultFixture()
{
    return Json::parse(R"({
      "brands": {
        "1": [{"enbrand": "alpha", "brandid": 11}, {"enbrand": "Beta", "brandid": 12},
              {"enbrand": "Cinema", "brandid": 13}, {"enbrand": "alpha", "brandid": 14}],
        "3": [{"enbrand": "breeze", "brandid": 32}, {"enbrand": "Coolair", "brandid": 31}]
      },
      "codesets": {"11": ["0815", "1234"], "12": ["0042"], "13": ["1300"], "14": ["2001"],
                   "31": ["3001", "3002"], "32": ["3200"]},
      "support": {
        "0815": {"allfunction": ["volume_up", "power", "mute", "channel_up", "channel_down",
                                 "volume_down", "menu", "ok", "up", "down"]},
        "1234": {"allfunction": ["power", "Input", "volume_up", "volume_down"]},
        "2001": {"allfunction": ["power", "mute"]},
        "1300": {"allfunction": ["power", "play", "pause"]},
        "0042": {},
        "3001": {"acstate": {"powerState": ["ON", "OFF"],
                             "model": ["COLD", "HEAT", "VENT", "DEHUMI", "AUTO", "SLEEP"],
                             "windspeed": ["LOW", "MEDIUM", "HIGH", "AUTO", "TURBO"]}},
        "3002": {"acstate": {"powerState": ["ON", "OFF"], "model": ["COLD", "HEAT"]}},
        "3200": {"acstate": {"powerState": ["ON", "OFF"], "model": ["AUTO"],
                             "windspeed": ["AUTO"]}}
      }
    })");
}

// A fixture that brings its own "blasters" keeps them; otherwise they come from the fake
// controller's file, so both fakes agree on did, mac and cookie.
FakeIrCloud::FakeIrCloud(Json fixture, const QByteArray& serverNames, QObject* parent)
    : QObject(parent), _fixture(std::move(fixture)), _pki(serverNames)
{
    // The blasters the fake controller knows.
    if (!_fixture.contains("blasters"))
        _fixture["blasters"] = FakeBackend::defaultFixture()["files"]["irblaster.json"];
}

FakeIrCloud::~FakeIrCloud()
{
    // The connections go before the log they report to.
    const QList<QSslSocket*> open = _connections.keys();
    _connections.clear();
    for (QSslSocket* socket : open) {
        // Without this, deleting an open socket could emit disconnected and run the handler from
        // start() on an object that is being destroyed.
        socket->disconnect(this);
        delete socket;
    }
}

// Returns false with the reason in errorString() when the certificates or the listening fail.
bool FakeIrCloud::start()
{
    if (!_pki.isValid()) {
        _error = QStringLiteral("the test certificates could not be made");
        return false;
    }
    _server.setSslConfiguration(_pki.serverConfiguration());
    connect(&_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* next = _server.nextPendingConnection()) {
            auto* socket = qobject_cast<QSslSocket*>(next);
            if (!socket) {
                next->deleteLater();
                continue;
            }
            _connections.insert(socket, {});
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadable(socket); });
            connect(socket, &QSslSocket::disconnected, this, [this, socket] {
                _connections.remove(socket);
                socket->deleteLater();
            });
            // Bytes may have come in before readyRead was connected and would raise no further
            // signal; with nothing to read this call does no harm.
            onReadable(socket);
        }
    });
    // Port 0 lets the system choose a free one, so servers running side by side do not collide.
    if (!_server.listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        _error = _server.errorString();
        return false;
    }
    return true;
}

QString FakeIrCloud::origin() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(_server.serverPort());
}

// Answers every complete request in the buffer, in order, and leaves an incomplete rest for the
// next readyRead.
void FakeIrCloud::onReadable(QSslSocket* socket)
{
    auto it = _connections.find(socket);
    if (it == _connections.end())
        return;
    it->buffer += socket->readAll();
    for (;;) {
        // Looked up afresh in each round, because answer() can change the hash and a reference
        // kept from before could dangle.
        QByteArray& buffer = _connections[socket].buffer;
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // below takes off.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        IrCloudRequest request;
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        qsizetype length = 0;
        // HTTP/1.1 keeps the connection by default and other versions close it; a Connection
        // header then overrides this, with any value but "close" meaning keep.
        bool keepAlive = requestLine.value(2) == "HTTP/1.1";
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            else if (name == "content-type")
                request.contentType = value;
            else if (name == "connection")
                keepAlive = value.toLower() != "close";
        }
        // Nothing has been removed yet, so the head is simply parsed again when more bytes come.
        // With the blank line found at 100 and a Content-Length of 20, the request is complete at
        // 124 bytes.
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        // The false turns off exceptions: a body that is no JSON becomes a discarded value, which
        // serve() answers with 400 when the method is POST.
        request.json = Json::parse(request.body.toStdString(), nullptr, false);
        answer(socket, std::move(request), keepAlive);
        // answer() drops the socket from the hash when it closes the connection, and the socket
        // must not be read after that.
        if (!_connections.contains(socket))
            return;
    }
}

void FakeIrCloud::answer(QSslSocket* socket, IrCloudRequest request, bool keepAlive)
{
    // The service runs even under an override, so an accepted control request reaches sent()
    // although the client may see an error, a stall or a lost link.
    auto [status, json] = serve(request);
    QByteArray contentType = "application/json; charset=UTF-8";
    QByteArray body = QByteArray::fromStdString(json.dump());
    bool stall = false;
    bool close = false;
    if (_override) {
        // Fields the override leaves unset keep the service's own values.
        status = _override->status.value_or(status);
        contentType = _override->contentType.value_or(contentType);
        body = _override->body.value_or(body);
        stall = _override->stall;
        close = _override->close;
    }
    request.status = stall || close ? 0 : status;
    _requests.push_back(std::move(request));
    // Emitted before anything is written, so a listener finds the request in the log while the
    // client still waits.
    Q_EMIT requestReceived();
    if (stall)
        return;
    if (close) {
        // Removed before abort(), which can emit disconnected at once; the handler's own removal
        // then finds nothing.
        _connections.remove(socket);
        socket->abort();
        socket->deleteLater();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    // An override with an empty Content-Type leaves the header out altogether.
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    if (!keepAlive)
        head += "Connection: close\r\n";
    socket->write(head + "\r\n" + body);
    // Closes only after the bytes just written have gone out, unlike the abort() above.
    if (!keepAlive)
        socket->disconnectFromHost();
}

// The order of the checks decides the status: a POST without a directive gets 400 even on an
// unknown path, and 404 needs a directive.
std::pair<int, Json> FakeIrCloud::serve(const IrCloudRequest& request)
{
    if (request.method != "POST")
        return {405, Json::object()};
    const Json* directive = at(request.json, {"directive"});
    if (!directive || !directive->is_object())
        return {400, serviceEvent("ErrorResponse", {{"type", "no directive"}})};
    // Always 200: a failed lookup is told only by the "ErrorResponse" name in the body.
    if (request.path == "/openproxy/v2/ircode/info")
        return {200, info(*directive)};
    if (request.path != "/openproxy/v2/opencontrol")
        return {404, Json::object()};
    if (const auto refused = checkControl(*directive))
        return {400, serviceEvent("ErrorResponse", {{"type", refused->toStdString()}})};
    const std::string nameSpace = textAt(*directive, {"header", "namespace"});
    Json send{{"did", textAt(*directive, {"endpoint", "endpointId"})}};
    // The pointer cannot be null here, since checkControl() accepts this namespace only when
    // payload.state exists.
    if (nameSpace == "DNA.ACControl")
        send["state"] = *at(*directive, {"payload", "state"});
    else
        send["function"] = textAt(*directive, {"payload", "function"});
    _sent.push_back(std::move(send));
    return {200, serviceEvent("Response", Json::object())};
}

Json FakeIrCloud::info(const Json& directive) const
{
    const std::string name = textAt(directive, {"header", "name"});
    const Json* payload = at(directive, {"payload"});
    const Json* type = payload ? at(*payload, {"devtypeid"}) : nullptr;
    // Past this check payload is not null either, because type was found inside it.
    if (textAt(directive, {"header", "namespace"}) != "DNA.IrcodeInfo" || !type ||
        !type->is_number_integer())
        return serviceEvent("ErrorResponse", {{"type", "bad request"}});
    const std::string typeKey = std::to_string(type->get<int>());
    if (name == "getbrand") {
        // A type without brands gives an empty list, not an error.
        const Json* brands = at(_fixture, {"brands"});
        return serviceEvent(
            "Response",
            {{"brand", brands && brands->contains(typeKey) ? (*brands)[typeKey] : Json::array()}});
    }
    if (name == "getircodetree") {
        const Json* brand = at(*payload, {"brandid"});
        if (!brand || !brand->is_number_integer() || textAt(*payload, {"countrycode"}) != "USA")
            return serviceEvent("ErrorResponse", {{"type", "bad brand"}});
        const std::string key = std::to_string(brand->get<qint64>());
        // Read through a const object, so the key must exist: a custom fixture needs "codesets",
        // and "support" likewise below.
        const Json& sets = _fixture["codesets"];
        return serviceEvent(
            "Response",
            {{"hotircode", {{"ircodeid", sets.contains(key) ? sets[key] : Json::array()}}}});
    }
    if (name == "getircodesupport") {
        const std::string id = textAt(*payload, {"ircodeid"});
        const Json& support = _fixture["support"];
        if (!support.contains(id))
            return serviceEvent("ErrorResponse", {{"type", "unknown code set"}});
        // The record goes out as a list of one, also when it is empty as for "0042".
        return serviceEvent("Response", {{"ircode", Json::array({support[id]})}});
    }
    return serviceEvent("ErrorResponse", {{"type", "unknown request"}});
}

// Returns nothing when the request is acceptable, otherwise the reason that serve() puts into its
// 400 reply. The first failed check decides the reason.
std::optional<QString> FakeIrCloud::checkControl(const Json& directive) const
{
    const std::string nameSpace = textAt(directive, {"header", "namespace"});
    const std::string name = textAt(directive, {"header", "name"});
    const char* pid = nullptr;
    if (nameSpace == "DNA.CustomFunctionControl" && name == "IrcodeFunction" &&
        !textAt(directive, {"payload", "function"}).empty())
        pid = kFunctionPid;
    else if (nameSpace == "DNA.ACControl" && name == "set" && at(directive, {"payload", "state"}))
        pid = kAcPid;
    if (!pid)
        return QStringLiteral("unknown control");
    const Json* paired = at(directive, {"endpoint", "devicePairedInfo"});
    if (!paired || textAt(*paired, {"pid"}) != pid)
        return QStringLiteral("wrong pid");
    const std::string did = textAt(*paired, {"did"});
    if (textAt(directive, {"endpoint", "endpointId"}) != did)
        return QStringLiteral("endpoint is not the blaster");
    const Json* blaster = nullptr;
    // Both did and mac must belong to the same record.
    for (const auto& [mac, record] : _fixture["blasters"].items())
        if (record.value("did", "") == did && record.value("mac", "") == textAt(*paired, {"mac"}))
            blaster = &record;
    if (!blaster)
        return QStringLiteral("unknown blaster");
    const std::string cookie = textAt(*paired, {"cookie"});
    // A blaster without a cookie of its own must be addressed without one.
    if (blaster->value("cookie", "").empty())
        return cookie.empty() ? std::nullopt : std::optional(QStringLiteral("unexpected cookie"));
    // Only the shape is checked: base64 of a JSON object whose first key is "ircode" and holds an
    // object. The content is not compared with the blaster's own cookie.
    const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(cookie));
    const Json object = Json::parse(decoded.toStdString(), nullptr, false);
    if (!object.is_object() || object.empty() || object.begin().key() != "ircode" ||
        !object.begin()->is_object())
        return QStringLiteral("the cookie does not name a code set");
    return std::nullopt;
}

} // namespace kestil::fake
