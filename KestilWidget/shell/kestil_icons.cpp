/*
 * Translates picture names and state codes into SVG asset paths through ordered tables, and wraps
 * a path into the address that the image provider takes apart again. The tables are static locals,
 * built at the first call and then shared by reference, so the lookups, the QML maps, the name
 * lists and allAssets all read the same rows. Picture names end in a fixed fallback icon when
 * unknown, while state codes yield nothing, which leaves the choice to the caller. Row order is
 * part of the data, since the name lists hand it on unchanged.
 */
#include "KestilWidget/shell/kestil_icons.h"

#include <QUrl>

namespace kestil {

namespace {

// Keeps the rows in the order written and does not look for repeated names. The literals are read
// as Latin-1, so a name outside that range would come out garbled.
KestilIcons::Table withPrefix(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    KestilIcons::Table table;
    table.reserve(rows.size());
    for (const auto& [name, file] : rows)
        table.emplace_back(QString::fromLatin1(name),
                           QStringLiteral("assets/icons/") + QString::fromLatin1(file));
    return table;
}

} // namespace

// The keys are matched letter for letter, case and ending included. Tidying the spelling of a key
// such as AirPurifire.png would therefore send that name to the question icon.
const KestilIcons::Table& KestilIcons::pointIcons()
{
    static const Table table = withPrefix({
        {"AC1.png", "ac_1.svg"},
        {"AC2.png", "ac_2.svg"},
        {"AC3.png", "ac_3.svg"},
        {"AC4.png", "ac_4.svg"},
        {"AC5.png", "ac_5.svg"},
        {"AC6.png", "ac_6.svg"},
        {"AC7.png", "ac_7.svg"},
        {"AC8.png", "ac_8.svg"},
        {"AHU.png", "ahu.svg"},
        {"AirPurifire.png", "talvex_air_purifier.svg"},
        {"Alert.png", "alert.svg"},
        {"Curtain.png", "curtain.svg"},
        {"CO2.png", "co2_sensor.svg"},
        {"Dehumi.png", "dehumidifier.svg"},
        {"Door.png", "door.svg"},
        {"Dry.png", "humid.svg"},
        {"Fan1.png", "fan_1.svg"},
        {"Fan2.png", "fan_2.svg"},
        {"FireAlarm.png", "fire_alarm.svg"},
        {"FloodSensor.png", "flood_sensor.svg"},
        {"Hrv.png", "hrv.svg"},
        {"Humid.png", "humid.svg"},
        {"Illuminance.png", "illuminance.svg"},
        {"Keycard.png", "keycard.svg"},
        {"Level1.png", "level_1.svg"},
        {"Level2.png", "level_2.svg"},
        {"Level3.png", "level_3.svg"},
        {"Light1.png", "light_2.svg"},
        {"Light2.png", "light_1.svg"},
        {"Light3.png", "light_3.svg"},
        {"Light4.png", "light_4.svg"},
        {"Lock1.png", "lock_1.svg"},
        {"Lock2.png", "lock_2.svg"},
        {"Lock3.png", "lock_3.svg"},
        {"Meter.png", "meter.svg"},
        {"MotionSensor.png", "motion_sensor.svg"},
        {"Multistat.png", "multistate.svg"},
        {"PM2.5.png", "pm25.svg"},
        {"Pump.png", "pump.svg"},
        {"RollerShutter.png", "shutter_roller.svg"},
        {"Screen.png", "screen.svg"},
        {"SmokeDetector.png", "smoke_detector.svg"},
        {"Status1.png", "status_1.svg"},
        {"Status2.png", "status_2.svg"},
        {"Switch1.png", "switch_2.svg"},
        {"Switch2.png", "switch_1.svg"},
        {"Temp.png", "thermometer.svg"},
        {"TV.png", "tv.svg"},
        {"Window1.png", "window_1.svg"},
        {"Window2.png", "window_2.svg"},
    });
    return table;
}

// The group's own rows come first and the point rows follow, so a group may also carry a point's
// picture, and the picker offers the group pictures first. Should a name ever stand in both parts,
// the group's row would win in find.
const KestilIcons::Table& KestilIcons::groupIcons()
{
    // The lambda, called on the spot, lets the table be put together in steps and still be const.
    // It calls pointIcons, which must never call back here, as a static local cannot be entered
    // again while it is being built.
    static const Table table = [] {
        Table t = withPrefix({
            {"DefaultGrp.png", "default_group.svg"},
            {"Building.png", "building.svg"},
            {"Floor.png", "floor.svg"},
            {"House.png", "house.svg"},
            {"Office.png", "office.svg"},
            {"Room.png", "room.svg"},
            {"LivingRoom.png", "living_room.svg"},
            {"StudyRoom.png", "study_room.svg"},
            {"BedRoom.png", "bed_room.svg"},
            {"Garage.png", "garage.svg"},
            {"Kitchen.png", "kitchen.svg"},
            {"Double.png", "double_bed.svg"},
            {"Twin.png", "twin_bed.svg"},
            {"Single.png", "single_bed.svg"},
            {"Suite.png", "suite_room.svg"},
            {"Resort.png", "resort_villa.svg"},
        });
        const Table& points = pointIcons();
        t.insert(t.end(), points.begin(), points.end());
        return t;
    }();
    return table;
}

// Unlike the group table this one takes in no point rows, so a point's picture name given to
// sceneIcon ends in the default scene.
const KestilIcons::Table& KestilIcons::sceneIcons()
{
    static const Table table = withPrefix({
        {"DefaultScene.png", "default_scene.svg"},
        {"Backhome.png", "scene_back_home.svg"},
        {"Leave.png", "scene_leave_home.svg"},
        {"Lunch.png", "scene_lunch.svg"},
        {"Night.png", "scene_night.svg"},
        {"Officetime.png", "scene_office_time.svg"},
        {"OpenOffice.png", "scene_open_office.svg"},
        {"Sleep.png", "scene_sleep.svg"},
        {"Wakeup.png", "scene_wake_up.svg"},
    });
    return table;
}

// Two levels, because a code means something only together with its key: "H" is sun.svg under
// mode, fan3_3.svg under fanstep3 and humidity_Control_3.svg under hum. Different keys may share
// drawings, as vamount does with the files of fanstep2.
const KestilIcons::StatusTable& KestilIcons::statusIcons()
{
    static const StatusTable table = {
        {QStringLiteral("mode"), withPrefix({{"C", "cooling.svg"},
                                             {"H", "sun.svg"},
                                             {"F", "fan.svg"},
                                             {"D", "dry.svg"},
                                             {"A", "auto_colour.svg"},
                                             {"T", "air_conditioning.svg"}})},
        {QStringLiteral("mode2"), withPrefix({{"NON", "non.svg"},
                                              {"RD", "reheat_dry.svg"},
                                              {"AD", "auto_dry.svg"},
                                              {"GS", "good_sleep.svg"},
                                              {"BD", "bath_dry.svg"},
                                              {"PH", "pre_heat.svg"}})},
        {QStringLiteral("fanstep2"),
         withPrefix({{"L", "fan2_1.svg"}, {"H", "fan2_2.svg"}, {"A", "fan2_auto.svg"}})},
        {QStringLiteral("fanstep3"), withPrefix({{"L", "fan3_1.svg"},
                                                 {"M", "fan3_2.svg"},
                                                 {"H", "fan3_3.svg"},
                                                 {"A", "fan3_auto.svg"},
                                                 {"Q", "fan3_quiet.svg"}})},
        {QStringLiteral("fanstep5"), withPrefix({{"L", "fan5_1.svg"},
                                                 {"LM", "fan5_2.svg"},
                                                 {"M", "fan5_3.svg"},
                                                 {"MH", "fan5_4.svg"},
                                                 {"H", "fan5_5.svg"},
                                                 {"A", "fan5_auto.svg"},
                                                 {"Q", "fan5_quiet.svg"}})},
        {QStringLiteral("flap"), withPrefix({{"0", "flap2_0.svg"},
                                             {"1", "flap2_1.svg"},
                                             {"2", "flap2_2.svg"},
                                             {"3", "flap2_3.svg"},
                                             {"4", "flap2_4.svg"},
                                             {"N", "flap_N.svg"},
                                             {"S", "flap_S.svg"},
                                             {"A", "flap_A.svg"}})},
        {QStringLiteral("flap2"), withPrefix({{"0", "horizontal_flap_0.svg"},
                                              {"1", "horizontal_flap_1.svg"},
                                              {"2", "horizontal_flap_2.svg"},
                                              {"3", "horizontal_flap_3.svg"},
                                              {"4", "horizontal_flap_4.svg"},
                                              {"N", "horizontal_flap_none.svg"},
                                              {"S", "flap_S.svg"},
                                              {"A", "flap_A.svg"}})},
        {QStringLiteral("vent"),
         withPrefix({{"AV", "auto_ventilation.svg"}, {"NV", "bath_ventilation.svg"}})},
        {QStringLiteral("bvent"),
         withPrefix(
             {{"S", "bathvent_stop.svg"}, {"L", "bathvent_L.svg"}, {"H", "bathvent_H.svg"}})},
        {QStringLiteral("hum"), withPrefix({{"L", "humidity_Control_1.svg"},
                                            {"M", "humidity_Control_2.svg"},
                                            {"H", "humidity_Control_3.svg"}})},
        {QStringLiteral("vmode"),
         withPrefix({{"A", "HRV_auto.svg"}, {"HX", "HRV_ex.svg"}, {"S", "HRV_bypass.svg"}})},
        {QStringLiteral("vamount"), withPrefix({{"L", "fan2_1.svg"}, {"H", "fan2_2.svg"}})},
        {QStringLiteral("apu_mode"), withPrefix({{"MA", "fan_1.svg"},
                                                 {"AA", "auto.svg"},
                                                 {"ECO", "econo_mode.svg"},
                                                 {"PET", "apu_pet.svg"},
                                                 {"CRC", "apu_crc.svg"}})},
    };
    return table;
}

// Walks the rows in order and returns a copy of the first match. The empty result lets each caller
// pick its own fallback.
std::optional<QString> KestilIcons::find(const Table& table, const QString& name)
{
    for (const auto& [key, asset] : table)
        if (key == name)
            return asset;
    return std::nullopt;
}

// "AC1.png" gives assets/icons/ac_1.svg; "ac1.png" differs in case, matches no row and gives the
// question icon, as an empty name does.
QString KestilIcons::pointIcon(const QString& name)
{
    return find(pointIcons(), name).value_or(questionIcon);
}

// "Fan1.png" is found among the appended point rows and gives assets/icons/fan_1.svg.
QString KestilIcons::groupIcon(const QString& name)
{
    return find(groupIcons(), name).value_or(defaultGroupIcon);
}

QString KestilIcons::sceneIcon(const QString& name)
{
    return find(sceneIcons(), name).value_or(defaultSceneIcon);
}

std::optional<QString> KestilIcons::getIcon(const QString& key, const QVariant& value)
{
    // Numbers are not converted: under flap the text "1" gives flap2_1.svg, the integer 1 gives
    // nothing.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // The first table with the key decides. A code it lacks is not looked for under other keys.
    for (const auto& [statusKey, table] : statusIcons())
        if (statusKey == key)
            return find(table, value.toString());
    return std::nullopt;
}

// QML cannot take a std::optional, so the empty case is passed as an invalid QVariant.
QVariant KestilIcons::getIconQml(const QString& key, const QVariant& value) const
{
    const std::optional<QString> asset = getIcon(key, value);
    return asset ? QVariant(*asset) : QVariant();
}

QString KestilIcons::url(const QString& asset, const QVariant& color)
{
    QString result = QStringLiteral("image://kestil/") + asset;
    // Both undefined and null from QML mean no tint, and the drawing keeps its colours.
    if (color.isValid() && !color.isNull()) {
        // Text that names a colour is converted as well; text that names none gives an invalid
        // colour and adds no query. The number is padded to eight digits, as a fully transparent
        // red would otherwise print as ff0000 instead of 00ff0000.
        const QColor c = color.value<QColor>();
        if (c.isValid())
            result +=
                QStringLiteral("?color=") + QString::number(c.rgba(), 16).rightJustified(8, u'0');
    }
    return result;
}

QStringList KestilIcons::allAssets()
{
    QStringList assets;
    for (const Table* table : {&pointIcons(), &groupIcons(), &sceneIcons()})
        for (const auto& row : *table)
            assets << row.second;
    for (const auto& row : statusIcons())
        for (const auto& entry : row.second)
            assets << entry.second;
    // The fallbacks are added by hand because the lookups can return them without a table row;
    // questionIcon stands in no table.
    assets << questionIcon << defaultGroupIcon << defaultSceneIcon;
    // Repeats are expected: the group table contains the point rows, and Dry.png and Humid.png
    // share humid.svg. The first occurrence stays.
    assets.removeDuplicates();
    return assets;
}

// A QVariantMap sorts by key, so the row order is lost here and has to come from namesOf. A
// repeated name would keep its last row in the map but its first in find, so names must stay
// unique within a table.
QVariantMap KestilIcons::toMap(const Table& table)
{
    QVariantMap map;
    for (const auto& [name, asset] : table)
        map.insert(name, asset);
    return map;
}

// Keeps the row order, which for groups means their own pictures before those of the points.
QStringList KestilIcons::namesOf(const Table& table)
{
    QStringList names;
    for (const auto& row : table)
        names << row.first;
    return names;
}

// Nested maps, key first and code second: the entry "mode", then "C", holds
// assets/icons/cooling.svg.
QVariantMap KestilIcons::iconListQml() const
{
    QVariantMap map;
    for (const auto& [key, table] : statusIcons())
        map.insert(key, toMap(table));
    return map;
}

} // namespace kestil
