#pragma once
// The start-up routine: loads the word table, the settings and the conversion tables, prepares
// the date formats, sets the unit to Celsius and opens the first real page.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace kestil {

class GlobalAccess;

// Carries out the routine's decision; the app shell's navigator implements it.
class StartupNavigator
{
public:
    virtual ~StartupNavigator() = default;
    // Replaces the start page by the named page (no way back to it).
    virtual void replace(const QString& routeName, const QVariantMap& args) = 0;
    // Keeps the start page and shows the word of the key instead of a page.
    virtual void showError(const QString& wordKey) = 0;
    // Readies what showing the route needs, without showing it: called while the keyring is
    // still being read, which may yet turn the route into an error.
    virtual void prepare(const QString& routeName) { Q_UNUSED(routeName) }
    // Tells the person the word of the key over the page just replaced in, once it shows.
    virtual void tell(const QString& wordKey) = 0;
};

struct StartRoute
{
    QString routeName; // empty when errorWord is set
    QVariantMap args;
    QString errorWord; // word key shown by the start page instead of routing
};

namespace startroutes {
inline const QString languageSelection = QStringLiteral("LanguageSelectionPage");
inline const QString controllerRegistration = QStringLiteral("ControllerRegistrationPage");
inline const QString login = QStringLiteral("LoginPage");
inline const QString secureStoreUnavailable = QStringLiteral("secure_store_unavailable");
inline const QString settingsUnreadable = QStringLiteral("settings_unreadable");
inline const QString settingsNotKept = QStringLiteral("settings_not_kept");
} // namespace startroutes

// The first page for what is saved: no language -> language selection; no selected controller
// -> registration in its first-time form; else the login page. Without a readable secure store
// there is no key and no controller list to go on, so the start page reports that instead.
// The routine selects the first registered controller when none is, so registration comes
// first only while none is registered.
StartRoute decideStartRoute(const std::optional<QString>& lang,
                            const std::optional<QString>& selected, bool secureStoreAvailable);

class KestilStartup : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Runs the routine once; later calls (while it runs or after it ended) do nothing.
    // The navigator must outlive the routine.
    QCoro::Task<void> start(GlobalAccess& access, StartupNavigator& navigator);
    bool started() const { return _started; }

private:
    bool _started = false;
};

} // namespace kestil
