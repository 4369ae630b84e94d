/*
 * Joins the saved settings, the word table, the temperature tables, the controller in use and a
 * registry of named providers behind one object. load reads the words, starts the settings and
 * then reads the temperature tables; createController turns the selected record into a controller
 * and swaps out the old one. The language and unit setters change the word table, save, and then
 * raise wordRevision, on which QML word bindings depend. Setters for controllers, favourites and
 * charts forward to the settings object. ksys makes the shared instance on first use, and a Qt
 * post routine deletes it.
 */
#include "KestilLib/global_access.h"

#include "KestilLib/date_format.h"
#include "KestilLib/kestil_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>

namespace kestil {

bool DateTimeInfo::set(const QVariantMap& map)
{
    return setText(map.value(QStringLiteral("date")).toString(),
                   map.value(QStringLiteral("time")).toString());
}

bool DateTimeInfo::set(const Json& map)
{
    return setText(json::text(map, "date"), json::text(map, "time"));
}

bool DateTimeInfo::setText(const QString& date, const QString& time)
{
    // Text ending in Z is read as UTC, and toLocalTime below shifts it; text without a zone is
    // taken as local already.
    const QDateTime parsed = QDateTime::fromString(date + QLatin1Char('T') + time, Qt::ISODate);
    // Both halves must be there, even if the joined text should parse without one of them.
    if (date.isEmpty() || time.isEmpty() || !parsed.isValid()) {
        qCWarning(lcCore).noquote()
            << "ignoring a controller clock that does not parse:" << date << time;
        return false;
    }
    DateProvider::set(parsed.toLocalTime());
    return true;
}

GlobalAccess::GlobalAccess(QString settingsFolder, std::shared_ptr<SecureStore> secureStore,
                           QObject* parent)
    : QObject(parent), _localSettings(std::make_unique<LocalSettings>(std::move(settingsFolder),
                                                                      std::move(secureStore))),
      _logoutReason(new LogoutReason(this)), _dateTimeInfo(new DateTimeInfo(this))
{}

GlobalAccess::~GlobalAccess()
{
    // Deleted here, while the settings and the two notifiers handed to it still exist; as a mere
    // child it would go only after the members.
    if (_current) {
        _current->closeConnection();
        delete _current.data();
    }
}

void GlobalAccess::setStorage(QString settingsFolder, std::shared_ptr<SecureStore> secureStore)
{
    // The old settings object is destroyed here, so a reference taken from localSettings() earlier
    // dangles.
    _localSettings =
        std::make_unique<LocalSettings>(std::move(settingsFolder), std::move(secureStore));
}

void GlobalAccess::setProvider(const QString& key, StateProvider* provider)
{
    if (!provider) {
        removeProvider(key);
        return;
    }
    // Read before insert overwrites it. A destroyed provider reads as null here, so its
    // replacement is announced, while registering the same live provider again stays silent.
    const QPointer<StateProvider> previous = _providers.value(key);
    // A provider without a parent would be collected by the QML engine once QML has read it:
    // the registry keeps such a one until its key is replaced or removed.
    if (!provider->parent())
        provider->setParent(this);
    _providers.insert(key, provider);
    if (previous != provider) {
        if (previous)
            releaseProvider(previous);
        Q_EMIT providerChanged(key);
    }
}

void GlobalAccess::releaseProvider(StateProvider* provider)
{
    // The two notifiers are also children of this object but must last as long as it does.
    // deleteLater leaves a released provider usable by watchers until the event loop runs again.
    if (provider->parent() == this && provider != _logoutReason && provider != _dateTimeInfo)
        provider->deleteLater();
}

StateProvider* GlobalAccess::getProvider(const QString& key) const
{
    return _providers.value(key).data();
}

void GlobalAccess::removeProvider(const QString& key)
{
    if (!_providers.contains(key))
        return;
    // Taken out before the signal, so a watcher that asks for the key gets null. The signal comes
    // even when the provider was already destroyed.
    const QPointer<StateProvider> previous = _providers.take(key);
    if (previous)
        releaseProvider(previous);
    Q_EMIT providerChanged(key);
}

// The codes are not ISO ones and map to QLocale names: "CH" gives zh_CN. Both locale and
// typedNumber search this list.
const std::vector<std::pair<QString, QString>>& GlobalAccess::locales()
{
    static const std::vector<std::pair<QString, QString>> list{
        {QStringLiteral("EN"), QStringLiteral("en_GB")},
        {QStringLiteral("ES"), QStringLiteral("es_ES")},
        {QStringLiteral("BR"), QStringLiteral("pt_BR")},
        {QStringLiteral("CH"), QStringLiteral("zh_CN")},
        {QStringLiteral("TW"), QStringLiteral("zh_TW")},
        {QStringLiteral("HK"), QStringLiteral("zh_HK")},
        {QStringLiteral("VN"), QStringLiteral("vi_VN")},
        {QStringLiteral("THAI"), QStringLiteral("th")},
        {QStringLiteral("BAH"), QStringLiteral("id")},
        {QStringLiteral("JP"), QStringLiteral("ja_JP")},
    };
    return list;
}

QString GlobalAccess::locale() const
{
    const QString lang = _localSettings->lang().value_or(QStringLiteral("EN"));
    for (const auto& [code, name] : locales())
        if (code == lang)
            return name;
    return QStringLiteral("en_GB");
}

std::optional<double> GlobalAccess::typedNumber(const QString& text) const
{
    // Asks the word table, not the saved language that locale uses. With "BR" the locale pt_BR
    // writes decimals with a comma, so "21,5" goes to parseDecimal with comma true; an unknown
    // code leaves it false.
    const QString lang = _stringTable.lang();
    bool comma = false;
    for (const auto& [code, name] : locales())
        if (code == lang)
            comma = QLocale(name).decimalPoint() == QLatin1String(",");
    return parseDecimal(text, comma);
}

QString GlobalAccess::formatDate(const QDateTime& dateTime, const QString& pattern) const
{
    // Qualified, because the member of the same name hides the free function.
    return kestil::formatDate(dateTime, pattern, locale());
}

// QML passes wordRevision as `revision`: a compiled binding keeps only reads whose values it
// uses, so the argument is what makes the binding run again when the words change.
QString GlobalAccess::word(const QString& key, int revision) const
{
    Q_UNUSED(revision)
    return _stringTable.get(key);
}

void GlobalAccess::bumpWords()
{
    // Raised before the signal, so bindings that run again read a new value.
    ++_wordRevision;
    Q_EMIT wordsChanged();
}

QCoro::Task<bool> GlobalAccess::setLang(QString code)
{
    const QString chosen = _stringTable.setLang(code);
    // Saved before watchers hear of it, so what they read again (the saved language) is new.
    const bool saved = co_await _localSettings->setLang(chosen);
    // Sent even when the save failed, because the word table has already been changed.
    bumpWords();
    co_return saved;
}

QCoro::Task<bool> GlobalAccess::setTempUnit(QString unit)
{
    const QString letter = _stringTable.setTempUnit(unit);
    // Stored before watchers hear of it: the conversions read the stored unit.
    const bool saved = co_await _localSettings->setTempUnit(letter);
    bumpWords();
    co_return saved;
}

double GlobalAccess::tempConvert(double x) const
{
    if (tempUnit() != QLatin1String("F"))
        return x;
    // For example 21.5 gives 38.7 + 32 = 70.7.
    return roundToDecimals(x * 1.8 + 32, 1);
}

double GlobalAccess::tempRevConvert(double x) const
{
    if (tempUnit() != QLatin1String("F"))
        return x;
    // Two decimals keep neighbouring tenths of a Fahrenheit degree apart: 70.1 gives 21.17 and
    // 70.2 gives 21.22, where one decimal would make both 21.2.
    return roundToDecimals((x - 32) / 1.8, 2);
}

double GlobalAccess::spConvert(double x) const
{
    if (tempUnit() != QLatin1String("F"))
        return x;
    // _toF is keyed by text, so x is looked up as decimalText writes it with 1 decimal. Past the
    // range the formula serves: 36 gives 96.8, rounded to 97.
    if (x >= 15 && x <= 35) {
        const auto it = _toF.constFind(decimalText(x, 1));
        if (it != _toF.constEnd())
            return *it;
    }
    // Outside the table, or a value the table lacks (off its grid, or no table loaded).
    return roundToDecimals(x * 1.8 + 32, 0);
}

double GlobalAccess::spRevConvert(double x) const
{
    if (tempUnit() != QLatin1String("F"))
        return x;
    // The bounds are 15 and 35 Celsius in Fahrenheit: 15 * 1.8 + 32 = 59 and 35 * 1.8 + 32 = 95. A
    // value outside goes by the formula, 100 giving 37.78.
    if (x >= 59 && x <= 95) {
        const auto it = _toC.constFind(decimalText(x, 1));
        if (it != _toC.constEnd())
            return *it;
    }
    return roundToDecimals((x - 32) / 1.8, 2);
}

// Until this has run, logoutReasonProvider() and dateTimeProvider() return null.
void GlobalAccess::createNotifiers()
{
    // The providers are the holders themselves, so every watcher sees the one shared state.
    _logoutReasonProvider = _logoutReason;
    _dateTimeProvider = _dateTimeInfo;
}

namespace {

// Throws on a missing table or a single entry that is not a number, so the caller never gets a
// half-filled table; load catches it.
QHash<QString, double> conversionTable(const Json& json, const char* name)
{
    const auto it = json.find(name);
    if (it == json.end() || !it->is_object())
        throw std::runtime_error(std::string("no \"") + name + "\" table");
    QHash<QString, double> table;
    for (const auto& [key, value] : it->items()) {
        if (!value.is_number())
            throw std::runtime_error(std::string("\"") + name + "\" entry " + key +
                                     " is not a number");
        table.insert(QString::fromStdString(key), value.get<double>());
    }
    return table;
}

} // namespace

QCoro::Task<void> GlobalAccess::load()
{
    // The wait for init may suspend, and this object may be gone when the coroutine resumes.
    QPointer<GlobalAccess> self(this);
    _stringTable.loadStringTable(QDir(_assetFolder).filePath(QStringLiteral("StringTable.json")));
    bumpWords();
    co_await _localSettings->init();
    if (!self)
        co_return;
    try {
        QFile file(QDir(_assetFolder).filePath(QStringLiteral("tempConversion.json")));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()).toStdString());
        const QByteArray bytes = file.readAll();
        json::Refusal why = json::Refusal::none;
        const Json json = json::parse(bytes, &why);
        if (json.is_discarded())
            throw std::runtime_error("the temperature table is " +
                                     json::refusalText(why).toStdString());
        _toC = conversionTable(json, "toC");
        _toF = conversionTable(json, "toF");
        qCInfo(lcCore).noquote() << "Load Temp Conversion Table";
    } catch (const std::exception& e) {
        // load still ends normally: without tables spConvert and spRevConvert use their formulas.
        qCWarning(lcCore).noquote() << "ERR: " + QString::fromUtf8(e.what());
    }
}

