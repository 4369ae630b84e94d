/*
 * Gathers what the home tab shows and refreshes it as a whole. The constructor registers the tab
 * index in ksys, connects that index and the controller's login status to rebuild(), then runs a
 * first rebuild. Each rebuild reads the tabs and the three id lists from the current controller,
 * raises the generation and announces everything with one signal.
 */
#include "KestilWidget/home/dashboard_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

DashboardPageModel::DashboardPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("home"));
    // Kept alive: the index outlives the page, as the tab bar and later dashboards read it.
    auto* favorite = new IntProvider(0);
    ksys().setProvider(keys::favorite, favorite);
    _favorite = favorite;
    connect(favorite, &StateProvider::valueChanged, this, &DashboardPageModel::rebuild);
    if (KestilController* controller = currentController())
        connect(controller->loginStatusProvider(), &StateProvider::valueChanged, this,
                &DashboardPageModel::rebuild);
    rebuild();
}

QStringList DashboardPageModel::tabsFor(bool group, bool scene)
{
    QStringList tabs;
    if (group)
        tabs << QStringLiteral("group");
    tabs << QStringLiteral("dev");
    if (scene)
        tabs << QStringLiteral("scene");
    return tabs;
}

// An empty result means there is nothing to remove, so rebuild() writes the settings only when the
// key is present, not on every tab change or login.
std::optional<Json> DashboardPageModel::withoutUniview(const Json& settings)
{
    if (!settings.is_object() || !settings.contains("uniview"))
        return std::nullopt;
    Json next = settings;
    next.erase("uniview");
    return next;
}

QString DashboardPageModel::currentTab() const
{
    // With tabs {dev, scene}, index 1 gives "scene", while 2 or -1 falls back to "dev". Before the
    // first rebuild the list is empty and value(0) gives an empty string.
    const qint64 at = _favorite ? _favorite->value().toLongLong() : 0;
    // An index outside the tabs counts as the first.
    return at >= 0 && at < _tabs.size() ? _tabs.at(int(at)) : _tabs.value(0);
}

void DashboardPageModel::rebuild()
{
    // Not awaited: nothing here depends on the store being written.
    if (const std::optional<Json> cleaned = withoutUniview(ksys().getIpCamSettings()))
        run(ksys().setIpCamSettings(*cleaned));
    KestilController* controller = currentController();
    _tabs = tabsFor(controller && controller->isAvailable(QStringLiteral("group")),
                    controller && controller->isAvailable(QStringLiteral("scene")));
    _groupIds = controller ? controller->groupIdList() : QStringList();
    _pointIds = controller ? controller->pointIdList() : QStringList();
    _sceneIds = controller ? controller->sceneIdList() : QStringList();
    ++_generation;
    Q_EMIT rebuilt();
}

} // namespace kestil
