#pragma once
// What the air-quality pages read of a point: its kind ("temp" for an air conditioner, else its
// "usage"), its unit word key, and whether its two thresholds bound a range or mark levels.

#include "KestilLib/kestil_json.h"

#include <QString>
#include <functional>

namespace kestil::iaq {

// An air conditioner, or a sensor of usage "temp": its thresholds are kept in °C.
bool isTemperature(const Json& point);
// "temp" for an "Ac" point, else the point's "usage" (`absent` when it has none).
QString kindOf(const Json& point, const QString& absent = {});
// "DEG" for a temperature point, else the point's "unit" (empty when it has none).
QString unitKeyOf(const Json& point);
// "temp" and "humi": [lower, upper]; any other kind: [caution, warning].
bool isRangeKind(const QString& kind);
// A threshold as the editors show it: the shortest text with at least one decimal (25 -> "25.0").
QString thresholdText(double value);
// The number of a stored threshold; a missing or non-number one reads as 0.
double thresholdAt(const Json& pair, size_t index);

// One value box of a room tile: its colour name ("green", "yellow", "orange" or "fontGray"),
// its level (0 green, 1 yellow, 2 orange; -1 for "NA", which leaves the room's dot alone), the
// word keys of its kind and unit, and its value text.
struct TileEntry
{
    QString colour;
    int level = -1;
    QString kindKey;
    QString unitKey;
    QString text;
};
// Classifies a point's live value against the room's [yellow, red]: range kinds are yellow
// outside [yellow, red], level kinds yellow above yellow and orange above red; comparisons are
// strict and a missing bound is not compared. toDisplay converts °C to the display unit.
TileEntry classifyTileEntry(const Json& point, const Json& thresholds,
                            const std::function<double(double)>& toDisplay);

} // namespace kestil::iaq
