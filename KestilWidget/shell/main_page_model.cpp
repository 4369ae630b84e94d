/*
 * Works out which tabs an account gets and makes each tab's page when it is first asked for. Once
 * the item is complete, and again at each login, makeTabs asks the controller, compares the tab
 * names with those held and, on a change, rebuilds the entry list and the page list, which share
 * one index. The shown index lives in a provider whose changes go on as currentIndexChanged.
 * contentsPage fills a page slot on demand, and createPage builds the object from QML text that
 * the navigator supplies.
 */
#include "KestilWidget/shell/main_page_model.h"

#include "KestilLib/free_memory.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/kestil_log.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

namespace kestil {

namespace {
const MainTab homeTab{
    QStringLiteral("home"), QStringLiteral("assets/icons/tab_homepage_default.svg"),
    QStringLiteral("assets/icons/tab_homepage_active.svg"), Routes::dashboardPage};
const MainTab groupTab{QStringLiteral("group"),
                       QStringLiteral("assets/icons/tab_group_default.svg"),
                       QStringLiteral("assets/icons/tab_group_active.svg"), Routes::groupPage};
const MainTab sceneTab{QStringLiteral("scene"),
                       QStringLiteral("assets/icons/tab_scene_default.svg"),
                       QStringLiteral("assets/icons/tab_scene_active.svg"), Routes::scenePage};
const MainTab reportTab{QStringLiteral("report"),
                        QStringLiteral("assets/icons/tab_report_default.svg"),
                        QStringLiteral("assets/icons/tab_report_active.svg"), Routes::reportPage};
const MainTab sysTab{QStringLiteral("sys"), QStringLiteral("assets/icons/tab_setting_default.svg"),
                     QStringLiteral("assets/icons/tab_setting_active.svg"), Routes::systemPage};
} // namespace

QList<MainTab> mainTabs(const std::function<bool(const QString&)>& isAvailable,
                        const std::function<QString()>& accountClass)
{
    QList<MainTab> tabs{homeTab};
    if (isAvailable(QStringLiteral("group")))
        tabs << groupTab;
    if (isAvailable(QStringLiteral("scene")))
        tabs << sceneTab;
    if (accountClass() == QLatin1String("Admin")) {
        static const char* const reports[] = {"err_report",   "op_report", "trend_graph",
                                              "energy_graph", "ppd",       "ppd_billing",
                                              "rt_energy"};
        // One offered function is enough for the single report tab; without the break, each
        // further one would add the tab again.
        for (const char* function : reports) {
            if (isAvailable(QLatin1String(function))) {
                tabs << reportTab;
                break;
            }
        }
    }
    tabs << sysTab;
    return tabs;
}

MainPageModel::MainPageModel(QQuickItem* parent)
    : KestilScreen(parent), _tabIndex(new IntProvider(0, this))
{
    connect(_tabIndex, &StateProvider::valueChanged, this, &MainPageModel::currentIndexChanged);
}

void MainPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    KestilController* controller = currentController();
    if (!controller) {
        // With no controller there are no tabs to hold the user here, so the back request may
        // leave the page.
        setRefusesBack(false);
        return;
    }
    // When the controller ends the login itself, the lists here are no longer live: the login
    // page says why and offers the login again.
    connect(
        controller, &KestilController::loginEnded, this,
        [] { Navigator::instance().replaceAll(Routes::loginPage); }, Qt::QueuedConnection);
    // Each login, the app's own after a lost link too, brings the account's functions anew.
    connect(controller->loginStatusProvider(), &StateProvider::valueChanged, this,
            [this, controller] {
                if (controller->loginStatus() == QLatin1String("login"))
                    makeTabs();
            });
    // The login may already be done by now, in which case no status change would come to trigger
    // the first list.
    makeTabs();
}

void MainPageModel::makeTabs()
{
    KestilController* controller = currentController();
    if (!controller)
        return;
    const QList<MainTab> tabs =
        mainTabs([controller](const QString& key) { return controller->isAvailable(key); },
                 [controller] { return controller->accountClass(); });
    QStringList names;
    for (const MainTab& t : tabs)
        names << t.name;
    const QStringList held = tabNames();
    // An unchanged list ends here, so a repeated login leaves the pages, the index and the
    // bindings untouched.
    if (names == held)
        return;
    QVariantList entries;
    QList<TabPage> pages;
    for (const MainTab& t : tabs) {
        entries << QVariantMap{{QStringLiteral("name"), t.name},
                               {QStringLiteral("icon"), t.icon},
                               {QStringLiteral("activeIcon"), t.activeIcon}};
        // Pages are carried over by name, since positions shift: when group joins home, scene,
        // sys, the scene page moves from slot 1 to slot 2. A new tab starts with an empty, untried
        // slot.
        const qsizetype kept = held.indexOf(t.name);
        pages << (kept >= 0 ? _pages[kept] : TabPage{t.pageType, {}, false});
    }
    // A tab that went takes its page with it.
    for (qsizetype i = 0; i < held.size(); ++i) {
        // held and the old _pages still run in parallel here, so this must come before _pages is
        // replaced. deleteLater lets the bar and bodies drop the page before it goes.
        if (!names.contains(held[i]) && _pages[i].page)
            _pages[i].page->deleteLater();
    }
    const int before = currentIndex();
    // Follows the shown tab by name: scene at 1 becomes 2 once group is inserted before it. A tab
    // that is gone gives -1, which max lifts to 0, the home tab; the first run ends there too, as
    // no name is held yet.
    const int shown = int(std::max<qsizetype>(0, names.indexOf(held.value(before))));
    _tabs = entries;
    _pages = pages;
    {
        // The bar and the bodies follow the new list first, then the index into it.
        const QSignalBlocker quiet(_tabIndex);
        _tabIndex->set(shown);
    }
    // Makes the shown page before tabsChanged, so that it is there when the bindings ask for it.
    contentsPage(shown);
    // With a bar the page is left only by logging out.
    setRefusesBack(_tabs.size() >= 2);
    Q_EMIT tabsChanged();
    // Stands in for the signal blocked above, now that the list the index points into has been
    // announced.
    if (shown != before)
        Q_EMIT currentIndexChanged();
}

QStringList MainPageModel::tabNames() const
{
    QStringList names;
    for (const QVariant& tab : _tabs)
        names << tab.toMap().value(QStringLiteral("name")).toString();
    return names;
}

QObject* MainPageModel::createPage(const QString& type)
{
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine);
    component.setData(Navigator::pageQml(type), QUrl());
    // Created in this item's own context, so the page resolves names as the main page does.
    QObject* page = component.create(qmlContext(this));
    if (!page) {
        qCWarning(lcUi).noquote() << "ERR: cannot make" << type << component.errorString();
        return nullptr;
    }
    // The parent ties the page's life to this model; a tab that goes away has its page deleted
    // earlier, in makeTabs.
    page->setParent(this);
    return page;
}

QObject* MainPageModel::contentsPage(int index)
{
    if (index < 0 || index >= _pages.size())
        return nullptr;
    TabPage& tab = _pages[index];
    // tried is set before the attempt and stays set, so a page that failed is not built and logged
    // again at each call; the caller keeps getting null.
    if (!tab.tried) {
        tab.tried = true;
        tab.page = createPage(tab.type);
    }
    return tab.page;
}

void MainPageModel::select(int index)
{
    if (index == currentIndex() || index < 0 || index >= _tabs.size())
        return;
    _tabIndex->set(index);
    // The dashboard makes its list anew each time it shows.
    releaseFreedMemorySoon();
}

} // namespace kestil
