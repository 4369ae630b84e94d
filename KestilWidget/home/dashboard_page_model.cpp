#include "dashboard_page_model.h"

#include "global_access.h"
#include "provider_keys.h"
#include "state_provider.h"

namespace kestil {

DashboardPageModel::DashboardPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("home"));
    providers().add(keys::favorite, new IntProvider(0, this));
}

} // namespace kestil
