#include "KestilWidget/devices/edit_device_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QSet>

namespace kestil {

namespace {

const QSet<QString> kNotificationTypes{"Status", "Switch", "LevelSw", "Ac",         "Apu",
                                       "Hrv",    "Rgbw",   "Lock",    "SensorStat", "Occupied",
                                       "Dehumi", "Cu",     "Refrige"};
const QSet<QString> kLimitTypes{"Value"};
const QSet<QString> kUnitTypes{"Value", "Level", "LevelSw", "Meter", "SMeter", "Dehumi"};
const QSet<QString> kTempLimitTypes{"Ac", "Refrige"};

// The bool a switch starts from; none for a value that is missing or no boolean (the switch
// then does not exist, and its key is left out of the save).
std::optional<bool> flag(const Json& record, const char* key)
{
    const Json& value = json::field(record, key);
    if (!value.is_boolean())
        return std::nullopt;
    return value.get<bool>();
}

// Element i of a limit pair, null when there is none.
Json element(const Json& pair, size_t i)
{
    return pair.is_array() && pair.size() > i ? pair[i] : Json();
}

// A limit as a save sends it: a real, or null.
Json limitSent(const Json& value)
{
    return value.is_number() ? Json(value.get<double>()) : Json();
}

// What the person left as the page opened goes as the controller holds it now: a change made
// elsewhere meanwhile (another client's rename) is not undone. Limits go element by element.
Json heldWhereUntouched(Json command, const Json& opened, const Json& now)
{
    for (auto& [key, value] : command.items()) {
        const Json& was = json::field(opened, key.c_str());
        const Json& is = json::field(now, key.c_str());
        if (value.is_array() && was.is_array() && is.is_array()) {
            for (size_t i = 0; i < value.size(); ++i)
                if (value[i] == limitSent(element(was, i)))
                    value[i] = limitSent(element(is, i));
        } else if (value == was && !is.is_null() &&
                   std::string_view(is.type_name()) == was.type_name()) {
            value = is;
        }
    }
    return command;
}

} // namespace

EditDevicePageModel::EditDevicePageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("edit_device"));
}

void EditDevicePageModel::setPointId(const QString& id)
{
    if (_setUp || _pointId == id)
        return;
    _pointId = id;
    Q_EMIT setupChanged();
}

void EditDevicePageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

QString EditDevicePageModel::limitText(const Json& value, bool temperature)
{
    if (!value.is_number())
        return {};
    if (temperature)
        return QString::fromStdString(Json(ksys().tempConvert(value.get<double>())).dump());
    // An integer shows as one, a real in its shortest exact form ("25.0", "25.5").
    return QString::fromStdString(value.dump());
}

std::optional<Json> EditDevicePageModel::parseLimit(const QString& text, bool temperature)
{
    if (text.trimmed().isEmpty())
        return Json();
    const std::optional<double> value = ksys().typedNumber(text);
    if (!value)
        return std::nullopt;
    return Json(temperature ? ksys().tempRevConvert(*value) : *value);
}

void EditDevicePageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    KestilController* controller = currentController();
    const auto held = controller && !_pointId.isEmpty() ? controller->pointData(_pointId) : nullptr;
    // A snapshot: the save judges by the record as the page opened with it.
    _record = held && held->is_object() ? *held : Json::object();
    const Json& r = _record;

    _initialName = json::text(r, "name");
    _name = providers().add(keys::name, new TextProvider(_initialName));
    _icon = providers().add(keys::icon, new TextProvider(json::text(r, "icon")));
    connect(_name, &StateProvider::valueChanged, this, &EditDevicePageModel::nameChanged);
    connect(_icon, &StateProvider::valueChanged, this, &EditDevicePageModel::iconChanged);
    // A member of another type is as good as missing: no field, and nothing of it sent.
    if (json::field(r, "unit").is_string())
        _unit = providers().add(keys::unit, new TextProvider(json::text(r, "unit")));
    auto limitField = [this](const QString& key, const Json& value, bool temperature) {
        const QString text = limitText(value, temperature);
        _initialTexts.insert(key, text);
        return providers().add(key, new TextProvider(text));
    };
    const bool temperature = json::text(r, "usage") == QLatin1String("temp");
    if (const Json& limit = json::field(r, "limit"); limit.is_array()) {
        _limitL = limitField(keys::limit_l, element(limit, 0), temperature);
        _limitU = limitField(keys::limit_u, element(limit, 1), temperature);
    }
    if (const Json& limit = json::field(r, "temp_limit"); limit.is_array()) {
        _tempLimitL = limitField(keys::temp_limit_l, element(limit, 0), true);
        _tempLimitU = limitField(keys::temp_limit_u, element(limit, 1), true);
    }
    if (const auto on = flag(r, "notify"))
        _notify = new BoolProvider(*on, this);
    if (const auto on = flag(r, "limit_valid"))
        _limitValid = new BoolProvider(*on, this);
    if (const auto on = flag(r, "temp_limit_valid"))
        _tempLimitValid = new BoolProvider(*on, this);
    Q_EMIT setupChanged();
    Q_EMIT nameChanged();
    Q_EMIT iconChanged();
}

