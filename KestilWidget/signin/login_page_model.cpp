#include "KestilWidget/signin/login_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/kestil_log.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/signin/signin_shared.h"

#include <QLoggingCategory>
#include <QScopeGuard>
#include <memory>

namespace kestil {

namespace {

void printLoginFailed(const QString& reason)
{
    qCInfo(lcUi).noquote() << QStringLiteral("login filed ") + reason;
}

void printAppLink(bool flag, const Json& value)
{
    qCInfo(lcUi).noquote() << QStringLiteral("APP to APP LINK %1 %2")
                                  .arg(flag ? QStringLiteral("true") : QStringLiteral("false"),
                                       QString::fromUtf8(value.type_name()));
}

const char* const kLoginSaveFailed = "login_save_failed";
const char* const kConnectionTimeout = "connection_timeout";

void setReason(const char* reason)
{
    ksys().logoutReason()->set(QString::fromLatin1(reason));
}

bool noFavoriteGroups()
{
    const Json favorites = ksys().favoriteList();
    const auto it = favorites.find("group");
    return it == favorites.end() || !it->is_array() || it->empty();
}

void openMainPage()
{
    Navigator::instance().replace(Routes::mainPage);
}

KestilController* current()
{
    return qobject_cast<KestilController*>(ksys().currentController());
}

} // namespace

LoginPageModel::LoginPageModel(QQuickItem* parent)
    : KestilScreen(parent), _terms(new BoolProvider(ksys().getTermsAndConditions(), this))
{
    setRefusesBack(true);
    GlobalAccess& access = ksys();
    QString selectedMac;
    if (const std::optional<Json> record = access.localSettings().selectedControllerInfo()) {
        selectedMac = json::text(*record, "macaddr");
        _user = json::text(*record, "user");
        _passwd = json::text(*record, "passwd");
        // Kept alive on purpose: the main page and the System menu follow it after login.
        if (!access.getProvider(keys::language_change))
            access.setProvider(keys::language_change,
                               new TextProvider(access.localSettings().lang().value_or(QString())));
    }
    int i = 0;
    const Json controllers = access.controllerList();
    for (const auto& [mac, name] : controllers.items()) {
        _items.append(QVariantMap{
            {QStringLiteral("text"),
             name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString()}});
        _macs << QString::fromStdString(mac);
        if (_macs.last() == selectedMac)
            _selectedIndex = i;
        ++i;
    }
    // The typed password is a secret: its provider belongs to this page and goes with it.
    _sel = providers().add(keys::sel, new IntProvider(_selectedIndex));
    _userProvider = providers().add(keys::user, new TextProvider(_user));
    _passwdProvider = providers().add(keys::passwd, new TextProvider(_passwd));

    connect(_sel, &StateProvider::valueChanged, this, &LoginPageModel::onSelection);
    connect(_userProvider, &StateProvider::valueChanged, this,
            [this] { _user = _userProvider->get(); });
    connect(_passwdProvider, &StateProvider::valueChanged, this,
            [this] { _passwd = _passwdProvider->get(); });
    connect(_terms, &StateProvider::valueChanged, this, &LoginPageModel::followTerms);
    connect(access.logoutReasonProvider(), &StateProvider::valueChanged, this,
            &LoginPageModel::messageChanged);
    connect(&access, &GlobalAccess::wordsChanged, this, &LoginPageModel::messageChanged);
    followTerms();
}

LoginPageModel::~LoginPageModel() = default;

QString LoginPageModel::message() const
{
    const QString reason = ksys().logoutReason()->get();
    return reason.isEmpty() ? QString() : ksys().getWord(reason);
}

void LoginPageModel::onSelection()
{
    const int index = int(_sel->get());
    if (index == _selectedIndex || index < 0 || index >= _macs.size())
        return;
    _selectedIndex = index;
    run(ksys().selectController(_macs.at(index)), [this](auto&&) { loadLogin(); });
}

void LoginPageModel::loadLogin()
{
    const std::optional<Json> record = ksys().localSettings().selectedControllerInfo();
    _user = record ? json::text(*record, "user") : QString();
    _passwd = record ? json::text(*record, "passwd") : QString();
    // The fields follow the newly chosen controller; their edits come back through the providers.
    _userProvider->set(_user);
    _passwdProvider->set(_passwd);
    Q_EMIT selectionChanged();
}

void LoginPageModel::followTerms()
{
    ksys().setTermsAndConditions(loginEnabled());
    Q_EMIT loginEnabledChanged();
}

QCoro::Task<bool> LoginPageModel::controllerLogin(QString user, QString passwd)
{
    KestilController* controller = current();
    if (!controller)
        co_return false;
    co_return co_await controller->login(std::move(user), std::move(passwd));
}

QCoro::Task<void> LoginPageModel::loadRooms()
{
    if (KestilController* controller = current())
        co_await controller->loadRoomIaqData();
}

QStringList LoginPageModel::groupIds()
{
    KestilController* controller = current();
    return controller ? controller->groupIdList() : QStringList();
}

QCoro::Task<Json> LoginPageModel::readAppLink()
{
    KestilController* controller = current();
    if (!controller)
        co_return Json();
    co_return co_await controller->readJsonFile(QStringLiteral("applink.json"));
}

QCoro::Task<bool> LoginPageModel::loginHolds()
{
    KestilController* controller = current();
    if (!controller)
        co_return false;
    co_return co_await controller->loginSettled();
}

QCoro::Task<bool> LoginPageModel::signIn(QString user, QString passwd)
{
    QPointer<LoginPageModel> self(this);
    GlobalAccess& access = ksys();
    if (!co_await access.updateLoginInfo(user, passwd)) {
        // The login could not be kept (the secure store refused it): say so, go no further.
        setReason(kLoginSaveFailed);
        co_return false;
    }
    if (!access.createController())
        co_return false;
    // The controller may end the login once it came through, while the page still reads here
    // (a lost link whose new login is refused): the main page, not open yet, would never hear
    // of it, so the person stays here and reads why.
    const auto ended = std::make_shared<bool>(false);
    QMetaObject::Connection endWatch;
    if (KestilController* controller = current())
        endWatch =
            connect(controller, &KestilController::loginEnded, this, [ended] { *ended = true; });
    const auto unwatch = qScopeGuard([endWatch] { QObject::disconnect(endWatch); });
    co_await access.loadControllerSettings();
    if (!self)
        co_return false;
    const bool loggedIn = co_await controllerLogin(std::move(user), std::move(passwd));
    if (!loggedIn) {
        printLoginFailed(access.logoutReason()->get());
        co_return false;
    }
    if (!self)
        co_return false;
    const auto endedHere = [&] {
        if (*ended)
            printLoginFailed(access.logoutReason()->get());
        return *ended;
    };
    // Logged in: the app goes on without rooms when they do not come in time.
    co_await run(loadRooms(), [](bool loaded) {
        if (!loaded)
            qCWarning(lcUi).noquote() << "ERR: rooms not loaded: no reply in time";
    });
    if (endedHere())
        co_return false;
    if (noFavoriteGroups()) {
        for (const QString& id : groupIds())
            access.setFavoriteGroup(Json(id.toStdString()), true);
    }
    access.setAppLink(false);
    Json appLink;
    QCoro::Task<Json> read = readAppLink();
    co_await run(std::move(read),
                 [&](std::optional<Json> value) { appLink = value.value_or(Json()); });
    // Only a boolean counts as the flag; anything else leaves it off.
    if (appLink.is_boolean())
        access.setAppLink(appLink.get<bool>());
    printAppLink(access.appLink(), appLink);
    if (endedHere())
        co_return false;
    // The link may have dropped under the reads: the main page opens only on a login that
    // holds, so a new login the controller refuses leaves the person here with its reason.
    const bool holds = co_await loginHolds();
    if (!holds)
        printLoginFailed(access.logoutReason()->get());
    co_return holds;
}

QCoro::Task<bool> LoginPageModel::runLogin()
{
    QPointer<LoginPageModel> self(this);
    GlobalAccess& access = ksys();
    bool loggedIn = false;
    // The reason of the attempt before is no word about this one.
    setReason("");
    // Until the login has ended, a second one would replace the controller under this one.
    setBusy(true);
    QCoro::Task<bool> steps = signIn(_user, _passwd);
    auto ended = [&](std::optional<bool> done) {
        // No reply in time: the user stays here and reads why.
        if (!done) {
            setReason(kConnectionTimeout);
            printLoginFailed(access.logoutReason()->get());
        }
        loggedIn = done.value_or(false);
    };
    co_await run(std::move(steps), std::move(ended), {.waiting = true});
    if (!self)
        co_return false;
    if (!loggedIn) {
        setBusy(false);
        co_return false;
    }
    // Only now: the picker and the fields stay filled under the spinner.
    providers().clear();
    openMainPage();
    co_return true;
}

void LoginPageModel::login()
{
    if (!loginEnabled() || busy())
        return;
    run(runLogin());
}

void LoginPageModel::registerController()
{
    providers().clear();
    Navigator::instance().replace(Routes::controllerRegistration(false));
}

void LoginPageModel::deleteControllers()
{
    Navigator::instance().replace(Routes::deleteControllerPage);
}

void LoginPageModel::openTerms()
{
    Navigator::instance().push(Routes::termsConditionPage);
}

} // namespace kestil
