#include "KestilLib/point_operations.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/operation_shapes.h"

#include <QPointer>

namespace kestil {

namespace {

Json groupRecord(const QString& name, const QString& icon, const Json& mp, const QString& tempTarg,
                 const QString& valueTarg, const Json& held = Json::object())
{
    return withHeld(Json{{"name", str(name)},
                         {"icon", str(icon)},
                         {"mp", mp},
                         {"temp_targ", str(tempTarg)},
                         {"value_targ", str(valueTarg)}},
                    held);
}

// One member's "op" of a group operation; nobody waits for it, so a reply timeout ends here.
QCoro::Task<void> detachedOperate(PointOperations* points, QString pointId, Json command)
{
    try {
        co_await points->operate(std::move(pointId), std::move(command));
    } catch (const ReplyTimeoutError&) {
    }
}

} // namespace

// ---- Points and groups

QCoro::Task<bool> PointOperations::operate(QString pointId, Json command)
{
    const std::string id = pointId.toStdString();
    if (PointStatus* point = _api.pointMap().find(id))
        point->updateAttr(command);
    Json points = Json::object();
    points[id] = std::move(command);
    Json frame = Json::array({"op", std::move(points)});
    co_return co_await _api._sendCommand(std::move(frame));
}

QCoro::Task<bool> PointOperations::saveAttributes(QString pointId, Json command)
{
    const std::string id = pointId.toStdString();
    Json points = Json::object();
    points[id] = command;
    Json frame = Json::array({"op", std::move(points)});
    QPointer<ApiImpl> alive(&_api);
    const bool ok = co_await _api._sendCommand(std::move(frame));
    if (ok && alive)
        if (PointStatus* point = _api.pointMap().find(id))
            point->takeAccepted(command);
    co_return ok;
}

QCoro::Task<bool> PointOperations::groupOperate(QString groupId, Json command)
{
    GroupStatus* group = _api.findGroup(groupId);
    // Without a login nothing can be sent: say so instead of reporting success.
    if (!group || !_api.channel().isOpen())
        co_return false;
    // Only the members the controller lists now: one its last point list left out may be gone
    // or another device by now. None left, nothing went.
    const QStringList targets = group->operationTargets();
    for (const QString& member : targets)
        detachedOperate(this, member, command);
    co_return !targets.isEmpty();
}

QCoro::Task<bool> PointOperations::updateGroup()
{
    // The held groups stay on show until the controller's list comes: not logged in, nothing
    // is asked; a reload without an answer throws and keeps them, and so does one refused,
    // answered with a status or in a shape that is no list of groups. An empty list is the
    // controller's.
    if (!_api.channel().isOpen())
        co_return false;
    QPointer<ApiImpl> alive(&_api);
    const std::optional<Json> groups = co_await _api.requestFuncMap(request("group", "get_groups"));
    if (!alive || !groups)
        co_return false;
    co_return _api.replaceGroups(*groups);
}

QCoro::Task<bool> PointOperations::addGroup(QString name, QString icon, Json mp, QString tempTarg,
                                            QString valueTarg)
{
    if (_api.accountClass() != QLatin1String("Admin") || !nameRuleHolds(name))
        co_return false;
    Json frame = request("group", "add", groupRecord(name, icon, mp, tempTarg, valueTarg));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> PointOperations::modifyGroup(QString id, QString name, QString icon, Json mp,
                                               QString tempTarg, QString valueTarg, Json held)
{
    if (_api.accountClass() != QLatin1String("Admin") || !nameRuleHolds(name))
        co_return false;
    // The id and the record travel as a two-element list, not as a map keyed by the id.
    Json argument = Json::array({str(id), groupRecord(name, icon, mp, tempTarg, valueTarg, held)});
    Json frame = request("group", "modify", std::move(argument));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> PointOperations::deleteGroup(QString id)
{
    if (_api.accountClass() != QLatin1String("Admin"))
        co_return false;
    Json frame = request("group", "delete", str(id));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

// ---- Scenes

QCoro::Task<bool> PointOperations::updateScene()
{
    // The held list stays until the controller's list comes: a reload without an answer throws
    // and keeps it, one that cannot be sent (not logged in) asks nothing, and one refused,
    // answered with a status or in a shape that is no list of scenes keeps it too. An empty
    // list is the controller's.
    if (!_api.channel().isOpen())
        co_return false;
    QPointer<ApiImpl> alive(&_api);
    const std::optional<Json> scenes = co_await _api.requestFuncMap(request("scene", "get_scenes"));
    if (!alive || !scenes)
        co_return false;
    co_return _api.replaceScenes(*scenes);
}

QCoro::Task<bool> PointOperations::addScene(QString name, Json icon, Json action)
{
    if (!nameRuleHolds(name))
        co_return false;
    Json scene = Json::object();
    scene["name"] = name.toStdString();
    scene["icon"] = std::move(icon);
    scene["action"] = std::move(action);
    QPointer<ApiImpl> alive(&_api);
    const Json payload =
        co_await _api._requestFuncData(request("scene", "add_scene", std::move(scene)));
    if (payload.empty())
        co_return false;
    // A login without an account id learns it from the owner of its first own scene.
    if (alive && payload.is_object())
        _api.learnAccountId(json::field(payload.begin().value(), "owner"));
    co_return true;
}

QCoro::Task<bool> PointOperations::modifyScene(QString id, QString name, Json icon, Json owner,
                                               Json action, Json held)
{
    if (!nameRuleHolds(name))
        co_return false;
    Json scene = Json::object();
    scene["name"] = name.toStdString();
    scene["icon"] = std::move(icon);
    scene["owner"] = std::move(owner);
    scene["action"] = std::move(action);
    Json argument = Json::object();
    argument[id.toStdString()] = withHeld(std::move(scene), held);
    co_return co_await _api._sendFuncCommand(request("scene", "modify_scene", std::move(argument)));
}

QCoro::Task<bool> PointOperations::deleteScene(QString id)
{
    co_return co_await _api._sendFuncCommand(request("scene", "delete_scene", id.toStdString()));
}

QCoro::Task<bool> PointOperations::executeScene(QString id)
{
    co_return co_await _api._sendFuncCommand(request("scene", "exec", id.toStdString()));
}

// ---- IR points

QCoro::Task<Json> PointOperations::addIrPoint(Json record)
{
    if (_api.accountClass() != QLatin1String("Admin"))
        co_return Json::object();
    QPointer<ApiImpl> alive(&_api);
    Json frame = Json::array({"add_ir_point", std::move(record)});
    const Json payload = co_await _api._requestData(std::move(frame));
    // Only point records join the point list (an accepted reply without them carries none).
    Json points = Json::object();
    if (payload.is_object())
        for (const auto& [id, point] : payload.items())
            if (point.is_object())
                points[id] = point;
    if (!points.empty() && alive)
        _api.createPointList(points);
    co_return points;
}

QCoro::Task<bool> PointOperations::modifyIrPoint(QString id, Json record)
{
    if (_api.accountClass() != QLatin1String("Admin"))
        co_return false;
    Json argument = Json::object();
    argument[str(id)] = record;
    QPointer<ApiImpl> alive(&_api);
    Json frame = Json::array({"modify_ir_point", std::move(argument)});
    const bool ok = co_await _api._sendCommand(std::move(frame));
    // Keys the record lacks are never added, and status values wait for the controller's push.
    if (ok && alive)
        if (PointStatus* point = _api.pointMap().find(str(id)); point && record.is_object())
            point->takeAccepted(record);
    co_return ok;
}

} // namespace kestil
