/*
 * Runs the editor that adds an IR device or changes an existing one, and saves it through the
 * controller as one point record. setup() does its work once: it indexes the usable blasters by
 * name, registers the edited values as providers under shared keys, and only then connects the
 * change handlers. Changes flow downwards: a new type clears brand and model, a new brand clears
 * the model, and a new model decides the commands and the button texts. The chosen blaster yields
 * the cloud client used by the selection routes and the test sends. saveTask() checks the values,
 * builds the record and closes the page once the controller took it.
 */
#include "KestilWidget/devices/edit_ir_device_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/json_variant.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/devices/ir_cloud_handle.h"
#include "KestilWidget/devices/ir_selection_page_model.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace irdev = keys::irdev;
namespace irop = keys::irop;

namespace {

using WordTable = std::vector<std::pair<const char*, const char*>>;

// Pairs of service word and page word key, searched in both directions by wordKeyOf and
// serviceWordOf: in the mode table "COLD" stands beside "C". A list name other than "power" and
// "mode" gets the fan table, which is how "fanspeed" reaches it.
const WordTable& wordTable(const char* list)
{
    static const WordTable power{{"ON", "on"}, {"OFF", "off"}};
    static const WordTable mode{
        {"COLD", "C"}, {"HEAT", "H"}, {"VENT", "F"}, {"DEHUMI", "D"}, {"AUTO", "A"}};
    static const WordTable fan{{"LOW", "fL"}, {"MEDIUM", "fM"}, {"HIGH", "fH"}, {"AUTO", "fA"}};
    const std::string name(list);
    return name == "power" ? power : name == "mode" ? mode : fan;
}

// True only when the member is an array holding exactly this string, so a missing list or one of
// another type offers no word.
bool lists(const Json& irCom, const char* list, const char* word)
{
    const Json& l = json::field(irCom, list);
    return l.is_array() && std::find(l.begin(), l.end(), Json(word)) != l.end();
}

// Lets a test send run with nobody waiting for its outcome: the callers drop the returned task,
// and a QCoro coroutine goes on running without it.
QCoro::Task<void> unheard(QCoro::Task<std::optional<bool>> send)
{
    co_await std::move(send);
}

// `client` stays alive with the send.
QCoro::Task<std::optional<bool>> sent([[maybe_unused]] std::shared_ptr<IrCloud> client,
                                      QCoro::Task<void> send)
{
    try {
        co_await std::move(send);
        co_return true;
    } catch (const IrCloudError&) {
        // A failed send becomes an empty result instead of an exception, so a test button that
        // fails raises no dialog. Exceptions of other types still pass through.
        co_return std::nullopt;
    }
}

} // namespace

const QStringList& EditIrDevicePageModel::buttonKeys()
{
    return irdev::buttons;
}

EditIrDevicePageModel::EditIrDevicePageModel(QQuickItem* parent) : KestilScreen(parent) {}
EditIrDevicePageModel::~EditIrDevicePageModel() = default;

// Parsing is told not to throw: broken text gives a discarded value, which is no object and so
// ends as an empty map. The names offered are collected from this map in setup(), which runs once,
// so the text has to be set before that.
void EditIrDevicePageModel::setBlasters(const QString& text)
{
    _blastersText = text;
    _blasters = Json::parse(text.toStdString(), nullptr, false);
    if (!_blasters.is_object())
        _blasters = Json::object();
    Q_EMIT setupChanged();
}

// An empty id means a new device. _hasDeviceId then decides the title, whether setup() looks up a
// record, and whether the save adds or modifies.
void EditIrDevicePageModel::setDeviceId(const QString& id)
{
    _deviceId = id;
    _hasDeviceId = !id.isEmpty();
    Q_EMIT setupChanged();
}

void EditIrDevicePageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

QString EditIrDevicePageModel::titleWord() const
{
    return _hasDeviceId ? QStringLiteral("edit_ir_device") : QStringLiteral("add_ir_device");
}

