#pragma once
// The status badges of the device and group tiles, worked out from a point's or a group's
// published state. Pure: the same record and state give the same badges in the unit in force.

#include "KestilLib/kestil_json.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace kestil {

// One badge. Colours are names of KestilColors (plus "white" and "black"); empty means none:
// no background, or for the foreground the asset's own colours and the text style's colour.
struct Badge
{
    QString icon;
    QString value;
    QString unit; // a word key
    QString background;
    QString foreground;
    double margin = 0;
    bool operator==(const Badge&) const = default;
    QVariantMap toMap() const;
};
QVariantList toVariantList(const std::vector<Badge>& badges);

// A number "as text": an integer bare, a real in its shortest form with at least one decimal.
QString numberText(const Json& number);

namespace DeviceTile {
// The badges of a point, in the table's order; empty unless the state's "comm_stat" is true.
std::vector<Badge> getMonitoringItems(const Json& record, const Json& state);
// The state the tile shows: a "Refrige" always shows the cooling mode (on a copy: the published
// state stays as pushed).
Json shownState(const Json& record, const Json& state);
// The icon colour name of a point: "active" when on or open, "inactive" when not communicating.
QString iconColor(const Json& state);
// The page a tap opens ("DevOperationPage" or "IrDevOperationPage"), empty when none.
QString tapRoute(const Json& record, const Json& state);
} // namespace DeviceTile

namespace GroupTile {
using PointLookup = std::function<Json(const QString&)>;
// The badges of a group; its targets are read through `pointData` (the live point records).
std::vector<Badge> getMonitoringItems(const Json& data, const Json& state,
                                      const PointLookup& pointData);
// The ids of the held target points whose changes the tile follows, members or not.
QStringList watchedTargets(const Json& data, const PointLookup& pointData);
} // namespace GroupTile

namespace GroupContents {
struct Flags
{
    bool showOperation = false;
    bool hasAc = false;
    bool hasApu = false;
    bool hasDehumi = false;
    bool operator==(const Flags&) const = default;
};
// What a group's members offer the group operation, in member order.
Flags flagsOf(const QStringList& members, const GroupTile::PointLookup& pointData);
} // namespace GroupContents

} // namespace kestil
