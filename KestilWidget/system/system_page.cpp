#include "system_page.h"

namespace kestil {

SystemPage::SystemPage(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("sys"));
}

} // namespace kestil
