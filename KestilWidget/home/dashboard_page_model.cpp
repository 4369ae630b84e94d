#include "dashboard_page_model.h"

#include "global_access.h"
#include "state_provider.h"

namespace kestil {

DashboardPageModel::DashboardPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("home"));
    ksys().setProvider(QStringLiteral("favorite"), new IntProvider(0, this));
}

} // namespace kestil
