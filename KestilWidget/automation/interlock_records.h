#pragma once
// The interlock editors' rules on their own, without a page: which kinds of condition a point
// offers, how a kind is stored and found back, the record the condition editor makes, and the
// one-line summary of a stored condition. Temperatures of the records are in °C; the pages
// convert for display only.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/automation/shared_json.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kestil::interlock {

using json::field;
using json::text;
// The current controller's record of a point or a scene; an empty object when it has none.
Json pointRecord(const QString& id);
Json sceneRecord(const QString& id);

// The point types that can carry a condition.
const QStringList& conditionPointTypes();
// The kinds a point offers, in order (none for another type or an empty record).
QStringList selectableKinds(const Json& point);
// The record "type" of a kind: "status", "lock" and "occupancy" are kept as "stat".
QString recordType(const QString& kind);
// The kind of a stored record on its point.
QString kindOf(const QString& type, const Json& point);
// The words of the true and the false choice of a state kind; nullopt for another kind.
std::optional<std::pair<QString, QString>> stateLabels(const QString& kind);
// A comparison (">" / "<") rather than an equality ("=" / "!=").
bool isComparison(const QString& kind, const Json& point);
// A record whose "fix" is a temperature (held in °C, shown in the display unit).
bool isTemperature(const QString& type, const Json& point);
// A point whose state is one key of its "selection" map ("Selection", "MultiStat"): its state
// conditions compare with such a key, not with "on" or "off".
bool hasLabelMap(const Json& point);
// The label map of such a point: its "selection" map without "Inactive", in order.
std::vector<std::pair<QString, QString>> selectionLabels(const Json& point);
// The modes a "mode" condition may compare with, {key, icon asset} in the icon table's order.
std::vector<std::pair<QString, QString>> offeredModes(const Json& point);

// What the condition editor holds when "done" is tapped.
struct ConditionInput
{
    QString pointId;
    Json point;
    QString kind;
    bool first = true;  // "=" or ">"
    bool state = false; // the kind's true label
    QString value;      // a number text, a mode key or a selection label
    // A typed number as the record keeps it (°C for a temperature).
    std::function<double(double)> toStored = [](double x) { return x; };
};
// The record, or an empty object when the input makes none ("invalid_input").
Json createNewCondition(const ConditionInput& input);

// A number as a row shows it: JSON's form ("22", "26.5", "77.0").
QString numberText(const Json& number);
// The summary under a condition's point name; nullopt when the record gets no row.
std::optional<QString> conditionSummary(const Json& record, const Json& point,
                                        const std::function<QString(const QString&)>& word,
                                        const std::function<double(double)>& tempConvert);

} // namespace kestil::interlock
