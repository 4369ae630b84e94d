#include "login_page_model.h"

#include "global_access.h"
#include "kestil_controller.h"
#include "navigator.h"
#include "signin_shared.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSignin, "kestil.ui")

namespace kestil {

namespace {

void printLoginFailed(const QString& reason)
{
    qCInfo(lcSignin).noquote() << QStringLiteral("login filed ") + reason;
}

void printAppLink(bool flag, const Json& value)
{
    qCInfo(lcSignin).noquote() << QStringLiteral("APP to APP LINK %1 %2")
                                      .arg(flag ? QStringLiteral("true") : QStringLiteral("false"),
                                           QString::fromUtf8(value.type_name()));
}

const char* const kLoginSaveFailed = "login_save_failed";
const char* const kConnectionTimeout = "connection_timeout";

void setReason(const char* reason)
{
    ksys().logoutReason()->set(QString::fromLatin1(reason));
}

void removeLoginProviders()
{
    for (const char* key : {"sel", "user", "passwd"})
        ksys().removeProvider(QString::fromLatin1(key));
}

bool noFavoriteGroups()
{
    const Json favorites = ksys().favoriteList();
    const auto it = favorites.find("group");
    return it == favorites.end() || !it->is_array() || it->empty();
}

void openMainPage()
{
    Navigator::instance().replace(QStringLiteral("MainPage"));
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
        selectedMac = textOf(*record, "macaddr");
        _user = textOf(*record, "user");
        _passwd = textOf(*record, "passwd");
        if (!access.getProvider(QStringLiteral("language_change")))
            access.setProvider(QStringLiteral("language_change"),
                               new TextProvider(access.localSettings().lang().value_or(QString())));
    }
    int i = 0;
    const Json controllers = access.controllerList();
    for (const auto& [mac, name] : controllers.items()) {
        _items.append(QVariantMap{{QStringLiteral("wordkey"),
                                   name.is_string() ? QString::fromStdString(name.get<std::string>())
                                                    : QString()}});
        _macs << QString::fromStdString(mac);
        if (_macs.last() == selectedMac)
            _selectedIndex = i;
        ++i;
    }
    _sel = new IntProvider(_selectedIndex);
    _userProvider = new TextProvider(_user);
    _passwdProvider = new TextProvider(_passwd);
    access.setProvider(QStringLiteral("sel"), _sel);
    access.setProvider(QStringLiteral("user"), _userProvider);
    access.setProvider(QStringLiteral("passwd"), _passwdProvider);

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
    [](QPointer<LoginPageModel> self, QString mac) -> QCoro::Task<void> {
        co_await ksys().selectController(mac);
        if (self)
            self->loadLogin();
    }(this, _macs.at(index));
}

void LoginPageModel::loadLogin()
{
    const std::optional<Json> record = ksys().localSettings().selectedControllerInfo();
    _user = record ? textOf(*record, "user") : QString();
    _passwd = record ? textOf(*record, "passwd") : QString();
    // The fields follow the newly chosen controller; their edits come back through the providers.
    if (_userProvider)
        _userProvider->set(_user);
    if (_passwdProvider)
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

QCoro::Task<bool> LoginPageModel::runLogin()
{
    QPointer<LoginPageModel> self(this);
    GlobalAccess& access = ksys();
    const QString user = _user;
    const QString passwd = _passwd;
    {
        WaitingGuard guard(this);
        bool loggedIn = false;
        try {
            if (!co_await access.updateLoginInfo(user, passwd)) {
                // The login could not be kept (the secure store refused it): say so, go no further.
                setReason(kLoginSaveFailed);
                co_return false;
            }
            if (!access.createController())
                co_return false;
            co_await access.loadControllerSettings();
            loggedIn = co_await controllerLogin(user, passwd);
        } catch (const std::exception&) {
            // No reply in time: the user stays here and reads why.
            setReason(kConnectionTimeout);
            loggedIn = false;
        }
        if (!loggedIn) {
            printLoginFailed(access.logoutReason()->get());
            co_return false;
        }
        try {
            co_await loadRooms();
        } catch (const std::exception& e) {
            // Logged in: the app goes on without rooms.
            qCWarning(lcSignin).noquote() << "ERR: rooms not loaded:" << e.what();
        }
        removeLoginProviders();
    }
    if (!self)
        co_return false;
    if (noFavoriteGroups()) {
        for (const QString& id : groupIds())
            access.setFavoriteGroup(Json(id.toStdString()), true);
    }
    access.setAppLink(false);
    Json appLink;
    if (!self)
        co_return false;
    try {
        appLink = co_await readAppLink();
    } catch (const std::exception&) {
        appLink = Json();
    }
    if (!self)
        co_return false;
    // Only a boolean counts as the flag; anything else leaves it off.
    if (appLink.is_boolean())
        access.setAppLink(appLink.get<bool>());
    printAppLink(access.appLink(), appLink);
    openMainPage();
    co_return true;
}

void LoginPageModel::login()
{
    if (!loginEnabled() || waiting())
        return;
    [](QPointer<LoginPageModel> self) -> QCoro::Task<void> {
        if (self)
            co_await self->runLogin();
    }(this);
}

void LoginPageModel::registerController()
{
    removeLoginProviders();
    Navigator::instance().replace(QStringLiteral("ControllerRegistrationPage"));
}

void LoginPageModel::deleteControllers()
{
    Navigator::instance().replace(QStringLiteral("DeleteControllerPage"));
}

void LoginPageModel::openTerms()
{
    Navigator::instance().push(QStringLiteral("TermsConditionPage"));
}

} // namespace kestil
