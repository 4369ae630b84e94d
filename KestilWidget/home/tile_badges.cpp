/*
 * Works out which small badges a device or group tile shows, and with them the icon colour, the
 * page a tap opens and what a group's members can do. The functions are driven by a point's
 * record, which holds what it is and can do, and its state, which holds what it reports now. Both
 * are loose JSON, so each field's type is tested before use and an unfit value mostly leads to no
 * badge. The order in which badges are pushed is the order in the list, and toVariantList keeps
 * it. No state is kept between calls.
 */
#include "KestilWidget/home/tile_badges.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/operation/operable_attributes.h"
#include "KestilWidget/shell/kestil_icons.h"

#include <QSet>

namespace kestil {

namespace {

const QString kInputArea = QStringLiteral("inputArea");
const QString kDeg = QStringLiteral("DEG");
const QString kWarning = QStringLiteral("assets/icons/warning.svg");

using json::field;
using json::flag;

// A status word (a mode, a fan step): a value of another type counts as absent.
bool isText(const Json& map, const char* key)
{
    return field(map, key).is_string();
}

// A value shown as text (a measured value, a flap position, a selection key): a number or a
// text; anything else counts as absent.
bool present(const Json& map, const char* key)
{
    const Json& value = field(map, key);
    return value.is_number() || value.is_string();
}

// Takes a table of codes and needs one that is true: {"a": false, "b": true} counts, while an
// empty table or anything that is no object does not.
bool holdsTrue(const Json& codes)
{
    if (!codes.is_object())
        return false;
    for (const auto& [code, on] : codes.items())
        if (on == true)
            return true;
    return false;
}

// A value of a status table under its text form; none for a value that is not held.
QString statusIcon(const QString& table, const Json& value)
{
    // Table keys are texts, so numbers and booleans are written out first: 3 is looked up as "3"
    // and true as "true". A key the table lacks gives an empty icon name, not an error.
    QString key;
    if (value.is_string())
        key = QString::fromStdString(value.get<std::string>());
    else if (value.is_number() || value.is_boolean())
        key = QString::fromStdString(value.dump());
    else
        return {};
    return KestilIcons::getIcon(table, key).value_or(QString());
}

QString convertedText(double celsius)
{
    // Converted temperatures are reals: they always carry a decimal.
    return numberText(Json(ksys().tempConvert(celsius)));
}

struct ModeLook
{
    QString icon;
    QString background; // while "on"
    // The state field that holds this mode's set point; null for a mode that has none, and tested
    // before it is used as a key.
    const char* setPoint = nullptr;
};

// Icon, background and set point field for the reported mode. An unknown mode falls through to the
// cooling icon on the plain background, without a set point.
ModeLook modeLook(const Json& state)
{
    const QString mode = json::text(state, "mode");
    const QString auto_ = QStringLiteral("assets/icons/auto_default.svg");
    if (mode == u"C")
        return {QStringLiteral("assets/icons/cooling.svg"), QStringLiteral("cool"), "csp"};
    if (mode == u"H")
        return {QStringLiteral("assets/icons/sun.svg"), QStringLiteral("heat"), "hsp"};
    if (mode == u"D")
        return {QStringLiteral("assets/icons/dry.svg"), QStringLiteral("cool")};
    if (mode == u"F")
        return {QStringLiteral("assets/icons/fan_1.svg"), QStringLiteral("fan")};
    if (mode == u"A") {
        // Automatic keeps its own icon but takes background and set point from what the unit is
        // doing: "A" with actual mode "C" gives the automatic icon, the "cool" background and
        // "csp". Without a known actual mode it stays plain.
        const QString actual = json::text(state, "actual_mode");
        if (actual == u"C")
            return {auto_, QStringLiteral("cool"), "csp"};
        if (actual == u"H")
            return {auto_, QStringLiteral("heat"), "hsp"};
        if (actual == u"F")
            return {auto_, QStringLiteral("green"), "hsp"};
        return {auto_, kInputArea};
    }
    return {QStringLiteral("assets/icons/cooling.svg"), kInputArea};
}

// Tries the special steps the record says it supports, then the general table for the step count.
// An unknown step count or a step that is no text gives no icon.
QString fanStepIcon(const Json& record, const Json& step)
{
    const Json& cap = json::object(record, "fanstep_cap");
    const std::optional<int> steps = attributes::fanStepCount(record);
    if (!steps || !step.is_string())
        return {};
    const QString value = QString::fromStdString(step.get<std::string>());
    const int count = *steps;
    if (flag(cap, "SA")) {
        static const std::vector<std::pair<QString, QString>> two{
            {QStringLiteral("AL"), QStringLiteral("assets/icons/fan2_1auto.svg")},
            {QStringLiteral("AH"), QStringLiteral("assets/icons/fan2_2auto.svg")}};
        static const std::vector<std::pair<QString, QString>> three{
            {QStringLiteral("AL"), QStringLiteral("assets/icons/fan3_1auto.svg")},
            {QStringLiteral("AM"), QStringLiteral("assets/icons/fan3_2auto.svg")},
            {QStringLiteral("AH"), QStringLiteral("assets/icons/fan3_3auto.svg")}};
        // The automatic icons differ by step count: "AL" is fan2_1auto with two steps and
        // fan3_1auto with three. For other counts this list is empty and the step goes on to the
        // lookups below.
        const auto& extra = count == 2 ? two : count == 3 ? three : decltype(two){};
        for (const auto& [key, asset] : extra)
            if (key == value)
                return asset;
    }
    if (flag(cap, "AS") && value == u"AS")
        return QStringLiteral("assets/icons/fan_airside.svg");
    // The table is chosen by the count: three steps read from "fanstep3".
    return KestilIcons::getIcon(QStringLiteral("fanstep") + QString::number(count), value)
        .value_or(QString());
}

// The bounds are exclusive, so a level on a bound takes the lower icon: 91 gives battery_100, 90
// gives battery_80 and 20 gives battery_0.
QString batteryIcon(double level)
{
    if (level > 90)
        return QStringLiteral("assets/icons/battery_100.svg");
    if (level > 70)
        return QStringLiteral("assets/icons/battery_80.svg");
    if (level > 40)
        return QStringLiteral("assets/icons/battery_50.svg");
    if (level > 20)
        return QStringLiteral("assets/icons/battery_20.svg");
    return QStringLiteral("assets/icons/battery_0.svg");
}

} // namespace

QVariantMap Badge::toMap() const
{
    return {{QStringLiteral("icon"), icon},
            {QStringLiteral("value"), value},
            {QStringLiteral("unit"), unit},
            {QStringLiteral("background"), background},
            {QStringLiteral("foreground"), foreground},
            {QStringLiteral("margin"), margin}};
}

// One map per badge in the same order, as the position in the list is the position the badge was
// given.
QVariantList toVariantList(const std::vector<Badge>& badges)
{
    QVariantList list;
    list.reserve(qsizetype(badges.size()));
    for (const Badge& badge : badges)
        list.append(badge.toMap());
    return list;
}

// A text is passed on as it is, and anything but a number or a text gives an empty string. Numbers
// keep their JSON form, so the integer 24 reads "24" and the real 24.0 reads "24.0".
QString numberText(const Json& number)
{
    if (!number.is_number())
        return number.is_string() ? QString::fromStdString(number.get<std::string>()) : QString();
    return QString::fromStdString(number.dump());
}

namespace DeviceTile {

// Adds the mode a refrigeration unit is shown with, so that the badge code treats it as cooling
// with the set point "csp". The change is made on a copy and the caller's state keeps its own
// mode.
Json shownState(const Json& record, const Json& state)
{
    // A state that is no object is replaced by an empty one, because the assignment by key below
    // needs an object.
    Json shown = state.is_object() ? state : Json::object();
    if (json::text(record, "type") == u"Refrige")
        shown["mode"] = "C";
    return shown;
}

// Later tests override earlier ones: a device that is "on" but has lost communication ends as
// "inactive". A state without any of these fields stays "fontBlack".
QString iconColor(const Json& state)
{
    QString color = QStringLiteral("fontBlack");
    if (field(state, "stat") == "on")
        color = QStringLiteral("active");
    if (json::text(state, "lock") == u"open")
        color = QStringLiteral("active");
    // Only an explicit false counts here; a state that lacks the field keeps the colour found so
    // far.
    if (field(state, "comm_stat") == false)
        color = QStringLiteral("inactive");
    return color;
}

QString tapRoute(const Json& record, const Json& state)
{
    static const QSet<QString> operable{
        QStringLiteral("Switch"), QStringLiteral("Level"),   QStringLiteral("LevelSw"),
        QStringLiteral("Ac"),     QStringLiteral("Apu"),     QStringLiteral("Hrv"),
        QStringLiteral("Rgbw"),   QStringLiteral("Shutter"), QStringLiteral("Lock"),
        QStringLiteral("Dehumi"), QStringLiteral("Ir")};
    const QString type = json::text(record, "type");
    // An empty route means the tap opens nothing, either because the type has no operation page or
    // because the device is not communicating.
    if (!operable.contains(type) || !flag(state, "comm_stat"))
        return {};
    return type == u"Ir" ? QStringLiteral("IrDevOperationPage")
                         : QStringLiteral("DevOperationPage");
}

// Builds a device's badges from top to bottom, so moving a block moves its badge on the tile. Each
// block stands alone except the mode block, whose background the purifier block uses later.
std::vector<Badge> getMonitoringItems(const Json& record, const Json& state)
{
    std::vector<Badge> badges;
    // Without communication the other values may be out of date, so not even a warning badge is
    // given.
    if (!flag(state, "comm_stat"))
        return badges;
    const Json& r = record;
    const Json& s = state;
    const bool refrige = json::text(r, "type") == u"Refrige";
    // One warning stands for all alerts and errors together, however many codes are true.
    if (holdsTrue(field(s, "alert")) || holdsTrue(field(s, "error")))
        badges.push_back({kWarning, {}, {}, QStringLiteral("alertIcon"), QStringLiteral("alert")});
    if (present(s, "av")) {
        // Converted only when it is a number: a temperature point that reports a text shows that
        // text with the point's own unit.
        const Json& av = field(s, "av");
        // A temperature is shown in the user's unit, so it carries that unit's word, not the
        // point's own "°C".
        const bool temperature = json::text(r, "usage") == u"temp" && av.is_number();
        badges.push_back({{},
                          temperature ? convertedText(av.get<double>()) : numberText(av),
                          temperature ? kDeg : json::text(r, "unit"),
                          kInputArea,
                          {}});
    }
    if (present(s, "meter"))
        badges.push_back(
            {{}, numberText(field(s, "meter")), json::text(r, "unit"), kInputArea, {}});
    if (present(s, "value"))
        badges.push_back(
            {{}, numberText(field(s, "value")), json::text(r, "sub_unit"), kInputArea, {}});
    // A multi-state value is an index into the record's "selection" table, and the badge shows the
    // entry's text. "Inactive" gives no badge.
    if (const Json& mstat = field(s, "mstat"); present(s, "mstat") && mstat != "Inactive") {
        // The table's keys are texts, so a reported 2 is looked up as "2".
        const std::string key = mstat.is_string() ? mstat.get<std::string>() : mstat.dump();
        const Json& entry = field(json::object(r, "selection"), key.c_str());
        badges.push_back({{}, numberText(entry), {}, kInputArea, {}});
    }
    if (flag(s, "ch_master"))
        badges.push_back({QStringLiteral("assets/icons/ch_master.svg"), {}, {}, {}, {}});
    if (field(s, "filter") == "on")
        badges.push_back({QStringLiteral("assets/icons/clean_filter.svg"), {}, {}, {}, {}});

    // The mode's background is also the purifier mode's.
    QString modeBackground = kInputArea;
    // For a device that is not "on" the mode icon still shows, but on the plain background and
    // without a foreground colour.
    if (isText(s, "mode")) {
        const ModeLook look = modeLook(s);
        const bool on = field(s, "stat") == "on";
        if (on)
            modeBackground = look.background;
        Badge badge{look.icon, {}, {}, modeBackground, {}};
        // While the device is on, "sb_stat" decides between a black and a white icon.
        if (on)
            badge.foreground =
                field(s, "sb_stat") == "on" ? QStringLiteral("black") : QStringLiteral("white");
        // The field name is null for modes without a set point, so it is tested before the state
        // is read.
        const std::optional<double> setPoint =
            look.setPoint ? json::number(s, look.setPoint) : std::nullopt;
        // A reported set point is shown only if the record also says the device has one, through
        // "sp_cap".
        const bool withSetPoint = setPoint && flag(r, "sp_cap");
        if (withSetPoint) {
            // Set points go through spConvert and not through tempConvert, which the measured
            // temperatures use, so the two should not be merged.
            badge.value = numberText(Json(ksys().spConvert(*setPoint)));
            badge.unit = kDeg;
        }
        // A refrigeration unit's mode is fixed, so its badge is worth showing only with a set
        // point. Other devices get the icon even without a number.
        if (withSetPoint || !refrige)
            badges.push_back(badge);
    }
    // The purifier mode is read from the record, not the state. It must come after the mode block,
    // which sets the background: with no mode or with the device off it is the plain one.
    if (isText(r, "apu_mode"))
        badges.push_back({statusIcon(QStringLiteral("apu_mode"), field(r, "apu_mode")),
                          {},
                          {},
                          modeBackground,
                          {}});
    // A device with a purifier mode shows its fan step only in mode "MA"; a device without one
    // shows it whenever it is a text.
    if (isText(s, "fanstep") && (!isText(r, "apu_mode") || field(r, "apu_mode") == "MA"))
        badges.push_back({fanStepIcon(r, field(s, "fanstep")), {}, {}, kInputArea, {}});
    // Flap positions may come as numbers or texts, so the wider test is used here and not the one
    // for status words.
    if (present(s, "flap"))
        badges.push_back(
            {statusIcon(QStringLiteral("flap"), field(s, "flap")), {}, {}, kInputArea, {}});
    if (present(s, "flap2"))
        badges.push_back(
            {statusIcon(QStringLiteral("flap2"), field(s, "flap2")), {}, {}, kInputArea, {}});
    if (const std::optional<double> temp = json::number(s, "temp"))
        badges.push_back({QStringLiteral("assets/icons/thermometer.svg"),
                          convertedText(*temp),
                          kDeg,
                          kInputArea,
                          {}});
    if (isText(s, "vmode")) {
        // The green background needs both: "freshup" left on while the device is off stays plain.
        const bool freshup = field(s, "stat") == "on" && field(s, "freshup") == "on";
        badges.push_back({statusIcon(QStringLiteral("vmode"), field(s, "vmode")),
                          {},
                          {},
                          freshup ? QStringLiteral("greenBg") : kInputArea,
                          {}});
    }
    if (isText(s, "vamount"))
        badges.push_back(
            {statusIcon(QStringLiteral("vamount"), field(s, "vamount")), {}, {}, kInputArea, {}});
    // A refrigeration unit needs "hum_cap" in its record before its humidity set point shows;
    // other types need just the value.
    if (present(s, "hum_sp") && (!refrige || flag(r, "hum_cap")))
        badges.push_back({QStringLiteral("assets/icons/humid.svg"), numberText(field(s, "hum_sp")),
                          QStringLiteral("%"), QStringLiteral("cool"), QStringLiteral("white")});
    if (field(s, "defrost") == "on")
        badges.push_back({QStringLiteral("assets/icons/defrost.svg"),
                          {},
                          {},
                          QStringLiteral("lightGray"),
                          {},
                          1.5});
    // A level that is no number gives no battery badge.
    if (const std::optional<double> bat = json::number(s, "bat")) {
        const double level = *bat;
        // The alert colour starts where the lowest icon does: at 20 the badge shows battery_0 in
        // the alert colour, at 21 battery_20 without it. Changing one bound means changing the
        // other.
        badges.push_back({batteryIcon(level),
                          numberText(field(s, "bat")),
                          QStringLiteral("%"),
                          {},
                          level > 20 ? QString() : QStringLiteral("alert")});
    }
    return badges;
}

} // namespace DeviceTile

namespace GroupTile {

// Badges for a group: its own summary flags first, then up to two values read from chosen points.
// Unlike for a device, lost communication does not end the list but adds a warning of its own,
// which can stand beside the alert badge.
std::vector<Badge> getMonitoringItems(const Json& data, const Json& state,
                                      const PointLookup& pointData)
{
    std::vector<Badge> badges;
    // In a group's state these are plain flags, not tables of codes as in a device's state.
    if (flag(state, "error") || flag(state, "alert"))
        badges.push_back({kWarning, {}, {}, QStringLiteral("alertIcon"), QStringLiteral("alert")});
    if (field(state, "comm_stat") == false)
        badges.push_back(
            {kWarning, {}, {}, QStringLiteral("commAlertBg"), QStringLiteral("commAlert")});
    if (field(state, "filter") == "on")
        badges.push_back({QStringLiteral("assets/icons/clean_filter.svg"), {}, {}, {}, {}});
    // The badge needs the group's switch and a lookup function; without the function no point can
    // be read and the block is skipped.
    if (flag(data, "temp_mon") && pointData) {
        const Json target = pointData(json::text(data, "temp_targ"));
        // A target that is not communicating gives no badge, so an old temperature is not shown as
        // a current one.
        if (flag(target, "comm_stat")) {
            std::optional<double> temperature;
            // A measuring point holds its temperature in "av", other devices in "temp". The second
            // is also tried when "av" is no number, and if neither fits there is no badge.
            if (json::text(target, "type") == u"Value" && json::text(target, "usage") == u"temp")
                temperature = json::number(target, "av");
            if (!temperature)
                temperature = json::number(target, "temp");
            if (temperature)
                badges.push_back({{},
                                  convertedText(*temperature),
                                  kDeg,
                                  kInputArea,
                                  QStringLiteral("fontGray")});
        }
    }
    if (flag(data, "value_mon") && pointData) {
        const Json target = pointData(json::text(data, "value_targ"));
        // The value and unit are shown as the point gives them, without the conversion that the
        // temperature badge above applies.
        if (flag(target, "comm_stat") && present(target, "av"))
            badges.push_back({{},
                              numberText(field(target, "av")),
                              json::text(target, "unit"),
                              kInputArea,
                              QStringLiteral("fontGray")});
    }
    return badges;
}

// Lists the points whose changes can alter the group's badges, so it has to follow the same switch
// and target fields as getMonitoringItems.
QStringList watchedTargets(const Json& data, const PointLookup& pointData)
{
    // The targets whether members or not: a badge follows its own point's answering.
    QStringList ids;
    if (!pointData)
        return ids;
    for (const auto& [on, target] :
         {std::pair{"temp_mon", "temp_targ"}, {"value_mon", "value_targ"}}) {
        const QString id = json::text(data, target);
        // A target is listed once even if both badges use it: with both switches on and the same
        // id in both fields the result has one entry.
        if (!flag(data, on) || id.isEmpty() || ids.contains(id))
            continue;
        // A point that is not held, or has an empty record, is left out.
        const Json record = pointData(id);
        if (record.is_object() && !record.empty())
            ids.append(id);
    }
    return ids;
}

} // namespace GroupTile

namespace GroupContents {

// Collects over all members what the group's operation view has to offer; one fitting member is
// enough to set a flag, and no later member clears it.
Flags flagsOf(const QStringList& members, const GroupTile::PointLookup& pointData)
{
    // Narrower than the set in tapRoute: "Level", "Shutter", "Lock" and "Ir" open a page of their
    // own but do not make a group operable.
    static const QSet<QString> operable{QStringLiteral("Switch"), QStringLiteral("LevelSw"),
                                        QStringLiteral("Ac"),     QStringLiteral("Apu"),
                                        QStringLiteral("Hrv"),    QStringLiteral("Rgbw"),
                                        QStringLiteral("Dehumi")};
    Flags flags;
    for (const QString& id : members) {
        const Json record = pointData ? pointData(id) : Json();
        const QString type = json::text(record, "type");
        // Most types count only if their record holds "stat", whatever its value; an "Ac" member
        // counts even without it.
        if ((record.is_object() && record.contains("stat") && operable.contains(type)) ||
            type == u"Ac")
            flags.showOperation = true;
        flags.hasAc = flags.hasAc || type == u"Ac";
        flags.hasApu = flags.hasApu || type == u"Apu";
        flags.hasDehumi = flags.hasDehumi || type == u"Dehumi";
    }
    return flags;
}

} // namespace GroupContents

} // namespace kestil