// Looked up by key on each call, so the page keeps no pointer of its own to a provider that
// removeProviders() may drop.
TextProvider* EditIrDevicePageModel::text(const QString& key) const
{
    return ksys().getProviderAs<TextProvider>(key);
}

MapProvider* EditIrDevicePageModel::map(const QString& key) const
{
    return ksys().getProviderAs<MapProvider>(key);
}

// The getters here test for a missing provider because bindings can read them before setup() has
// registered any.
QString EditIrDevicePageModel::nameText() const
{
    return text(keys::name) ? text(keys::name)->get() : QString();
}

QString EditIrDevicePageModel::iconName() const
{
    return text(keys::icon) ? text(keys::icon)->get() : QString();
}

QString EditIrDevicePageModel::brandName() const
{
    return map(keys::brand) ? map(keys::brand)->get().value(QStringLiteral("brand")).toString()
                            : QString();
}

QString EditIrDevicePageModel::codeSet() const
{
    auto* model = ksys().getProviderAs<JsonProvider>(keys::model);
    return model ? json::text(model->get(), "model") : QString();
}

// Without a chosen blaster, or with one whose client has no info URL, the selection pages and the
// test sends are held back.
bool EditIrDevicePageModel::cloudUnset() const
{
    return !_cloud || _cloud->infoUrl.isEmpty();
}

QStringList EditIrDevicePageModel::functions() const
{
    QStringList out;
    for (const Json& f : json::array(_irCom, "general"))
        if (f.is_string())
            out << json::text(f);
    return out;
}

// Empty for a word the table does not know, which acWords uses to leave out service words the page
// has no key for.
QString EditIrDevicePageModel::wordKeyOf(const char* list, const QString& serviceWord)
{
    for (const auto& [word, key] : wordTable(list))
        if (serviceWord == QLatin1String(word))
            return QLatin1String(key);
    return {};
}

QString EditIrDevicePageModel::serviceWordOf(const char* list, const QString& wordKey)
{
    for (const auto& [word, key] : wordTable(list))
        if (wordKey == QLatin1String(key))
            return QLatin1String(word);
    return {};
}

QStringList EditIrDevicePageModel::acWords(const char* list) const
{
    QStringList out;
    for (const Json& w : json::array(_irCom, list)) {
        const QString key = wordKeyOf(list, json::text(w));
        if (!key.isEmpty())
            out << key;
    }
    return out;
}

// The button assignment stored for an air conditioner. On and off are always written, while modes
// and fan speeds are written only when the service lists them: "mode" ["COLD", "AUTO"] with
// "fanspeed" ["LOW"] gives p_on, p_off, cool_mode, auto_mode and fan_l. _registerProviders tests
// p_off, cool_mode and fan_l again when the device is reopened.
Json EditIrDevicePageModel::acAssignment(const Json& irCom)
{
    Json out = Json::object();
    out["p_on"] = "ON";
    out["p_off"] = "OFF";
    const std::pair<const char*, const char*> modes[] = {{"cool_mode", "COLD"},
                                                         {"heat_mode", "HEAT"},
                                                         {"fan_mode", "VENT"},
                                                         {"dry_mode", "DEHUMI"},
                                                         {"auto_mode", "AUTO"}};
    for (const auto& [key, word] : modes)
        if (lists(irCom, "mode", word))
            out[key] = word;
    const std::pair<const char*, const char*> fans[] = {
        {"fan_l", "LOW"}, {"fan_m", "MEDIUM"}, {"fan_h", "HIGH"}, {"fan_auto", "AUTO"}};
    for (const auto& [key, word] : fans)
        if (lists(irCom, "fanspeed", word))
            out[key] = word;
    return out;
}

