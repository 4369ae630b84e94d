#pragma once
// One event of the controller's history (a list of six items: time stamp, kind, action, target
// point, detail, operator) and the texts its row shows; the filter and order of a day's list.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/reports/history_list_model.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace kestil {

// Item `index` of an entry as text: "" when missing or null, a text as it stands, any other
// value by its JSON text.
QString historyItem(const Json& entry, int index);

// How the attributes of "cos" and "op" entries are written: as temperatures, as set points,
// as analogue values with the point's unit, or not at all.
const QSet<QString>& tempAttributes();
const QSet<QString>& setpointAttributes();
const QSet<QString>& analogAttributes();
const QSet<QString>& hiddenAttributes();

// What the texts of a row depend on besides the entry.
struct HistoryRowContext
{
    // The point's record; an empty map for a point not held.
    std::function<Json(const QString&)> point;
    // The unit setting, "C" or "F".
    QString tempUnit;
    // A set point in degrees Celsius in the display unit.
    std::function<double(double)> spConvert;

    // The current controller's points and the saved unit.
    static HistoryRowContext current();
};

// The time ("hh:mm", "" for a short stamp), title, description and chip of an entry's row.
HistoryRow historyRowTexts(const Json& entry, const HistoryRowContext& context);

// The four filter lists: an empty list lets every entry pass, values are compared exactly.
struct HistoryFilter
{
    QStringList types;
    QStringList actions;
    QStringList targets;
    QStringList operators;

    bool passes(const Json& entry) const;
};

// The entries of a day's answer that pass the filter, in the controller's order or reversed.
Json shownEntries(const Json& entries, const HistoryFilter& filter, bool reverse);

} // namespace kestil