bool EditDevicePageModel::showNotify() const
{
    return kNotificationTypes.contains(json::text(_record, "type")) &&
           json::field(_record, "hide_mode") != true;
}

bool EditDevicePageModel::showUnit() const
{
    return kUnitTypes.contains(json::text(_record, "type"));
}

bool EditDevicePageModel::showLimits() const
{
    return kLimitTypes.contains(json::text(_record, "type"));
}

bool EditDevicePageModel::showTempLimits() const
{
    return kTempLimitTypes.contains(json::text(_record, "type")) &&
           json::field(_record, "hide_mode") != true;
}

std::optional<Json> EditDevicePageModel::limitPair(const char* key, const QString& lowerKey,
                                                   const QString& upperKey, bool temperature) const
{
    Json pair = Json::array();
    const std::pair<const QString*, const TextProvider*> fields[] = {
        {&lowerKey, key == std::string("limit") ? _limitL.data() : _tempLimitL.data()},
        {&upperKey, key == std::string("limit") ? _limitU.data() : _tempLimitU.data()}};
    for (size_t i = 0; i < 2; ++i) {
        const QString text = fields[i].second ? fields[i].second->get() : QString();
        if (text == _initialTexts.value(*fields[i].first)) {
            // Untouched: the record's own value goes back as a real, without a round trip
            // through the display unit.
            pair.push_back(limitSent(element(json::field(_record, key), i)));
            continue;
        }
        const auto parsed = parseLimit(text, temperature);
        if (!parsed)
            return std::nullopt;
        pair.push_back(*parsed);
    }
    return pair;
}

void EditDevicePageModel::_saveSettings()
{
    run(saveTask());
}

QCoro::Task<void> EditDevicePageModel::saveTask()
{
    if (busy() || !_setUp)
        co_return;
    QPointer<EditDevicePageModel> self(this);
    Json command = Json::object();
    command["name"] = nameText().toStdString();
    command["icon"] = iconName().toStdString();
    if (_notify)
        command["notify"] = _notify->get();
    if (nameText().isEmpty()) {
        co_await ConfDialog::error(this, QStringLiteral("no_name"));
        co_return;
    }
    if (_unit)
        command["unit"] = _unit->get().toStdString();
    if (_limitValid)
        command["limit_valid"] = _limitValid->get();
    if (json::field(_record, "limit").is_array()) {
        const auto pair = limitPair("limit", keys::limit_l, keys::limit_u,
                                    json::text(_record, "usage") == QLatin1String("temp"));
        if (!pair) {
            co_await ConfDialog::error(this, QStringLiteral("invalid_input"));
            co_return;
        }
        command["limit"] = *pair;
    }
    if (_tempLimitValid)
        command["temp_limit_valid"] = _tempLimitValid->get();
    if (json::field(_record, "temp_limit").is_array()) {
        const auto pair = limitPair("temp_limit", keys::temp_limit_l, keys::temp_limit_u, true);
        if (!pair) {
            co_await ConfDialog::error(this, QStringLiteral("invalid_input"));
            co_return;
        }
        command["temp_limit"] = *pair;
    }
    if (!self || busy())
        co_return;
    setBusy(true);
    KestilController* controller = currentController();
    // What the person left as it opened goes back as the controller holds it now, so another
    // client's change made meanwhile is not undone.
    if (controller) {
        const auto now = controller->pointData(_pointId);
        if (now && now->is_object())
            command = heldWhereUntouched(std::move(command), _record, *now);
    }
    QCoro::Task<bool> request =
        controller ? controller->saveAttributes(_pointId, std::move(command)) : ready(false);
    // A fault of the app's own (not heard) is no lost answer: the page stays and says it failed.
    const auto [heard, outcome] = co_await runHeard(std::move(request), {.waiting = true});
    if (!self)
        co_return;
    setBusy(false);
    if (outcome == true) {
        // The record holds the new values now: the list draws its rows from it again.
        if (StateProvider* list = ksys().getProvider(keys::updateDeviceList))
            list->setValue(QVariant::fromValue(clock::now().toMSecsSinceEpoch()));
        closePage();
        co_return;
    }
    // Not kept, or not known to be: the page stays with what was typed and says why.
    const QString word = !heard ? QStringLiteral("fail")
                         : !outcome
                             ? lostAnswerWordKey()
                             : failureWordKey(currentController(), QStringLiteral("set_fail"));
    co_await ConfDialog::error(this, word);
}

void EditDevicePageModel::back()
{
    if (busy())
        return;
    closePage();
}

void EditDevicePageModel::removeProviders()
{
    providers().clear();
}

void EditDevicePageModel::closePage()
{
    removeProviders();
    closeOwnPage();
}

} // namespace kestil
