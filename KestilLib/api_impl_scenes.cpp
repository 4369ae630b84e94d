// Scenes of ApiImpl: the scene store, filtered to the login's points for non-administrators.
#include "KestilLib/api_impl.h"

#include <unordered_set>
#include <utility>

namespace kestil {

namespace {

// The ids of a list's records, in its order.
QStringList sceneIds(const Json& scenes)
{
    QStringList ids;
    for (auto it = scenes.begin(); it != scenes.end(); ++it)
        if (it.value().is_object())
            ids << QString::fromStdString(it.key());
    return ids;
}

} // namespace

bool ApiImpl::replaceScenes(const Json& scenes)
{
    if (!isRecordList(scenes))
        return false;
    _scenes.clear();
    storeScenes(scenes);
    _sceneListRead = true;
    Q_EMIT scenesChanged();
    Q_EMIT scenesListed(sceneIds(scenes));
    return true;
}

std::unordered_set<std::string> ApiImpl::storeScenes(const Json& scenes)
{
    std::unordered_set<std::string> stored;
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
            stored.insert(it.key());
            continue;
        }
        const Json& owner = json::field(record, "owner");
        const bool adminScene = owner == "Admin";
        learnAccountId(owner);

        Json action = Json::object();
        const Json& held = json::object(record, "action");
        for (auto a = held.begin(); a != held.end(); ++a)
            if (pointIds.count(a.key()))
                action[a.key()] = a.value();
        if (adminScene && action.empty())
            continue;
        auto kept = std::make_shared<Json>(record);
        (*kept)["action"] = std::move(action);
        _scenes.put(it.key(), std::move(kept));
        stored.insert(it.key());
    }
    return stored;
}

void ApiImpl::handleSceneData(const Json& payload)
{
    // A refusal or a status is no list: the scenes held stay.
    if (!payload.is_array() || payload.size() < 2 || payload[0] != "get_scenes" ||
        !isRecordList(payload[1]))
        return;
    const Json& scenes = payload[1];
    // Replaced in place, new ones after them; what the list no longer holds (or no longer shows
    // this login) goes.
    const std::unordered_set<std::string> stored = storeScenes(scenes);
    _scenes.retain([&stored](const std::string& id, const std::shared_ptr<Json>&) {
        return stored.count(id) > 0;
    });
    _sceneListRead = true;
    Q_EMIT scenesChanged();
    Q_EMIT scenesListed(sceneIds(scenes));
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

} // namespace kestil
