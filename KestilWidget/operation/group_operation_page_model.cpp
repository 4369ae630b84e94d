#include "KestilWidget/operation/group_operation_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/group_status.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/paced_sender.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/operation/operable_attributes.h"
#include "KestilWidget/operation/operation_rows.h"
#include "KestilWidget/operation/operation_values.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

using attributes::field;
using operation::kKey;
using operation::row;
namespace grpop = keys::grpop;

namespace {

bool has(const Json& set, const char* key)
{
    if (!set.is_array())
        return false;
    for (const Json& k : set)
        if (k == key)
            return true;
    return false;
}

bool empty(const Json& set)
{
    return !set.is_array() || set.empty();
}

// Buttons of `values` with the icons of the icon-table set `iconKey`.
QVariantMap iconRow(const char* key, const char* iconKey, const std::vector<const char*>& values,
                    int iconWidth = 0)
{
    const ValueIcons& table = attributes::wholeSet(QLatin1String(iconKey));
    ValueIcons picked;
    for (const char* value : values)
        if (const auto icon = KestilIcons::find(table, QLatin1String(value)))
            picked.emplace_back(QLatin1String(value), *icon);
    return row("icons", {{kKey, QLatin1String(key)},
                         {QStringLiteral("values"), operation::entries(picked)},
                         {QStringLiteral("iconWidth"), iconWidth}});
}

// The sliders' first values, in Celsius or percent: what the page shows before any move.
constexpr double kFirstSp = 24;
constexpr double kFirstHumSp = 50;
constexpr double kFirstSetbackC = 28;
constexpr double kFirstSetbackH = 18;
constexpr double kFirstRangeStart = 16;
constexpr double kFirstRangeEnd = 32;

// The limit rows are titled with "cool" and "heat": the words of the bare letters would relabel
// every mode value shown through the word table.
QVariantMap sideRow(const char* kind, const char* side, const char* key, const char* title)
{
    return row(kind, {{QStringLiteral("side"), QLatin1String(side)},
                      {kKey, QLatin1String(key)},
                      {QStringLiteral("title"), QLatin1String(title)}});
}

} // namespace

GroupOperationPageModel::GroupOperationPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("group_operation"));
}

void GroupOperationPageModel::setGroupId(const QString& id)
{
    _groupId = id;
    Q_EMIT setupChanged();
}

void GroupOperationPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

void GroupOperationPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    watchConnectionStatus();
    if (KestilController* controller = currentController()) {
        const Json group = controller->groupData(_groupId);
        // A name or icon that is no text shows as a missing one, as in the group list.
        _name = json::text(group, "name");
        _iconName = json::text(group, "icon");
        for (const char* set : {"general", "ac", "hrv", "advanced"})
            _caps[set] = field(group, set).is_array() ? field(group, set) : Json::array();
        _allowSp = controller->allowSpOp();
    } else {
        for (const char* set : {"general", "ac", "hrv", "advanced"})
            _caps[set] = Json::array();
    }
    if (!empty(_caps["general"]))
        _tabs << QStringLiteral("general");
    if (!empty(_caps["ac"]) || _hasDehumi)
        _tabs << QStringLiteral("ac");
    if (!empty(_caps["hrv"]))
        _tabs << QStringLiteral("hrv");
    if (!empty(_caps["advanced"]))
        _tabs << QStringLiteral("advanced");

    _tab = providers().add(grpop::tabs, new IntProvider(0));
    providers().add(grpop::sp, new RealProvider(kFirstSp));
    providers().add(grpop::hum_sp, new RealProvider(kFirstHumSp));
    providers().add(grpop::duration, new TextProvider(QStringLiteral("00:05")));
    providers().add(grpop::setback_c, new RealProvider(kFirstSetbackC));
    providers().add(grpop::setback_h, new RealProvider(kFirstSetbackH));
    providers().add(grpop::sp_range_c, new RangeProvider(kFirstRangeStart, kFirstRangeEnd));
    providers().add(grpop::sp_range_h, new RangeProvider(kFirstRangeStart, kFirstRangeEnd));
    connect(_tab, &StateProvider::valueChanged, this, &GroupOperationPageModel::rowsChanged);
    _listen();
    _followUnsent();
    Q_EMIT setupChanged();
    Q_EMIT rowsChanged();
}

