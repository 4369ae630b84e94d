#include "KestilWidget/home/group_page_model.h"

#include "KestilLib/kestil_controller.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"

namespace kestil {

GroupPageModel::GroupPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("group"));
    if (KestilController* controller = currentController())
        connect(controller->loginStatusProvider(), &StateProvider::valueChanged, this,
                &GroupPageModel::rebuild);
    rebuild();
}

void GroupPageModel::rebuild()
{
    KestilController* controller = currentController();
    _groupIds = controller ? controller->groupIdList() : QStringList();
    _admin = controller && controller->accountClass() == u"Admin";
    ++_generation;
    Q_EMIT rebuilt();
}

void GroupPageModel::add()
{
    if (_admin)
        Navigator::instance().push(Routes::groupEdit({}, false));
}

} // namespace kestil
