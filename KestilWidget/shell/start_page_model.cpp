#include "KestilWidget/shell/start_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_startup.h"
#include "KestilWidget/shell/navigator.h"

#include <QCoreApplication>
#include <QPointer>

namespace kestil {

namespace {
KestilStartup& startup()
{
    static QPointer<KestilStartup> routine;
    if (!routine)
        routine = new KestilStartup(QCoreApplication::instance());
    return *routine;
}
} // namespace

bool StartPageModel::started()
{
    return startup().started();
}

void StartPageModel::componentComplete()
{
    QQuickItem::componentComplete();
    // Not awaited: the page shows the logo meanwhile. Later start pages start nothing.
    startup().start(ksys(), Navigator::instance());
}

} // namespace kestil