bool GlobalAccess::createController()
{
    // Each return of false comes before _current is touched, so on failure the controller in use
    // stays.
    const std::optional<Json> record = _localSettings->selectedControllerInfo();
    if (!record)
        return false;
    const auto text = [&record](const char* key) { return json::heldText(*record, key); };
    // A "localname" wins over "name" unless it is missing or empty.
    std::optional<std::string> name = text("localname");
    if (!name || name->empty())
        name = text("name");
    const auto mac = text("macaddr"), ip = text("ipaddr"), model = text("model"),
               version = text("version");
    if (!mac || !ip || !model || !version || !name) {
        qCWarning(lcCore).noquote() << "ERR: the selected controller record lacks its macaddr, "
                                       "ipaddr, model, version or name";
        return false;
    }
    const auto cloud = record->find("cloud");
    Json info = Json::object();
    info["macaddr"] = *mac;
    info["ipaddr"] = *ip;
    info["model"] = *model;
    info["version"] = *version;
    info["name"] = *name;
    // Only a boolean true counts; the type test also keeps get from throwing on other values.
    info["cloud"] = cloud != record->end() && cloud->is_boolean() && cloud->get<bool>();
    info["url"] = json::stdText(*record, "url");
    if (!_controllerFactory) {
        qCWarning(lcCore).noquote() << "ERR: no controller factory";
        return false;
    }
    std::unique_ptr<ControllerApi> made = _controllerFactory(info, _logoutReason, _dateTimeInfo);
    if (!made)
        return false;
    ControllerApi* previous = _current.data();
    made->setParent(this);
    _current = made.release();
    // No favourite outlives its record: an id the controller gives again starts unstarred.
    connect(_current, &ControllerApi::recordsListed, this, &GlobalAccess::keepFavorites);
    connect(_current, &ControllerApi::recordDeleted, this,
            [this](const QString& kind, const QString& id) {
                _localSettings->setFavorite(Json(id.toStdString()), false, kind);
            });
    if (previous) {
        // Its links and timers must not keep running behind the new controller's back; callers
        // that still hold it see it go at the next turn of the event loop.
        previous->closeConnection();
        previous->deleteLater();
    }
    Q_EMIT currentControllerChanged();
    return true;
}

