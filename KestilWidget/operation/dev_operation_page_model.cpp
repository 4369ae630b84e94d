/*
 * Works out which controls the page of one point offers, keeps their values in step with the
 * controller and turns a person's changes into commands. setup() runs once: it takes the record,
 * the account's rights and the status, then registers one provider per key. A change in a provider
 * reaches _changed(), which sends at once or with a delay. Pushes arrive through _follow() and are
 * shown with _quiet set, so they are not sent back. _seen, _held, _sent and _pushedMeanwhile are
 * filed by field, and _ended() uses the last three to keep a value or put it back.
 */
#include "KestilWidget/operation/dev_operation_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/paced_sender.h"
#include "KestilLib/point_status.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/operation/operation_rgb_button.h"
#include "KestilWidget/operation/operation_rows.h"
#include "KestilWidget/operation/operation_values.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/kestil_style.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QSet>

namespace kestil {

using attributes::field;
using json::textOrNumber;
using operation::kKey;
using operation::kKind;
using operation::row;
namespace devop = keys::devop;

namespace {

using json::isTrue;

bool holds(const Json& record, const char* map, const char* entry)
{
    return isTrue(field(field(record, map), entry));
}

// Text that looks like a number is not parsed: it gives `otherwise`, just as null does.
double number(const Json& value, double otherwise)
{
    return value.is_number() ? value.get<double>() : otherwise;
}

// A [lower, upper] pair of numbers, or none.
std::optional<std::pair<double, double>> pair(const Json& value)
{
    // [18, 30] gives 18.0 and 30.0, while [18], [18, null] or a bare 18 gives none, which lets
    // callers chain a fallback.
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number())
        return std::make_pair(value[0].get<double>(), value[1].get<double>());
    return std::nullopt;
}

// `on` and `off` are what the button shows for true and false, not what is sent: the lock passes
// "close" for true, while _changed() sends "open" for it.
QVariantMap stateButton(const QString& key, const char* icon, const char* on, const char* off)
{
    return {{kKind, QStringLiteral("state")},
            {kKey, key},
            {QStringLiteral("icon"), QLatin1String(icon)},
            {QStringLiteral("on"), QLatin1String(on)},
            {QStringLiteral("off"), QLatin1String(off)}};
}

QVariantMap power()
{
    return stateButton(devop::stat, "assets/icons/power.svg", "on", "off");
}

QVariantMap slider(const QString& key, const QString& unit, double min, double max, double interval,
                   const QString& usage)
{
    return row("slider", {{kKey, key},
                          {QStringLiteral("unit"), unit},
                          {QStringLiteral("min"), min},
                          {QStringLiteral("max"), max},
                          {QStringLiteral("interval"), interval},
                          {QStringLiteral("usage"), usage}});
}

// The fan step set offers only 2, 3 or 5 steps.
bool fanSteps(const Json& record)
{
    // An unknown count becomes 0, which is in no set, so the fan button is left out.
    const int steps = attributes::fanStepCount(record).value_or(0);
    return steps == 2 || steps == 3 || steps == 5;
}

QString statusText(const Json& state, const Json& record, const char* key)
{
    // The pushed state goes first and the record stands in only for a null, the reverse of
    // _pointValue(). A pushed "off" therefore wins over an "on" in the record.
    const Json& live = field(state, key);
    return textOrNumber(live.is_null() ? field(record, key) : live);
}

} // namespace

