/*
 * Ties an infrared device's controls to its held point record and to the commands sent for it.
 * setup() takes the record from the controller, completes its "last_command", seeds one provider
 * for each of the four values from it and then connects them to _changed(). From there each
 * accepted change is written to "last_command" first, and a command is built from that whole
 * object, so power, set point, mode and fan travel together. Power goes out at once, the other
 * three through a delayed build in PacedSender. TV keys bypass the providers and take their code
 * straight from the record.
 */
#include "KestilWidget/devices/ir_dev_operation_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/paced_sender.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/operation/operable_attributes.h"
#include "KestilWidget/operation/operation_values.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <cmath>

namespace kestil {

namespace irop = keys::irop;

namespace {

// The page's values and their infrared words.
const std::vector<std::pair<QString, const char*>> kModeWords{{QStringLiteral("C"), "COLD"},
                                                              {QStringLiteral("H"), "HEAT"},
                                                              {QStringLiteral("F"), "VENT"},
                                                              {QStringLiteral("D"), "DEHUMI"},
                                                              {QStringLiteral("A"), "AUTO"}};
const std::vector<std::pair<QString, const char*>> kFanWords{{QStringLiteral("L"), "LOW"},
                                                             {QStringLiteral("M"), "MEDIUM"},
                                                             {QStringLiteral("H"), "HIGH"},
                                                             {QStringLiteral("A"), "AUTO"}};

// Exact, case-sensitive lookup; a value outside the table gives null, which callers must test
// before use.
const char* wordOf(const std::vector<std::pair<QString, const char*>>& table, const QString& value)
{
    for (const auto& [key, word] : table)
        if (key == value)
            return word;
    return nullptr;
}

// The icons of `iconKey` without `dropped`, keeping only values whose word `offered` lists.
QVariantList choices(const char* iconKey, const char* dropped,
                     const std::vector<std::pair<QString, const char*>>& words, const Json& offered)
{
    // The result follows the order of the icon set, not of `offered`: with COLD and AUTO offered,
    // only C and A can remain, wherever the service listed them.
    ValueIcons kept;
    for (const auto& [value, icon] : attributes::wholeSet(QLatin1String(iconKey))) {
        const char* word = wordOf(words, value);
        // An `offered` that is no array rejects every value, so a record without that list ends
        // with no choices.
        if (value == QLatin1String(dropped) || !word || !offered.is_array())
            continue;
        if (std::find(offered.begin(), offered.end(), Json(word)) != offered.end())
            kept.emplace_back(value, icon);
    }
    return operation::entries(kept);
}

} // namespace

IrDevOperationPageModel::IrDevOperationPageModel(QQuickItem* parent) : KestilScreen(parent) {}
IrDevOperationPageModel::~IrDevOperationPageModel() = default;

void IrDevOperationPageModel::setPointId(const QString& id)
{
    // Stored first because setup() reads _pointId to fetch the record.
    _pointId = id;
    // Set before the page's controls complete: the dial looks its provider up then.
    setup();
}

void IrDevOperationPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    // Does nothing when setPointId() already ran the setup; otherwise the page is set up here with
    // an empty id.
    setup();
}

void IrDevOperationPageModel::completeLastCommand(Json& record)
{
    if (!record.is_object())
        return;
    // operator[] inserts a null when the key is missing, and the test below turns that into an
    // object. `last` is a reference, so the defaults land in the record itself.
    Json& last = record["last_command"];
    if (!last.is_object())
        last = Json::object();
    // Checks the type only: a string such as "X" stays, and createAcCommand() then yields no
    // command for it.
    auto textOr = [&](const char* key, const char* otherwise) {
        if (!last.contains(key) || !last[key].is_string())
            last[key] = otherwise;
    };
    if (!last.contains("stat") || !last["stat"].is_boolean())
        last["stat"] = false;
    textOr("mode", "C");
    textOr("fanspeed", "L");
    if (!last.contains("sp") || !last["sp"].is_number())
        last["sp"] = 24.0;
    else
        last["sp"] = last["sp"].get<double>(); // 25 reads as 25.0
}

// For example, stat true, mode "C", fanspeed "L" and sp 24.5 become ON, COLD, LOW and 24.
std::optional<Json> IrDevOperationPageModel::createAcCommand(const Json& last)
{
    const auto at = [&](const char* key) -> const Json& { return attributes::field(last, key); };
    const char* mode = wordOf(kModeWords, json::text(at("mode")));
    const char* fan = wordOf(kFanWords, json::text(at("fanspeed")));
    if (!mode || !fan)
        return std::nullopt;
    // The bound keeps the cast to qint64 below in range; a NaN fails the comparison too and gives
    // 24.
    const Json& sp = at("sp");
    // A temperature no whole number can hold reads as none.
    const double celsius =
        sp.is_number() && std::abs(sp.get<double>()) < 1e15 ? sp.get<double>() : 24.0;
    Json command = Json::object();
    command["powerState"] = at("stat").is_boolean() && at("stat").get<bool>() ? "ON" : "OFF";
    command["model"] = mode;
    command["windspeed"] = fan;
    // Cuts toward zero instead of rounding: 24.9 is sent as 24.
    command["fixedTargetTemperature"] = static_cast<qint64>(std::trunc(celsius));
    return command;
}