void EditIrDevicePageModel::setup()
{
    if (_setUp)
        return;
    // Set before any work, so a second call cannot register the providers or collect the names
    // twice. saveTask() also refuses to run until it is set.
    _setUp = true;
    Json point = Json::object();
    if (_hasDeviceId)
        if (KestilController* controller = currentController())
            if (auto record = controller->pointData(_deviceId); record && record->is_object())
                point = *record;
    const QString ownMac = json::text(point, "mac");
    // The first record of a name wins, except that a device's own blaster takes its name's place.
    for (const auto& [mac, record] : _blasters.items()) {
        if (!IrCloud::isUsableBlaster(record))
            continue;
        const std::string name = json::stdText(record, "local_name");
        // Two blasters may share a name. If "A" belongs to a first record and to a second one that
        // is the edited device's own, the first pass lists "A", and the second only swaps the
        // record behind it. The name is therefore offered once, yet choosing it keeps the device
        // on its present blaster.
        const bool own = _hasDeviceId && json::text(record, "mac") == ownMac;
        if (!_byName.contains(name)) {
            _names << QString::fromStdString(name);
            _byName[name] = record;
        } else if (own) {
            _byName[name] = record;
        }
    }
    // Providers come before listeners: _listen() connects only to providers it finds, and filling
    // in the first values must not run the handlers that clear brand and model.
    _registerProviders(point);
    _listen();
    Q_EMIT setupChanged();
    Q_EMIT stateChanged();
}

void EditIrDevicePageModel::_registerProviders(const Json& point)
{
    const bool existing = _hasDeviceId;
    // A stored value counts only when editing and when it is not empty; otherwise the default
    // given by the caller is used.
    auto textOr = [&](const char* key, const QString& otherwise) {
        const QString v = json::text(point, key);
        return existing && !v.isEmpty() ? v : otherwise;
    };
    _initialName = textOr("name", {});
    QString blaster = _names.isEmpty() ? QString() : _names.first();
    // An existing device shows its own blaster, not the first of the list. If that one is gone
    // from the map or unusable, the name stays empty, no client is made by _updateCloud(), and a
    // save asks for a blaster until one is chosen.
    if (existing) {
        blaster.clear();
        const QString mac = json::text(point, "mac");
        // The membership test has to come first, because operator[] on a non-const JSON object
        // would insert a null member for an unknown key.
        if (_blasters.contains(mac.toStdString()) &&
            IrCloud::isUsableBlaster(_blasters[mac.toStdString()]))
            blaster = json::text(_blasters[mac.toStdString()], "local_name");
    }
    _usage = textOr("usage", QStringLiteral("tv"));
    _irCom = existing && json::field(point, "ir_com").is_object() ? json::field(point, "ir_com")
                                                                  : Json::object();
    const Json& assign = json::field(point, "btn_assign");
    auto add = [&](const QString& key, StateProvider* p) { providers().add(key, p); };
    add(keys::name, new TextProvider(_initialName));
    add(keys::icon, new TextProvider(textOr("icon", QStringLiteral("TV.png"))));
    add(irdev::type, new TextProvider(_usage));
    add(irdev::irblaster, new TextProvider(blaster));
    const Json& brand = json::field(point, "brand");
    add(keys::brand,
        new MapProvider(existing && brand.is_object() ? jsonToVariantMap(brand) : QVariantMap()));
    // Remembered so that _brandChanged can tell a really different brand from a notification that
    // leaves the name as it was.
    _lastBrand = existing ? json::text(brand, "brand") : QString();
    // JSON, not a variant map: "ir_com" goes back to the controller in the service's key order.
    add(keys::model,
        new JsonProvider(existing ? Json{{"model", json::field(point, "code")}, {"command", _irCom}}
                                  : Json::object()));
    for (const QString& key : irdev::buttons)
        add(key, new TextProvider(json::text(json::field(assign, key.toStdString().c_str()))));
    // The test choices start from the stored assignment. A stored cool_mode preselects "C", for
    // example, while a new device starts with all three empty, and acTest() sends nothing until
    // each has a value.
    auto has = [&](const char* key) { return existing && json::field(assign, key).is_string(); };
    add(irop::stat, new TextProvider(has("p_off") ? QStringLiteral("off") : QString()));
    add(irop::mode, new TextProvider(has("cool_mode") ? QStringLiteral("C") : QString()));
    add(irop::fanspeed, new TextProvider(has("fan_l") ? QStringLiteral("fL") : QString()));
    // Last, because it reads both the blaster name and the code set from the providers registered
    // above.
    _updateCloud();
}

