/*
 * Sends the file and firmware commands through the shared ApiImpl and turns the answers into plain
 * results. The calls differ in how much of a failure they keep: some return a bare bool, while
 * checkUpdate and readBlasterFile hold a failed request apart from a negative or empty answer.
 * Names and data are taken by value because a coroutine may outlive its caller's arguments.
 */
#include "KestilLib/file_operations.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/frame_text.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/operation_shapes.h"

#include <algorithm>

namespace kestil {

QCoro::Task<bool> FileOperations::update()
{
    Json frame = Json::array({"update"});
    co_return co_await _api._sendCommand(std::move(frame));
}

// An accepted check_update means an update is on offer, hence the inversion. Any other outcome
// reads as latest; checkUpdate tells a failure apart.
QCoro::Task<bool> FileOperations::isLatest()
{
    Json frame = Json::array({"check_update"});
    const bool accepted = co_await _api._sendCommand(std::move(frame));
    co_return !accepted;
}

QCoro::Task<QString> FileOperations::checkUpdate()
{
    // The version page must tell "already latest" (the controller's "NG") from a failed request.
    Json frame = Json::array({"check_update"});
    const Json reply = co_await _api.channel().sendSync(std::move(frame));
    if (reply == Json::array({"fail"}) || !reply.is_array() || reply.empty())
        co_return QStringLiteral("fail");
    if (reply[0] != "check_update") {
        KLOG_LINK() << "Return command mismatch " + frameText(reply[0]);
        co_return QStringLiteral("fail");
    }
    // ["check_update", {"result": "NG"}] gives latest. A reply with another result, or with no
    // payload, gives available.
    const Json payload = reply.size() > 1 ? reply[1] : Json();
    const bool ng = json::field(payload, "result") == "NG";
    co_return ng ? QStringLiteral("latest") : QStringLiteral("available");
}

QCoro::Task<Json> FileOperations::readJsonFile(QString name)
{
    Json frame = Json::array({"read_json", Json{{"name", str(name)}}});
    const Json payload = co_await _api._requestData(std::move(frame));
    co_return json::field(payload, "data");
}

QCoro::Task<std::optional<Json>> FileOperations::readBlasterFile()
{
    Json frame = Json::array({"read_json", Json{{"name", str(blasterFileName())}}});
    const std::optional<Json> payload = co_await _api.requestPayload(std::move(frame));
    if (!payload)
        co_return std::nullopt;
    // The null test has to come before the shape test, which would reject null and turn a file
    // never saved into a failed read.
    const std::optional<Json> file = fileOf(*payload);
    // A file never saved: no blaster registered.
    if (file && file->is_null())
        co_return Json::object();
    if (!file || !isBlasterFile(*file)) {
        qCWarning(lcCore).noquote() << blasterFileName() << "answered without its file's shape";
        co_return std::nullopt;
    }
    co_return *file;
}

// A null payload passes as an answer without data; a list, text or number is turned away before a
// field is looked up in it.
std::optional<Json> FileOperations::fileOf(const Json& payload)
{
    if (!payload.is_null() && !payload.is_object())
        return std::nullopt;
    return json::field(payload, "data");
}

// {} passes, and so does {"a": {}, "b": 1}, as one record is enough; {"a": [1]} does not. The
// empty case needs its own test because any_of is false for no members.
bool FileOperations::isBlasterFile(const Json& file)
{
    return file.is_object() &&
           (file.empty() || std::any_of(file.begin(), file.end(),
                                        [](const Json& blaster) { return blaster.is_object(); }));
}

QCoro::Task<bool> FileOperations::saveJsonFile(QString name, Json data)
{
    Json frame = Json::array({"save_json", Json{{"name", str(name)}, {"data", std::move(data)}}});
    co_return co_await _api._sendCommand(std::move(frame));
}

} // namespace kestil