QVariantList IrDevOperationPageModel::modeChoicesOf(const Json& irCom)
{
    return choices("mode", "T", kModeWords, attributes::field(irCom, "mode"));
}

QVariantList IrDevOperationPageModel::fanChoicesOf(const Json& irCom)
{
    return choices("fanstep3", "Q", kFanWords, attributes::field(irCom, "fanspeed"));
}

void IrDevOperationPageModel::setup()
{
    if (_setUp)
        return;
    // Set before the work starts, so a second call from either entry point returns at once and
    // providers are registered only once.
    _setUp = true;
    if (KestilController* controller = currentController()) {
        _record = controller->pointData(_pointId);
        _spAllowed = controller->allowSpOp();
        _modeAllowed = controller->allowModeOp();
    }
    // From here on _record is never null and holds an object, which the other methods rely on when
    // they dereference it.
    if (!_record || !_record->is_object())
        _record = std::make_shared<Json>(Json::object());
    const Json& r = *_record;
    _name = json::text(r, "name");
    _usage = json::text(r, "usage");
    _iconAsset = KestilIcons::find(KestilIcons::pointIcons(), json::text(r, "icon"))
                     .value_or(KestilIcons::questionIcon);
    // Must come before _registerProviders(), whose typed get calls throw on a missing or mistyped
    // value.
    completeLastCommand(*_record);
    if (_usage == QLatin1String("ac")) {
        _modeChoices = modeChoicesOf(attributes::field(r, "ir_com"));
        _fanChoices = fanChoicesOf(attributes::field(r, "ir_com"));
    }
    _registerProviders();
    // Comes after registration because it looks the providers up by key and skips those it does
    // not find.
    _listen();
    Q_EMIT setupChanged();
}

void IrDevOperationPageModel::_registerProviders()
{
    const Json& last = (*_record)["last_command"];
    providers().add(irop::sp, new RealProvider(last["sp"].get<double>()));
    providers().add(irop::stat, new BoolProvider(last["stat"].get<bool>()));
    providers().add(irop::mode, new TextProvider(json::text(last["mode"])));
    providers().add(irop::fanspeed, new TextProvider(json::text(last["fanspeed"])));
}

void IrDevOperationPageModel::_listen()
{
    for (const QString& key : irop::all)
        if (StateProvider* p = ksys().getProvider(key))
            connect(p, &StateProvider::valueChanged, this, [this, key] { _changed(key); });
}

void IrDevOperationPageModel::_changed(const QString& key)
{
    StateProvider* p = ksys().getProvider(key);
    if (!p || _quiet)
        return;
    // A push may have written anything over the held command since the page opened.
    completeLastCommand(*_record);
    Json& last = (*_record)["last_command"];
    const QVariant v = p->value();
    const std::string k = key.toStdString();
    // What the account may not change is not offered; a value written there anyway goes back
    // and nothing is sent.
    if ((key == irop::sp && !_spAllowed) || (key == irop::mode && !_modeAllowed)) {
        // Putting the value back can signal a change and re-enter this method, where _quiet ends
        // the call. The former flag is restored afterwards instead of a plain false.
        const bool quiet = std::exchange(_quiet, true);
        if (key == irop::sp)
            p->setValue(last[k].get<double>());
        else
            p->setValue(json::text(last[k]));
        _quiet = quiet;
        return;
    }
    if (key == irop::stat) {
        last[k] = v.toBool();
        // Carries edits still waiting for their pause: a set point moved to 26 just before the
        // power press is already in `last` and goes out with ON.
        if (std::optional<Json> command = createAcCommand(last))
            PacedSender::sendNow(PacedSender::Target::Point, _pointId,
                                 Json{{"ir", std::move(*command)}});
        return;
    }
    if (key == irop::sp)
        last[k] = v.toDouble();
    else
        last[k] = v.toString().toStdString();
    _delayAcCommand();
}

void IrDevOperationPageModel::_delayAcCommand()
{
    // Built when the pause ends, from the record the page held: a power press meanwhile goes
    // with it, and a page closed meanwhile still sends.
    std::shared_ptr<Json> record = _record;
    // The build captures the shared record, not the page, and reads it only when it runs. If the
    // dial passes 22, 23 and 24 within the pause, the build finds 24.
    PacedSender::instance().delayBuild(PacedSender::Target::Point, _pointId, QStringLiteral("ir"),
                                       [record]() -> std::optional<Json> {
                                           std::optional<Json> command = createAcCommand(
                                               attributes::field(*record, "last_command"));
                                           if (!command)
                                               return std::nullopt;
                                           return Json{{"ir", std::move(*command)}};
                                       });
}

void IrDevOperationPageModel::sendTvKey(const QString& key)
{
    const Json& code =
        attributes::field(attributes::field(*_record, "btn_assign"), key.toStdString().c_str());
    // Makes a copy, so the move below leaves the taught code in the record. A value of another
    // type than string is sent as null.
    Json general = code.is_string() ? code : Json(nullptr);
    PacedSender::sendNow(PacedSender::Target::Point, _pointId,
                         Json{{"ir", Json{{"general", std::move(general)}}}});
}

void IrDevOperationPageModel::_removeProviders()
{
    providers().clear();
}

void IrDevOperationPageModel::back()
{
    // No state is lost with the providers: accepted changes are already in "last_command", where a
    // pending build reads them.
    _removeProviders();
    closeOwnPage();
}

} // namespace kestil
