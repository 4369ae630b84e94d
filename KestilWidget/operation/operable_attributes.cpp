/*
 * Works out which values the controls can offer from the capability maps in a point's record, and
 * converts between control texts and command values. A value set starts from an icon table fetched
 * by wholeSet and is then narrowed or extended by the record's flags. _valueIcons chooses the rule
 * for an attribute key, and the result is empty when the capability map is not an object. The
 * catalogue is a separate constant table searched by find. No record is kept between calls, so
 * they can come in any order.
 */
#include "KestilWidget/operation/operable_attributes.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kestil {

using attributes::field;

namespace {

// A capability entry or flag holds only when it is the boolean true.
bool holds(const Json& map, const char* key)
{
    if (!map.is_object())
        return false;
    const auto it = map.find(key);
    return it != map.end() && it->is_boolean() && it->get<bool>();
}

// The values of `order` that `offered` lets through, with their icons from the table `iconKey`.
template <typename Pred>
ValueIcons pick(const QString& iconKey, const std::vector<const char*>& order, Pred offered)
{
    // wholeSet returns by value; binding the result to a const reference keeps that temporary
    // alive until the function ends.
    const ValueIcons& table = attributes::wholeSet(iconKey);
    ValueIcons out;
    for (const char* value : order) {
        // The result follows `order`, not the table, and a value the record offers is still left
        // out when the table has no icon for it.
        const auto icon = KestilIcons::find(table, QLatin1String(value));
        if (icon && offered(value))
            out.emplace_back(QLatin1String(value), *icon);
    }
    return out;
}

void drop(ValueIcons& set, const QString& value)
{
    std::erase_if(set, [&](const auto& entry) { return entry.first == value; });
}

// "D" selects the layout: 0 gives no set at all, 1 removes the positions "0" to "4" but keeps "N",
// and anything else, a missing number included, keeps the positions and removes "N". "S" and "A"
// need their own true flag in each case. With {"D": 1, "S": true} the table's "S" and "N" stay,
// while "0" to "4" and "A" go.
ValueIcons flapSet(const QString& iconKey, const Json& cap)
{
    if (!cap.is_object())
        return {};
    const Json& d = field(cap, "D");
    const bool numeric = d.is_number();
    if (numeric && d.get<double>() == 0)
        return {};
    const bool noPositions = numeric && d.get<double>() == 1;
    ValueIcons set = attributes::wholeSet(iconKey);
    std::erase_if(set, [&](const auto& entry) {
        const QString& v = entry.first;
        const bool position = v.size() == 1 && v[0] >= QLatin1Char('0') && v[0] <= QLatin1Char('4');
        // Only one of the two tests applies: without positions the digits go, with positions "N"
        // goes. An entry that passes still has to meet the flag tests below.
        if (noPositions ? position : v == QLatin1String("N"))
            return true;
        if (v == QLatin1String("S"))
            return !holds(cap, "S");
        if (v == QLatin1String("A"))
            return !holds(cap, "A");
        return false;
    });
    return set;
}

Json list(std::initializer_list<double> values)
{
    Json out = Json::array();
    for (double v : values)
        out.push_back(v);
    return out;
}

} // namespace