namespace {

// The point field a provider shows: the colour is the record's rgbw, a setback switch its
// set point ("--" while off).
std::string fieldOf(const QString& key)
{
    // Two keys may share one field: sb_csp and sb_csp_enable both give "sb_csp", so one push must
    // reach both the slider and its switch. Other keys are themselves the field's name.
    if (key == devop::rgb)
        return "rgbw";
    if (key == devop::sb_csp_enable)
        return "sb_csp";
    if (key == devop::sb_hsp_enable)
        return "sb_hsp";
    return key.toStdString();
}

// Each field with the providers that show it, in the keys' order.
const std::vector<std::pair<std::string, QStringList>>& fields()
{
    // Built on the first call and then shared. The two cooling setback keys end up in one entry,
    // "sb_csp" with both keys, so _follow() compares the field once and updates both controls.
    static const auto list = [] {
        std::vector<std::pair<std::string, QStringList>> out;
        for (const QString& key : devop::all) {
            const std::string field = fieldOf(key);
            const auto it = std::find_if(out.begin(), out.end(),
                                         [&](const auto& entry) { return entry.first == field; });
            if (it == out.end())
                out.push_back({field, {key}});
            else
                it->second.append(key);
        }
        return out;
    }();
    return list;
}

// The pushed half of what `_sight` saw of a field.
Json pushedPart(const Json& sight)
{
    // An entry of _seen that was never filled is null, not a pair, and counts as nothing pushed.
    return sight.is_array() && !sight.empty() ? sight[0] : Json();
}

bool isOneOf(const QString& key, std::initializer_list<QString> keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The provider of a key, empty; `shownValue` gives its value.
StateProvider* makeProvider(const QString& key)
{
    // The types must agree with those _changed() asks for through provider<P>(): a setback's
    // switch is a BoolProvider, its set point a RealProvider, a limit a RangeProvider and the mode
    // a TextProvider.
    if (isOneOf(key, {devop::stat, devop::off_timer, devop::pwfl, devop::eco, devop::stream,
                      devop::lock, devop::rop_proh, devop::rsp_proh, devop::rmode_proh,
                      devop::rfan_proh, devop::csp_limit_valid, devop::hsp_limit_valid,
                      devop::sb_csp_enable, devop::sb_hsp_enable}))
        return new BoolProvider;
    if (isOneOf(key,
                {devop::csp, devop::hsp, devop::av, devop::hum_sp, devop::sb_csp, devop::sb_hsp}))
        return new RealProvider;
    // 0 to 0 is only a start: _registerProviders() sets the point's range or the default one
    // before _listen() connects.
    if (key == devop::csp_limit || key == devop::hsp_limit)
        return new RangeProvider(0, 0);
    if (key == devop::rgb)
        return new ColorProvider;
    return new TextProvider;
}

// What the provider of `key` holds for the controller's value `v` of its field; the defaults
// stand for a value the point lacks.
QVariant shownValue(const QString& key, const Json& v)
{
    // Anything but "on", a missing value included, shows as off.
    if (isOneOf(key, {devop::stat, devop::off_timer, devop::pwfl, devop::eco, devop::stream}))
        return textOrNumber(v) == QLatin1String("on");
    if (key == devop::lock)
        return textOrNumber(v) == QLatin1String("open");
    if (isOneOf(key, {devop::rop_proh, devop::rsp_proh, devop::rmode_proh, devop::rfan_proh,
                      devop::csp_limit_valid, devop::hsp_limit_valid}))
        return isTrue(v);
    if (key == devop::off_duration)
        return attributes::minutesToHhmm(v);
    if (key == devop::csp || key == devop::hsp)
        return number(v, 24);
    if (key == devop::av)
        return number(v, 0);
    if (key == devop::hum_sp)
        return number(v, 50);
    // Only a whole number that fits 32 bits is converted. Without the check the cast would wrap:
    // -1 would become 0xFFFFFFFF and 0x100000000 would become 0, each passing for a real colour.
    if (key == devop::rgb)
        return KestilStyle::convRgbw(v.is_number_integer() && v.get<qint64>() >= 0 &&
                                             v.get<qint64>() <= 0xFFFFFFFFLL
                                         ? std::optional<quint32>(quint32(v.get<qint64>()))
                                         : std::nullopt);
    if (key == devop::csp_limit || key == devop::hsp_limit) {
        // These are the chosen limits when the point has none, 18 to 32 for cooling and 16 to 30
        // for heating. The bounds a limit can be moved within are set apart from them, in the
        // "limit" rows of the panel.
        const auto range = pair(v).value_or(key == devop::csp_limit ? std::make_pair(18.0, 32.0)
                                                                    : std::make_pair(16.0, 30.0));
        return QVariantMap{{QStringLiteral("start"), range.first},
                           {QStringLiteral("end"), range.second}};
    }
    // The switch and its set point are both read from the one value `v`, so they cannot be filled
    // from different states of the field.
    if (key == devop::sb_csp_enable || key == devop::sb_hsp_enable)
        return attributes::setbackOn(v);
    if (key == devop::sb_csp || key == devop::sb_hsp)
        return attributes::setbackStart(key, v);
    // The choice shown when the point holds no text for the key: a missing mode shows as "C", a
    // missing fanstep as "L". A key not listed here stays empty.
    static const QHash<QString, const char*> words{
        {devop::mode, "C"}, {devop::mode2, "NON"}, {devop::apu_mode, "MA"}, {devop::fanstep, "L"},
        {devop::flap, "S"}, {devop::flap2, "S"},   {devop::vent, "NV"},     {devop::bvent, "S"},
        {devop::hum, "L"},  {devop::vmode, "A"},   {devop::vamount, "L"}};
    const QString text = textOrNumber(v);
    return text.isEmpty() ? QString::fromLatin1(words.value(key, "")) : text;
}

} // namespace

// Builds a fresh panel from its arguments, which lets _rebuild() compare it with the one in force.
// The record gives the type and what the device can do, the account what the person may do, and
// the state the live values. The type picks one branch, and the order of the appends is the order
// of the lists. A type without a branch gets no buttons or rows, just the icon in the centre.
DevOperationPageModel::Panel DevOperationPageModel::_createOperationPanel(const Json& record,
                                                                          const Json& state,
                                                                          const Account& account)
{
    Panel panel;
    const QString type = textOrNumber(field(record, "type"));
    const bool admin = account.admin;
    const bool hideMode = isTrue(field(record, "hide_mode"));
    // An empty icon set leaves the button out, so callers such as the flap ones need no capability
    // check of their own.
    auto valueButton = [&](const QString& key, const ValueIcons& set) {
        if (!set.empty())
            panel.buttons.append(QVariantMap{{kKind, QStringLiteral("value")},
                                             {kKey, key},
                                             {QStringLiteral("icons"), operation::entries(set)}});
    };
    // The two rows go to different lists but come and go together: an account that is not Admin
    // gets neither.
    auto timerRows = [&] {
        if (!admin)
            return;
        panel.main.append(row("timer"));
        panel.advanced.append(row("duration"));
    };
    // Goes by the live state first, so a push of "filter" can add or remove the row at the next
    // rebuild.
    auto filterRow = [&] {
        if (admin && statusText(state, record, "filter") == QLatin1String("on"))
            panel.main.append(row("filter"));
    };
    auto levelSlider = [&] {
        // The narrower "limit" is tried before "range": a limit of [10, 80] with a range of [0,
        // 100] gives a slider from 10 to 80. With neither pair there is no slider, as it would
        // have no ends.
        auto bounds = pair(field(record, "limit"));
        if (!bounds)
            bounds = pair(field(record, "range"));
        // A temperature is shown converted to the user's unit: it is named by that unit's word.
        const QString usage = json::text(record, "usage");
        const QString unit =
            usage == QLatin1String("temp") ? QStringLiteral("DEG") : json::text(record, "unit");
        if (bounds)
            panel.main.append(slider(devop::av, unit, bounds->first, bounds->second,
                                     attributes::levelStep(field(record, "ndp")), usage));
    };

    if (type == QLatin1String("Switch")) {
        panel.buttons.append(power());
        timerRows();
    } else if (type == QLatin1String("Level")) {
        levelSlider();
    } else if (type == QLatin1String("LevelSw")) {
        panel.buttons.append(power());
        levelSlider();
        timerRows();
    } else if (type == QLatin1String("Ac")) {
        panel.scrollingRow = true;
        panel.buttons.append(power());
        if (account.allowModeOp && !hideMode)
            valueButton(devop::mode, _modeIcons(record));
        // The account's mode right and hide_mode hold back the `mode` button only; mode2 depends
        // on its icon set alone.
        valueButton(devop::mode2, _mode2Icons(record));
        if (fanSteps(record))
            valueButton(devop::fanstep, _fanstepIcons(record));
        valueButton(devop::flap, _flapIcons(record));
        valueButton(devop::flap2, _flap2Icons(record));
        if (holds(record, "vent_cap", "AV"))
            valueButton(devop::vent, _valueIcons(devop::vent, record));
        if (isTrue(field(record, "bvent_cap")))
            valueButton(devop::bvent, _valueIcons(devop::bvent, record));
        if (isTrue(field(record, "hum_cap")))
            valueButton(devop::hum, _valueIcons(devop::hum, record));
        if (holds(record, "opt_cap", "P"))
            panel.buttons.append(
                stateButton(devop::pwfl, "assets/icons/power_mode.svg", "on", "off"));
        if (holds(record, "opt_cap", "E"))
            panel.buttons.append(
                stateButton(devop::eco, "assets/icons/econo_mode.svg", "on", "off"));
        if (holds(record, "opt_cap", "S"))
            panel.buttons.append(stateButton(
                devop::stream, "assets/icons/quellan_discharge_air_purifying.svg", "on", "off"));
        filterRow();
        timerRows();
        if (admin) {
            if (account.rcProh && isTrue(field(record, "rc_proh_cap")))
                for (const QString& key :
                     {devop::rop_proh, devop::rsp_proh, devop::rmode_proh, devop::rfan_proh})
                    panel.advanced.append(row("proh", {{kKey, key}}));
            // hide_mode takes away the limit and setback rows too, not just the mode button.
            const bool spCap = isTrue(field(record, "sp_cap")) && !hideMode;
            struct Side
            {
                const char* mode;
                QString limit, valid, title, setback, enable;
                const char* range;
                double sbMin, sbMax;
            };
            // One table drives both loops below, so cooling comes before heating in each. With all
            // rights and both modes the order is cooling limit, heating limit, cooling setback,
            // heating setback. The setback bounds are fixed, 24 to 35 and 12 to 20, while the
            // limit bounds come from the record.
            const Side sides[] = {
                {"C", devop::csp_limit, devop::csp_limit_valid, QStringLiteral("cool"),
                 devop::sb_csp, devop::sb_csp_enable, "csp_range", 24, 35},
                {"H", devop::hsp_limit, devop::hsp_limit_valid, QStringLiteral("heat"),
                 devop::sb_hsp, devop::sb_hsp_enable, "hsp_range", 12, 20}};
            if (spCap && account.spRange)
                for (const Side& side : sides)
                    if (holds(record, "mode_cap", side.mode)) {
                        // The bounds of the row, not the chosen limits, which the provider of
                        // side.limit holds. A point without a proper csp_range gets 16 to 32.
                        const auto range =
                            pair(field(record, side.range)).value_or(std::make_pair(16.0, 32.0));
                        panel.advanced.append(
                            row("limit", {{kKey, side.limit},
                                          {QStringLiteral("valid"), side.valid},
                                          {QStringLiteral("title"), side.title},
                                          {QStringLiteral("min"), range.first},
                                          {QStringLiteral("max"), range.second}}));
                    }
            if (spCap && account.setback)
                for (const Side& side : sides)
                    if (holds(record, "mode_cap", side.mode))
                        panel.advanced.append(
                            row("setback", {{kKey, side.setback},
                                            {QStringLiteral("enable"), side.enable},
                                            {QStringLiteral("min"), side.sbMin},
                                            {QStringLiteral("max"), side.sbMax}}));
        }
    } else if (type == QLatin1String("Apu")) {
        panel.scrollingRow = true;
        qCInfo(lcUi).noquote() << "Apu" << QString::fromStdString(record.dump());
        panel.buttons.append(power());
        if (account.allowModeOp)
            valueButton(devop::apu_mode, _apuModeIcons(record));
        // Reads the mode from the record, not the state. That is why _changed() writes a newly
        // chosen apu_mode into the record before it rebuilds: the fan button would otherwise wait
        // for the controller.
        if (textOrNumber(field(record, "apu_mode")) == QLatin1String("MA") && fanSteps(record))
            valueButton(devop::fanstep, _fanstepIcons(record));
        filterRow();
        timerRows();
    } else if (type == QLatin1String("Hrv")) {
        panel.buttons.append(power());
        valueButton(devop::vmode, _valueIcons(devop::vmode, record));
        valueButton(devop::vamount, _valueIcons(devop::vamount, record));
        timerRows();
        // Of the four prohibitions an Ac can have, this type offers only rop_proh.
        if (admin && account.rcProh && isTrue(field(record, "rc_proh_cap")))
            panel.advanced.append(row("proh", {{kKey, devop::rop_proh}}));
    } else if (type == QLatin1String("Rgbw")) {
        panel.buttons.append(power());
        panel.buttons.append(QVariantMap{{kKind, QStringLiteral("rgb")}, {kKey, devop::rgb}});
        timerRows();
    } else if (type == QLatin1String("Shutter")) {
        // These carry a value and no key, so no provider is tied to them; sendShutter() sends such
        // a value directly.
        for (const auto& [value, icon] : {std::pair{"open", "assets/icons/shutter_up.svg"},
                                          std::pair{"close", "assets/icons/shutter_down.svg"}})
            panel.buttons.append(QVariantMap{{kKind, QStringLiteral("shutter")},
                                             {QStringLiteral("value"), QLatin1String(value)},
                                             {QStringLiteral("icon"), QLatin1String(icon)}});
    } else if (type == QLatin1String("Lock")) {
        // The provider is true while open: the open lock shows the word for closing it.
        panel.buttons.append(stateButton(devop::lock, "assets/icons/lock_1.svg", "close", "open"));
    } else if (type == QLatin1String("Dehumi")) {
        panel.buttons.append(power());
        valueButton(devop::fanstep, _fanstepIcons(record));
        // The bounds are fixed rather than read from the record; the default of 50 in shownValue()
        // lies within them.
        panel.main.append(slider(devop::hum_sp, QStringLiteral("%"), 30, 80, 1, QString()));
        timerRows();
    }

    // A device that does not answer shows no live value, as on its tile. A state that says
    // nothing of it (no status held) does not count.
    const Json& comm = field(state, "comm_stat");
    // A null comm_stat counts as answering and false does not. The result also rules the centre:
    // without an answer it is off and no dial is offered, whatever the record says.
    panel.answering = comm.is_null() || isTrue(comm);

    // The centre.
    if (!panel.answering)
        panel.centreOn = false;
    else if (type == QLatin1String("Level"))
        panel.centreOn = number(field(state, "av"), number(field(record, "av"), 0)) > 0;
    else if (type == QLatin1String("Lock"))
        panel.centreOn = statusText(state, record, "lock") == QLatin1String("open");
    else if (QSet<QString>{QStringLiteral("Switch"), QStringLiteral("LevelSw"),
                           QStringLiteral("Ac"), QStringLiteral("Apu"), QStringLiteral("Hrv"),
                           QStringLiteral("Rgbw"), QStringLiteral("Dehumi")}
                 .contains(type))
        panel.centreOn = statusText(state, record, "stat") == QLatin1String("on");
    // `mode` decides whether a dial is offered, `actual` which set point it turns. Mode "A" with
    // an actual mode of "H" gives the heating dial. An actual mode outside "C", "H" and "F" leaves
    // `dial` empty, and the point's icon takes the centre.
    const QString mode = textOrNumber(field(record, "mode"));
    const QString actual = textOrNumber(field(record, "actual_mode"));
    QString dial;
    if (panel.answering && type == QLatin1String("Ac") && account.allowSpOp &&
        isTrue(field(record, "sp_cap")) &&
        (mode == QLatin1String("C") || mode == QLatin1String("H") || mode == QLatin1String("A"))) {
        if (actual == QLatin1String("C"))
            dial = devop::csp;
        else if (actual == QLatin1String("H") || actual == QLatin1String("F"))
            dial = devop::hsp;
    }
    panel.centre = dial.isEmpty()
                       ? QVariantMap{{kKind, QStringLiteral("icon")},
                                     {QStringLiteral("icon"),
                                      KestilIcons::pointIcon(json::text(record, "icon"))}}
                       : QVariantMap{{kKind, QStringLiteral("dial")}, {kKey, dial}};
    return panel;
}

DevOperationPageModel::DevOperationPageModel(QQuickItem* parent) : KestilScreen(parent) {}
DevOperationPageModel::~DevOperationPageModel() = default;

// Must be called before componentComplete(), as setup() runs once and reads the point whose id is
// held at that time.
void DevOperationPageModel::setPointId(const QString& id)
{
    _pointId = id;
    Q_EMIT setupChanged();
}

// Qt calls this after the properties set in QML have been assigned, so the point's id is there for
// setup().
void DevOperationPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

template <typename P> P* DevOperationPageModel::provider(const QString& key) const
{
    return ksys().getProviderAs<P>(key);
}

void DevOperationPageModel::setup()
{
    // A second run would connect the signals again, and one change by the person would then be
    // sent twice.
    if (_setUp)
        return;
    _setUp = true;
    KestilController* controller = currentController();
    if (controller) {
        _record = controller->pointData(_pointId);
        _account.admin = controller->accountClass() == QLatin1String("Admin");
        _account.allowModeOp = controller->allowModeOp();
        _account.allowSpOp = controller->allowSpOp();
        _account.rcProh = controller->isAvailable(QStringLiteral("rc_proh"));
        _account.spRange = controller->isAvailable(QStringLiteral("sp_range"));
        _account.setback = controller->isAvailable(QStringLiteral("setback"));
        if (_record && _record->is_object() && !_record->empty()) {
            _status = controller->getPointStatusProvider(_pointId);
            if (_status) {
                // At once, not with the frame: a send's own write into the record comes while
                // the send still waits, and is told apart so.
                connect(_status, &PointStatus::changed, this, &DevOperationPageModel::_follow);
                connect(_status, &PointStatus::changed, &_pushed, &FrameBatch::mark);
            }
        }
    }
    // From here on _record is never null, and the methods below use it without a check. With an
    // empty object the type is empty too, and the panel has no controls.
    if (!_record || !_record->is_object())
        _record = std::make_shared<Json>(Json::object());
    // A name that is no text shows as a missing one, as in the lists.
    _name = json::text(*_record, "name");
    Q_EMIT nameChanged();
    // The order matters. The providers get their first values before _listen() connects to them,
    // or opening the page would send those values as commands. _rebuild() comes last, when the
    // record, status and rights are in place.
    _registerProviders();
    _listen();
    _followSends();
    _rebuild();
    Q_EMIT setupChanged();
}

// Keeps the two sources apart as [pushed, record]. A change of the first part is a push, while a
// change of the second alone may be the page's own send writing into the record.
Json DevOperationPageModel::_sight(const std::string& name) const
{
    const Json pushed = _status ? field(_status->state(), name.c_str()) : Json();
    return Json::array({pushed, field(*_record, name.c_str())});
}

// The record goes first and the status fills in where it has null, the reverse of statusText().
Json DevOperationPageModel::_pointValue(const std::string& name) const
{
    const Json& held = field(*_record, name.c_str());
    if (!held.is_null() || !_status)
        return held;
    // A pushed null leaves the status as it was.
    return field(_status->state(), name.c_str());
}

// Tells whether a send that could still change the key's field is waiting, under its own slot or a
// related one. A heating set point waiting as "sp" counts for hsp, and a waiting setback slider
// counts for its switch.
bool DevOperationPageModel::_waiting(const QString& key) const
{
    const auto waits = [this](const QString& slot) {
        return PacedSender::instance().isWaiting(PacedSender::Target::Point, _pointId, slot);
    };
    // The heating set point goes as "sp" in the fan's automatic mode; a setback's switch and
    // its slider send the same set point.
    if (key == devop::hsp)
        return waits(key) || waits(QStringLiteral("sp"));
    if (key == devop::sb_csp || key == devop::sb_csp_enable)
        return waits(devop::sb_csp) || waits(devop::sb_csp_enable);
    if (key == devop::sb_hsp || key == devop::sb_hsp_enable)
        return waits(devop::sb_hsp) || waits(devop::sb_hsp_enable);
    return waits(key);
}

void DevOperationPageModel::_show(const QString& key, const Json& value)
{
    const QPointer<StateProvider> p = _own.value(key);
    if (!p)
        return;
    // setValue() can fire valueChanged, and without _quiet _changed() would send the shown value
    // back to the controller. The former flag is restored rather than cleared, so a nested call
    // does not end the quiet of the outer one.
    const bool quiet = std::exchange(_quiet, true);
    p->setValue(shownValue(key, value));
    _quiet = quiet;
}

// Runs at each change of the status but touches only fields whose sight differs from _seen. A push
// of the fan step thus leaves a temperature slider alone.
void DevOperationPageModel::_follow()
{
    for (const auto& [name, keys] : fields()) {
        Json sight = _sight(name);
        Json& seen = _seen[name];
        if (sight == seen)
            continue;
        // Must be worked out before the next line overwrites `seen`.
        const bool pushed = pushedPart(sight) != pushedPart(seen);
        seen = std::move(sight);
        // While a send of it waits, the change may be that send's own write into the record:
        // the control keeps the person's value until the send ends, which looks at what the
        // controller pushed meanwhile.
        if (std::any_of(keys.begin(), keys.end(),
                        [this](const QString& k) { return _waiting(k); })) {
            // Only a push is noted, for _ended() to weigh. _seen already has the new sight, so
            // this change is not met again on the next run.
            if (pushed)
                _pushedMeanwhile.insert(name);
            continue;
        }
        const Json now = _pointValue(name);
        // _held is the last value taken as the controller's; _ended() returns to it when a send is
        // refused.
        _held[name] = now;
        for (const QString& key : keys)
            _show(key, now);
    }
}

void DevOperationPageModel::_followSends()
{
    // The sender is shared, so endings for groups or other points arrive here as well and are
    // filtered out. The login status is followed for the sends that were lost.
    connect(&PacedSender::instance(), &PacedSender::ended, this,
            [this](PacedSender::Target target, const QString& id, const QString& slot,
                   PacedSender::Ending ending) {
                if (target == PacedSender::Target::Point && id == _pointId)
                    _ended(slot, ending);
            });
    if (KestilController* controller = currentController())
        connect(controller->loginStatusProvider(), &StateProvider::valueChanged, this,
                &DevOperationPageModel::_showHeld);
}

// Settles a field once no send of it waits any more: the control keeps its value, waits for the
// next login or goes back to an earlier value.
void DevOperationPageModel::_ended(const QString& slot, PacedSender::Ending ending)
{
    const QString key = slot == QLatin1String("sp") ? QString(devop::hsp) : slot;
    // A slot that is no key has no control to settle.
    if (!devop::all.contains(key))
        return;
    const std::string name = fieldOf(key);
    // A newer send of the key waits: its ending decides.
    if (_waiting(key))
        return;
    // Taken only after the waiting check, so notes of earlier sends last until the final ending.
    // Both are cleared here, or they would be weighed against the next send.
    const bool pushedMeanwhile = _pushedMeanwhile.erase(name) > 0;
    const std::vector<Json> sent = std::move(_sent[name]);
    _sent.erase(name);
    switch (ending) {
    case PacedSender::Ending::Done: {
        // The controller took it, but pushed the field meanwhile with a value the page did not
        // send (another client's, or the device's own): that push is its last word.
        const Json now = _status ? field(_status->state(), name.c_str()) : Json();
        // Say the page sent 24 and then 25. A pushed 24 or 25 is one of its own values coming
        // back, and the control stays as it is. A pushed 22 came from elsewhere and replaces the
        // shown value.
        if (pushedMeanwhile && !now.is_null() &&
            std::find(sent.begin(), sent.end(), now) == sent.end()) {
            _putBack(key, now, true);
            return;
        }
        _held[name] = _pointValue(name);
        return;
    }
    case PacedSender::Ending::Lost:
        // The controller may have carried it out: what it holds is read at the next login.
        _lost.insert(key);
        return;
    case PacedSender::Ending::NotDone:
        break;
    }
    // Nothing went, or the controller refused it. What it pushed is its value; a value only in
    // the record may be the send's own write, so the one seen before the send counts.
    const Json& pushed = _status ? field(_status->state(), name.c_str()) : Json();
    // If "C" was held, the person chose "H" and the send was refused with nothing pushed, the
    // control returns to "C". Had the controller pushed "A", it would show "A".
    _putBack(key, pushed.is_null() ? _held[name] : pushed);
}

// Called at each change of the login status, but acts only on "login" and only for keys whose send
// was lost. Until then their controls keep the person's value.
void DevOperationPageModel::_showHeld()
{
    KestilController* controller = currentController();
    if (_lost.isEmpty() || !controller || controller->loginStatus() != QLatin1String("login"))
        return;
    // The new login read the point again: its record and status are the controller's.
    const QSet<QString> keys = std::exchange(_lost, {});
    // A key with a newer send waiting is passed over, since that send's ending settles it.
    for (const QString& key : keys)
        if (!_waiting(key))
            _putBack(key, _pointValue(fieldOf(key)));
}

// With `wholeField` all controls of the field take the value, as for a setback pushed by someone
// else, where both switch and slider may be out of date. Without it only `key` is reset, and the
// other control of the field keeps what it shows.
void DevOperationPageModel::_putBack(const QString& key, const Json& value, bool wholeField)
{
    const std::string name = fieldOf(key);
    _held[name] = value;
    if (wholeField) {
        for (const auto& [field, keys] : fields())
            if (field == name)
                for (const QString& k : keys)
                    _show(k, value);
    } else {
        _show(key, value);
    }
    // Without this the fan button would stay as the refused mode left it, because the panel reads
    // apu_mode from the record.
    if (key == devop::apu_mode) {
        // The page wrote the chosen mode into the record for the fan button: it goes too.
        if (value.is_null())
            _record->erase("apu_mode");
        else
            (*_record)["apu_mode"] = value;
        _rebuild();
    }
    // Comes last, after the record may have been written, so _follow() does not take this write
    // for a new change.
    _seen[name] = _sight(name);
}

// Sets the first value before the provider is registered, and starts _seen and _held from the same
// point. The first _follow() therefore reacts only to what changed since.
void DevOperationPageModel::_registerProviders()
{
    for (const QString& key : devop::all) {
        StateProvider* p = makeProvider(key);
        const std::string name = fieldOf(key);
        const Json value = _pointValue(name);
        p->setValue(shownValue(key, value));
        _seen[name] = _sight(name);
        _held[name] = value;
        _own.insert(key, p);
        ksys().setProvider(key, p);
    }
}

void DevOperationPageModel::_listen()
{
    // Connected with the page as context: the listeners end with it; waiting sends do not.
    for (const QString& key : devop::all)
        if (StateProvider* p = ksys().getProvider(key))
            connect(p, &StateProvider::valueChanged, this, [this, key] { _changed(key); });
}

// Files the value of the command's first entry under the field, not the slot: a setback switch is
// noted under "sb_csp" or "sb_hsp" and "sp" under "hsp". _ended() can then compare it with a push
// of that field.
void DevOperationPageModel::_noteSent(const QString& slot, const Json& command)
{
    if (!command.is_object() || command.empty())
        return;
    const QString key = slot == QLatin1String("sp") ? QString(devop::hsp) : slot;
    _sent[fieldOf(key)].push_back(command.begin().value());
}

void DevOperationPageModel::_sendNow(Json command, const QString& slot)
{
    // Noted before it goes: a send that cannot go ends at once.
    if (!slot.isEmpty())
        _noteSent(slot, command);
    PacedSender::sendNow(PacedSender::Target::Point, _pointId, std::move(command), slot);
}

// `key` is both the command's name and the slot, so a heating set point sent as "sp" also waits
// under "sp".
void DevOperationPageModel::_delaySend(const QString& key, const QString& pointId, Json value)
{
    Json command = Json::object();
    command[key.toStdString()] = std::move(value);
    _noteSent(key, command);
    PacedSender::instance().delaySend(PacedSender::Target::Point, pointId, key, std::move(command));
}

// Turns a person's change into one command. Switches, prohibitions, the off duration and the
// colour go at once; set points, limits and mode-like choices go through the delayed send. With
// _quiet set the change came from _show() and is ignored.
void DevOperationPageModel::_changed(const QString& key)
{
    StateProvider* p = ksys().getProvider(key);
    if (!p || _quiet)
        return;
    const std::string k = key.toStdString();
    const QVariant v = p->value();
    auto onOff = [&](const char* on, const char* off) {
        _sendNow({{k, v.toBool() ? on : off}}, key);
    };
    if (key == devop::stat || key == devop::off_timer || key == devop::pwfl || key == devop::eco ||
        key == devop::stream) {
        onOff("on", "off");
    } else if (key == devop::lock) {
        onOff("open", "close");
    } else if (key == devop::off_duration) {
        // A text that gives no minutes sends nothing.
        if (const auto minutes = attributes::hhmmToMinutes(v.toString()))
            _sendNow({{"off_duration", *minutes}}, key);
    } else if (key == devop::rgb) {
        _sendNow({{"rgbw", KestilStyle::reverseRgbw(v.value<QColor>())}}, key);
    } else if (key == devop::rop_proh || key == devop::rsp_proh || key == devop::rmode_proh ||
               key == devop::rfan_proh || key == devop::csp_limit_valid ||
               key == devop::hsp_limit_valid) {
        _sendNow({{k, v.toBool()}}, key);
    } else if (key == devop::sb_csp_enable || key == devop::sb_hsp_enable) {
        // The switch has no field of its own: its command names the set point and is made from the
        // switch and the slider's present value, while the slot stays the switch's key.
        const QString setback = key == devop::sb_csp_enable ? devop::sb_csp : devop::sb_hsp;
        const auto* value = provider<RealProvider>(setback);
        // A value still waiting would switch the setback back on behind the user's back.
        PacedSender::instance().cancel(PacedSender::Target::Point, _pointId, setback);
        _sendNow({{setback.toStdString(),
                   attributes::setbackCommand(v.toBool(), value ? value->get() : 0)}},
                 key);
    } else if (key == devop::sb_csp || key == devop::sb_hsp) {
        // sb_csp leads to sb_csp_enable. While the switch is off, moving the slider sends nothing,
        // but the provider keeps the value, and switching on uses it.
        const auto* enabled = provider<BoolProvider>(key + QStringLiteral("_enable"));
        if (enabled && enabled->get())
            _delaySend(key, _pointId, v.toDouble());
    } else if (key == devop::hsp) {
        const auto* mode = provider<TextProvider>(devop::mode);
        // Both must hold: the record's actual mode is "F" and the mode shown on the page is "A".
        // With "F" but a mode of "H" the value goes as hsp.
        const bool asSp = textOrNumber(field(*_record, "actual_mode")) == QLatin1String("F") &&
                          mode && mode->get() == QLatin1String("A");
        _delaySend(asSp ? QStringLiteral("sp") : devop::hsp, _pointId, v.toDouble());
    } else if (key == devop::apu_mode) {
        // Written at once so the purifier's fan button comes and goes before the send.
        (*_record)["apu_mode"] = v.toString().toStdString();
        _rebuild();
        _delaySend(key, _pointId, v.toString().toStdString());
    } else if (key == devop::flap || key == devop::flap2) {
        _delaySend(key, _pointId, attributes::flapValue(v.toString()));
    } else if (key == devop::csp_limit || key == devop::hsp_limit) {
        // Both ends go in one command, as the field is one pair: raising the lower end of 18 to 32
        // to 20 sends [20, 32].
        const auto* range = provider<RangeProvider>(key);
        if (range)
            _delaySend(key, _pointId, Json::array({range->start(), range->end()}));
    } else if (key == devop::csp || key == devop::av || key == devop::hum_sp) {
        _delaySend(key, _pointId, v.toDouble());
    } else {
        // mode, mode2, fanstep, vent, bvent, hum, vmode, vamount
        _delaySend(key, _pointId, v.toString().toStdString());
    }
}

// Builds the panel anew, stores it and announces the parts that differ. Without a status it passes
// an empty state, which counts as answering, so the values come from the record.
void DevOperationPageModel::_rebuild()
{
    static const Json noState = Json::object();
    Panel next = _createOperationPanel(*_record, _status ? _status->state() : noState, _account);
    // Only what changed is announced, so a control being dragged is not made again.
    const bool centre = next.centre != _panel.centre || next.centreOn != _panel.centreOn;
    const bool buttons = next.buttons != _panel.buttons || next.scrollingRow != _panel.scrollingRow;
    const bool main = next.main != _panel.main;
    const bool advanced = next.advanced != _panel.advanced;
    const bool answering = next.answering != _panel.answering;
    _panel = std::move(next);
    // A rename reaches the title as it reaches the tile behind the page.
    const QString name = json::text(*_record, "name");
    if (name != _name) {
        _name = name;
        Q_EMIT nameChanged();
    }
    if (answering)
        Q_EMIT answeringChanged();
    if (centre)
        Q_EMIT centreChanged();
    if (buttons)
        Q_EMIT buttonsChanged();
    if (main)
        Q_EMIT mainRowsChanged();
    if (advanced)
        Q_EMIT advancedRowsChanged();
}

// Sent without a slot, so no value is noted and there is nothing to put back if it fails.
void DevOperationPageModel::sendShutter(const QString& value)
{
    _sendNow({{"shutter", value.toStdString()}});
}

// Changes nothing on the page itself: the filter row stays until the point's "filter" is no longer
// "on" and the panel is rebuilt.
void DevOperationPageModel::cleanFilter()
{
    _sendNow({{"cl_filter", "on"}});
}

} // namespace kestil
