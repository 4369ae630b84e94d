/*
 * Turns an attribute key and its stored value into the label, icon, text and colour of one editor
 * line. formatActionLine picks a branch by key and kind, which leaves an untranslated value r and
 * a unit u; the icon lookup takes that raw r, and the value's word is looked up last, when no icon
 * was found. Words and temperature conversions come in through ActionLineContext, while icons come
 * from KestilIcons directly.
 */
#include "KestilWidget/automation/action_line.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/operation/operable_attributes.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/kestil_style.h"

#include <algorithm>
#include <array>

namespace kestil {

namespace {

bool isOneOf(const std::string& key, std::initializer_list<const char*> keys)
{
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

// A value as the line shows it when it is not converted: a text as it is, a number or a flag as
// JSON writes it (22.0 stays "22.0"). Null, a list or a map is no value to write: it shows
// nothing, as a missing one.
QString plainText(const Json& value)
{
    return value.is_structured() ? QString() : json::shown(value);
}

// The number a value stands for: a number, or a text that is one.
std::optional<double> numberOf(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

// Written through JSON so that a converted number looks like an unconverted one: 22.0 gives
// "22.0", where QString::number would give "22".
QString numberText(double d)
{
    return QString::fromStdString(Json(d).dump());
}

// A schedule takes the three-step icon without looking at the point. The other kinds use the
// point's own step count, so 4 steps give "fanstep4", and fall back to three when the count is
// unknown.
QString fanIconKey(ActionLineKind kind, const Json& point)
{
    if (kind == ActionLineKind::Schedule)
        return QStringLiteral("fanstep3");
    if (const auto steps = attributes::fanStepCount(point))
        return QStringLiteral("fanstep") + QString::number(*steps);
    return QStringLiteral("fanstep3");
}

} // namespace

ActionLineContext ActionLineContext::current()
{
    // ksys() is asked at each call, not here, so a context that is kept follows a later change of
    // language or unit.
    return {[](const QString& key) { return ksys().getWord(key); },
            [](double x) { return ksys().spConvert(x); },
            [](double x) { return ksys().tempConvert(x); }};
}

ActionLine formatActionLine(ActionLineKind kind, const std::string& key, const Json& value,
                            const Json& point, const ActionLineContext& context)
{
    const QString qkey = QString::fromStdString(key);
    ActionLine line;
    line.label = context.word(
        kind == ActionLineKind::Schedule && key == "exec" ? QStringLiteral("scene") : qkey);

    // The shown value r and its unit u.
    QString r = plainText(value);
    QString u;
    const bool setPoint = isOneOf(key, {"sp", "sb_csp", "sb_hsp", "csp", "hsp"}) ||
                          (kind == ActionLineKind::Schedule &&
                           isOneOf(key, {"csp_range", "hsp_range", "cwsp_range", "hwsp_range",
                                         "csp_limit", "hsp_limit", "sp_r"}));
    // An interlock's "hum_sp" is caught here and takes its unit from the point; the later "hum_sp"
    // branch with its fixed "%" serves scenes and schedules.
    const bool measured = key == "av" || (kind == ActionLineKind::Schedule && key == "av_r") ||
                          (kind == ActionLineKind::Interlock && key == "hum_sp");
    if (setPoint) {
        if (value != Json("--")) {
            if (const auto d = numberOf(value)) {
                r = numberText(context.spConvert(*d));
                u = context.word(QStringLiteral("DEG"));
            }
        }
    } else if (measured) {
        // A point with another usage keeps its number as stored but still gets its unit below.
        if (const auto d = numberOf(value); d && json::text(point, "usage") == "temp")
            r = numberText(context.tempConvert(*d));
        const QString unit = json::text(point, "unit");
        u = unit.isEmpty() ? QString() : context.word(unit);
    } else if (isOneOf(key, {"rop_proh", "rmode_proh", "rsp_proh", "rfan_proh"})) {
        if (value.is_boolean())
            r = value.get<bool>() ? QStringLiteral("enable") : QStringLiteral("disable");
    } else if (isOneOf(key, {"pwfl", "eco", "stream"})) {
        if (value.is_boolean())
            r = value.get<bool>() ? QStringLiteral("son") : QStringLiteral("soff");
    } else if (key == "off_timer") {
        // Whatever is not the text "on", a missing value included, shows as "disable".
        r = value == Json("on") ? QStringLiteral("enable") : QStringLiteral("disable");
    } else if (key == "hum_sp") {
        u = QStringLiteral("%");
    } else if (key == "exec" && kind == ActionLineKind::Schedule) {
        if (value == Json(true))
            r = QStringLiteral("execute");
    } else if (key == "rgbw") {
        // The range is checked before the cast to 32 bits, which would otherwise wrap: -1 would
        // become 0xFFFFFFFF. A value outside it stays plain text without a colour.
        if (value.is_number_integer() && value.get<qint64>() >= 0 &&
            value.get<qint64>() <= 0xFFFFFFFFLL) {
            // Drawn opaque: the white byte as alpha would hide a colour without white.
            QColor c = KestilStyle::convRgbw(std::optional<quint32>(quint32(value.get<qint64>())));
            c.setAlpha(255);
            line.colour = c;
            // The mask drops the alpha byte and the padding keeps leading zeros, so pure blue
            // gives "0x0000FF" and not "0xFF".
            r = QStringLiteral("0x") +
                QString::number(c.rgb() & 0xFFFFFFu, 16).toUpper().rightJustified(6, u'0');
        }
    }

    // No value, no unit.
    if (r.isEmpty())
        u.clear();

    const QString iconKey = key == "fanstep" ? fanIconKey(kind, point) : qkey;
    // r must still be the raw key here, such as "son", since a translated word would make the icon
    // depend on the language.
    if (const auto icon = KestilIcons::getIcon(iconKey, r)) {
        line.icon = *icon;
        return line;
    }
    // An interlock looks value and unit up as one key, the others look up the value and append the
    // unit.
    line.text = kind == ActionLineKind::Interlock ? context.word(r + u) : context.word(r) + u;
    return line;
}

} // namespace kestil
