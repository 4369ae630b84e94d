// Scenes of ApiImpl: the scene store (filtered to the login's points for non-administrators)
// and the scene operations.
#include "api_impl.h"

#include <QPointer>
#include <unordered_set>

namespace kestil {

namespace {

// Names the app writes are 1 to 50 UTF-16 code units.
bool nameAllowed(const QString& name)
{
    return !name.isEmpty() && name.size() <= 50;
}

Json sceneRequest(const char* sub, Json argument)
{
    return Json::array({"scene", Json::array({sub, std::move(argument)})});
}

} // namespace

void ApiImpl::buildSceneList(const Json& scenes)
{
    if (!scenes.is_object())
        return;
    const bool admin = _class == QLatin1String("Admin");
    std::unordered_set<std::string> pointIds;
    if (!admin)
        for (const auto& entry : _points.entries())
            pointIds.insert(entry.first);

    for (auto it = scenes.begin(); it != scenes.end(); ++it) {
        const Json& record = it.value();
        if (!record.is_object())
            continue;
        if (admin) {
            _scenes.put(it.key(), std::make_shared<Json>(record));
            continue;
        }
        const Json owner = record.value("owner", Json());
        const bool adminScene = owner == "Admin";
        if (_id.isEmpty() && !adminScene && owner.is_string() && !owner.get<std::string>().empty())
            _id = QString::fromStdString(owner.get<std::string>());

        Json action = Json::object();
        const Json held = record.value("action", Json());
        if (held.is_object())
            for (auto a = held.begin(); a != held.end(); ++a)
                if (pointIds.count(a.key()))
                    action[a.key()] = a.value();
        if (adminScene && action.empty())
            continue;
        auto kept = std::make_shared<Json>(record);
        (*kept)["action"] = std::move(action);
        _scenes.put(it.key(), std::move(kept));
    }
    Q_EMIT scenesChanged();
}

QCoro::Task<bool> ApiImpl::updateScene()
{
    _scenes.clear();
    Q_EMIT scenesChanged();
    QPointer<ApiImpl> self(this);
    Json request = Json::array({"scene", Json::array({"get_scenes"})});
    const Json scenes = co_await _requestFuncData(std::move(request));
    if (!self || scenes.empty())
        co_return false;
    buildSceneList(scenes);
    co_return true;
}

void ApiImpl::handleSceneData(const Json& payload)
{
    if (payload.is_array() && payload.size() > 1 && payload[0] == "get_scenes")
        buildSceneList(payload[1]);
}

QStringList ApiImpl::sceneIdList() const
{
    QStringList ids;
    for (const auto& entry : _scenes.entries())
        ids << QString::fromStdString(entry.first);
    return ids;
}

std::shared_ptr<Json> ApiImpl::sceneData(const QString& sceneId) const
{
    if (std::shared_ptr<Json> scene = _scenes.find(sceneId.toStdString()))
        return scene;
    return std::make_shared<Json>(Json::object());
}

QCoro::Task<bool> ApiImpl::addScene(QString name, Json icon, Json action)
{
    if (!nameAllowed(name))
        co_return false;
    Json scene = Json::object();
    scene["name"] = name.toStdString();
    scene["icon"] = std::move(icon);
    scene["action"] = std::move(action);
    QPointer<ApiImpl> self(this);
    const Json payload = co_await _requestFuncData(sceneRequest("add_scene", std::move(scene)));
    if (payload.empty())
        co_return false;
    // A login without an account id learns it from the owner of its first own scene.
    if (self && _id.isEmpty()) {
        const Json& first = payload.begin().value();
        const Json owner = first.is_object() ? first.value("owner", Json()) : Json();
        if (owner.is_string() && owner != "Admin" && !owner.get<std::string>().empty())
            _id = QString::fromStdString(owner.get<std::string>());
    }
    co_return true;
}

QCoro::Task<bool> ApiImpl::modifyScene(QString id, QString name, Json icon, Json owner, Json action)
{
    if (!nameAllowed(name))
        co_return false;
    Json scene = Json::object();
    scene["name"] = name.toStdString();
    scene["icon"] = std::move(icon);
    scene["owner"] = std::move(owner);
    scene["action"] = std::move(action);
    Json argument = Json::object();
    argument[id.toStdString()] = std::move(scene);
    co_return co_await _sendFuncCommand(sceneRequest("modify_scene", std::move(argument)));
}

QCoro::Task<bool> ApiImpl::deleteScene(QString id)
{
    co_return co_await _sendFuncCommand(sceneRequest("delete_scene", id.toStdString()));
}

QCoro::Task<bool> ApiImpl::executeScene(QString id)
{
    co_return co_await _sendFuncCommand(sceneRequest("exec", id.toStdString()));
}

} // namespace kestil