void EditIrDevicePageModel::_listen()
{
    auto on = [this](const QString& key, void (EditIrDevicePageModel::*react)()) {
        if (StateProvider* p = ksys().getProvider(key))
            connect(p, &StateProvider::valueChanged, this, react);
    };
    on(irdev::type, &EditIrDevicePageModel::_typeChanged);
    on(keys::brand, &EditIrDevicePageModel::_brandChanged);
    on(keys::model, &EditIrDevicePageModel::_modelChanged);
    on(irdev::irblaster, &EditIrDevicePageModel::_updateCloud);
    for (const QString& key : {keys::name, keys::icon})
        if (StateProvider* p = ksys().getProvider(key))
            connect(p, &StateProvider::valueChanged, this, &EditIrDevicePageModel::stateChanged);
}

// Builds the cloud client for the chosen blaster name. An empty or unknown name changes nothing,
// so the previous client and _selectedMac stay in use.
void EditIrDevicePageModel::_updateCloud()
{
    const QString name = text(irdev::irblaster) ? text(irdev::irblaster)->get() : QString();
    const std::string key = name.toStdString();
    if (name.isEmpty() || !_byName.contains(key))
        return;
    const Json& record = _byName[key];
    const QString mac = json::text(record, "mac");
    // Compared by mac, not by name: choosing the same blaster again keeps the client and the
    // handle already made.
    if (_cloud && mac == _selectedMac)
        return;
    // The old client is only released here. A test send still under way holds its own shared
    // pointer and can finish with it.
    _cloud = std::make_shared<IrCloud>(record);
    _cloud->ircodeId = codeSet();
    _selectedMac = mac;
    delete _cloudHandle;
    _cloudHandle = new IrCloudHandle(_cloud, this);
    Q_EMIT stateChanged();
}

void EditIrDevicePageModel::_typeChanged()
{
    // Updated before brand and model are cleared, because _modelChanged picks its branch by
    // _usage.
    _usage = text(irdev::type)->get();
    map(keys::brand)
        ->set({{QStringLiteral("brand"), QVariant()}, {QStringLiteral("code"), QVariant()}});
    // Clearing the brand does not cover this case by itself: _brandChanged leaves the model alone
    // when the brand name was already empty.
    ksys().getProviderAs<JsonProvider>(keys::model)->set(Json{{"model", nullptr}});
    Q_EMIT stateChanged();
}

void EditIrDevicePageModel::_brandChanged()
{
    const QString brand = brandName();
    // Codes belong to a brand, so a different name drops the chosen model. _lastBrand is updated
    // first, so a repeated notification with the same name keeps a model chosen since.
    if (brand != _lastBrand) {
        _lastBrand = brand;
        ksys().getProviderAs<JsonProvider>(keys::model)->set(Json{{"model", nullptr}});
    }
    Q_EMIT stateChanged();
}

