// KestilController's points, groups and scenes: each call goes to the ApiImpl call of the same
// name.
#include "api_impl.h"
#include "kestil_controller.h"
#include "list_models.h"

namespace kestil {

QStringList KestilController::pointIdList() const
{
    // _api is used without a check here and in the forwarding calls below, so it must be set
    // before the controller is used.
    return _api->pointIdList();
}

// Hands out a shared pointer to a Json that is not const: a change made through it is seen by
// everyone who holds the same pointer.
std::shared_ptr<Json> KestilController::pointData(const QString& pointId) const
{
    return _api->pointData(pointId);
}

// Not a coroutine itself: it returns the task of the ApiImpl call, which the caller then awaits
// directly. The arguments are taken by value so that they can be moved on.
QCoro::Task<bool> KestilController::operate(QString pointId, Json command)
{
    return _api->operate(std::move(pointId), std::move(command));
}

void KestilController::cos(const Json& changes)
{
    _api->cos(changes);
}

void KestilController::createPointList(Json points)
{
    _api->createPointList(std::move(points));
}

PointStatus* KestilController::getPointStatusProvider(const QString& pointId) const
{
    return _api->getPointStatusProvider(pointId);
}

QCoro::Task<bool> KestilController::updateGroup()
{
    return _api->updateGroup();
}

void KestilController::handleGroupData(const Json& payload)
{
    _api->handleGroupData(payload);
}

QStringList KestilController::groupIdList() const
{
    return _api->groupIdList();
}

Json KestilController::groupData(const QString& groupId) const
{
    // A group comes back by value, unlike a point or a scene, so editing the result changes only
    // the caller's copy.
    return _api->groupData(groupId);
}

QCoro::Task<bool> KestilController::groupOperate(QString groupId, Json command)
{
    return _api->groupOperate(std::move(groupId), std::move(command));
}

GroupStatus* KestilController::getGroupStatusProvider(const QString& groupId) const
{
    return _api->getGroupStatusProvider(groupId);
}

QCoro::Task<bool> KestilController::updateScene()
{
    return _api->updateScene();
}

QStringList KestilController::sceneIdList() const
{
    return _api->sceneIdList();
}

std::shared_ptr<Json> KestilController::sceneData(const QString& sceneId) const
{
    return _api->sceneData(sceneId);
}

QCoro::Task<bool> KestilController::addScene(QString name, Json icon, Json action)
{
    return _api->addScene(std::move(name), std::move(icon), std::move(action));
}

QCoro::Task<bool> KestilController::modifyScene(QString id, QString name, Json icon, Json owner,
                                                Json action)
{
    // icon, owner and action are all Json, so two of them in the wrong order would still compile.
    return _api->modifyScene(std::move(id), std::move(name), std::move(icon), std::move(owner),
                             std::move(action));
}

QCoro::Task<bool> KestilController::deleteScene(QString id)
{
    return _api->deleteScene(std::move(id));
}

QCoro::Task<bool> KestilController::executeScene(QString id)
{
    return _api->executeScene(std::move(id));
}

// The models are the store's children: they go with it, after its holders.
PointListModel* KestilController::pointListModel()
{
    // The first call builds the model and later calls return that same one, so callers share it
    // and must not delete it.
    if (!_pointListModel)
        _pointListModel = new PointListModel(_api.get(), _api.get());
    return _pointListModel;
}

GroupListModel* KestilController::groupListModel()
{
    if (!_groupListModel)
        _groupListModel = new GroupListModel(_api.get(), _api.get());
    return _groupListModel;
}

SceneListModel* KestilController::sceneListModel()
{
    // As with the other two models, nothing is built until the list is first asked for.
    if (!_sceneListModel)
        _sceneListModel = new SceneListModel(_api.get(), _api.get());
    return _sceneListModel;
}

} // namespace kestil
