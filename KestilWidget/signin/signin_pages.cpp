/*
 * Takes the user from language choice through controller registration to a login that opens the
 * main page, with side pages for deleting controllers and reading the terms. Page models share
 * settings and controllers through ksys() and move on by naming the next page to the Navigator.
 * Choices and field texts live in providers registered with ksys() under string keys such as
 * "ctrl_sel" or "user", and signals from them bring changes back into the page. Work that waits
 * runs in coroutines; a page may be gone when one resumes, so they carry a QPointer to test for
 * that. Login has a fixed order: save the login, create the controller, load its settings, log in,
 * load rooms, then set favorites and the app link.
 */
#include "signin_pages.h"

#include "find_controller.h"
#include "global_access.h"
#include "kestil_config.h"
#include "kestil_controller.h"
#include "json_variant.h"
#include "navigator.h"
#include "ui_host.h"

#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSignin, "kestil.ui")

namespace kestil {

namespace {

// An absent key, a value of another type and a record that is no object all read as an empty
// string, so callers cannot tell these cases apart.
QString textOf(const Json& record, const char* key)
{
    // The order matters: contains() must come before the subscript, because subscripting a const
    // Json with a key it does not hold is undefined.
    if (!record.is_object() || !record.contains(key) || !record[key].is_string())
        return {};
    return QString::fromStdString(record[key].get<std::string>());
}

void printLoginFailed(const QString& reason)
{
    qCInfo(lcSignin).noquote() << QStringLiteral("login filed ") + reason;
}

void printAppLink(bool flag, const Json& value)
{
    // Prints the JSON type of the value, not the value itself: a null gives "false null", a true
    // gives "true boolean".
    qCInfo(lcSignin).noquote() << QStringLiteral("APP to APP LINK %1 %2")
                                      .arg(flag ? QStringLiteral("true") : QStringLiteral("false"),
                                           QString::fromUtf8(value.type_name()));
}

// These are word keys, not texts for the user: LoginPage::message() passes the logout reason to
// getWord() to get the shown words.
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

// A missing "group" entry or one that is no array counts as having no favorites, just like an
// empty array.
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

// Null when there is no current controller or it is of another class; callers test for that and
// fall back to an empty result.
KestilController* current()
{
    return qobject_cast<KestilController*>(ksys().currentController());
}

} // namespace

// ---- LanguageSelectionPage -------------------------------------------------------------------

LanguageSelectionPage::LanguageSelectionPage(QQuickItem* parent) : KestilScreen(parent)
{
    // The position in _items, the position in _codes and the number in the "lang" provider mean
    // the same language. If the wanted code is third in the supported list, start becomes 2; if it
    // is not in the list, start stays 0 and the first language is preselected.
    const std::optional<QString> saved = ksys().localSettings().lang();
    const QString wanted = saved ? *saved : QStringLiteral("EN");
    int start = 0;
    int i = 0;
    for (const auto& [code, name] : GlobalAccess::supportedLanguages()) {
        _items.append(QVariantMap{{QStringLiteral("wordkey"), code}});
        _codes << code;
        if (code == wanted)
            start = i;
        ++i;
    }
    ksys().setProvider(QStringLiteral("lang"), new IntProvider(start));
}

void LanguageSelectionPage::next()
{
    // The lambda captures nothing and takes the page as a parameter: parameters are copied into
    // the coroutine and last as long as it does, while captures would go with the temporary lambda
    // at the first wait. The other start methods here do the same.
    [](QPointer<LanguageSelectionPage> self) -> QCoro::Task<void> {
        if (self)
            co_await self->nextTask();
    }(this);
}

QCoro::Task<void> LanguageSelectionPage::nextTask()
{
    auto* lang = ksys().getProviderAs<IntProvider>(QStringLiteral("lang"));
    const qint64 index = lang ? lang->get() : 0;
    // An index outside the list falls back to the first code: with three languages, 7 or -1 gives
    // the code at 0.
    const QString code = _codes.value(int(index), _codes.value(0));
    QPointer<LanguageSelectionPage> self(this);
    co_await ksys().setLang(code);
    // Done even when the page has gone during the wait, as the provider is registered with ksys()
    // and not held by the page.
    ksys().removeProvider(QStringLiteral("lang"));
    if (self)
        Navigator::instance().replace(QStringLiteral("ControllerRegistrationPage"),
                                      {{QStringLiteral("firsttime"), true}});
}

// ---- ControllerRegistrationPage --------------------------------------------------------------

void FoundControllers::replace(Json found)
{
    // Stored before either signal goes out, so a handler of the map's change or of replaced()
    // already reads the new records.
    _records = found.is_object() ? std::move(found) : Json::object();
    set(jsonToVariantMap(_records));
    // The order may change while the map stays the same: watchers hear of every replacement.
    Q_EMIT replaced();
}

ControllerRegistrationPage::ControllerRegistrationPage(QQuickItem* parent)
    : KestilScreen(parent), _foundProvider(new FoundControllers(this)),
      _tiles(new ControllerTileModel(this))
{
    setRefusesBack(true);
    _choice = new TextProvider(QString());
    ksys().setProvider(QStringLiteral("ctrl_sel"), _choice);
    // Anything that writes to the "ctrl_sel" provider changes the choice, so chosen() has no copy
    // of its own and its notification comes straight from the provider.
    connect(_choice, &StateProvider::valueChanged, this,
            &ControllerRegistrationPage::chosenChanged);
    connect(_foundProvider, &FoundControllers::replaced, this,
            &ControllerRegistrationPage::followFound);
}

void ControllerRegistrationPage::setFirsttime(bool on)
{
    if (_firsttime == on)
        return;
    _firsttime = on;
    Q_EMIT firsttimeChanged();
}

QString ControllerRegistrationPage::chosen() const
{
    return _choice ? _choice->get() : QString();
}

// A search result takes the same way as the QR page's import: both end in
// FoundControllers::replace(), whose signal runs followFound(), so the rules there hold for both.
void ControllerRegistrationPage::replaceFound(Json found)
{
    _foundProvider->replace(std::move(found));
}

void ControllerRegistrationPage::followFound()
{
    // A choice that the new list no longer holds would register a controller the user cannot
    // see any more: drop it.
    if (_choice && !_choice->get().isEmpty()
        && !foundRecords().contains(_choice->get().toStdString()))
        _choice->set(QString());
    // The choice is settled before the tiles are rebuilt and foundChanged() goes out. With "A"
    // chosen and a new list holding just "B", listeners find an empty choice next to the new rows.
    _tiles->setControllers(foundRecords(), ksys().controllerList());
    Q_EMIT foundChanged();
}

QCoro::Task<void> ControllerRegistrationPage::search()
{
    QPointer<ControllerRegistrationPage> self(this);
    FindController finder;
    Json found;
    {
        // The guard covers the wait alone; its block ends before the result is handed to the page.
        WaitingGuard guard(this);
        found = co_await finder.getList(kestilConfig().registrationDiscoveryWindow);
    }
    if (self)
        self->replaceFound(std::move(found));
}

QCoro::Task<bool> ControllerRegistrationPage::registerChosen()
{
    const std::string mac = chosen().toStdString();
    if (mac.empty() || !foundRecords().contains(mac))
        co_return false;
    QPointer<ControllerRegistrationPage> self(this);
    // A copy, so that adding "macaddr" leaves the found list as it was. The address is the key in
    // that list, and the record has to carry it itself once it is saved on its own.
    Json record = foundRecords().at(mac);
    record["macaddr"] = mac;
    const bool saved = co_await ksys().updateControllerInfo(std::move(record));
    if (!saved) {
        qCWarning(lcSignin).noquote() << "ERR: controller not registered" << chosen();
        co_return false;
    }
    // Without the page there is no navigation, but the result is still true because the controller
    // has been saved.
    if (self)
        Navigator::instance().replace(QStringLiteral("LoginPage"));
    co_return true;
}

void ControllerRegistrationPage::startSearch()
{
    [](QPointer<ControllerRegistrationPage> self) -> QCoro::Task<void> {
        if (self)
            co_await self->search();
    }(this);
}

void ControllerRegistrationPage::openQrScan(bool pictureMode)
{
    // The scan page gets the provider itself and not a copy. Its leave() recognizes
    // FoundControllers and calls replace() on it, which brings the import back here through
    // followFound(). The provider is a child of this page, so it lasts only as long as the page
    // does.
    Navigator::instance().push(
        QStringLiteral("QrScanPage"),
        {{QStringLiteral("pictureMode"), pictureMode},
         {QStringLiteral("found"), QVariant::fromValue<QObject*>(_foundProvider)}});
}

void ControllerRegistrationPage::startRegister()
{
    [](QPointer<ControllerRegistrationPage> self) -> QCoro::Task<void> {
        if (self)
            co_await self->registerChosen();
    }(this);
}

void ControllerRegistrationPage::back()
{
    // On a first-time registration there is no login page to go back to:
    // DeleteControllerPage::back() sets this flag when no controller is left.
    if (_firsttime)
        return;
    ksys().removeProvider(QStringLiteral("ctrl_sel"));
    Navigator::instance().replace(QStringLiteral("LoginPage"));
}

// ---- LoginPage -------------------------------------------------------------------------------

LoginPage::LoginPage(QQuickItem* parent)
    : KestilScreen(parent), _terms(new BoolProvider(ksys().getTermsAndConditions(), this))
{
    setRefusesBack(true);
    GlobalAccess& access = ksys();
    QString selectedMac;
    // Without a saved record the user name and password stay empty, and the selected index stays
    // 0.
    if (const std::optional<Json> record = access.localSettings().selectedControllerInfo()) {
        selectedMac = textOf(*record, "macaddr");
        _user = textOf(*record, "user");
        _passwd = textOf(*record, "passwd");
        if (!access.getProvider(QStringLiteral("language_change")))
            access.setProvider(QStringLiteral("language_change"),
                               new TextProvider(access.localSettings().lang().value_or(QString())));
    }
    // Rows and MAC addresses are filled in step, so an index from "sel" picks the right address.
    // If the selected controller is the third one listed, _selectedIndex becomes 2. A name that is
    // no string still gets a row, with an empty text, to keep the two lists aligned.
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
    // Created with their starting values before the connections below are made, so filling the
    // page does not count as a selection or an edit.
    _sel = new IntProvider(_selectedIndex);
    _userProvider = new TextProvider(_user);
    _passwdProvider = new TextProvider(_passwd);
    access.setProvider(QStringLiteral("sel"), _sel);
    access.setProvider(QStringLiteral("user"), _userProvider);
    access.setProvider(QStringLiteral("passwd"), _passwdProvider);

    connect(_sel, &StateProvider::valueChanged, this, &LoginPage::onSelection);
    // Edits go into _user and _passwd without selectionChanged(); runLogin() reads them from
    // there.
    connect(_userProvider, &StateProvider::valueChanged, this,
            [this] { _user = _userProvider->get(); });
    connect(_passwdProvider, &StateProvider::valueChanged, this,
            [this] { _passwd = _passwdProvider->get(); });
    connect(_terms, &StateProvider::valueChanged, this, &LoginPage::followTerms);
    connect(access.logoutReasonProvider(), &StateProvider::valueChanged, this,
            &LoginPage::messageChanged);
    // The message is a translated word, so it has to be read anew when the language changes, even
    // if the reason stays the same.
    connect(&access, &GlobalAccess::wordsChanged, this, &LoginPage::messageChanged);
    // Called once by hand, since the terms provider has not changed yet and no signal would bring
    // the stored state in line.
    followTerms();
}

LoginPage::~LoginPage() = default;

QString LoginPage::message() const
{
    const QString reason = ksys().logoutReason()->get();
    return reason.isEmpty() ? QString() : ksys().getWord(reason);
}

void LoginPage::onSelection()
{
    const int index = int(_sel->get());
    // Skips a repeat of the current index and anything out of range: with two controllers only 0
    // and 1 get through.
    if (index == _selectedIndex || index < 0 || index >= _macs.size())
        return;
    _selectedIndex = index;
    [](QPointer<LoginPage> self, QString mac) -> QCoro::Task<void> {
        // The login is loaded only after the selection has finished, because loadLogin() reads the
        // record of whichever controller is selected then. The address is passed by value so it
        // outlasts the page.
        co_await ksys().selectController(mac);
        if (self)
            self->loadLogin();
    }(this, _macs.at(index));
}

// With no record for the controller both fields are cleared, so the previous controller's login
// does not stay in them. The members are set first and hold even if the providers have been
// removed.
void LoginPage::loadLogin()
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

void LoginPage::followTerms()
{
    // What is stored is loginEnabled(), which also needs at least one registered controller, and
    // not the bare state of the terms box.
    ksys().setTermsAndConditions(loginEnabled());
    Q_EMIT loginEnabledChanged();
}

// Having no controller gives the same false as a refused login, but leaves the logout reason
// untouched.
QCoro::Task<bool> LoginPage::controllerLogin(QString user, QString passwd)
{
    KestilController* controller = current();
    if (!controller)
        co_return false;
    co_return co_await controller->login(std::move(user), std::move(passwd));
}

QCoro::Task<void> LoginPage::loadRooms()
{
    if (KestilController* controller = current())
        co_await controller->loadRoomIaqData();
}

QStringList LoginPage::groupIds()
{
    KestilController* controller = current();
    return controller ? controller->groupIdList() : QStringList();
}

QCoro::Task<Json> LoginPage::readAppLink()
{
    KestilController* controller = current();
    // Null is also what a missing file gives, so runLogin() leaves the flag off in both cases.
    if (!controller)
        co_return Json();
    co_return co_await controller->readJsonFile(QStringLiteral("applink.json"));
}

QCoro::Task<bool> LoginPage::runLogin()
{
    QPointer<LoginPage> self(this);
    GlobalAccess& access = ksys();
    // Copied before the first wait: the fields can still change meanwhile, and the pair that is
    // saved must be the pair that is sent.
    const QString user = _user;
    const QString passwd = _passwd;
    {
        WaitingGuard guard(this);
        bool loggedIn = false;
        // A std::exception from any step in this block, saving and loading settings included, ends
        // up as the connection_timeout reason.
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
        // The "sel", "user" and "passwd" providers are kept on this path, so the fields still work
        // for another try.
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
        // Reached only after a successful login, whether or not the rooms could be loaded.
        removeLoginProviders();
    }
    if (!self)
        co_return false;
    // Fills in favorites only when there are none, so an existing selection is kept. With groups
    // "1" and "2" and no favorites, both become favorites.
    if (noFavoriteGroups()) {
        for (const QString& id : groupIds())
            access.setFavoriteGroup(Json(id.toStdString()), true);
    }
    // Reset before the file is read, so that a true from an earlier login cannot survive a missing
    // or unreadable file.
    access.setAppLink(false);
    Json appLink;
    if (!self)
        co_return false;
    try {
        appLink = co_await readAppLink();
    } catch (const std::exception&) {
        appLink = Json();
    }
    // A page that has gone must not open the main page over whatever took its place.
    if (!self)
        co_return false;
    // Only a boolean counts as the flag; anything else leaves it off.
    if (appLink.is_boolean())
        access.setAppLink(appLink.get<bool>());
    printAppLink(access.appLink(), appLink);
    openMainPage();
    co_return true;
}

void LoginPage::login()
{
    // Needs accepted terms and at least one controller, and ignores a second press while the page
    // is waiting.
    if (!loginEnabled() || waiting())
        return;
    [](QPointer<LoginPage> self) -> QCoro::Task<void> {
        if (self)
            co_await self->runLogin();
    }(this);
}

void LoginPage::registerController()
{
    removeLoginProviders();
    Navigator::instance().replace(QStringLiteral("ControllerRegistrationPage"));
}

void LoginPage::deleteControllers()
{
    Navigator::instance().replace(QStringLiteral("DeleteControllerPage"));
}

void LoginPage::openTerms()
{
    Navigator::instance().push(QStringLiteral("TermsConditionPage"));
}

// ---- DeleteControllerPage --------------------------------------------------------------------

DeleteControllerPage::DeleteControllerPage(QQuickItem* parent)
    : KestilScreen(parent), _list(ksys().controllerList())
{
    setRefusesBack(true);
}

QVariantList DeleteControllerPage::controllers() const
{
    QVariantList list;
    // Built from the list as last read, in _list. An entry whose name is no string still gets a
    // row, so it can be deleted by its address.
    for (const auto& [mac, name] : _list.items())
        list.append(QVariantMap{
            {QStringLiteral("mac"), QString::fromStdString(mac)},
            {QStringLiteral("name"),
             name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString()}});
    return list;
}

QCoro::Task<bool> DeleteControllerPage::deleteController(QString mac)
{
    QPointer<DeleteControllerPage> self(this);
    const ConfDialog::Result answer = co_await ConfDialog::deleteConfirm();
    // A dialog that gives no answer counts the same as a no.
    if (!answer || !*answer)
        co_return false;
    co_await ksys().deleteController(mac);
    // The deletion stands even if the page has gone; only the refresh of its list is skipped, and
    // the result is still true.
    if (self) {
        self->_list = ksys().controllerList();
        Q_EMIT self->controllersChanged();
    }
    co_return true;
}

void DeleteControllerPage::startDelete(const QString& mac)
{
    [](QPointer<DeleteControllerPage> self, QString mac) -> QCoro::Task<void> {
        if (self)
            co_await self->deleteController(mac);
    }(this, mac);
}

void DeleteControllerPage::back()
{
    // Logging in needs a controller, so an empty list leads to registration instead, marked as
    // first time, where back() then does nothing.
    if (_list.empty())
        Navigator::instance().replace(QStringLiteral("ControllerRegistrationPage"),
                                      {{QStringLiteral("firsttime"), true}});
    else
        Navigator::instance().replace(QStringLiteral("LoginPage"));
}

// ---- TermsConditionPage ----------------------------------------------------------------------

TermsConditionPage::TermsConditionPage(QQuickItem* parent) : KestilScreen(parent)
{
    // The ":/" prefix names a Qt resource built into the program. If it cannot be opened the
    // entries stay empty.
    QFile file(QStringLiteral(":/assets/TermsConditions.json"));
    if (file.open(QIODevice::ReadOnly))
        _entries = parseEntries(file.readAll());
    else
        qCWarning(lcSignin).noquote() << "ERR: the terms text is missing";
}

QVariantList TermsConditionPage::parseEntries(const QByteArray& text)
{
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so returns the empty list below.
    const Json doc = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    QVariantList entries;
    if (!doc.is_object() || !doc.contains("documents") || !doc["documents"].is_array())
        return entries;
    // Each entry carries all three keys, so a view can read "term" on every kind; it is empty
    // except for definitions.
    auto add = [&entries](const char* kind, const QString& text, const QString& term = {}) {
        entries.append(QVariantMap{{QStringLiteral("kind"), QString::fromUtf8(kind)},
                                   {QStringLiteral("text"), text},
                                   {QStringLiteral("term"), term}});
    };
    auto str = [](const Json& v) {
        return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
    };
    // Flattens the nested text into one list in reading order. A document with one section whose
    // items are "A" and {"term": "B", "meaning": "C"} gives a title, a heading, a clause "A" and a
    // definition with text "C" and term "B".
    for (const Json& document : doc["documents"]) {
        add("title", str(document.value("title", Json())));
        for (const Json& section : document.value("sections", Json::array())) {
            add("heading", str(section.value("heading", Json())));
            for (const Json& item : section.value("items", Json::array())) {
                // Items of another type, and objects without "term", add no entry; a definition
                // without "meaning" is kept with an empty text.
                if (item.is_string())
                    add("clause", str(item));
                else if (item.is_object() && item.contains("term"))
                    add("definition", str(item.value("meaning", Json())), str(item["term"]));
            }
        }
    }
    // All contact lines make one entry, placed last. A line that is no string becomes an empty
    // line in it.
    if (doc.contains("contact") && doc["contact"].is_array()) {
        QStringList lines;
        for (const Json& line : doc["contact"])
            lines << str(line);
        add("contact", lines.join(QLatin1Char('\n')));
    }
    return entries;
}

} // namespace kestil
