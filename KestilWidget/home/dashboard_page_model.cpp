#include "KestilWidget/home/dashboard_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

DashboardPageModel::DashboardPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("home"));
    providers().add(keys::favorite, new IntProvider(0, this));
}

} // namespace kestil