QCoro::Task<void> GlobalAccess::loadControllerSettings()
{
    co_await _localSettings->loadControllerSettings();
}

QCoro::Task<bool> GlobalAccess::updateLoginInfo(QString user, QString passwd)
{
    // The texts are taken by value, so they live in the coroutine frame and do not depend on the
    // caller.
    co_return co_await _localSettings->updateLoginInfo(std::move(user), std::move(passwd));
}

QCoro::Task<bool> GlobalAccess::updateControllerInfo(Json record)
{
    co_return co_await _localSettings->updateControllerInfo(std::move(record));
}

QCoro::Task<bool> GlobalAccess::selectController(QString mac)
{
    // Stores the choice only; the controller in use changes when createController runs.
    co_return co_await _localSettings->setCurrentController(std::move(mac));
}

QCoro::Task<bool> GlobalAccess::deleteController(QString mac)
{
    co_return co_await _localSettings->deleteController(std::move(mac));
}

void GlobalAccess::keepFavorites(const QString& kind, const QStringList& listed)
{
    // A copy, so the loop is not disturbed when setFavorite changes the stored list. With "3" and
    // "7" saved and only "7" listed, "3" goes; an empty listing removes every string id, and ids
    // that are not strings stay.
    const Json favorites = _localSettings->favoriteList();
    const auto list = favorites.find(kind.toStdString());
    if (list == favorites.end() || !list->is_array())
        return;
    for (const Json& id : *list)
        if (id.is_string() && !listed.contains(QString::fromStdString(id.get<std::string>())))
            _localSettings->setFavorite(id, false, kind);
}

