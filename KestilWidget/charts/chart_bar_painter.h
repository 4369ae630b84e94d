#pragma once
// The bar chart painter: stacked bars over a row of x labels on a left scale (which may run
// below zero), the flagged series as a line on a right scale, and the touch read-out. A layout
// computes everything a paint draws (tests read it without a window); the paint only draws it.

#include "KestilWidget/charts/chart_line_painter.h"

#include <QStringList>
#include <functional>

namespace kestil {

struct ChartBarLayout
{
    QSizeF size;
    double startX = 0, endX = 0, startY = 0, endY = 0;
    double rectWidth = 0;
    double chartWidth = 0, chartHeight = 0;
    std::optional<int> secondIndex;
    ChartRange maxMin{0, 0};
    // As the scaling returned it, and as the line is drawn against (an empty range widened).
    ChartRange secondMaxMin{0, 0};
    ChartRange drawnSecondMaxMin{0, 0};
    int yNum = 9;
    // Divisions of the right scale.
    int secondYNum = 0;
    bool hasNegative = false;
    // The ticks of a scale below zero, lowest first.
    std::vector<double> ticks;

    // The unit and right titles, then the drawn x labels.
    std::vector<ChartLineText> titles;
    std::vector<ChartLineText> xLabels;
    // Left scale: tick marks and labels; the zero line of a scale below zero.
    std::vector<ChartLineStroke> leftTicks;
    std::vector<ChartLineText> leftLabels;
    std::optional<ChartLineStroke> zeroLine;
    std::vector<ChartLineStroke> frame;
    // One entry per bar, by column and then stacking order: drawn colour, value and rectangle.
    std::vector<ChartPointProperty> barHits;
    // Right scale and the line's stretches (a point without a value breaks the line).
    std::vector<ChartLineStroke> rightTicks;
    std::vector<ChartLineText> rightLabels;
    std::vector<ChartPointProperty> secondPoints;
    std::vector<QPolygonF> line;
    QColor lineColor;

    // Read-out: the veiled bars outside the touched column; with no row every bar is drawn
    // again in its colour, else the box with its rows and dots.
    std::vector<QRectF> veils;
    bool repaintBars = false;
    std::optional<QRectF> box;
    std::vector<ChartLineText> rows;
    std::vector<ChartLineDot> rowDots;
    std::vector<ChartLineDot> lineDots;
};

class ChartBarPainter
{
public:
    ChartBarPainter(ChartSeries& data, QStringList xLabels);

    // The named values of the view: window width, touch, legend selection, titles.
    double windowWidth = 0;
    std::optional<QPointF> pressedOffset;
    std::optional<int> legendIndex;
    QString unit;
    QString rightLabel;
    // The fonts texts are drawn in; empty: "Poppins" alone.
    QStringList fontFamilies;

    ChartBarLayout layout(QSizeF size) const;
    void paint(QPainter* painter, QSizeF size) const;
    void paintLayout(QPainter* painter, const ChartBarLayout& layout) const;

    QFont font(int pixelSize) const;

    // Appends the word of each distinct non-empty label not yet in `xLabels`, in first-seen order.
    static void appendXLabels(QStringList& xLabels, const ChartSeries& data,
                              const std::function<QString(const QString&)>& word);

private:
    void _init(ChartBarLayout& l) const;
    void _drawXy(ChartBarLayout& l) const;
    void drawRuler(ChartBarLayout& l) const;
    void _drawBar(ChartBarLayout& l) const;
    void _drawSecondXy(ChartBarLayout& l) const;
    void _drawOnPressed(ChartBarLayout& l) const;
    ChartLineText text(const QString& text, QPointF topLeft, double minWidth, QColor color,
                       int pixelSize, bool centred = true) const;

    ChartSeries& _data;
    QStringList _xLabels;
};

} // namespace kestil
