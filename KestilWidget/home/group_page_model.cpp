#include "KestilWidget/home/group_page_model.h"

#include "KestilLib/kestil_controller.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"

namespace kestil {

GroupPageModel::GroupPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("group"));
    if (KestilController* controller = currentController()) {
        connect(controller->loginStatusProvider(), &StateProvider::valueChanged, this,
                &GroupPageModel::rebuild);
        // A reload that brings the first group switches to the list; the list itself follows
        // its own reloads.
        connect(controller, &KestilController::groupsChanged, this, &GroupPageModel::readIds);
    }
    rebuild();
}

void GroupPageModel::readIds()
{
    KestilController* controller = currentController();
    const QStringList ids = controller ? controller->groupIdList() : QStringList();
    // Once the list shows, an empty answer to a reload is the list's own empty view, not the
    // page's.
    if (ids == _groupIds || (ids.isEmpty() && !_groupIds.isEmpty()))
        return;
    _groupIds = ids;
    Q_EMIT idsChanged();
}

void GroupPageModel::rebuild()
{
    KestilController* controller = currentController();
    _admin = controller && controller->accountClass() == u"Admin";
    readIds();
    ++_generation;
    Q_EMIT rebuilt();
}

void GroupPageModel::add()
{
    if (_admin)
        Navigator::instance().push(Routes::groupEdit({}, false));
}

} // namespace kestil