QString GroupOperationPageModel::_largeIcon() const
{
    const QString fallback = QStringLiteral("DefaultGrp.png");
    const auto& table = KestilIcons::groupIcons();
    return KestilIcons::find(table, _iconName.isEmpty() ? fallback : _iconName)
        .value_or(KestilIcons::groupIcon(fallback));
}

QVariantList GroupOperationPageModel::rows() const
{
    if (_tabs.isEmpty())
        return {};
    const qint64 at = _tab ? _tab->get() : 0;
    return rowsOf(_tabs.value(at >= 0 && at < _tabs.size() ? int(at) : 0));
}

QVariantList GroupOperationPageModel::rowsOf(const QString& tab) const
{
    QVariantList out;
    const Json& general = _caps["general"];
    const Json& ac = _caps["ac"];
    const Json& hrv = _caps["hrv"];
    const Json& advanced = _caps["advanced"];
    if (tab == QLatin1String("general")) {
        for (const char* key : {"stat", "off_timer"})
            if (has(general, key))
                out << row("onoff", {{kKey, QLatin1String(key)}});
    } else if (tab == QLatin1String("ac")) {
        if (has(ac, "sp"))
            out << row("sp");
        if (_hasDehumi && _allowSp)
            out << row("hum");
        if (has(ac, "mode"))
            out << iconRow("mode", "mode", attributes::modeValues);
        if (has(ac, "apu_mode"))
            out << iconRow("apu_mode", "apu_mode", attributes::apuModeValues, 24);
        if (has(ac, "fanstep") || _hasDehumi) {
            QVariantMap fan = iconRow("fanstep", "fanstep3", {"L", "M", "H", "A", "Q"});
            QVariantList values;
            for (const QVariant& entry : fan.value(QStringLiteral("values")).toList()) {
                const QString v = entry.toMap().value(QStringLiteral("value")).toString();
                if ((v == QLatin1String("A") && !(_hasAc || _hasDehumi)) ||
                    (v == QLatin1String("Q") && !_hasApu))
                    continue;
                values << entry;
            }
            fan.insert(QStringLiteral("values"), values);
            out << fan;
        }
    } else if (tab == QLatin1String("hrv")) {
        if (has(hrv, "vmode"))
            out << iconRow("vmode", "vmode", {"A", "HX", "S"});
        if (has(hrv, "vamount"))
            out << iconRow("vamount", "vamount", {"L", "H"});
    } else if (tab == QLatin1String("advanced")) {
        if (has(advanced, "off_duration"))
            out << row("duration");
        if (has(advanced, "sb_csp"))
            out << sideRow("setback", "C", "sb_csp", "sb_csp");
        if (has(advanced, "sb_hsp"))
            out << sideRow("setback", "H", "sb_hsp", "sb_hsp");
        if (has(advanced, "csp_limit"))
            out << sideRow("limit", "C", "csp_limit", "cool");
        if (has(advanced, "hsp_limit"))
            out << sideRow("limit", "H", "hsp_limit", "heat");
        for (const char* key : {"rop_proh", "rsp_proh", "rmode_proh", "rfan_proh"})
            if (has(advanced, key))
                out << row("enable", {{kKey, QLatin1String(key)}});
    }
    return out;
}

void GroupOperationPageModel::_listen()
{
    // The listeners end with the page; the values they handed on do not.
    for (const QString& key : {grpop::sp, grpop::hum_sp, grpop::setback_c, grpop::setback_h,
                               grpop::sp_range_c, grpop::sp_range_h})
        if (StateProvider* p = ksys().getProvider(key))
            connect(p, &StateProvider::valueChanged, this, [this, key] { _sliderChanged(key); });
    if (auto* duration = ksys().getProviderAs<TextProvider>(grpop::duration))
        connect(duration, &StateProvider::valueChanged, this, [this, duration] {
            if (const auto minutes = attributes::hhmmToMinutes(duration->get()))
                _groupSend({{"off_duration", *minutes}});
        });
}

void GroupOperationPageModel::_followUnsent()
{
    connect(&PacedSender::instance(), &PacedSender::unsent, this,
            [this](PacedSender::Target target, const QString& id, const QString& slot) {
                if (target != PacedSender::Target::Group || id != _groupId)
                    return;
                _unsent.insert(slot);
                _showHeld();
            });
    if (KestilController* controller = currentController())
        connect(controller->loginStatusProvider(), &StateProvider::valueChanged, this,
                &GroupOperationPageModel::_showHeld);
}

