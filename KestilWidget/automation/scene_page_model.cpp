/*
 * Keeps the scene tab's two facts, whether a scene is listed and why none could be read, in step
 * with the controller. The page's reload tick and two controller signals all lead to readScenes(),
 * which tells QML only when one of the facts changed.
 */
#include "KestilWidget/automation/scene_page_model.h"

#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"

namespace kestil {

ScenePageModel::ScenePageModel(QQuickItem* parent) : ReloadingPage(QStringLiteral("scene"), parent)
{
    connect(reload(), &StateProvider::valueChanged, this, &ScenePageModel::readScenes);
    if (KestilController* controller = currentController()) {
        connect(controller, &KestilController::scenesChanged, this, &ScenePageModel::readScenes);
        connect(controller, &KestilController::sceneListReadChanged, this,
                &ScenePageModel::readScenes);
    }
    watchConnectionStatus();
    // The connections above report later changes only, so the state at opening is read here once.
    readScenes();
}

void ScenePageModel::addScene()
{
    Navigator::instance().push(Routes::sceneEdit(reload()));
}

void ScenePageModel::readScenes()
{
    KestilController* controller = currentController();
    const bool has = controller && !controller->sceneIdList().isEmpty();
    const QString unread = controller ? controller->sceneListUnreadWord() : QString();
    // Both values share one notify signal, so a change of either has to get past this check.
    if (has == _hasScenes && unread == _unreadWord)
        return;
    _hasScenes = has;
    _unreadWord = unread;
    Q_EMIT hasScenesChanged();
}

} // namespace kestil