void EditIrDevicePageModel::_modelChanged()
{
    const Json command =
        json::field(ksys().getProviderAs<JsonProvider>(keys::model)->get(), "command");
    // A cleared model carries no "command", which empties _irCom and, for a TV, blanks the button
    // texts below.
    _irCom = command.is_object() ? command : Json::object();
    if (_usage == QLatin1String("tv")) {
        // Each button holds its own key when the code set's "general" list names that function,
        // and an empty text otherwise. buildRecord() later stores these texts as the assignment.
        for (const QString& key : irdev::buttons)
            text(key)->set(lists(_irCom, "general", key.toStdString().c_str()) ? key : QString());
    } else if (_usage == QLatin1String("ac")) {
        // The service's lists; a member of another type offers nothing.
        if (json::field(_irCom, "power").is_array())
            text(irop::stat)->set(QStringLiteral("off"));
        if (json::field(_irCom, "mode").is_array())
            text(irop::mode)->set(QStringLiteral("C"));
        if (json::field(_irCom, "fanspeed").is_array())
            text(irop::fanspeed)->set(QStringLiteral("fL"));
    }
    Q_EMIT stateChanged();
}

void EditIrDevicePageModel::openBrand()
{
    if (!_cloud || cloudUnset())
        return;
    Navigator::instance().push(
        Routes::selectBrand(_usage == QLatin1String("ac") ? IrCloud::acType : IrCloud::tvType,
                            _cloudHandle, brandName()));
}

void EditIrDevicePageModel::openModel()
{
    // The model list is asked for by the brand's code, so a brand has to be chosen first.
    if (!_cloud || cloudUnset() || brandName().isEmpty())
        return;
    Navigator::instance().push(
        Routes::selectModel(_usage == QLatin1String("ac") ? IrCloud::acType : IrCloud::tvType,
                            map(keys::brand)->get().value(QStringLiteral("code")).toLongLong(),
                            _cloudHandle, codeSet()));
}

void EditIrDevicePageModel::testButton(const QString& key)
{
    if (!_cloud || cloudUnset())
        return;
    const QString function = text(key) ? text(key)->get() : QString();
    unheard(sent(_cloud, _cloud->sendCommand(function)));
}

void EditIrDevicePageModel::acTest()
{
    if (!_cloud || cloudUnset())
        return;
    // Translates the page's keys back to the service's words: "off", "C" and "fL" become "OFF",
    // "COLD" and "LOW". The call below takes them in the order fan, mode, power. One empty or
    // unknown choice stops the whole test, since a command carries all three.
    const QString power = serviceWordOf("power", text(irop::stat)->get());
    const QString mode = serviceWordOf("mode", text(irop::mode)->get());
    const QString fan = serviceWordOf("fanspeed", text(irop::fanspeed)->get());
    if (power.isEmpty() || mode.isEmpty() || fan.isEmpty())
        return;
    unheard(sent(_cloud, _cloud->sendAcCommand(fan, mode, power)));
}

// Collects the complete point record from the providers and the chosen blaster. It returns nullopt
// when the client cannot make its cookie, which saveTask() reports without sending anything. It
// reads the providers for brand and buttons unchecked, so it must run before removeProviders().
std::optional<Json> EditIrDevicePageModel::buildRecord() const
{
    QString cookie;
    try {
        cookie = _cloud ? _cloud->createEncodedCookie() : QString();
    } catch (const IrCloudError&) {
        return std::nullopt;
    }
    Json record = Json::object();
    record["type"] = "Ir";
    record["name"] = nameText().toStdString();
    record["icon"] = iconName().toStdString();
    record["usage"] = _usage.toStdString();
    record["mac"] = _selectedMac.toStdString();
    // Taken from the blaster map under the mac as its key; the other blaster values come from the
    // client and _selectedMac.
    record["did"] =
        json::text(json::field(json::field(_blasters, _selectedMac.toStdString().c_str()), "did"))
            .toStdString();
    record["cookie"] = cookie.toStdString();
    record["code"] = codeSet().toStdString();
    const QVariantMap brand = map(keys::brand)->get();
    record["brand"] = {{"brand", brand.value(QStringLiteral("brand")).toString().toStdString()},
                       {"code", brand.value(QStringLiteral("code")).toLongLong()}};
    record["ir_com"] = _irCom;
    Json assign = Json::object();
    // A TV stores what each button's text holds, while any other usage gets its assignment worked
    // out from the service's lists, whatever was picked for testing.
    if (_usage == QLatin1String("tv"))
        for (const QString& key : irdev::buttons)
            assign[key.toStdString()] = text(key)->get().toStdString();
    else
        assign = acAssignment(_irCom);
    record["btn_assign"] = assign;
    return record;
}