void GroupOperationPageModel::_showHeld()
{
    KestilController* controller = currentController();
    if (_unsent.isEmpty() || !controller || controller->loginStatus() != QLatin1String("login"))
        return;
    // The new login read the groups again: their status is the controller's.
    GroupStatus* status = controller->getGroupStatusProvider(_groupId);
    const Json held = status ? status->attr() : Json::object();
    const auto number = [&held](const char* key, double first) {
        const Json& value = field(held, key);
        return value.is_number() ? value.get<double>() : first;
    };
    const QSet<QString> keys = std::exchange(_unsent, {});
    _quiet = true;
    for (const QString& key : keys) {
        // A newer value of that slider waits to go: it is the one to show.
        if (PacedSender::instance().isPending(PacedSender::Target::Group, _groupId, key))
            continue;
        StateProvider* p = ksys().getProvider(key);
        if (auto* range = qobject_cast<RangeProvider*>(p)) {
            const Json& limit = field(held, key == grpop::sp_range_c ? "csp_limit" : "hsp_limit");
            const bool pair = limit.is_array() && limit.size() == 2 && limit[0].is_number() &&
                              limit[1].is_number();
            range->set(pair ? limit[0].get<double>() : kFirstRangeStart,
                       pair ? limit[1].get<double>() : kFirstRangeEnd);
        } else if (auto* real = qobject_cast<RealProvider*>(p)) {
            real->set(key == grpop::sp          ? number("sp", kFirstSp)
                      : key == grpop::hum_sp    ? number("hum_sp", kFirstHumSp)
                      : key == grpop::setback_c ? number("sb_csp", kFirstSetbackC)
                                                : number("sb_hsp", kFirstSetbackH));
        }
    }
    _quiet = false;
}

void GroupOperationPageModel::_sliderChanged(const QString& providerKey)
{
    StateProvider* p = ksys().getProvider(providerKey);
    if (!p || _quiet)
        return;
    Json command = Json::object();
    if (providerKey == grpop::sp) {
        command["sp"] = p->value().toDouble();
    } else if (providerKey == grpop::hum_sp) {
        command["hum_sp"] = p->value().toDouble();
    } else if (providerKey == grpop::setback_c || providerKey == grpop::setback_h) {
        command[providerKey == grpop::setback_c ? "sb_csp" : "sb_hsp"] = p->value().toDouble();
    } else if (auto* range = qobject_cast<RangeProvider*>(p)) {
        const std::string side = providerKey == grpop::sp_range_c ? "csp" : "hsp";
        command[side + "_limit_valid"] = true;
        command[side + "_limit"] = Json::array({range->start(), range->end()});
    }
    PacedSender::instance().delaySend(PacedSender::Target::Group, _groupId, providerKey,
                                      std::move(command));
}

void GroupOperationPageModel::_groupSend(Json command)
{
    PacedSender::sendNow(PacedSender::Target::Group, _groupId, std::move(command));
}

void GroupOperationPageModel::send(const QString& key, const QVariant& value)
{
    Json command = Json::object();
    // The rows send words ("on", "C") or the enable flags.
    if (value.typeId() == QMetaType::Bool)
        command[key.toStdString()] = value.toBool();
    else
        command[key.toStdString()] = value.toString().toStdString();
    _groupSend(std::move(command));
}

void GroupOperationPageModel::disableSetback(const QString& side)
{
    const bool cool = side == QLatin1String("C");
    PacedSender::instance().cancel(PacedSender::Target::Group, _groupId,
                                   cool ? grpop::setback_c : grpop::setback_h);
    _groupSend({{cool ? "sb_csp" : "sb_hsp", "--"}});
}

void GroupOperationPageModel::disableLimit(const QString& side)
{
    const bool cool = side == QLatin1String("C");
    PacedSender::instance().cancel(PacedSender::Target::Group, _groupId,
                                   cool ? grpop::sp_range_c : grpop::sp_range_h);
    _groupSend({{cool ? "csp_limit_valid" : "hsp_limit_valid", false}});
}

void GroupOperationPageModel::_popPage()
{
    providers().clear();
    closeOwnPage();
}

} // namespace kestil
