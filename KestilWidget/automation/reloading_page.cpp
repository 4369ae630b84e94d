/*
 * Starts the reload counter at 0, as the page's own child.
 */
#include "KestilWidget/automation/reloading_page.h"

namespace kestil {

ReloadingPage::ReloadingPage(const QString& title, QQuickItem* parent)
    : KestilScreen(parent), _reload(new IntProvider(0, this))
{
    setTitle(title);
}

} // namespace kestil
