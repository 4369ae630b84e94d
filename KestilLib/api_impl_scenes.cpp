// Scenes of ApiImpl: the scene store, held as the controller lists it; an account that is no
// administrator holds no administrators' scene that touches none of its points.
#include "KestilLib/api_impl.h"

#include <unordered_set>
#include <utility>

namespace kestil {

bool ApiImpl::replaceScenes(const Json& scenes)
{
    if (!isRecordList(scenes))
        return false;
    _scenes.clear();
    storeScenes(scenes);
    const bool stateChanged = _sceneList.answered(true);
    Q_EMIT scenesChanged();
    if (stateChanged)
        Q_EMIT sceneListReadChanged();
    Q_EMIT scenesListed(recordIds(scenes));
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
        if (!admin) {
            const Json& owner = json::field(record, "owner");
            learnAccountId(owner);
            // The administrators' scenes that touch none of this account's points are none of
            // its business.
            bool touchesOurs = false;
            for (const auto& [target, commands] : json::object(record, "action").items())
                touchesOurs = touchesOurs || pointIds.count(target) > 0;
            if (owner == "Admin" && !touchesOurs)
                continue;
        }
        // Held whole: the actions on points this account does not see go back with a save as
        // the controller holds them (the editor shows only the points it lists).
        _scenes.put(it.key(), std::make_shared<Json>(record));
        stored.insert(it.key());
    }
    return stored;
}

void ApiImpl::handleSceneData(const Json& payload)
{
    // A refusal or a status is no list: the scenes held stay. Any answer ends a lost read.
    if (!payload.is_array() || payload.size() < 2 || payload[0] != "get_scenes" ||
        !isRecordList(payload[1])) {
        if (_sceneList.answered(false))
            Q_EMIT sceneListReadChanged();
        return;
    }
    const Json& scenes = payload[1];
    // Replaced in place, new ones after them; what the list no longer holds (or no longer shows
    // this login) goes.
    const std::unordered_set<std::string> stored = storeScenes(scenes);
    _scenes.retain([&stored](const std::string& id, const std::shared_ptr<Json>&) {
        return stored.count(id) > 0;
    });
    const bool stateChanged = _sceneList.answered(true);
    Q_EMIT scenesChanged();
    if (stateChanged)
        Q_EMIT sceneListReadChanged();
    Q_EMIT scenesListed(recordIds(scenes));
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

void ApiImpl::takeSceneListUnanswered()
{
    if (_sceneList.lost())
        Q_EMIT sceneListReadChanged();
}

} // namespace kestil