void EditIrDevicePageModel::_saveSettings()
{
    saveTask();
}

QCoro::Task<void> EditIrDevicePageModel::saveTask()
{
    // Ignores a tap while a save runs, after the page has begun to leave, or before setup() has
    // registered the values.
    if (busy() || _left || !_setUp)
        co_return;
    QString error;
    // Only the first missing value is reported, in the order in which the choices depend on each
    // other: blaster, then brand, then model.
    if (nameText().isEmpty())
        error = QStringLiteral("no_name");
    else if (_selectedMac.isEmpty())
        error = QStringLiteral("no_irblaster");
    else if (brandName().isEmpty())
        error = QStringLiteral("no_brand");
    else if (codeSet().isEmpty())
        error = QStringLiteral("no_model");
    if (!error.isEmpty()) {
        co_await ConfDialog::error(this, error);
        co_return;
    }
    std::optional<Json> record = buildRecord();
    KestilController* controller = currentController();
    if (!record) {
        // The blaster's cookie does not decode: nothing can go out, and the page stays.
        co_await ConfDialog::error(this, QStringLiteral("irblaster_unreadable"));
        co_return;
    }
    if (!controller)
        co_return;
    // The page can be destroyed while the request is awaited, so its members may be touched
    // afterwards only if this pointer still holds it.
    QPointer<EditIrDevicePageModel> self(this);
    setBusy(true);
    // The list reloads whatever became of the page meanwhile.
    auto reply = [](QCoro::Task<bool> request) -> QCoro::Task<bool> {
        const bool ok = co_await std::move(request);
        if (StateProvider* list = ksys().getProvider(keys::updateDeviceList))
            list->setValue(QVariant::fromValue(clock::now().toMSecsSinceEpoch()));
        co_return ok;
    };
    // Adding answers with JSON where modifying answers with a bool. An answer that is no object,
    // or an empty one, counts as not added, which gives both requests one type for the steps
    // below. Like reply, this lambda captures nothing: a coroutine's frame keeps its parameters
    // but not the captures of its lambda.
    auto added = [](QCoro::Task<Json> add) -> QCoro::Task<bool> {
        const Json answer = co_await std::move(add);
        co_return answer.is_object() && !answer.empty();
    };
    QCoro::Task<bool> request = _hasDeviceId ? controller->modifyIrPoint(_deviceId, *record)
                                             : added(controller->addIrPoint(*record));
    QCoro::Task<bool> withReload = reply(std::move(request));
    auto answered = [this](std::optional<bool> ok) -> QCoro::Task<void> {
        if (_left || leaving())
            co_return;
        // An empty result means that no answer came, so the save may or may not have taken effect;
        // false means it was not accepted. The two get different words, and in both cases the page
        // stays open with its values.
        if (!ok || !*ok) {
            co_await ConfDialog::error(
                this, ok ? failureWordKey(currentController(), QStringLiteral("set_fail"))
                         : lostAnswerWordKey());
            co_return;
        }
        // Marked first, so that a further save or back call finds the page already leaving once
        // its providers are gone.
        _left = true;
        removeProviders();
        closeOwnPage();
    };
    co_await run(std::move(withReload), std::move(answered), {.waiting = true});
    if (self)
        setBusy(false);
}

void EditIrDevicePageModel::back()
{
    // A save under way ends the page itself.
    if (_left || busy())
        return;
    _left = true;
    removeProviders();
    closeOwnPage();
}

// After this, text() and map() can no longer be relied on to find the page's values, so it comes
// only when the page is about to close.
void EditIrDevicePageModel::removeProviders()
{
    providers().clear();
}

} // namespace kestil
