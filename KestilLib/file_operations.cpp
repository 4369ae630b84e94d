#include "KestilLib/file_operations.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/frame_text.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/operation_shapes.h"

namespace kestil {

QCoro::Task<bool> FileOperations::update()
{
    Json frame = Json::array({"update"});
    co_return co_await _api._sendCommand(std::move(frame));
}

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

QCoro::Task<bool> FileOperations::saveJsonFile(QString name, Json data)
{
    Json frame = Json::array({"save_json", Json{{"name", str(name)}, {"data", std::move(data)}}});
    co_return co_await _api._sendCommand(std::move(frame));
}

} // namespace kestil
