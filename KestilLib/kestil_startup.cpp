#include "KestilLib/kestil_startup.h"

#include "KestilLib/date_format.h"
#include "KestilLib/global_access.h"

#include <QPointer>
#include <QThreadPool>

namespace kestil {

StartRoute decideStartRoute(const std::optional<QString>& lang,
                            const std::optional<QString>& selected, bool secureStoreAvailable)
{
    if (!secureStoreAvailable)
        return {QString(), {}, startroutes::secureStoreUnavailable};
    if (!lang)
        return {startroutes::languageSelection, {}, QString()};
    if (!selected || selected->isEmpty())
        return {
            startroutes::controllerRegistration, {{QStringLiteral("firsttime"), true}}, QString()};
    return {startroutes::login, {}, QString()};
}

QCoro::Task<void> KestilStartup::start(GlobalAccess& access, StartupNavigator& navigator)
{
    if (_started)
        co_return;
    _started = true;
    QPointer<KestilStartup> self(this);
    QPointer<GlobalAccess> accessGuard(&access);

    // Runs at once up to the keyring's answer. The first page follows from the settings file
    // alone, so it is readied meanwhile; only a keyring that cannot be read still stops it.
    QCoro::Task<void> loading = access.load();
    {
        const LocalSettings& settings = access.localSettings();
        const StartRoute expected = decideStartRoute(settings.lang(), settings.selected(), true);
        navigator.prepare(expected.routeName);
    }
    co_await std::move(loading);
    if (!self || !accessGuard)
        co_return;

    QStringList localeNames;
    for (const auto& [code, name] : GlobalAccess::locales())
        localeNames << name;
    // A check that only prints, and ICU's data loads slowly: off the way of the first page.
    QThreadPool::globalInstance()->start([localeNames] { prepareDateFormats(localeNames); });

    // Started, not awaited: the unit and the language are in effect at once.
    access.setTempUnit(QStringLiteral("C"));
    LocalSettings& settings = access.localSettings();
    const std::optional<QString> lang = settings.lang();
    if (lang)
        access.setLang(*lang);

    // Registered controllers and none chosen (a selection lost with the settings file, emptied,
    // or naming a controller no longer registered): the first is chosen, as the registration
    // page would show them all taken, and the login page finds its stored login.
    if (settings.secureStoreAvailable()) {
        co_await settings.selectFirstWhenNoneSelected();
        if (!self || !accessGuard)
            co_return;
    }

    const StartRoute route =
        decideStartRoute(lang, settings.selected(), settings.secureStoreAvailable());
    if (!route.errorWord.isEmpty()) {
        navigator.showError(route.errorWord);
        co_return;
    }
    navigator.replace(route.routeName, route.args);
    // A damaged file that could not be set aside stays where it is, unwritten: nothing changed
    // from now on outlives the app.
    if (settings.settingsFileUnreadable())
        navigator.tell(settings.changesKept() ? startroutes::settingsUnreadable
                                              : startroutes::settingsNotKept);
}

} // namespace kestil
