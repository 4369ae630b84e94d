/*
 * Translates between interlock condition records and the kinds and labels an editor offers for a
 * point. The point's type decides the selectable kinds; recordType() folds a kind into the type
 * that is stored, and kindOf() needs the point to unfold it again. createNewCondition() builds a
 * record from the input, and conditionSummary() turns a record back into a line of text. The
 * functions keep no state between calls: they work on the JSON passed in, apart from the point and
 * scene lookups, which ask the current controller.
 */
#include "KestilWidget/automation/interlock_records.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/kestil_screen.h"

namespace kestil::interlock {

namespace {

using json::text;

// Returns a copy, and an empty object for a null or non-object record, so callers can read fields
// without checking first.
Json recordOf(const std::shared_ptr<Json>& record)
{
    return record && record->is_object() ? *record : Json::object();
}

} // namespace

// With no current controller or an empty id the lookup is skipped and the result is an empty
// object.
Json pointRecord(const QString& id)
{
    KestilController* controller = KestilScreen::currentController();
    return recordOf(controller && !id.isEmpty() ? controller->pointData(id) : nullptr);
}

Json sceneRecord(const QString& id)
{
    KestilController* controller = KestilScreen::currentController();
    return recordOf(controller && !id.isEmpty() ? controller->sceneData(id) : nullptr);
}

const QStringList& conditionPointTypes()
{
    // Each type listed has a branch in selectableKinds(); a type added here alone would be offered
    // with no kinds to choose.
    static const QStringList types{"Status",   "Alert",   "Error",     "Switch",    "Value",
                                   "Level",    "LevelSw", "MultiStat", "Selection", "Ac",
                                   "Apu",      "Hrv",     "Rgbw",      "Lock",      "SensorStat",
                                   "Occupied", "Dehumi"};
    return types;
}

QStringList selectableKinds(const Json& point)
{
    const QString type = text(point, "type");
    if (type == "Status")
        return {"stat", "error", "alert"};
    if (type == "Alert")
        return {"alert"};
    if (type == "Error")
        return {"error"};
    if (type == "Switch" || type == "Rgbw")
        return {"stat"};
    if (type == "Value")
        return {"value", "alert"};
    if (type == "Level")
        return {"value"};
    if (type == "LevelSw")
        return {"stat", "value"};
    if (type == "MultiStat" || type == "Selection")
        return {"status"};
    // Only a boolean true in "hide_mode" drops "mode" and "rt"; any other value leaves all five
    // kinds.
    if (type == "Ac")
        return json::field(point, "hide_mode") == Json(true)
                   ? QStringList{"stat", "error", "alert"}
                   : QStringList{"stat", "mode", "rt", "error", "alert"};
    if (type == "Apu")
        return {"stat", "error"};
    if (type == "Hrv")
        return {"stat", "mode", "error", "alert"};
    if (type == "Lock")
        return {"lock", "alert"};
    if (type == "Occupied")
        return {"occupancy", "alert"};
    if (type == "SensorStat")
        return {"status", "alert"};
    if (type == "Dehumi")
        return {"stat", "value", "error"};
    return {};
}

// Status, lock and occupancy are all stored as "stat", so the record alone no longer tells them
// apart. Other kinds are stored under their own name.
QString recordType(const QString& kind)
{
    if (kind == "status" || kind == "lock" || kind == "occupancy")
        return QStringLiteral("stat");
    return kind;
}

// Undoes recordType() with the help of the point: "occupancy" is stored as "stat", and an
// "Occupied" point turns it back. A point without a known type leaves "stat" as it is.
QString kindOf(const QString& type, const Json& point)
{
    if (type != "stat")
        return type;
    const QString pointType = text(point, "type");
    if (pointType == "Occupied")
        return QStringLiteral("occupancy");
    if (pointType == "Lock")
        return QStringLiteral("lock");
    if (pointType == "SensorStat" || pointType == "MultiStat" || pointType == "Selection")
        return QStringLiteral("status");
    return type;
}

// The first word stands for the true state and the second for false, the order
// createNewCondition() follows when it stores "open" or "close" for a lock. Kinds without such a
// pair, like "mode", "rt" and "value", give nullopt.
std::optional<std::pair<QString, QString>> stateLabels(const QString& kind)
{
    if (kind == "stat")
        return std::pair<QString, QString>{"on", "off"};
    if (kind == "error" || kind == "alert")
        return std::pair<QString, QString>{"occur", "clear"};
    if (kind == "lock")
        return std::pair<QString, QString>{"open", "close"};
    if (kind == "occupancy")
        return std::pair<QString, QString>{"occ", "unocc"};
    if (kind == "status")
        return std::pair<QString, QString>{"son", "soff"};
    return std::nullopt;
}

// Decides which operators a condition uses: greater or less for a comparison, equal or unequal
// otherwise.
bool isComparison(const QString& kind, const Json& point)
{
    const QString type = text(point, "type");
    return type != "Alert" && type != "Error" && (kind == "rt" || kind == "value");
}

// Accepts a kind or a stored type, since "rt" and "value" read the same in both.
bool isTemperature(const QString& type, const Json& point)
{
    return type == "rt" || (type == "value" && text(point, "usage") == "temp");
}

bool hasLabelMap(const Json& point)
{
    const QString type = text(point, "type");
    return type == "Selection" || type == "MultiStat";
}

std::vector<std::pair<QString, QString>> selectionLabels(const Json& point)
{
    std::vector<std::pair<QString, QString>> labels;
    for (const auto& [key, label] : json::object(point, "selection").items())
        if (key != "Inactive" && label.is_string())
            labels.emplace_back(QString::fromStdString(key),
                                QString::fromStdString(label.get<std::string>()));
    return labels;
}

// Pairs each mode key with its icon asset, in the order of the icon table. A mode is kept only if
// the point's capability map flags it; point types other than "Ac" and "Hrv" have no table and get
// an empty list.
std::vector<std::pair<QString, QString>> offeredModes(const Json& point)
{
    const QString type = text(point, "type");
    const char* table = type == "Ac" ? "mode" : type == "Hrv" ? "vmode" : nullptr;
    const char* capKey = type == "Ac" ? "mode_cap" : "vmode_cap";
    std::vector<std::pair<QString, QString>> modes;
    if (!table)
        return modes;
    const Json& cap = json::object(point, capKey);
    for (const auto& [name, icons] : KestilIcons::statusIcons()) {
        if (name != QLatin1String(table))
            continue;
        for (const auto& [key, asset] : icons)
            if (json::flag(cap, key.toStdString().c_str()))
                modes.emplace_back(key, asset);
    }
    return modes;
}

// An empty object is the answer for input that makes no condition, so callers must check for it
// before storing the result.
Json createNewCondition(const ConditionInput& input)
{
    const QString type = recordType(input.kind);
    const bool comparison = isComparison(input.kind, input.point);
    // The same first/second choice means ">" or "<" for a comparison and "=" or "!=" for the rest.
    const std::string op = comparison ? (input.first ? ">" : "<") : (input.first ? "=" : "!=");
    Json fix;
    if (comparison) {
        const auto number = ksys().typedNumber(input.value);
        if (!number)
            return Json::object();
        // The typed number goes through toStored before it enters the record; text that is no
        // number has already ended the call.
        fix = input.toStored(*number);
    } else if (input.kind == "error" || input.kind == "alert") {
        fix = input.state;
    } else if (input.kind == "mode") {
        if (input.value.isEmpty() || offeredModes(input.point).empty())
            return Json::object();
        // Has to precede the general "stat" branch, which would store "on" or "off" for these
        // points. A label "High" held under key "2" is stored as "2".
        fix = input.value.toStdString();
    } else if (type == "stat" && hasLabelMap(input.point)) {
        if (input.value.isEmpty())
            return Json::object();
        // The last key of a label wins; a text that is no label is kept as it is.
        QString key = input.value;
        for (const auto& [k, label] : selectionLabels(input.point))
            if (label == input.value)
                key = k;
        fix = key.toStdString();
    } else if (input.kind == "lock") {
        fix = input.state ? "open" : "close";
    } else if (type == "stat") {
        // Occupancy and sensor status end here too: an occupied state is stored as "on", which
        // conditionSummary() reads back as "occ".
        fix = input.state ? "on" : "off";
    } else {
        return Json::object();
    }
    return Json{{"mp", input.pointId.toStdString()},
                {"type", type.toStdString()},
                {"condition", op},
                {"value", Json{{"fix", std::move(fix)}}}};
}

// Uses the JSON form of the number, so an integer 21 reads "21" while a double 21.0 reads "21.0".
QString numberText(const Json& number)
{
    return QString::fromStdString(number.dump());
}

// Gives nullopt when the stored value doesn't suit its type, for example a text where an alert
// needs a boolean. Fixed words pass through word, while numbers are written as they are.
std::optional<QString> conditionSummary(const Json& record, const Json& point,
                                        const std::function<QString(const QString&)>& word,
                                        const std::function<double(double)>& tempConvert)
{
    const QString type = text(record, "type");
    const QString op = word(text(record, "condition"));
    const Json& fix = json::field(json::field(record, "value"), "fix");
    const QString pointType = text(point, "type");
    QString summary;
    if (type == "stat") {
        QString state;
        if (pointType == "Occupied") {
            state = fix == Json("on") ? "occ" : "unocc";
        } else if (hasLabelMap(point)) {
            // The record holds the key, so the label is looked up in the point's "selection" map;
            // a key that is no longer there yields no summary.
            Json label;
            if (fix.is_string())
                label =
                    json::field(json::object(point, "selection"), fix.get<std::string>().c_str());
            if (!label.is_string())
                return std::nullopt;
            state = QString::fromStdString(label.get<std::string>());
        } else if (pointType == "Lock") {
            if (!fix.is_string())
                return std::nullopt;
            // The stored lock value is itself the label word, unlike the "on" and "off" of the
            // other states.
            state = QString::fromStdString(fix.get<std::string>());
        } else {
            state = fix == Json("on") ? "son" : "soff";
        }
        summary = op + " " + word(state);
    } else if (type == "mode") {
        if (!fix.is_string())
            return std::nullopt;
        summary = op + " " + word(QString::fromStdString(fix.get<std::string>()));
    } else if (type == "error" || type == "alert") {
        if (!fix.is_boolean())
            return std::nullopt;
        summary = word(type) + " " + op + " " + word(fix.get<bool>() ? "occur" : "clear");
    } else if (type == "value" || type == "rt") {
        if (!fix.is_number())
            return std::nullopt;
        // Only temperatures are converted for display. With a tempConvert that changes nothing, an
        // "rt" record of ">" and 25 reads as the words for "rt" and ">", then 25.0 and the word
        // for "DEG".
        const QString shown = isTemperature(type, point)
                                  ? numberText(Json(tempConvert(fix.get<double>())))
                                  : numberText(fix);
        if (type == "rt") {
            summary = word("rt") + " " + op + " " + shown + word("DEG");
        } else {
            // A temperature sensor's own unit names °C; its value shows in the display unit.
            const QString unit =
                isTemperature(type, point) ? QStringLiteral("DEG") : text(point, "unit");
            summary = op + " " + shown + (unit.isEmpty() ? QString() : word(unit));
        }
    }
    return QStringLiteral("   ") + summary;
}

} // namespace kestil::interlock