namespace attributes {

const std::vector<Attribute>& catalogue()
{
    using S = Send;
    // Built at the first call and constant from then on, which is what lets find hand out pointers
    // into it.
    static const std::vector<Attribute> table = {
        {"stat", "off", S::Now, false},
        {"off_timer", "off", S::Now, true},
        {"off_duration", "00:05", S::Now, true},
        {"mode", "C", S::Paused, false},
        {"mode2", "NON", S::Paused, false},
        {"apu_mode", "MA", S::Paused, false},
        {"fanstep", "L", S::Paused, false},
        {"flap", "S", S::Paused, false},
        {"flap2", "S", S::Paused, false},
        {"vent", "NV", S::Paused, false},
        {"bvent", "S", S::Paused, false},
        {"hum", "L", S::Paused, false},
        {"pwfl", "off", S::Now, false},
        {"eco", "off", S::Now, false},
        {"stream", "off", S::Now, false},
        {"vmode", "A", S::Paused, false},
        {"vamount", "L", S::Paused, false},
        {"csp", 24, S::Paused, false},
        {"hsp", 24, S::Paused, false},
        {"sp", nullptr, S::Paused, false},
        {"hum_sp", 50, S::Paused, false},
        {"av", 0, S::Paused, false},
        // The point's own colour.
        {"rgbw", nullptr, S::Now, false},
        {"shutter", nullptr, S::Now, false},
        {"lock", "close", S::Now, false},
        {"cl_filter", nullptr, S::Now, true},
        {"rop_proh", false, S::Now, true},
        {"rsp_proh", false, S::Now, true},
        {"rmode_proh", false, S::Now, true},
        {"rfan_proh", false, S::Now, true},
        {"csp_limit_valid", false, S::Now, true},
        {"csp_limit", list({18, 32}), S::Paused, true},
        {"hsp_limit_valid", false, S::Now, true},
        {"hsp_limit", list({16, 30}), S::Paused, true},
        // The enable switch sends at once, the value after the pause.
        {"sb_csp", 27, S::Paused, true},
        {"sb_hsp", 17, S::Paused, true},
        {"exec", nullptr, S::Never, false},
        {"ir", nullptr, S::Never, false},
    };
    return table;
}

// The pointer refers to the static table, so it stays valid and must not be deleted; an unknown
// key gives null. The loop variable has to stay a reference, since the address of a copy would
// dangle.
const Attribute* find(const QString& key)
{
    for (const Attribute& a : catalogue())
        if (a.key == key)
            return &a;
    return nullptr;
}

// Returns a copy, so callers can erase and append entries without changing the shared icon tables.
ValueIcons wholeSet(const QString& iconKey)
{
    for (const auto& [key, table] : KestilIcons::statusIcons())
        if (key == iconKey)
            return table;
    return {};
}

// Hours run on past a day instead of wrapping, and part minutes are cut off: 125.9 becomes "02:05"
// and 6000 becomes "100:00". The range test is written as a negation so that NaN, which fails
// every comparison, also ends in the default text.
QString minutesToHhmm(const Json& minutes)
{
    // Past 2^53 minutes a count is no whole number of them, and past 2^63 it has no qint64.
    if (!minutes.is_number() || !(minutes.get<double>() >= 0 && minutes.get<double>() < 0x1p53))
        return QStringLiteral("00:05");
    const auto m = static_cast<qint64>(std::floor(minutes.get<double>()));
    return QStringLiteral("%1:%2")
        .arg(m / 60, 2, 10, QLatin1Char('0'))
        .arg(m % 60, 2, 10, QLatin1Char('0'));
}

// Takes one to three hour digits and exactly two minute digits up to 59: "1:30" gives 90, "1:75"
// gives none. The largest text, "999:59", is 59999 minutes, well within an int.
std::optional<int> hhmmToMinutes(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3}):([0-5]\\d)$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

// "3" and "-1" become numbers; "S" and an empty text stay texts.
Json flapValue(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    if (whole.match(text).hasMatch())
        return text.toLongLong();
    return text.toStdString();
}

// The type alone decides, so a setback of 0 still counts as on.
bool setbackOn(const Json& value)
{
    return value.is_number();
}

double setbackStart(const QString& key, const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    // These starting values match the catalogue's defaults for sb_hsp and sb_csp; change both
    // places together.
    return key == QLatin1String("sb_hsp") ? 17 : 27;
}

Json setbackCommand(bool on, double sliderValue)
{
    // The result reads back through setbackOn: a number as on, "--" as off.
    return on ? Json(sliderValue) : Json("--");
}

double levelStep(const Json& ndp)
{
    if (!ndp.is_number() || ndp.get<double>() < 1)
        return 1;
    // A fractional ndp falls into the band below it, so 1.5 gives 0.1; 3 and above still give
    // 0.01.
    return ndp.get<double>() < 2 ? 0.1 : 0.01;
}

std::optional<int> fanStepCount(const Json& record)
{
    const Json& s = field(field(record, "fanstep_cap"), "S");
    if (!s.is_number())
        return std::nullopt;
    const double count = s.get<double>();
    // The range is checked before the cast, because converting a NaN or a double too large for int
    // is undefined. NaN fails the first comparison and gives none.
    if (!(count >= 0 && count <= 1000) || std::floor(count) != count)
        return std::nullopt;
    return static_cast<int>(count);
}

} // namespace attributes

// A record with "ch_master" true gets the full mode list, each value by its own flag. Any other
// record gets at most "T", "F" and "D", where "T" stands on the cooling flag worked out below.
// With {"C": false, "H": true} "T" is not offered, because C is present and says no; with H alone
// it is.
ValueIcons DevOperationValueSets::_modeIcons(const Json& record)
{
    const Json& cap = field(record, "mode_cap");
    if (!cap.is_object())
        return {};
    if (holds(record, "ch_master"))
        return pick(QStringLiteral("mode"), attributes::modeValues,
                    [&](const char* v) { return holds(cap, v); });
    // Present C decides alone; H counts only when C is absent.
    // A C of another type is as good as none.
    const bool cooling = field(cap, "C").is_boolean() ? holds(cap, "C") : holds(cap, "H");
    return pick(QStringLiteral("mode"), {"T", "F", "D"},
                [&](const char* v) { return v[0] == 'T' ? cooling : holds(cap, v); });
}

