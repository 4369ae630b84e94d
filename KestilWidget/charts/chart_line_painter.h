#pragma once
// The line chart painter: a layout that computes everything a paint draws (and that tests read
// without a window), and a thin paint of it onto any QPainter.

#include "KestilWidget/charts/chart_property.h"

#include <QDateTime>
#include <QFont>
#include <QLineF>
#include <QPolygonF>
#include <QSizeF>
#include <optional>
#include <vector>

class QPainter;

namespace kestil {

struct ChartLineStroke
{
    QLineF line;
    QColor color;
    double width = 1.5;
};

struct ChartLineText
{
    QString text;
    QRectF box;
    QColor color;
    int pixelSize = 12;
    // Centred in its box, else aligned to the start.
    bool centred = true;
};

namespace chart_color {

inline QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// The colour at `opacity` of its own alpha (the legend's fading).
inline QColor faded(QColor color, double opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace chart_color

// A text laid out in `font` from its top-left corner, at least `minWidth` wide and as wide as
// its longest line, as many lines high as it has.
ChartLineText chartTextAt(const QFont& font, const QString& text, QPointF topLeft, double minWidth,
                          QColor color, bool centred);

struct ChartLineDot
{
    QPointF centre;
    QColor color;
    double radius = 5;
};

// One read-out panel with its rows.
struct ChartLineReadOut
{
    QRectF panel;
    QColor color;
    std::optional<ChartLineText> title;
    std::vector<ChartLineText> rows;
    // Row dots in the panel, then the same entries' dots on their lines.
    std::vector<ChartLineDot> dots;
};

struct ChartLineLayout
{
    QSizeF size;
    double startX = 0, endX = 0, startY = 0, endY = 0;
    double _fixedWidth = 0, _fixedHeight = 0;
    int slotMinutes = 5;
    int slotCount = 0;
    // As the scaling returned it ([24, 24] stays so) and as drawn (an empty range widened).
    ChartRange maxMin{0, 0};
    ChartRange secondMaxMin{0, 0};
    ChartRange drawnMaxMin{0, 0};
    ChartRange drawnSecondMaxMin{0, 0};
    int yNum = 10;
    std::optional<int> secondYNum;
    std::optional<int> secondIndex;
    // Divisions of the right axis.
    int rightYNum = 0;
    // Per series, in series order, its stretches of joined points (a point that nothing joins
    // makes none), and the colour they are stroked in.
    std::vector<std::vector<QPolygonF>> paths;
    std::vector<QColor> pathColors;
    std::vector<ChartPointProperty> drawnPoints;
    // Frame, grid, ticks, thresholds and the right axis, in drawing order, and their texts.
    std::vector<ChartLineStroke> lines;
    std::vector<ChartLineText> texts;
    std::vector<ChartLineReadOut> readOuts;
};

class ChartLinePainter
{
public:
    ChartLinePainter(ChartSeries& series, int hours, QDateTime start);

    // The named values of the chart view.
    QString chartId;
    std::optional<QPointF> pressedOffset;
    bool isIaq = false;
    std::optional<QString> leftLabel;
    std::optional<int> legendIndex;
    std::optional<double> lowerLimit;
    std::optional<double> upperLimit;
    std::optional<bool> thresholdColor;
    QString tappedChartId;

    ChartLineLayout layout(QSizeF size) const;
    void paint(QPainter* painter, QSizeF size) const;
    static void paintLayout(QPainter* painter, const ChartLineLayout& layout);

    // The font of every chart text at a pixel size.
    static QFont font(int pixelSize);

private:
    void initValue(ChartLineLayout& l) const;
    void initBorder(ChartLineLayout& l, QSizeF size) const;
    void initPath(ChartLineLayout& l) const;
    void _drawXy(ChartLineLayout& l) const;
    void drawRuler(ChartLineLayout& l) const;
    void _drawLine(ChartLineLayout& l) const;
    void _drawOnPressed(ChartLineLayout& l) const;
    void _drawRightLine(ChartLineLayout& l) const;

    ChartSeries& _series;
    int _hours;
    QDateTime _start;
};

} // namespace kestil
