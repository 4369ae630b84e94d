/*
 * Gives three screens their titles and creates two integer providers that start at 0: one
 * registered under "favorite", the other held by the air-quality page.
 */
#include "home_pages.h"

#include "global_access.h"

namespace kestil {

DashboardPage::DashboardPage(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("home"));
    ksys().setProvider(QStringLiteral("favorite"), new IntProvider(0, this));
}

GroupPage::GroupPage(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("group"));
}

IaqSettingsPage::IaqSettingsPage(QQuickItem* parent)
    : KestilScreen(parent), _refresh(new IntProvider(0, this))
{
    setTitle(QStringLiteral("iaq_room_set"));
}

} // namespace kestil
