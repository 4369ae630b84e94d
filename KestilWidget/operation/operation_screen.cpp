/*
 * Builds the controls with which one target, a scene or a typed point, is given a set of actions,
 * and turns their state back into JSON. The constructor seeds providers from the stored actions
 * and records their start values. panels() describes the rows, whose enable providers tell whether
 * an attribute is included. getActions() compares the providers with the start values, so an
 * untouched attribute keeps its stored JSON and a changed one is written anew. refusal() checks a
 * typed level, and keepsUnshown() tells whether the stored actions hold something the rows do not
 * show.
 */
#include "KestilWidget/operation/operation_screen.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/operation/operable_attributes.h"
#include "KestilWidget/operation/operation_rgb_button.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "KestilWidget/shell/kestil_style.h"
#include "KestilWidget/shell/page_providers.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QSet>
#include <algorithm>
#include <optional>
#include <set>

namespace kestil {

using attributes::field;

namespace {

// isScene() tests target ids for this prefix alone, so a point whose id began this way would be
// taken for a scene and get no point record.
const QString sceneIdPrefix = QStringLiteral("scen");
const QString degreeUnit = QStringLiteral("DEG");

// Capabilities and flags hold only when they are the bool true.
bool holds(const Json& map, const char* key)
{
    const Json& v = field(map, key);
    // The type test comes first because get<bool>() throws on another type: a capability written
    // as 1 or "true" counts as absent.
    return v.is_boolean() && v.get<bool>();
}

// True when at least one flag in the map is the bool true: {"C": false, "H": true} passes, an
// empty map or one of false flags does not. The Ac and Apu rows use it to leave out the mode row
// when the record offers no mode.
bool anyHolds(const Json& map)
{
    if (!map.is_object())
        return false;
    for (const auto& [key, value] : map.items())
        if (value.is_boolean() && value.get<bool>())
            return true;
    return false;
}

// A key held with a value that is not null.
bool isStored(const Json& actions, const QString& key)
{
    if (!actions.is_object())
        return false;
    const auto it = actions.find(key.toStdString());
    // A null entry counts as not stored, so its row starts switched off and its control starts at
    // the fallback.
    return it != actions.end() && !it->is_null();
}

// Returns a reference into `actions`, or to a shared static null when the key is missing or null,
// so callers can test the type at once. The reference must not outlive `actions`.
const Json& storedValue(const Json& actions, const QString& key)
{
    static const Json none;
    if (!isStored(actions, key))
        return none;
    // The check above guarantees the key exists; operator[] on a const Json must not be asked for
    // a missing one.
    return actions[key.toStdString()];
}

// A number, or a text that is one (as JSON writes numbers: the point its only decimal mark).
std::optional<double> numberOf(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return parseDecimal(QString::fromStdString(value.get<std::string>()));
    // Bools, arrays, objects and null give no number, which lets callers choose their fallback
    // with value_or().
    return std::nullopt;
}

// A level's [lower, upper] bounds: its "limit", else its "range"; none without such a pair.
std::optional<std::pair<double, double>> levelBounds(const Json& record)
{
    for (const char* key : {"limit", "range"}) {
        const Json& pair = field(record, key);
        // Exactly two numbers are required; a "limit" of any other shape does not end the search
        // but lets "range" be tried.
        if (pair.is_array() && pair.size() == 2 && pair[0].is_number() && pair[1].is_number()) {
            const double a = pair[0].get<double>();
            const double b = pair[1].get<double>();
            // Sorted here so that refusal() can compare without caring how the record wrote the
            // pair: [100, 0] gives 0 and 100.
            return std::make_pair(std::min(a, b), std::max(a, b));
        }
    }
    return std::nullopt;
}

// Copies one member of each choice into a list. tabs() calls it three times over the same choices,
// so index i means the same choice in values, labels and icons.
QVariantList toVariants(const std::vector<OperationPanel::Choice>& choices,
                        QString OperationPanel::Choice::*member)
{
    QVariantList out;
    for (const auto& choice : choices)
        out.push_back(choice.*member);
    return out;
}

// An icon of the table by value; empty when the table has none for it.
QString iconOf(const ValueIcons& icons, const QString& value)
{
    return KestilIcons::find(icons, value).value_or(QString());
}

// The choices of a map of offered codes, in the map's order, labelled `prefix` + code.
std::vector<OperationPanel::Choice> offered(const Json& cap, const QString& iconKey,
                                            const QString& prefix)
{
    // With the prefix "v", a map {"A": true, "H": false} gives one choice of value "A" and label
    // "vA". The value stays without the prefix because it is what the provider holds and
    // getActions() writes.
    std::vector<OperationPanel::Choice> out;
    const ValueIcons& icons = attributes::wholeSet(iconKey);
    for (const auto& [code, on] : cap.items()) {
        if (!on.is_boolean() || !on.get<bool>())
            continue;
        const QString value = QString::fromStdString(code);
        out.push_back({value, prefix + value, iconOf(icons, value)});
    }
    return out;
}

// The codes of `order` that the capability map offers, labelled by themselves.
std::vector<OperationPanel::Choice> picked(const Json& cap, const QString& iconKey,
                                           const std::vector<const char*>& order)
{
    // The order of the result comes from `order`, not from the capability map, and a code the map
    // offers but `order` lacks gets no choice.
    std::vector<OperationPanel::Choice> out;
    const ValueIcons& icons = attributes::wholeSet(iconKey);
    for (const char* code : order)
        if (holds(cap, code))
            out.push_back(
                {QLatin1String(code), QLatin1String(code), iconOf(icons, QLatin1String(code))});
    return out;
}

// Stands in for a row whose record lacks what its editor needs. It carries no enable provider, so
// keepsUnshown() does not count the attribute as shown and a value stored for it is reported as
// unshown.
OperationRow placeholder()
{
    return {QStringLiteral("placeholder"), {}, nullptr, {}, {}};
}

} // namespace

// ---- OperationRow

QVariantMap OperationRow::toVariant() const
{
    QVariantMap out{{QStringLiteral("kind"), kind},
                    {QStringLiteral("title"), title},
                    {QStringLiteral("editor"), editor},
                    {QStringLiteral("settings"), settings}};
    // Stored as a plain QObject pointer, whatever the provider's own class. A row without an
    // enable provider still has the key, holding a null pointer.
    out.insert(QStringLiteral("enable"), QVariant::fromValue<QObject*>(enable.data()));
    return out;
}

// ---- OperationPanel

OperationPanel::Row OperationPanel::onOff(BoolProvider* enable)
{
    return {QStringLiteral("tile"),
            keys::stat,
            enable,
            QStringLiteral("state"),
            {{QStringLiteral("providerKey"), keys::stat},
             {QStringLiteral("iconAsset"), QStringLiteral("assets/icons/power.svg")},
             {QStringLiteral("wordKeyOn"), QStringLiteral("on")},
             {QStringLiteral("wordKeyOff"), QStringLiteral("off")}}};
}

// The words shown are "enable" and "disable", but that is display alone: the provider is a bool,
// and getActions() writes it as "on" or "off".
OperationPanel::Row OperationPanel::offTimer(BoolProvider* enable)
{
    return {QStringLiteral("tile"),
            keys::off_timer,
            enable,
            QStringLiteral("state"),
            {{QStringLiteral("providerKey"), keys::off_timer},
             {QStringLiteral("iconAsset"), QStringLiteral("assets/icons/timer.svg")},
             {QStringLiteral("wordKeyOn"), QStringLiteral("enable")},
             {QStringLiteral("wordKeyOff"), QStringLiteral("disable")}}};
}

// Takes `settings` by value because it adds the provider key before moving the map into the row; a
// "providerKey" already in the map would be overwritten.
OperationPanel::Row OperationPanel::slider(const QString& title, BoolProvider* enable,
                                           const QString& key, QVariantMap settings)
{
    settings.insert(QStringLiteral("providerKey"), key);
    return {QStringLiteral("tile"), title, enable, QStringLiteral("slider"), std::move(settings)};
}

// The chosen entry of "values" is text for the provider under `key`, and getActions() writes that
// text as it stands, so values must be the codes to store and not labels.
OperationPanel::Row OperationPanel::tabs(const QString& title, BoolProvider* enable,
                                         const QString& key, const std::vector<Choice>& choices)
{
    return {QStringLiteral("tile"),
            title,
            enable,
            QStringLiteral("tabs"),
            {{QStringLiteral("providerKey"), key},
             {QStringLiteral("values"), toVariants(choices, &Choice::value)},
             {QStringLiteral("labels"), toVariants(choices, &Choice::label)},
             {QStringLiteral("icons"), toVariants(choices, &Choice::icon)}}};
}

double OperationPanel::spStep(const Json& record)
{
    const Json& step = field(record, "sp_step");
    // A record can make the step coarser but not finer than 0.5: a step of 1 gives 1, while 0.1, a
    // text or a missing entry gives 0.5.
    return step.is_number() && step.get<double>() > 0.5 ? step.get<double>() : 0.5;
}

OperationPanel::Row OperationPanel::sp(BoolProvider* enable, const Json& record)
{
    return slider(keys::sp, enable, keys::sp,
                  {{QStringLiteral("unit"), degreeUnit},
                   {QStringLiteral("min"), 16.0},
                   {QStringLiteral("max"), 32.0},
                   {QStringLiteral("interval"), spStep(record)},
                   {QStringLiteral("usage"), QStringLiteral("sp")}});
}

OperationPanel::Row OperationPanel::sbCsp(BoolProvider* enable)
{
    // The "setback" setting names a second provider, the one that tells whether the number
    // applies. With that provider off, getActions() writes "--" in place of the number.
    return slider(keys::sb_csp, enable, keys::sb_csp,
                  {{QStringLiteral("unit"), degreeUnit},
                   {QStringLiteral("min"), 24.0},
                   {QStringLiteral("max"), 35.0},
                   {QStringLiteral("interval"), 0.5},
                   {QStringLiteral("usage"), QStringLiteral("sp")},
                   {QStringLiteral("setback"), keys::sb_csp_enable}});
}

OperationPanel::Row OperationPanel::sbHsp(BoolProvider* enable)
{
    // From 10 °C here, lower than on the operation pages.
    return slider(keys::sb_hsp, enable, keys::sb_hsp,
                  {{QStringLiteral("unit"), degreeUnit},
                   {QStringLiteral("min"), 10.0},
                   {QStringLiteral("max"), 20.0},
                   {QStringLiteral("interval"), 0.5},
                   {QStringLiteral("usage"), QStringLiteral("sp")},
                   {QStringLiteral("setback"), keys::sb_hsp_enable}});
}

OperationPanel::Row OperationPanel::humiSp(BoolProvider* enable, const Json& record)
{
    const Json& range = field(record, "hum_range");
    const Json& step = field(record, "sp_step");
    const Json& unit = field(record, "unit");
    // All of range, step and unit must be present and of the right type, since the reads below
    // would throw on other types. There are no default bounds as in sp(), so an incomplete record
    // gets the placeholder.
    if (!range.is_array() || range.size() < 2 || !range[0].is_number() || !range[1].is_number() ||
        !step.is_number() || !unit.is_string())
        return placeholder();
    return slider(QStringLiteral("humi"), enable, keys::hum_sp,
                  {{QStringLiteral("unit"), json::textOrNumber(unit)},
                   {QStringLiteral("min"), range[0].get<double>()},
                   {QStringLiteral("max"), range[1].get<double>()},
                   {QStringLiteral("interval"), step.get<double>()},
                   {QStringLiteral("usage"), QString()}});
}

OperationPanel::Row OperationPanel::mode(BoolProvider* enable, const Json& record)
{
    return tabs(keys::mode, enable, keys::mode,
                picked(field(record, "mode_cap"), keys::mode, attributes::modeValues));
}

OperationPanel::Row OperationPanel::apuMode(BoolProvider* enable, const Json& record)
{
    return tabs(keys::apu_mode, enable, keys::apu_mode,
                picked(field(record, "apu_mode_cap"), keys::apu_mode, attributes::apuModeValues));
}

OperationPanel::Row OperationPanel::vmode(BoolProvider* enable, const Json& record)
{
    // The object test is needed before offered() walks the map with items(), whose keys would not
    // be codes if the capability were an array.
    const Json& cap = field(record, "vmode_cap");
    if (!cap.is_object())
        return placeholder();
    return tabs(keys::vmode, enable, keys::vmode, offered(cap, keys::vmode, QStringLiteral("v")));
}

OperationPanel::Row OperationPanel::vamount(BoolProvider* enable, const Json& record)
{
    const Json& cap = field(record, "vamount_cap");
    if (!cap.is_object())
        return placeholder();
    return tabs(keys::vamount, enable, keys::vamount,
                offered(cap, keys::vamount, QStringLiteral("f")));
}

// Builds the fan choices in display order: the plain steps first, then "A", "Q", the automatic
// steps and "AS". For a two-step record with "A" and "SA" offered the values are L, H, A, AL, AH.
// A step count other than 2, 3 or 5 adds no plain steps, yet the later flags can still add theirs.
std::vector<OperationPanel::Choice> OperationPanel::fanstepChoices(const Json& record)
{
    const Json& cap = field(record, "fanstep_cap");
    const int steps = attributes::fanStepCount(record).value_or(0);
    // A copy, because setIcon() changes it; the set for two steps, say, is looked up as
    // "fanstep2". A missing step count looks up "fanstep0".
    ValueIcons icons = attributes::wholeSet(QStringLiteral("fanstep%1").arg(steps));
    std::vector<Choice> out;
    auto add = [&](const char* value, const char* label) {
        out.push_back({QLatin1String(value), QLatin1String(label), {}});
    };
    auto setIcon = [&](const char* value, const char* asset) {
        // The old entry is removed before the new one is appended, so each value set here has a
        // single icon for iconOf() to find at the end.
        std::erase_if(icons, [&](const auto& e) { return e.first == QLatin1String(value); });
        icons.emplace_back(QLatin1String(value), QLatin1String(asset));
    };
    if (steps == 2) {
        add("L", "fL");
        add("H", "fH");
    } else if (steps == 3) {
        add("L", "fL");
        add("M", "fM");
        add("H", "fH");
    } else if (steps == 5) {
        add("L", "fL");
        add("LM", "fLM");
        add("M", "fM");
        add("MH", "fMH");
        add("H", "fH");
    }
    if (holds(cap, "A"))
        add("A", "fA");
    if (holds(cap, "Q"))
        add("Q", "fQ");
    // "SA" is a single flag that stands for one automatic choice per step. These are defined for
    // two and three steps; with five steps the flag adds nothing.
    if (holds(cap, "SA")) {
        if (steps == 2) {
            add("AL", "AL");
            add("AH", "AH");
            setIcon("AL", "assets/icons/fan2_1auto.svg");
            setIcon("AH", "assets/icons/fan2_2auto.svg");
        } else if (steps == 3) {
            add("AL", "AL");
            add("AM", "AM");
            add("AH", "AH");
            setIcon("AL", "assets/icons/fan3_1auto.svg");
            setIcon("AM", "assets/icons/fan3_2auto.svg");
            setIcon("AH", "assets/icons/fan3_3auto.svg");
        }
    }
    if (holds(cap, "AS")) {
        add("AS", "AS");
        setIcon("AS", "assets/icons/fan_airside.svg");
    }
    // Icons go by value, so a choice the table has no icon for ("Q" of two steps) stands alone.
    for (Choice& choice : out)
        choice.icon = iconOf(icons, choice.value);
    return out;
}

OperationPanel::Row OperationPanel::fanspeed(BoolProvider* enable, const Json& record)
{
    return tabs(keys::fanstep, enable, keys::fanstep, fanstepChoices(record));
}

// Its provider holds a list of four flags, made by _createRcProhProvider(), where the Hrv variant
// below holds one. The "mode" setting lets the shared editor tell the two apart.
OperationPanel::Row OperationPanel::rcProhAc(BoolProvider* enable)
{
    return {QStringLiteral("tile"),
            keys::rc_proh,
            enable,
            QStringLiteral("rcProh"),
            {{QStringLiteral("providerKey"), keys::rc_proh}, {QStringLiteral("mode"), "Ac"}}};
}

OperationPanel::Row OperationPanel::rcProhHrv(BoolProvider* enable)
{
    return {QStringLiteral("tile"),
            keys::rc_proh,
            enable,
            QStringLiteral("rcProh"),
            {{QStringLiteral("providerKey"), keys::rc_proh}, {QStringLiteral("mode"), "Hrv"}}};
}

OperationPanel::Row OperationPanel::rgbw(BoolProvider* enable)
{
    return {QStringLiteral("tile"),
            QStringLiteral("sel_color"),
            enable,
            QStringLiteral("rgb"),
            {{QStringLiteral("providerKey"), keys::rgbw}}};
}

OperationPanel::Row OperationPanel::av(BoolProvider* enable, const Json& record)
{
    return {QStringLiteral("tile"),
            keys::av,
            enable,
            QStringLiteral("av"),
            {{QStringLiteral("providerKey"), keys::av},
             {QStringLiteral("unit"), json::text(record, "unit")}}};
}

OperationPanel::Row OperationPanel::lock(BoolProvider* enable)
{
    return tabs(QStringLiteral("op"), enable, keys::lock,
                {{QStringLiteral("open"), QStringLiteral("open"),
                  QStringLiteral("assets/icons/lock_2.svg")},
                 {QStringLiteral("close"), QStringLiteral("close"),
                  QStringLiteral("assets/icons/lock_1.svg")}});
}

OperationPanel::Row OperationPanel::shutter(BoolProvider* enable)
{
    return tabs(QStringLiteral("op"), enable, keys::shutter,
                {{QStringLiteral("open"), QStringLiteral("open"),
                  QStringLiteral("assets/icons/shutter_up.svg")},
                 {QStringLiteral("close"), QStringLiteral("close"),
                  QStringLiteral("assets/icons/shutter_down.svg")}});
}

// Has no enable provider, since a scene has no attribute to include or leave out. The row edits
// the provider under keys::prog, while getActions() stores the result as "exec".
OperationPanel::Row OperationPanel::scene()
{
    return {QStringLiteral("scene"),
            QStringLiteral("scene"),
            nullptr,
            QStringLiteral("state"),
            {{QStringLiteral("providerKey"), keys::prog},
             {QStringLiteral("iconAsset"), QStringLiteral("assets/icons/execute.svg")},
             {QStringLiteral("wordKeyOn"), QString()},
             {QStringLiteral("wordKeyOff"), QString()}}};
}

// ---- OperationScreen

OperationScreen::OperationScreen(QString target, const Json& currentActions,
                                 PageProviders& providers, QObject* parent)
    : QObject(parent), targetId(std::move(target)), _providers(providers)
{
    // Actions that are not an object are not kept; storedValue() treats them as empty too, so the
    // controls start at their fallbacks and the rows switched off.
    if (currentActions.is_object())
        _stored = currentActions;
    // A scene's run flag of an earlier editor of this page must not reach a point's result. Only
    // this page's own entry goes: another page's "prog" stays with its controls.
    _providers.remove(keys::prog);
    KestilController* controller = KestilScreen::currentController();
    if (isScene()) {
        // A scene without a stored bool "exec" starts with the flag true, so saving it untouched
        // gives "exec": true.
        const Json& exec = storedValue(currentActions, QStringLiteral("exec"));
        hold(keys::prog, new BoolProvider(exec.is_boolean() ? exec.get<bool>() : true));
    } else {
        pointData = controller ? controller->pointData(targetId) : nullptr;
        // Guarantees a non-null record for points, which the row builders rely on when they
        // dereference pointData. An empty object gives a point with no capabilities.
        if (!pointData)
            pointData = std::make_shared<Json>(Json::object());
        enableProviders = _createProvider(type(), currentActions);
    }
    if (controller) {
        isAdmin = controller->accountClass() == QLatin1String("Admin");
        allowSpOp = controller->allowSpOp();
        allowModeOp = controller->allowModeOp();
    }
}

bool OperationScreen::isScene() const
{
    return targetId.startsWith(sceneIdPrefix);
}

QString OperationScreen::type() const
{
    return pointData ? json::textOrNumber(field(*pointData, "type")) : QString();
}

// Returns the provider that says whether an attribute is included in the result, or nullptr when
// the target's type has no such attribute. For a scene the list is empty, so the result is nullptr
// for every key.
BoolProvider* OperationScreen::enableOf(const QString& key) const
{
    for (const auto& [attribute, on] : enableProviders)
        if (attribute == key)
            return on;
    return nullptr;
}

// -- Providers

OperationScreen::Enables OperationScreen::_createProvider(const QString& type, const Json& actions)
{
    if (type == QLatin1String("Switch"))
        return _switchProviders(actions);
    if (type == QLatin1String("Level"))
        return _levelProviders(actions);
    if (type == QLatin1String("LevelSw"))
        return _levelSwProviders(actions);
    if (type == QLatin1String("Ac"))
        return _acProviders(actions);
    if (type == QLatin1String("Apu"))
        return _apuProviders(actions);
    if (type == QLatin1String("Hrv"))
        return _hrvProviders(actions);
    if (type == QLatin1String("Rgbw"))
        return _rgbwProviders(actions);
    if (type == QLatin1String("Shutter"))
        return _shutterProviders(actions);
    if (type == QLatin1String("Lock"))
        return _lockProviders(actions);
    if (type == QLatin1String("Dehumi"))
        return _dehumiProviders(actions);
    return {};
}

OperationScreen::Enables OperationScreen::_switchProviders(const Json& actions)
{
    return {_createStatProvider(actions), _createOffTimerProvider(actions)};
}

OperationScreen::Enables OperationScreen::_levelProviders(const Json& actions)
{
    return {_createAvProvider(actions)};
}

OperationScreen::Enables OperationScreen::_levelSwProviders(const Json& actions)
{
    // One statement per creator: the registrations keep the attribute order.
    Enables out;
    out.push_back(_createStatProvider(actions));
    out.push_back(_createOffTimerProvider(actions));
    out.push_back(_createAvProvider(actions));
    return out;
}

// Every Ac attribute gets its providers here, whether or not _createAcItems() will show a row for
// it. An attribute without a row thus stays at its start value and getActions() returns its stored
// key as it was.
OperationScreen::Enables OperationScreen::_acProviders(const Json& actions)
{
    Enables out;
    out.push_back(_createStatProvider(actions));
    out.push_back(_createOffTimerProvider(actions));
    out.push_back(_createSpProvider(actions));
    out.push_back(_createModeProvider(actions));
    out.push_back(_createFanspeedProvider(actions));
    out.push_back(_createSbCspProvider(actions));
    out.push_back(_createSbHspProvider(actions));
    out.push_back(_createRcProhProvider(actions, false));
    return out;
}

OperationScreen::Enables OperationScreen::_apuProviders(const Json& actions)
{
    Enables out;
    out.push_back(_createStatProvider(actions));
    out.push_back(_createOffTimerProvider(actions));
    out.push_back(_createApuModeProvider(actions));
    out.push_back(_createFanspeedProvider(actions));
    return out;
}

OperationScreen::Enables OperationScreen::_hrvProviders(const Json& actions)
{
    Enables out;
    out.push_back(_createStatProvider(actions));
    out.push_back(_createOffTimerProvider(actions));
    out.push_back(_createVmodeProvider(actions));
    out.push_back(_createVamountProvider(actions));
    out.push_back(_createRcProhProvider(actions, true));
    return out;
}

OperationScreen::Enables OperationScreen::_rgbwProviders(const Json& actions)
{
    Enables out;
    out.push_back(_createStatProvider(actions));
    out.push_back(_createOffTimerProvider(actions));
    out.push_back(_createRgbwProvider(actions));
    return out;
}

OperationScreen::Enables OperationScreen::_shutterProviders(const Json& actions)
{
    return {_createShutterProvider(actions)};
}

OperationScreen::Enables OperationScreen::_lockProviders(const Json& actions)
{
    return {_createLockProvider(actions)};
}

OperationScreen::Enables OperationScreen::_dehumiProviders(const Json& actions)
{
    Enables out;
    out.push_back(_createStatProvider(actions));
    out.push_back(_createOffTimerProvider(actions));
    out.push_back(_createHumSpProvider(actions));
    out.push_back(_createFanspeedProvider(actions));
    return out;
}

// Registers a provider under its key and remembers the value it starts with, which touched() later
// compares with the current one. The provider must therefore be built with its seeded value;
// setting it after this call would count as an edit.
template <typename P> P* OperationScreen::hold(const QString& key, P* provider)
{
    _providers.add(key, provider);
    _startValues.insert(key, provider->value());
    return provider;
}

// Makes the enable provider of an attribute, on exactly when the attribute is stored, and records
// that state for touched(). It is a child of this screen and is not registered in _providers, so
// rows reach it by pointer and not by key.
OperationScreen::Entry OperationScreen::entry(const QString& key, bool stored)
{
    _startIncluded.insert(key, stored);
    return {key, new BoolProvider(stored, this)};
}

OperationScreen::Entry OperationScreen::onOffProvider(const QString& key, const Json& actions)
{
    const Json& value = storedValue(actions, key);
    // Any stored value other than the text "on" starts as off; showsStored() then reports values
    // such as a bool as ones the control cannot show.
    hold(key, new BoolProvider(value.is_string() && value.get<std::string>() == "on"));
    return entry(key, isStored(actions, key));
}

// The fallback applies to a missing value and to one that is not text. In the second case the row
// is still switched on, because something is stored, and getActions() keeps that stored value
// until the row is touched.
OperationScreen::Entry OperationScreen::textProvider(const QString& key, const Json& actions,
                                                     const QString& fallback)
{
    const Json& value = storedValue(actions, key);
    hold(key, new TextProvider(value.is_string() ? json::text(value) : fallback));
    return entry(key, isStored(actions, key));
}

OperationScreen::Entry OperationScreen::numberProvider(const QString& key, const Json& actions,
                                                       double fallback)
{
    hold(key, new RealProvider(numberOf(storedValue(actions, key)).value_or(fallback)));
    return entry(key, isStored(actions, key));
}

// Seeds two providers from one stored key: the number and whether it applies. For sb_csp with the
// fallback 28, "--" gives 28 with the box off, 27 gives 27 with the box on, and nothing stored
// gives 28 with the box on but the row itself switched off.
OperationScreen::Entry OperationScreen::setbackProvider(const QString& key,
                                                        const QString& enableKey,
                                                        const Json& actions, double fallback)
{
    const Json& value = storedValue(actions, key);
    const bool off = value.is_string() && value.get<std::string>() == "--";
    hold(key, new RealProvider(off ? fallback : numberOf(value).value_or(fallback)));
    hold(enableKey, new BoolProvider(!off));
    return entry(key, isStored(actions, key));
}

OperationScreen::Entry OperationScreen::_createStatProvider(const Json& actions)
{
    return onOffProvider(keys::stat, actions);
}

OperationScreen::Entry OperationScreen::_createOffTimerProvider(const Json& actions)
{
    return onOffProvider(keys::off_timer, actions);
}

OperationScreen::Entry OperationScreen::_createSpProvider(const Json& actions)
{
    return numberProvider(keys::sp, actions, 24.0);
}

OperationScreen::Entry OperationScreen::_createModeProvider(const Json& actions)
{
    return textProvider(keys::mode, actions, QStringLiteral("C"));
}

OperationScreen::Entry OperationScreen::_createFanspeedProvider(const Json& actions)
{
    return textProvider(keys::fanstep, actions, QStringLiteral("L"));
}

OperationScreen::Entry OperationScreen::_createSbCspProvider(const Json& actions)
{
    return setbackProvider(keys::sb_csp, keys::sb_csp_enable, actions, 28.0);
}

OperationScreen::Entry OperationScreen::_createSbHspProvider(const Json& actions)
{
    return setbackProvider(keys::sb_hsp, keys::sb_hsp_enable, actions, 18.0);
}

// Folds separate stored flags into one list provider: four for Ac, the first alone for Hrv. A
// stored "rsp_proh" of true by itself gives [false, true, false, false], and the row starts on
// because one stored flag is enough. The order of `flags` must match wireKeys(), since
// getActions() pairs the two by index.
OperationScreen::Entry OperationScreen::_createRcProhProvider(const Json& actions, bool hrv)
{
    static const QStringList flags{QStringLiteral("rop_proh"), QStringLiteral("rsp_proh"),
                                   QStringLiteral("rmode_proh"), QStringLiteral("rfan_proh")};
    const qsizetype count = hrv ? 1 : flags.size();
    QVariantList list;
    bool stored = false;
    for (qsizetype i = 0; i < count; ++i) {
        const Json& value = storedValue(actions, flags[i]);
        stored = stored || isStored(actions, flags[i]);
        list.push_back(value.is_boolean() && value.get<bool>());
    }
    hold(keys::rc_proh, new ListProvider(list));
    return entry(keys::rc_proh, stored);
}

OperationScreen::Entry OperationScreen::_createApuModeProvider(const Json& actions)
{
    return textProvider(keys::apu_mode, actions, QStringLiteral("MA"));
}

OperationScreen::Entry OperationScreen::_createVmodeProvider(const Json& actions)
{
    return textProvider(keys::vmode, actions, QStringLiteral("A"));
}

OperationScreen::Entry OperationScreen::_createVamountProvider(const Json& actions)
{
    return textProvider(keys::vamount, actions, QStringLiteral("L"));
}

OperationScreen::Entry OperationScreen::_createRgbwProvider(const Json& actions)
{
    const Json& value = storedValue(actions, keys::rgbw);
    std::optional<quint32> rgbw;
    // Accepts 0 to 0xFFFFFFFF. The range is tested on the 64-bit value before the cast, which
    // would otherwise wrap a negative or larger number into some other colour.
    if (value.is_number_integer() && value.get<qint64>() >= 0 &&
        value.get<qint64>() <= qint64(0xFFFFFFFF))
        rgbw = static_cast<quint32>(value.get<qint64>());
    // Nothing stored is opaque black.
    hold(keys::rgbw,
         new ColorProvider(KestilStyle::convRgbw(std::optional<quint32>(rgbw.value_or(0xFF)))));
    return entry(keys::rgbw, isStored(actions, keys::rgbw));
}

OperationScreen::Entry OperationScreen::_createShutterProvider(const Json& actions)
{
    return textProvider(keys::shutter, actions, QStringLiteral("open"));
}

OperationScreen::Entry OperationScreen::_createLockProvider(const Json& actions)
{
    return textProvider(keys::lock, actions, QStringLiteral("open"));
}

OperationScreen::Entry OperationScreen::_createAvProvider(const Json& actions)
{
    // Held as text, not as a number, so what the user types stays as typed until getActions() or
    // refusal() parses it.
    hold(keys::av, new TextProvider(json::textOrNumber(storedValue(actions, keys::av))));
    return entry(keys::av, isStored(actions, keys::av));
}

OperationScreen::Entry OperationScreen::_createHumSpProvider(const Json& actions)
{
    return numberProvider(keys::hum_sp, actions, 50.0);
}

// -- Result

QStringList OperationScreen::wireKeys(const QString& attribute) const
{
    if (attribute != keys::rc_proh)
        return {attribute};
    if (type() == QLatin1String("Hrv"))
        return {QStringLiteral("rop_proh")};
    return {QStringLiteral("rop_proh"), QStringLiteral("rsp_proh"), QStringLiteral("rmode_proh"),
            QStringLiteral("rfan_proh")};
}

// Tells whether the user changed an attribute, by comparing current with start values instead of
// noting edits. A value changed and then set back therefore counts as untouched, and its stored
// JSON is kept exactly. Switching the row on or off counts as a change even when the value stays
// the same.
bool OperationScreen::touched(const QString& attribute, const GlobalAccess& ref) const
{
    if (const BoolProvider* on = enableOf(attribute);
        on && on->get() != _startIncluded.value(attribute))
        return true;
    // A setback has a second provider for its "--" state, so a change of that box alone must count
    // as well.
    QStringList held{attribute};
    if (attribute == keys::sb_csp)
        held << keys::sb_csp_enable;
    else if (attribute == keys::sb_hsp)
        held << keys::sb_hsp_enable;
    for (const QString& key : held)
        if (const StateProvider* provider = ref.getProvider(key))
            if (provider->value() != _startValues.value(key))
                return true;
    return false;
}

// Tells whether the control can represent what is stored, by the same tests that seed the
// providers. A value that fails them is shown as a fallback: a stored sp of true shows 24. A
// missing or null value passes, as there is nothing to misrepresent.
bool OperationScreen::showsStored(const QString& attribute) const
{
    if (attribute == keys::rc_proh) {
        for (const QString& key : wireKeys(attribute))
            if (isStored(_stored, key) && !storedValue(_stored, key).is_boolean())
                return false;
        return true;
    }
    if (!isStored(_stored, attribute))
        return true;
    const Json& value = storedValue(_stored, attribute);
    // Stricter than the seeding, which takes everything but "on" as off: a stored "auto" would
    // look like "off" and so fails here.
    if (attribute == keys::stat || attribute == keys::off_timer)
        return value == Json("on") || value == Json("off");
    if (attribute == keys::sp || attribute == keys::hum_sp)
        return numberOf(value).has_value();
    if (attribute == keys::sb_csp || attribute == keys::sb_hsp)
        return value == Json("--") || numberOf(value).has_value();
    if (attribute == keys::av)
        return value.is_number() || value.is_string();
    if (attribute == keys::rgbw)
        return value.is_number_integer() && value.get<qint64>() >= 0 &&
               value.get<qint64>() <= qint64(0xFFFFFFFF);
    // The remaining attributes are text choices. Any text passes, even one that is not among the
    // choices the row offers.
    return value.is_string();
}

// True when the stored actions hold something the user cannot see on this page: a value its
// control cannot represent, or a key without a row. Stored keys count from the rows actually
// built, so a user who is not an admin and has a stored off timer gets true.
bool OperationScreen::keepsUnshown() const
{
    QSet<QString> shown;
    for (const OperationRow& row : _createPanels()) {
        if (row.kind == QLatin1String("scene")) {
            shown.insert(QStringLiteral("exec"));
            const Json& exec = storedValue(_stored, QStringLiteral("exec"));
            if (!exec.is_null() && !exec.is_boolean())
                return true;
            continue;
        }
        for (const auto& [attribute, on] : enableProviders) {
            // Finds the attribute behind a row by its enable pointer, as the row carries no
            // attribute key of its own. Placeholders and rows without an enable provider match
            // nothing.
            if (row.kind != QLatin1String("tile") || !row.enable || on != row.enable.data())
                continue;
            if (!showsStored(attribute))
                return true;
            for (const QString& key : wireKeys(attribute))
                shown.insert(key);
        }
    }
    // An Hrv point with a stored "rsp_proh" ends here with true, since wireKeys() lists just
    // "rop_proh" for that type. Null entries are ignored.
    for (const auto& [key, value] : _stored.items())
        if (!value.is_null() && !shown.contains(QString::fromStdString(key)))
            return true;
    return false;
}

// Merges the edits into the stored actions. With {"mode": "H", "sp": 24} stored on an Ac point,
// moving sp to 26 and switching on the fan row at its start value gives mode "H", sp 26 and
// fanstep "L". Keys that belong to no attribute of the type are carried over, so nothing unknown
// to the page is lost.
Json OperationScreen::getActions(const GlobalAccess& ref) const
{
    // What the rows give: a row left alone its stored keys, a changed one its value now.
    Json edited = Json::object();
    std::set<std::string> owned;
    for (const auto& [key, on] : enableProviders) {
        const QStringList wire = wireKeys(key);
        // Recorded before the early exits below, so that a row switched off is still known as the
        // owner of its keys and the merge at the end drops them instead of restoring the stored
        // values.
        for (const QString& w : wire)
            owned.insert(w.toStdString());
        // Copies the raw JSON instead of rebuilding it from the provider. A number stored as text
        // stays text, and a value the control could not represent survives as it was.
        if (!touched(key, ref)) {
            for (const QString& w : wire)
                if (const auto held = _stored.find(w.toStdString()); held != _stored.end())
                    edited[w.toStdString()] = *held;
            continue;
        }
        // A row that was switched off adds nothing to `edited`, which removes its stored key from
        // the result.
        if (!on || !on->get())
            continue;
        StateProvider* provider = ref.getProvider(key);
        if (!provider)
            continue;
        const QVariant value = provider->value();
        const std::string name = key.toStdString();
        if (key == keys::stat || key == keys::off_timer) {
            edited[name] = value.toBool() ? "on" : "off";
        } else if (key == keys::av) {
            // Text that is not a number gives no entry; refusal() reports the same case as
            // "invalid_input", so callers should ask it before they use this result.
            if (const auto number = ref.typedNumber(value.toString()))
                edited[name] = *number;
        } else if (key == keys::rgbw) {
            edited[name] = KestilStyle::reverseRgbw(value.value<QColor>());
        } else if (key == keys::sp || key == keys::hum_sp) {
            edited[name] = value.toDouble();
        } else if (key == keys::sb_csp || key == keys::sb_hsp) {
            // The number's own provider keeps its value while the box is off, so the box decides
            // between "--" and the number.
            const StateProvider* box =
                ref.getProvider(key == keys::sb_csp ? keys::sb_csp_enable : keys::sb_hsp_enable);
            if (box && !box->value().toBool())
                edited[name] = "--";
            else
                edited[name] = value.toDouble();
        } else if (key == keys::rc_proh) {
            const QVariantList list = value.toList();
            // A list of another length gives its first box alone.
            const qsizetype count =
                list.size() == 4 && wire.size() == 4 ? 4 : std::min<qsizetype>(list.size(), 1);
            for (qsizetype i = 0; i < count; ++i)
                if (list[i].typeId() == QMetaType::Bool)
                    edited[wire[i].toStdString()] = list[i].toBool();
        } else {
            edited[name] = value.toString().toStdString();
        }
    }
    // Only a scene's result runs it: a "prog" that another page left registered is not ours.
    if (isScene()) {
        owned.insert("exec");
        const StateProvider* prog = ref.getProvider(keys::prog);
        const bool changed = prog && prog->value() != _startValues.value(keys::prog);
        // An untouched flag returns the stored value as it is, even when it is not a bool. With
        // nothing stored, the flag's current value is written, so a new scene gets an "exec" entry
        // without any edit.
        if (!changed && isStored(_stored, QStringLiteral("exec")))
            edited["exec"] = storedValue(_stored, QStringLiteral("exec"));
        else if (prog)
            edited["exec"] = prog->value().toBool();
    }

    // The stored keys in their order, each as its row gives it or, without a row, as stored;
    // then what the rows add.
    Json out = Json::object();
    for (const auto& [key, value] : _stored.items()) {
        // Three outcomes for a stored key: no owner keeps it, an owner that gave a value replaces
        // it, and an owner that gave none leaves it out.
        if (!owned.contains(key))
            out[key] = value;
        else if (const auto given = edited.find(key); given != edited.end())
            out[key] = *given;
    }
    for (const auto& [key, value] : edited.items())
        if (!out.contains(key))
            out[key] = value;
    return out;
}

// Returns "invalid_input" when an edited level cannot be accepted, and an empty text when there is
// nothing to object to. A level left untouched or switched off is not checked, so a stored value
// outside the bounds does not block the page.
QString OperationScreen::refusal(const GlobalAccess& ref) const
{
    const BoolProvider* on = enableOf(keys::av);
    const StateProvider* level = ref.getProvider(keys::av);
    if (!on || !on->get() || !level || !touched(keys::av, ref))
        return {};
    const auto number = ref.typedNumber(level->value().toString());
    const auto bounds = levelBounds(pointData ? *pointData : Json());
    // The bounds are inclusive: with 0 and 100, both ends pass and 100.5 is refused. Without
    // bounds in the record any number passes.
    if (!number || (bounds && (*number < bounds->first || *number > bounds->second)))
        return QStringLiteral("invalid_input");
    return {};
}

// -- Rows

std::vector<OperationRow> OperationScreen::_createPanels() const
{
    if (isScene())
        return {OperationPanel::scene()};
    const QString t = type();
    if (t == QLatin1String("Switch"))
        return _createSwitchItems();
    if (t == QLatin1String("Level"))
        return _createLevelItems();
    if (t == QLatin1String("LevelSw"))
        return _createLevelSwItems();
    if (t == QLatin1String("Ac"))
        return _createAcItems();
    if (t == QLatin1String("Apu"))
        return _createApuItems();
    if (t == QLatin1String("Hrv"))
        return _createHrvItems();
    if (t == QLatin1String("Rgbw"))
        return _createRgbwItems();
    if (t == QLatin1String("Shutter"))
        return _createShutterItems();
    if (t == QLatin1String("Lock"))
        return _createLockItems();
    if (t == QLatin1String("Dehumi"))
        return _createDehumiItems();
    return {};
}

QVariantList OperationScreen::panels() const
{
    QVariantList out;
    for (const OperationRow& row : _createPanels())
        out.push_back(row.toVariant());
    return out;
}

namespace {

// Without a current controller a function counts as unavailable. Asked anew whenever rows are
// built, unlike isAdmin and the two operation flags, which are read once in the constructor.
bool available(const QString& function)
{
    KestilController* controller = KestilScreen::currentController();
    return controller && controller->isAvailable(function);
}

} // namespace

// The common head of the pages that can be switched; the other builders append their rows to it.
// The off timer is for admins, though its provider exists for every user, so a stored one is kept
// when its row is hidden.
std::vector<OperationRow> OperationScreen::_createSwitchItems() const
{
    std::vector<OperationRow> rows{OperationPanel::onOff(enableOf(keys::stat))};
    if (isAdmin)
        rows.push_back(OperationPanel::offTimer(enableOf(keys::off_timer)));
    return rows;
}

std::vector<OperationRow> OperationScreen::_createLevelItems() const
{
    return {OperationPanel::av(enableOf(keys::av), *pointData)};
}

std::vector<OperationRow> OperationScreen::_createLevelSwItems() const
{
    std::vector<OperationRow> rows = _createSwitchItems();
    rows.push_back(OperationPanel::av(enableOf(keys::av), *pointData));
    return rows;
}

// Adds each row on its own conditions: the user's rights, the record's capabilities and, for
// setback and rc_proh, a function of the controller. "hide_mode" hides the setback rows along with
// the mode row.
std::vector<OperationRow> OperationScreen::_createAcItems() const
{
    const Json& record = *pointData;
    const bool spCap = holds(record, "sp_cap");
    const bool hideMode = holds(record, "hide_mode");
    std::vector<OperationRow> rows = _createSwitchItems();
    if (allowSpOp && spCap)
        rows.push_back(OperationPanel::sp(enableOf(keys::sp), record));
    if (allowModeOp && anyHolds(field(record, "mode_cap")) && !hideMode)
        rows.push_back(OperationPanel::mode(enableOf(keys::mode), record));
    // One step or none leaves nothing to choose between, so the row is left out; a missing count
    // is read as 0.
    if (attributes::fanStepCount(record).value_or(0) > 1)
        rows.push_back(OperationPanel::fanspeed(enableOf(keys::fanstep), record));
    // The two setback rows appear together or not at all, and need "sp_cap" but not allowSpOp, as
    // the admin class stands in for that right.
    if (isAdmin && spCap && available(QStringLiteral("setback")) && !hideMode) {
        rows.push_back(OperationPanel::sbCsp(enableOf(keys::sb_csp)));
        rows.push_back(OperationPanel::sbHsp(enableOf(keys::sb_hsp)));
    }
    if (isAdmin && holds(record, "rc_proh_cap") && available(QStringLiteral("rc_proh")))
        rows.push_back(OperationPanel::rcProhAc(enableOf(keys::rc_proh)));
    return rows;
}

std::vector<OperationRow> OperationScreen::_createApuItems() const
{
    const Json& record = *pointData;
    std::vector<OperationRow> rows = _createSwitchItems();
    if (allowModeOp && anyHolds(field(record, "apu_mode_cap")) && !holds(record, "hide_mode"))
        rows.push_back(OperationPanel::apuMode(enableOf(keys::apu_mode), record));
    if (attributes::fanStepCount(record).value_or(0) > 1)
        rows.push_back(OperationPanel::fanspeed(enableOf(keys::fanstep), record));
    return rows;
}

std::vector<OperationRow> OperationScreen::_createHrvItems() const
{
    const Json& record = *pointData;
    std::vector<OperationRow> rows = _createSwitchItems();
    // The row depends on code "A" alone, the provider's fallback, so the start value is one the
    // row offers. A record offering other codes without "A" gets no row. The same holds for
    // vamount and "L" below.
    if (holds(field(record, "vmode_cap"), "A"))
        rows.push_back(OperationPanel::vmode(enableOf(keys::vmode), record));
    if (holds(field(record, "vamount_cap"), "L"))
        rows.push_back(OperationPanel::vamount(enableOf(keys::vamount), record));
    if (isAdmin && holds(record, "rc_proh_cap") && available(QStringLiteral("rc_proh")))
        rows.push_back(OperationPanel::rcProhHrv(enableOf(keys::rc_proh)));
    return rows;
}

std::vector<OperationRow> OperationScreen::_createRgbwItems() const
{
    std::vector<OperationRow> rows = _createSwitchItems();
    rows.push_back(OperationPanel::rgbw(enableOf(keys::rgbw)));
    return rows;
}

std::vector<OperationRow> OperationScreen::_createShutterItems() const
{
    return {OperationPanel::shutter(enableOf(keys::shutter))};
}

std::vector<OperationRow> OperationScreen::_createLockItems() const
{
    return {OperationPanel::lock(enableOf(keys::lock))};
}

std::vector<OperationRow> OperationScreen::_createDehumiItems() const
{
    // The fan-step row always shows here; without a "fanstep_cap" it offers no choice.
    std::vector<OperationRow> rows = _createSwitchItems();
    // An incomplete humidity record yields a placeholder here, so the list keeps its length while
    // a stored hum_sp is reported by keepsUnshown().
    rows.push_back(OperationPanel::humiSp(enableOf(keys::hum_sp), *pointData));
    rows.push_back(OperationPanel::fanspeed(enableOf(keys::fanstep), *pointData));
    return rows;
}

} // namespace kestil
