#pragma once
// The records every chart is drawn from, the axis scaling both chart painters share and the
// number texts of the charts (and of the CSV reports). Plain C++ on QtGui values: no Qt Quick.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace kestil {

// One sample: the label (line charts: local time as "yyyyMMddHHmm"; bar charts: the column) and
// the value, absent for a gap.
struct ChartPoint
{
    QString label;
    std::optional<double> value;
    // Line charts: the minutes from the chart's start, which place the sample when given. A
    // label alone cannot tell the two runs of the hour that clocks going back repeat.
    std::optional<int> minutes = std::nullopt;
};

// One series. Pages own their series list and hand the same list to chart and legend; the
// bar scaling writes into it.
struct ChartProperty
{
    std::vector<ChartPoint> points;
    QColor color;
    std::optional<QString> name;
    // Only true counts: the secondary series (right axis, running total).
    std::optional<bool> flag;

    bool flagged() const { return flag.value_or(false); }
};

// One mark a painter drew, for the touch read-out.
struct ChartPointProperty
{
    std::optional<QPointF> offset;
    std::optional<double> value;
    QColor color;
    std::optional<QRectF> rect;
    std::optional<QString> label;
};

using ChartSeries = std::vector<ChartProperty>;
// [maximum, minimum].
using ChartRange = std::array<double, 2>;

int calculateYnum(const ChartRange& maxMin, int wanted);
ChartRange calculateLineMaxMin(const ChartSeries& series, bool flagged,
                               std::optional<double> upperLimit = std::nullopt,
                               std::optional<double> lowerLimit = std::nullopt);
// Writes 0 into the absent values of the stacked series, as the page must then see them.
ChartRange calculateBarMaxMin(ChartSeries& series);

// An empty range [v, v] gives no step to place values on: painters draw it as [v + 1, v - 1].
ChartRange widenedRange(const ChartRange& maxMin);

namespace chart_text {

// The shortest text that reads back as the same number, never with an exponent, and with a
// decimal point always present: 22 -> "22.0", 23.5 -> "23.5".
QString shortest(double value);
// The one rounding of the charts: the shortest decimal text of the number rounded to `places`
// decimals, half away from zero, read back: 0.35 -> 0.4 and 0.285 -> 0.29 (rounding the binary
// doubles would give 0.3 and 0.28).
double rounded(double value, int places);
// Axis labels: no decimals when whole, else one, rounded as `rounded`: 22 -> "22", 0.25 -> "0.3".
QString valueLabel(double value);
// Digits after the point in `shortest`; a whole number counts as 1.
int decimalCount(double value);

} // namespace chart_text

} // namespace kestil