QCoro::Task<bool> GlobalAccess::setFavoriteDevice(Json id, bool on)
{
    // The kind text must match the one isFavoriteDevice asks with; the same holds for the group
    // and scene setters below.
    co_return co_await _localSettings->setFavorite(std::move(id), on, QStringLiteral("device"));
}

QCoro::Task<bool> GlobalAccess::setFavoriteGroup(Json id, bool on)
{
    co_return co_await _localSettings->setFavorite(std::move(id), on, QStringLiteral("group"));
}

QCoro::Task<bool> GlobalAccess::setFavoriteScene(Json id, bool on)
{
    co_return co_await _localSettings->setFavorite(std::move(id), on, QStringLiteral("scene"));
}

QCoro::Task<bool> GlobalAccess::setTrendChartSettings(QString category, Json ids)
{
    co_return co_await _localSettings->setTrendChartSettings(std::move(category), std::move(ids));
}

QCoro::Task<bool> GlobalAccess::setEnergyChartSettings(QString type, QStringList ids)
{
    co_return co_await _localSettings->setEnergyChartSettings(std::move(type), std::move(ids));
}

QCoro::Task<bool> GlobalAccess::setIpCamSettings(Json settings)
{
    co_return co_await _localSettings->setSecureSettings(std::move(settings));
}

QCoro::Task<bool> GlobalAccess::setTermsAndConditions(bool accepted)
{
    co_return co_await _localSettings->setTermsAndConditions(accepted);
}

void GlobalAccess::setAppLink(bool on)
{
    if (_appLink == on)
        return;
    _appLink = on;
    Q_EMIT appLinkChanged();
}

namespace {
GlobalAccess* globalInstance = nullptr;
}

GlobalAccess& ksys()
{
    if (!globalInstance) {
        globalInstance = new GlobalAccess();
        globalInstance->createNotifiers();
        // Runs when the application object is destroyed, so the instance goes before static
        // destruction. Clearing the pointer lets a later call make a fresh one.
        qAddPostRoutine([] {
            delete globalInstance;
            globalInstance = nullptr;
        });
    }
    return *globalInstance;
}

} // namespace kestil