ValueIcons DevOperationValueSets::_mode2Icons(const Json& record)
{
    const Json& cap = field(record, "mode2_cap");
    if (!cap.is_object())
        return {};
    const ValueIcons& table = attributes::wholeSet(QStringLiteral("mode2"));
    ValueIcons out;
    // The order of the buttons is the iteration order of the capability map, unlike pick, which
    // imposes a fixed order.
    for (const auto& [code, on] : cap.items()) {
        const QString value = QString::fromStdString(code);
        const auto icon = KestilIcons::find(table, value);
        // "NON" is skipped even when flagged, because it is added separately below and would
        // otherwise appear twice.
        if (!on.is_boolean() || !on.get<bool>() || !icon || value == QLatin1String("NON"))
            continue;
        // "NON" goes in front only once a real mode has been accepted, so a record that offers no
        // mode gives an empty set and not a lone "NON".
        if (out.empty())
            out.emplace_back(QStringLiteral("NON"), QStringLiteral("assets/icons/non.svg"));
        out.emplace_back(value, *icon);
    }
    return out;
}

// The step count selects the table, then the flags edit it in order. For S 3 with SA and AS true,
// "A" is removed, "AL", "AM" and "AH" are appended, and "AS" comes last.
ValueIcons DevOperationValueSets::_fanstepIcons(const Json& record)
{
    const Json& cap = field(record, "fanstep_cap");
    if (!cap.is_object())
        return {};
    // A missing or malformed count becomes 0, which the next test rejects along with every count
    // that has no table here.
    const int steps = attributes::fanStepCount(record).value_or(0);
    if (steps != 2 && steps != 3 && steps != 5)
        return {};
    ValueIcons set = attributes::wholeSet(QStringLiteral("fanstep%1").arg(steps));
    if (!holds(cap, "Q"))
        drop(set, QStringLiteral("Q"));
    if (holds(cap, "SA")) {
        drop(set, QStringLiteral("A"));
        if (steps == 2) {
            set.emplace_back(QStringLiteral("AL"), QStringLiteral("assets/icons/fan2_1auto.svg"));
            set.emplace_back(QStringLiteral("AH"), QStringLiteral("assets/icons/fan2_2auto.svg"));
        } else if (steps == 3) {
            set.emplace_back(QStringLiteral("AL"), QStringLiteral("assets/icons/fan3_1auto.svg"));
            set.emplace_back(QStringLiteral("AM"), QStringLiteral("assets/icons/fan3_2auto.svg"));
            set.emplace_back(QStringLiteral("AH"), QStringLiteral("assets/icons/fan3_3auto.svg"));
        }
    }
    if (holds(cap, "AS")) {
        // "A" may already be gone through SA; dropping an absent value does nothing, so both flags
        // can be true.
        drop(set, QStringLiteral("A"));
        set.emplace_back(QStringLiteral("AS"), QStringLiteral("assets/icons/fan_airside.svg"));
    }
    const Json& type = field(record, "type");
    // The type is tested before the text is read. An "Apu" record loses "A" whatever its SA and AS
    // flags say.
    if (type.is_string() && type.get<std::string>() == "Apu")
        drop(set, QStringLiteral("A"));
    return set;
}

ValueIcons DevOperationValueSets::_flapIcons(const Json& record)
{
    return flapSet(QStringLiteral("flap"), field(record, "flap_cap"));
}

ValueIcons DevOperationValueSets::_flap2Icons(const Json& record)
{
    return flapSet(QStringLiteral("flap2"), field(record, "flap2_cap"));
}

ValueIcons DevOperationValueSets::_apuModeIcons(const Json& record)
{
    const Json& cap = field(record, "apu_mode_cap");
    if (!cap.is_object())
        return {};
    return pick(QStringLiteral("apu_mode"), attributes::apuModeValues,
                [&](const char* v) { return holds(cap, v); });
}

ValueIcons DevOperationValueSets::_valueIcons(const QString& key, const Json& record)
{
    if (key == QLatin1String("mode"))
        return _modeIcons(record);
    if (key == QLatin1String("mode2"))
        return _mode2Icons(record);
    if (key == QLatin1String("fanstep"))
        return _fanstepIcons(record);
    if (key == QLatin1String("flap"))
        return _flapIcons(record);
    if (key == QLatin1String("flap2"))
        return _flap2Icons(record);
    if (key == QLatin1String("apu_mode"))
        return _apuModeIcons(record);
    // For these keys the record plays no part, and the key is also the name of the icon table.
    static const QStringList whole{"vent", "bvent", "hum", "vmode", "vamount"};
    return whole.contains(key) ? attributes::wholeSet(key) : ValueIcons{};
}

} // namespace kestil
