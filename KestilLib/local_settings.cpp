/*
 * Loads, holds and saves what the app remembers, split between one JSON file and a secure store.
 * init() fills the members from the file first and then from the store; the setters pair a change
 * in memory with a save through savePref() or a store write. Data kept per controller follows the
 * selection: the file part is keyed by the selected macaddr, and setCurrentController() reads the
 * secure part again. Where a read failed, the flags _prefsWritable, _secureStoreAvailable and
 * _secureSettingsReadFailed make later saves refuse rather than overwrite. Coroutines that use
 * members after a wait hold a QPointer to the object and stop when it is gone.
 */
#include "KestilLib/local_settings.h"

#include "KestilLib/kestil_log.h"
#include "KestilLib/operation_shapes.h"
#include "KestilLib/secure_data.h"
#include "KestilLib/string_table.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <algorithm>

namespace kestil {

namespace {

// Every key of the settings file carries this prefix.
const QString kPrefix = QStringLiteral("kestil.");
const QString kFileName = QStringLiteral("settings.json");

const QString kLang = QStringLiteral("LANG");
const QString kPem = QStringLiteral("PEM");
const QString kCtrl = QStringLiteral("CTRL");
const QString kSelected = QStringLiteral("SELECTED");
const QString kUuid = QStringLiteral("UUID");
const QString kTempUnit = QStringLiteral("TEMPUNIT");
const QString kTerms = QStringLiteral("TERMANDCOND");

// The shape that favoriteList() keeps up: an array for each kind, so that a search or a push_back
// finds an array there.
Json emptyFavorites()
{
    return Json{{"device", Json::array()}, {"group", Json::array()}, {"scene", Json::array()}};
}

// A member that is missing, of another type or "" counts the same: not given. find() adds nothing
// to the record, and on a value that is no object it returns end().
bool isNonEmptyText(const Json& record, const char* key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() && !it->get<std::string>().empty();
}

void err(const QString& what)
{
    qCWarning(lcSettings).noquote() << "ERR: " + what;
}

} // namespace

LocalSettings::LocalSettings(QString folder, std::shared_ptr<SecureStore> secureStore,
                             QObject* parent)
    : QObject(parent), _folder(std::move(folder)), _secure(std::move(secureStore))
{
    if (_folder.isEmpty())
        _folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The other methods call _secure without testing it for null, so it has to be set here.
    if (!_secure)
        _secure = std::make_shared<KeychainSecureStore>(QStringLiteral("KestilHub"));
}

LocalSettings::~LocalSettings() = default;

QString LocalSettings::settingsFilePath() const
{
    return QDir(_folder).filePath(kFileName);
}

// Fills _prefs with the members that could be read. True means nothing was lost, which includes a
// file that does not exist yet: _prefs then stays as it is and the first save creates the file.
bool LocalSettings::readPrefsFile()
{
    QFile file(settingsFilePath());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        // Without this, the next save would replace a file whose content was never seen with the
        // few values set since.
        keepFileAside();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The file may have to be renamed below, which Windows can refuse while it is open.
    file.close();
    json::Refusal why = json::Refusal::none;
    int dropped = 0;
    Json json = json::parseWholeMembers(std::string_view(bytes.constData(), size_t(bytes.size())),
                                        &why, &dropped);
    if (dropped > 0)
        err(QStringLiteral("%1: entries left out, %2: %3")
                .arg(file.fileName(), json::refusalText(json::Refusal::tooDeep))
                .arg(dropped));
    if (why != json::Refusal::none)
        err(QStringLiteral("%1 is %2; %3 whole entries read")
                .arg(file.fileName(), json::refusalText(why))
                .arg(json.size()));
    // Taken over before the file is moved, so the readable entries are in use even if nothing can
    // be written. With 5 entries read and 1 dropped, the app runs on the 5, while the file kept
    // aside still holds all 6.
    _prefs = std::move(json);
    if (dropped == 0 && why == json::Refusal::none)
        return true;
    // What could not be read stays in the file, kept as it is; what could is written anew.
    if (keepFileAside() && !_prefs.empty())
        writePrefs();
    return false;
}

// Renames the settings file to the first free name beside it: settings-unreadable.json, then
// settings-unreadable-2.json and so on up to 1000. The file may be written anew only after this
// returned true; on false, _prefsWritable is off and writePrefs() refuses.
bool LocalSettings::keepFileAside()
{
    _unreadableFile = true;
    const QString path = settingsFilePath();
    const QFileInfo info(path);
    for (int n = 1; n <= 1000; ++n) {
        const QString aside = info.dir().filePath(
            n == 1 ? QStringLiteral("%1-unreadable.%2").arg(info.completeBaseName(), info.suffix())
                   : QStringLiteral("%1-unreadable-%2.%3")
                         .arg(info.completeBaseName())
                         .arg(n)
                         .arg(info.suffix()));
        // A name taken by a file kept aside earlier is passed over, so that one stays too.
        if (QFileInfo::exists(aside))
            continue;
        // A rename never replaces a file, and keeps the damaged one whole.
        if (QFile::rename(path, aside)) {
            _keptAside = aside;
            err(QStringLiteral("%1 kept aside as %2").arg(path, aside));
            return true;
        }
        // The name looked free, so the rename failed for some other reason and a higher number
        // would hardly help.
        break;
    }
    // Nowhere to put it: it is left where it is, and nothing is written over it.
    _prefsWritable = false;
    err(QStringLiteral("%1 cannot be kept aside; settings changes are not saved").arg(path));
    return false;
}

// A stored null reads as not stored, the same as a missing key. The result is a copy: changing it
// does not change _prefs.
std::optional<Json> LocalSettings::prefValue(const QString& key) const
{
    const auto it = _prefs.find(str(kPrefix + key));
    if (it == _prefs.end() || it->is_null())
        return std::nullopt;
    return *it;
}

// A value of another type reads as missing, so "kestil.LANG": 5 in the file gives nullopt and not
// "5".
std::optional<QString> LocalSettings::prefText(const QString& key) const
{
    const std::optional<Json> value = prefValue(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// The value enters _prefs before the write and stays there when the write fails, so the next save
// that succeeds carries it too. The key LANG becomes "kestil.LANG" in the file.
bool LocalSettings::savePref(const QString& key, const Json& value)
{
    _prefs[str(kPrefix + key)] = value;
    return writePrefs();
}

// Writes all of _prefs each time. QSaveFile collects the text in a temporary file that takes the
// real name at commit(), so a failure before that leaves the old settings in place.
bool LocalSettings::writePrefs()
{
    if (!_prefsWritable)
        return false;
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(_folder)) {
        err(QStringLiteral("cannot create %1").arg(_folder));
        return false;
    }
    QSaveFile file(settingsFilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        err(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        return false;
    }
    // Asks for access by the owner alone while the file is still empty, before any settings go in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // With the default error handler dump() throws on text that is not valid UTF-8; replace puts
    // the replacement character there, and the rest is still saved.
    const std::string text = _prefs.dump(2, ' ', false, Json::error_handler_t::replace);
    // A short write counts as a failure and keeps commit() from running; the temporary file is
    // then discarded with the QSaveFile.
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        err(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        return false;
    }
    return true;
}

QCoro::Task<void> LocalSettings::init()
{
    // Kept apart from _initialized, which turns true only at the end: a second call made while the
    // first still waits for the store does not read the file again over a _prefs that may have
    // changed since.
    if (!_prefsOpen) {
        readPrefsFile();
        _prefsOpen = true;
    }
    if (_initialized)
        co_return;
    // Tested after each wait, because the object can be deleted while the store is answering.
    QPointer<LocalSettings> self(this);

    _lang = prefText(kLang);
    // A code the string table does not know counts as no choice. The file keeps it until setLang()
    // writes another.
    if (_lang && !StringTable::isLanguageCode(*_lang))
        _lang.reset();
    // The file's part is known before the keyring answers (the start routine readies its first
    // page from it meanwhile).
    _selected = prefText(kSelected);
    _uuid = prefText(kUuid);
    _unit = prefText(kTempUnit);
    const std::optional<Json> terms = prefValue(kTerms);
    // Only a stored true counts: a missing value, a null or the text "true" leaves the terms
    // unaccepted.
    _termsAccepted = terms && terms->is_boolean() && terms->get<bool>();

    // Both reads are under way at once: each is a round trip to the keyring.
    QCoro::Task<SecureRead> pemRead = _secure->read(kPem);
    QCoro::Task<SecureRead> ctrlRead = _secure->read(kCtrl);
    const SecureRead pem = co_await std::move(pemRead);
    if (!self)
        co_return;
    if (pem.failed()) {
        // Never make a new key over one we could not read.
        _secureStoreAvailable = false;
        err(QStringLiteral("secure store: cannot read the client key: %1").arg(pem.error));
    } else if (pem.found() && !pem.value.isEmpty()) {
        _pem = pem.value;
    } else {
        // Reached when the store answered and holds no key, or an empty text in its place.
        makeClientKey(); // started, awaited by clientKeyReady()
    }

    // A list that is not found is no failure: _controllers stays the empty object and the first
    // registration may be saved.
    const SecureRead ctrl = co_await std::move(ctrlRead);
    if (!self)
        co_return;
    if (ctrl.failed()) {
        // One flag stands for both entries: after this failure a key still being made is not saved
        // either.
        _secureStoreAvailable = false;
        err(QStringLiteral("secure store: cannot read the controller list: %1").arg(ctrl.error));
    } else if (ctrl.found()) {
        json::Refusal why = json::Refusal::none;
        Json controllers = json::parse(ctrl.value.toUtf8(), &why);
        if (controllers.is_object()) {
            _controllers = std::move(controllers);
        } else {
            // Unreadable is not empty: keep it untouched rather than overwrite it.
            _secureStoreAvailable = false;
            err(why == json::Refusal::tooDeep
                    ? QStringLiteral("the stored controller list is %1: left untouched")
                          .arg(json::refusalText(why))
                    : QStringLiteral("the stored controller list is not a JSON object"));
        }
    }

    if (_selected && !_selected->isEmpty()) {
        co_await readSecureSettings(*_selected);
        if (!self)
            co_return;
    }
    // Set last, because loadControllerSettings() does nothing until it is true, and initialized()
    // must not report a start-up that still waits for the store.
    _initialized = true;
}

// _clientKeyPending is raised before the first wait, so a clientKeyReady() called right after
// init() sees it, and lowered before the signal, so that one called from a slot returns at once.
// The signal is sent after a failure too; otherwise those waiting would never go on.
QCoro::Task<void> LocalSettings::makeClientKey()
{
    QPointer<LocalSettings> self(this);
    _clientKeyPending = true;
    // RSA-2048 takes a few hundred milliseconds: on a worker it does not hold up the first page.
    auto promise = std::make_shared<QPromise<std::string>>();
    QFuture<std::string> made = promise->future();
    promise->start();
    // The worker holds the shared promise and not this object, so deleting the settings meanwhile
    // does not pull anything from under it.
    QThreadPool::globalInstance()->start([promise] {
        promise->addResult(SecureData::generatePrivateKeyPEM());
        promise->finish();
    });
    const std::string generated = co_await made;
    if (!self)
        co_return;
    if (generated.empty()) {
        err(QStringLiteral("cannot make a client key pair"));
    } else if (!co_await setPrivateKey(QString::fromStdString(generated))) {
        if (!self)
            co_return;
        // The key stays in _pem for this run, but a store that did not take it is treated as
        // unavailable, so the controller list is no longer saved either.
        _secureStoreAvailable = false;
    }
    if (!self)
        co_return;
    _clientKeyPending = false;
    Q_EMIT clientKeyMade();
}

QCoro::Task<void> LocalSettings::clientKeyReady()
{
    // The flag is tested before waiting because the signal is not repeated: a wait begun after it
    // was sent would not end.
    if (_clientKeyPending)
        co_await qCoro(this, &LocalSettings::clientKeyMade);
}

// The key is in use from here on even when it cannot be saved. False means that the next start
// will not find it in the store.
QCoro::Task<bool> LocalSettings::setPrivateKey(QString pem)
{
    _pem = pem;
    if (!_secureStoreAvailable) {
        err(QStringLiteral("the secure store is unavailable: the client key is not saved"));
        co_return false;
    }
    co_return co_await _secure->write(kPem, pem);
}

// The whole list, logins included, is one entry of the store, so each change rewrites all of it.
// After a failed read _controllers is empty, and writing it would wipe out the stored list; hence
// the refusal.
QCoro::Task<bool> LocalSettings::saveControllers()
{
    if (!_secureStoreAvailable) {
        err(QStringLiteral("the secure store is unavailable: the controller list is not saved"));
        co_return false;
    }
    co_return co_await _secure->write(kCtrl, QString::fromStdString(_controllers.dump(
                                                 -1, ' ', false, Json::error_handler_t::replace)));
}

Json LocalSettings::controllerList() const
{
    Json list = Json::object();
    for (const auto& [mac, record] : _controllers.items()) {
        if (!record.is_object()) {
            // Someone else's or a damaged entry: leave it stored, show nothing of it.
            err(QStringLiteral("the stored controller %1 is not a JSON object; skipped")
                    .arg(QString::fromStdString(mac).left(64)));
            continue;
        }
        // An empty localname falls back to the name: {"name": "Hub", "localname": ""} is listed as
        // "Hub".
        if (isNonEmptyText(record, "localname"))
            list[mac] = record["localname"];
        else
            list[mac] = json::stdText(record, "name");
    }
    return list;
}

// Gives nullopt for no selection, an empty one, one that names no registered controller and one
// whose record is no object. The record is a copy, so edits have to go through
// updateControllerInfo() or updateLoginInfo().
std::optional<Json> LocalSettings::selectedControllerInfo() const
{
    if (!_selected || _selected->isEmpty())
        return std::nullopt;
    const auto it = _controllers.find(str(*_selected));
    if (it == _controllers.end() || !it->is_object())
        return std::nullopt;
    return *it;
}

// Adds a controller or refreshes a known one, then selects it. A new record is stored whole. In a
// known one, only the fields listed below are taken over, and only when given, so its user, passwd
// and localname stay: a record with name "" and model "B" changes the model and keeps the name.
QCoro::Task<bool> LocalSettings::updateControllerInfo(Json record)
{
    if (!record.is_object() || !isNonEmptyText(record, "macaddr"))
        co_return false;
    const std::string mac = record["macaddr"].get<std::string>();
    auto it = _controllers.find(mac);
    if (it == _controllers.end() || !it->is_object()) {
        _controllers[mac] = record;
    } else {
        Json& stored = *it;
        bool applied = false;
        for (const char* key : {"name", "ipaddr", "model", "version"}) {
            if (isNonEmptyText(record, key)) {
                stored[key] = record[key];
                applied = true;
            }
        }
        // Any value but null is taken over here, so a false or an empty text also replaces the
        // stored one.
        if (record.contains("cloud") && !record["cloud"].is_null()) {
            stored["cloud"] = record["cloud"];
            applied = true;
        }
        if (isNonEmptyText(record, "url")) {
            stored["url"] = record["url"];
            applied = true;
        }
        // Nothing was given to take over: the store is not written and the selection does not
        // move, yet it counts as success.
        if (!applied)
            co_return true;
    }
    QPointer<LocalSettings> self(this);
    const bool saved = co_await saveControllers();
    if (!self)
        co_return false;
    // Selected even when the list could not be saved, so the controller can be used in this run;
    // the result still reports the save.
    co_await setCurrentController(QString::fromStdString(mac));
    co_return saved;
}

// Replaces the cached secure settings with those of mac. The old ones go even when the read fails,
// or one controller's settings would be shown and saved as another's. An entry that is not found
// leaves an empty object and a clear flag, so a first save is allowed.
QCoro::Task<void> LocalSettings::readSecureSettings(QString mac)
{
    QPointer<LocalSettings> self(this);
    const SecureRead read = co_await _secure->read(mac);
    if (!self)
        co_return;
    _secureSettings = Json::object();
    _secureSettingsReadFailed = false;
    if (read.failed()) {
        // The empty object alone would look like a controller with nothing stored; the flag makes
        // setSecureSettings() refuse to write over what is there.
        _secureSettingsReadFailed = true;
        err(QStringLiteral("secure store: cannot read the settings of %1: %2")
                .arg(mac, read.error));
    } else if (read.found()) {
        json::Refusal why = json::Refusal::none;
        Json json = json::parse(read.value.toUtf8(), &why);
        if (json.is_object()) {
            _secureSettings = std::move(json);
        } else {
            _secureSettingsReadFailed = true;
            err(why == json::Refusal::tooDeep
                    ? QStringLiteral("the secure settings of %1 are %2: left untouched")
                          .arg(mac, json::refusalText(why))
                    : QStringLiteral("the secure settings of %1 are not a JSON object").arg(mac));
        }
    }
}

// The secure settings are read again even when mac was already selected. The favourites and chart
// selections are not: _controllerSettings keeps its content until loadControllerSettings() is
// called.
QCoro::Task<bool> LocalSettings::setCurrentController(QString mac)
{
    const bool changed = !_selected || *_selected != mac;
    _selected = mac;
    savePref(kSelected, str(mac));
    co_await readSecureSettings(mac);
    co_return changed;
}

QCoro::Task<bool> LocalSettings::selectFirstWhenNoneSelected()
{
    if (selectedControllerInfo())
        co_return false;
    QString first;
    // Entries that are not objects are passed over, as in controllerList().
    for (const auto& [mac, record] : _controllers.items()) {
        if (record.is_object()) {
            first = QString::fromStdString(mac);
            break;
        }
    }
    if (first.isEmpty()) {
        // A choice of nothing registered is none: registration comes first.
        if (_selected && !_selected->isEmpty()) {
            // An empty text means none, just as nullopt does, which is why the other methods test
            // for both.
            _selected = QString();
            savePref(kSelected, "");
        }
        co_return false;
    }
    co_await setCurrentController(first);
    co_return true;
}

// Needs a selection that names a registered controller; otherwise nothing changes. The login goes
// into that record and is saved with the whole list.
QCoro::Task<bool> LocalSettings::updateLoginInfo(QString user, QString passwd)
{
    if (!_selected || _selected->isEmpty())
        co_return false;
    const auto it = _controllers.find(str(*_selected));
    if (it == _controllers.end() || !it->is_object())
        co_return false;
    (*it)["user"] = str(user);
    (*it)["passwd"] = str(passwd);
    co_return co_await saveControllers();
}

// The list is saved first and the selection moves after it. With A and B stored and A selected,
// deleting A selects B, while deleting B leaves A selected.
QCoro::Task<bool> LocalSettings::deleteController(QString mac)
{
    QPointer<LocalSettings> self(this);
    _controllers.erase(str(mac));
    const bool saved = co_await saveControllers();
    if (!self)
        co_return false;
    if (_controllers.empty()) {
        _selected.reset();
        // savePref() stands first so that the emptied selection is written even when saving the
        // list failed.
        co_return savePref(kSelected, "") && saved;
    }
    if (_selected && *_selected == mac)
        co_await setCurrentController(QString::fromStdString(_controllers.begin().key()));
    co_return saved;
}

QCoro::Task<bool> LocalSettings::setLang(QString code)
{
    // The language changes only once it is saved, so it is always one that a later start finds.
    if (!savePref(kLang, str(code)))
        co_return false;
    _lang = code;
    co_return true;
}

// Anything but "F" becomes "C", an "f" or an empty text included. Unlike the language, the unit
// changes in memory even when the save fails.
QCoro::Task<bool> LocalSettings::setTempUnit(QString unit)
{
    _unit = unit == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
    co_return savePref(kTempUnit, str(*_unit));
}

QCoro::Task<bool> LocalSettings::setTermsAndConditions(bool accepted)
{
    _termsAccepted = accepted;
    co_return savePref(kTerms, accepted);
}

// Copies the selected controller's entry from _prefs to _controllerSettings, where the favourite
// and chart methods edit it. With no usable entry it starts from three empty favourite lists,
// which reach the file with the next saveControllerSettings().
QCoro::Task<void> LocalSettings::loadControllerSettings()
{
    if (!_initialized || !_selected || _selected->isEmpty())
        co_return;
    std::optional<Json> stored = prefValue(*_selected);
    Json record = stored && stored->is_object() ? *stored : Json{{"favorite", emptyFavorites()}};
    Json copy = Json::object();
    for (const auto& [section, entries] : record.items())
        copy[section] = entries;
    _controllerSettings = std::move(copy);
}

// Lets the methods below work before loadControllerSettings() has run: they get an empty object to
// fill in place of an empty optional.
Json& LocalSettings::ensureControllerSettings()
{
    if (!_controllerSettings || !_controllerSettings->is_object())
        _controllerSettings = Json::object();
    return *_controllerSettings;
}

// Mends the lists in memory before handing out a reference into _controllerSettings; nothing is
// written to the file. {"favorite": {"device": [5], "group": null}} comes back with device [5],
// group [] and scene [].
Json& LocalSettings::favoriteList()
{
    Json& settings = ensureControllerSettings();
    if (settings.empty())
        settings["favorite"] = emptyFavorites();
    Json& favorite = settings["favorite"];
    if (!favorite.is_object())
        favorite = emptyFavorites();
    for (const char* kind : {"device", "group", "scene"})
        if (!favorite[kind].is_array())
            favorite[kind] = Json::array();
    return favorite;
}

// Ids are compared as JSON values, type included: 5 does not match "5". An unknown kind is added
// as null, which holds no elements, so the answer is false.
bool LocalSettings::isFavorite(const Json& id, const QString& kind)
{
    const Json& list = favoriteList()[str(kind)];
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Stores under the macaddr selected now, so the settings in memory must belong to that controller.
QCoro::Task<bool> LocalSettings::saveControllerSettings()
{
    if (!_selected || _selected->isEmpty() || !_controllerSettings)
        co_return false;
    co_return savePref(*_selected, *_controllerSettings);
}

QCoro::Task<bool> LocalSettings::setFavorite(Json id, bool on, QString kind)
{
    Json& list = favoriteList()[str(kind)];
    if (!list.is_array())
        list = Json::array();
    if (on) {
        list.push_back(id);
    } else {
        const auto it = std::find(list.begin(), list.end(), id);
        // Not in the list, so there is nothing to save, and that counts as success.
        if (it == list.end())
            co_return true;
        list.erase(it);
    }
    co_return co_await saveControllerSettings();
}

// The reference points into _controllerSettings, so an edit through it stays in memory until
// saveControllerSettings() runs.
Json& LocalSettings::trendChartSettings()
{
    Json& settings = ensureControllerSettings();
    Json& trend = settings["trend"];
    if (!trend.is_object())
        trend = Json::object();
    return trend;
}

QCoro::Task<bool> LocalSettings::setTrendChartSettings(QString category, Json ids)
{
    trendChartSettings()[str(category)] = std::move(ids);
    co_return co_await saveControllerSettings();
}

// Entries that are not texts are listed as their JSON text: ["p1", 7] gives "p1" and "7". The call
// also leaves "energy" as an object in _controllerSettings, which setEnergyChartSettings() builds
// on.
QStringList LocalSettings::energyChartSettings(const QString& type)
{
    Json& settings = ensureControllerSettings();
    Json& energy = settings["energy"];
    if (!energy.is_object())
        energy = Json{{"E", Json::array()}, {"W", Json::array()}};
    QStringList list;
    const auto it = energy.find(str(type));
    if (it == energy.end() || !it->is_array())
        return list;
    for (const Json& entry : *it)
        list << QString::fromStdString(entry.is_string() ? entry.get<std::string>() : entry.dump());
    return list;
}

QCoro::Task<bool> LocalSettings::setEnergyChartSettings(QString type, QStringList ids)
{
    // Called for what it leaves behind: _controllerSettings has a value and its "energy" is an
    // object. The assignment below needs both.
    energyChartSettings(type);
    Json list = Json::array();
    for (const QString& id : ids)
        list.push_back(str(id));
    (*_controllerSettings)["energy"][str(type)] = std::move(list);
    co_return co_await saveControllerSettings();
}

// Returns a copy of the "ipcam" part, and an empty object when there is none or the read failed;
// changes go back through setSecureSettings().
Json LocalSettings::getSecureSettings()
{
    if (!_secureSettings)
        _secureSettings = Json::object();
    const auto it = _secureSettings->find("ipcam");
    if (it != _secureSettings->end() && it->is_object())
        return *it;
    return Json::object();
}

// Replaces the "ipcam" member and writes the whole entry, so other members stored beside it are
// kept.
QCoro::Task<bool> LocalSettings::setSecureSettings(Json ipcam)
{
    if (!_selected || _selected->isEmpty())
        co_return false;
    if (_secureSettingsReadFailed) {
        err(QStringLiteral("the camera settings could not be read; they are not overwritten"));
        co_return false;
    }
    if (!_secureSettings)
        _secureSettings = Json::object();
    (*_secureSettings)["ipcam"] = std::move(ipcam);
    co_return co_await _secure->write(
        *_selected, QString::fromStdString(
                        _secureSettings->dump(-1, ' ', false, Json::error_handler_t::replace)));
}

} // namespace kestil
