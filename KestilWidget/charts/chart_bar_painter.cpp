/*
 * Turns chart series into a ChartBarLayout of placed lines, texts and rectangles, which
 * paintLayout() then draws in a fixed order. The layout steps build on each other: the margins and
 * ranges come first, then the left scale, the bars measured against it, the line on its own right
 * scale, and last the read-out, which searches the bars and points already placed. Pixel y grows
 * downwards, so startY is the bottom of the plot and endY its top. The series are held by
 * reference and must outlive the painter.
 */
#include "KestilWidget/charts/chart_bar_painter.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace kestil {

namespace {

using chart_color::faded;
using chart_color::withAlpha;

const QColor kBlack(0xFF000000);
const QColor kWhite(0xFFFFFFFF);
const QColor kGrey(0xFF9E9E9E);
constexpr double kGap = 8;

// Columns repeat every bar width plus gap: with startX 54 and bars 50 wide, column 2 starts at 54
// + 2 * 58 = 170.
double columnLeft(const ChartBarLayout& l, int k)
{
    return l.startX + k * (l.rectWidth + kGap);
}

} // namespace

ChartBarPainter::ChartBarPainter(ChartSeries& data, QStringList xLabels)
    : _data(data), _xLabels(std::move(xLabels))
{}

void ChartBarPainter::appendXLabels(QStringList& xLabels, const ChartSeries& data,
                                    const std::function<QString(const QString&)>& word)
{
    // Compared as words: a label that is a word key is held as its word, and a rebuild must
    // not add it again.
    for (const ChartProperty& series : data)
        for (const ChartPoint& point : series.points) {
            if (point.label.isEmpty())
                continue;
            const QString text = word(point.label);
            if (!xLabels.contains(text))
                xLabels.append(text);
        }
}

QFont ChartBarPainter::font(int pixelSize) const
{
    QFont f;
    f.setFamilies(fontFamilies.isEmpty() ? QStringList{QStringLiteral("Poppins")} : fontFamilies);
    f.setPixelSize(pixelSize);
    return f;
}

ChartLineText ChartBarPainter::text(const QString& text, QPointF topLeft, double minWidth,
                                    QColor color, int pixelSize, bool centred) const
{
    return chartTextAt(font(pixelSize), text, topLeft, minWidth, color, centred);
}

ChartBarLayout ChartBarPainter::layout(QSizeF size) const
{
    // A touch that is not finite would carry NaN into the read-out: it is left out.
    if (pressedOffset &&
        !(std::isfinite(pressedOffset->x()) && std::isfinite(pressedOffset->y()))) {
        // The copy has no touch, so its own layout() call passes the test above and the recursion
        // ends after one step.
        ChartBarPainter sound = *this;
        sound.pressedOffset.reset();
        return sound.layout(size);
    }
    ChartBarLayout l;
    l.size = size;
    // The order matters: _drawXy sets hasNegative and the ticks that _drawBar scales by, and
    // _drawOnPressed reads barHits and secondPoints.
    _init(l);
    _drawXy(l);
    _drawBar(l);
    _drawSecondXy(l);
    _drawOnPressed(l);
    return l;
}

void ChartBarPainter::_init(ChartBarLayout& l) const
{
    // With several flagged series the last one becomes the line, and _drawBar leaves all flagged
    // ones out of the stacks.
    for (std::size_t i = 0; i < _data.size(); ++i)
        if (_data[i].flagged())
            l.secondIndex = int(i);
    l.maxMin = calculateBarMaxMin(_data);
    const bool wide = windowWidth > 800;
    // The margins depend on the window's width, not on the chart's own size.
    l.startX = wide ? 54 : 36;
    l.endX = l.size.width() - (wide ? 72 : 54);
    l.endY = 54;
    l.startY = l.size.height() - 45;
    l.chartHeight = l.startY - l.endY;
    l.chartWidth = l.endX - l.startX;
    // A range of 0 to 0 is given a single division, so the ruler never asks for a count on an
    // empty range.
    l.yNum = l.maxMin[0] != 0 || l.maxMin[1] != 0 ? calculateYnum(l.maxMin, l.yNum) : 1;
    // Without x labels there are no columns.
    const auto n = double(_xLabels.size());
    // Every column gives up one gap, the last one included: 10 labels on a plot 580 wide give bars
    // of (580 - 80) / 10 = 50, with 8 free after the last bar.
    l.rectWidth = n > 0 ? (l.chartWidth - kGap * n) / n : 0;
}

void ChartBarPainter::_drawXy(ChartBarLayout& l) const
{
    if (_data.empty())
        return;
    drawRuler(l);
    l.titles.push_back(text(QLatin1Char('[') + unit + QLatin1Char(']'),
                            {l.startX - 18, l.endY - 36}, l.rectWidth, kBlack, 12));
    // Laid out as wide as a column, but not past the canvas: with one or two columns it would
    // be centred off the right edge.
    const double rightRoom = l.size.width() - (l.endX - 28);
    l.titles.push_back(
        text(rightLabel, {l.endX - 28, l.endY - 36}, std::min(l.rectWidth, rightRoom), kBlack, 12));
    // A narrow plot shows every other label.
    const bool everyOther = l.chartWidth < 550;
    // Skipped labels still count in k, so the drawn ones stay under their own columns.
    for (int k = 0; k < int(_xLabels.size()); ++k)
        if (!everyOther || k % 2 == 0)
            l.xLabels.push_back(
                text(_xLabels[k], {columnLeft(l, k), l.startY + 6}, l.rectWidth, kBlack, 14));
    if (_xLabels.isEmpty())
        return;
    // The frame's right side stands at endX + 18, where the right scale's ticks end.
    const double right = l.endX + 18, top = l.endY - 18, left = l.startX - 1;
    l.frame.push_back({{left, l.startY + 1, right, l.startY + 1}, kBlack});
    l.frame.push_back({{left, l.startY, left, top}, kBlack});
    l.frame.push_back({{l.startX, top, right, top}, kBlack});
    l.frame.push_back({{right, l.startY, right, top}, kBlack});
}

void ChartBarPainter::drawRuler(ChartBarLayout& l) const
{
    const double max = l.maxMin[0], min = l.maxMin[1];
    const auto tick = [&](double y) {
        l.leftTicks.push_back({{l.startX, y, l.startX + 8, y}, kGrey});
    };
    const auto label = [&](const QString& value, double y, double minWidth) {
        l.leftLabels.push_back(text(value, {l.startX - 45, y - 8}, minWidth, kBlack, 13));
    };
    // One decimal is shown unless the step is whole: a range of 0 to 10 in 4 divisions has a step
    // of 2.5 and labels 0.0, 2.5 and so on, while 5 divisions give a step of 2 and whole labels.
    if (min >= 0) {
        const double step = chart_text::rounded((max + std::fabs(min)) / l.yNum, 2);
        const bool whole = step == std::floor(step);
        for (int i = 0; i <= l.yNum; ++i) {
            const double y = l.startY - i * l.chartHeight / l.yNum;
            const double v = min + i * step;
            if (i > 0)
                tick(y);
            label(whole ? chart_text::valueLabel(v)
                        : QString::number(chart_text::rounded(v, 1), 'f', 1),
                  y, 50);
        }
        return;
    }
    l.hasNegative = true;
    // The divisions are counted anew over the whole span, as if it started at 0.
    l.yNum = calculateYnum({max + std::fabs(min), 0}, 6);
    const double step = chart_text::rounded((max + std::fabs(min)) / l.yNum, 2);
    // Ticks grow outwards from 0 in equal steps, each side stopping once it has passed its
    // extreme. For 10 and -5 in 3 divisions the step is 5: the lower side stops at -10, the upper
    // at 15, and the ticks are -10, -5, 0, 5, 10, 15. Inserting negatives at the front keeps them
    // sorted, which _drawBar relies on when it takes the first and last as the ends of the scale.
    l.ticks = {0};
    bool upPassed = false, downPassed = false;
    for (int i = 1; i <= l.yNum; ++i) {
        const double g = i * step;
        if (!upPassed) {
            l.ticks.push_back(chart_text::rounded(g, 1));
            upPassed = g > max;
        }
        if (!downPassed) {
            l.ticks.insert(l.ticks.begin(), chart_text::rounded(-g, 1));
            downPassed = -g < min;
        }
    }
    const auto n = int(l.ticks.size());
    double y0 = l.startY;
    for (int i = 0; i < n; ++i) {
        // The tick count replaces yNum here, as the two sides may stop at different steps.
        const double y = l.startY - i * l.chartHeight / (n - 1);
        if (i > 0)
            tick(y);
        label(chart_text::valueLabel(l.ticks[std::size_t(i)]), y, 40);
        // The list was started with a literal 0, so an exact comparison finds it.
        if (l.ticks[std::size_t(i)] == 0)
            y0 = y;
    }
    l.zeroLine = ChartLineStroke{{l.startX - 1, y0, l.endX + 18, y0}, kBlack, 0.1};
}

void ChartBarPainter::_drawBar(ChartBarLayout& l) const
{
    l.barHits.clear();
    if (_data.empty() || _xLabels.isEmpty())
        return;
    struct Entry
    {
        QColor color;
        double value;
    };
    // One stack per x label. Points are matched to columns by label, and one whose label is not in
    // the list gets no bar.
    std::vector<std::vector<Entry>> columns(std::size_t(_xLabels.size()));
    for (const ChartProperty& series : _data) {
        if (series.flagged())
            continue;
        // Series order is stacking order, from the zero line outwards. A missing value is entered
        // as 0 and keeps its place in the stack.
        for (const ChartPoint& point : series.points)
            for (int k = 0; k < int(_xLabels.size()); ++k)
                if (_xLabels[k] == point.label)
                    columns[std::size_t(k)].push_back({series.color, point.value.value_or(0)});
    }

    // Below zero: value per division u and pixels per division p from the ticks, baseline b.
    double p = 0, u = 0, b = l.startY;
    if (l.hasNegative) {
        // With the ticks -10 to 15 in steps of 5 on a plot 300 high, p is 300 / 5 = 60 and u is 25
        // / 5 = 5. Zero is the third tick, so b lies 120 above startY, and a value of 10 becomes
        // 10 / 5 * 60 = 120 pixels.
        const auto n = double(l.ticks.size());
        p = l.chartHeight / (n - 1);
        u = (std::fabs(l.ticks.front()) + l.ticks.back()) / (n - 1);
        const auto zeroAt = std::find(l.ticks.begin(), l.ticks.end(), 0.0) - l.ticks.begin();
        b = l.startY - double(zeroAt) * p;
    }
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const double left = columnLeft(l, int(k));
        // Positive and negative values stack separately, away from the zero line on either side,
        // so neither shortens the other.
        double up = 0, down = 0;
        for (std::size_t i = 0; i < columns[k].size(); ++i) {
            const Entry& e = columns[k][i];
            const QColor color =
                !legendIndex || *legendIndex == int(i) ? e.color : faded(e.color, 0.5);
            // On a scale below zero a value of 0 keeps this empty rectangle. The fill skips it,
            // but the hit still has a rectangle, which _drawOnPressed dereferences without a test.
            QRectF rect;
            if (!l.hasNegative) {
                const double height = e.value / l.maxMin[0] * l.chartHeight;
                const double bottom = l.startY - up;
                rect = QRectF(QPointF(left, bottom - height), QPointF(left + l.rectWidth, bottom));
                up += height;
            } else if (e.value > 0) {
                const double height = e.value / u * p;
                const double bottom = b - up;
                rect = QRectF(QPointF(left, bottom - height), QPointF(left + l.rectWidth, bottom));
                up += height;
            } else if (e.value < 0) {
                const double depth = std::fabs(e.value) / u * p;
                const double top = b + down;
                rect = QRectF(QPointF(left, top), QPointF(left + l.rectWidth, top + depth));
                down += depth;
            }
            l.barHits.push_back({std::nullopt, e.value, color, rect, std::nullopt});
        }
    }
}

void ChartBarPainter::_drawSecondXy(ChartBarLayout& l) const
{
    l.secondPoints.clear();
    // Without columns the line has nowhere to stand.
    if (!l.secondIndex || _xLabels.isEmpty())
        return;
    const ChartProperty& series = _data[std::size_t(*l.secondIndex)];
    l.secondMaxMin = calculateLineMaxMin({series}, true);
    // The points below are divided by s, which would be 0 for a range whose ends are equal; the
    // widened range is used for that reason.
    l.drawnSecondMaxMin = widenedRange(l.secondMaxMin);
    const int k = calculateYnum(l.drawnSecondMaxMin, 9);
    l.secondYNum = k;
    const double max2 = l.drawnSecondMaxMin[0], min2 = l.drawnSecondMaxMin[1];
    // Pixels and value per division: a range of 10 to 30 in 4 divisions on a plot 300 high gives p
    // = 75 and s = 5, so a value of 20 stands (20 - 10) / 5 * 75 = 150 above startY.
    const double p = l.chartHeight / k, s = (max2 - min2) / k;
    for (int i = 0; i <= k; ++i) {
        const double y = l.startY - i * p;
        if (i > 0)
            l.rightTicks.push_back({{l.endX + 6, y, l.endX + 18, y}, kBlack, 0.5});
        l.rightLabels.push_back(
            text(chart_text::valueLabel(min2 + i * s), {l.endX + 20, y - 6}, 20, series.color, 12));
    }
    l.lineColor = series.color;
    bool joined = false;
    for (std::size_t i = 0; i < series.points.size(); ++i) {
        const std::optional<double>& v = series.points[i].value;
        // A value that is missing or not finite ends the current stretch: 3, none, 5, 6 gives one
        // stretch of a single point and one of two.
        if (!v || !std::isfinite(*v)) {
            joined = false;
            continue;
        }
        // The point's index chooses its column, while bars go by label, so the line's points have
        // to come in the order of the x labels. A skipped value still uses up its column.
        const QPointF at(l.startX + l.rectWidth / 2 + (l.rectWidth + kGap) * double(i),
                         l.startY - (*v - min2) / s * p);
        if (!joined)
            l.line.emplace_back();
        l.line.back().append(at);
        joined = true;
        l.secondPoints.push_back({at, *v, series.color, std::nullopt, std::nullopt});
    }
}

void ChartBarPainter::_drawOnPressed(ChartBarLayout& l) const
{
    // A touch at (0, 0) stands for none; that is where a newly installed provider starts.
    if (!pressedOffset || *pressedOffset == QPointF(0, 0) || _data.empty() || l.maxMin[0] <= 0 ||
        _xLabels.isEmpty())
        return;
    // A touch beside the plot counts as one on its nearer edge.
    const double x = std::clamp(pressedOffset->x(), l.startX, l.endX);
    // These point into barHits and secondPoints, which must not grow or be cleared while the rows
    // are in use.
    std::vector<const ChartPointProperty*> rows;
    for (const ChartPointProperty& hit : l.barHits) {
        const double left = hit.rect->left();
        if (left <= x && x <= left + l.rectWidth) {
            if (hit.value != 0.0)
                rows.push_back(&hit);
        } else {
            // Veils are collected before it is known whether the touched column has a row to show.
            l.veils.push_back(*hit.rect);
        }
    }
    std::vector<const ChartPointProperty*> marked;
    for (const ChartPointProperty& point : l.secondPoints) {
        const double px = point.offset->x();
        // Half a bar to each side of the point covers the same width as the column's bars.
        if (px - l.rectWidth / 2 <= x && x <= px + l.rectWidth / 2 && point.value != 0.0) {
            rows.push_back(&point);
            marked.push_back(&point);
        }
    }
    if (rows.empty()) {
        // The veils stay in the layout, and painting the bars over them brings their colours back.
        l.repaintBars = true;
        return;
    }
    const double height = double(rows.size()) * 25 + 10;
    // The box is centred vertically: 3 rows need 85, so on a plot 285 high 100 stays free above
    // and below.
    const double m = (l.chartHeight - height) / 2;
    // The box goes to the half away from the touch so that it does not hide the touched column.
    const double centre = x > l.startX + l.chartWidth / 2 ? l.startX + l.chartWidth / 4
                                                          : l.startX + 3 * l.chartWidth / 4;
    l.box = QRectF(QPointF(centre - 50, l.endY + m), QPointF(centre + 50, l.startY - m));
    const double left = l.box->left(), top = l.box->top();
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const ChartPointProperty& row = *rows[j];
        l.rowDots.push_back({{left + 10, top + 20 + 20.0 * double(j)}, row.color});
        l.rows.push_back(text(chart_text::shortest(row.value.value_or(0)),
                              {left + 25, top + 10 + 20.0 * double(j)}, l.rectWidth, row.color, 14,
                              false));
    }
    // Reached only with at least one row, so line dots never appear without the box.
    for (const ChartPointProperty* point : marked)
        l.lineDots.push_back({*point->offset, point->color});
}

void ChartBarPainter::paint(QPainter* painter, QSizeF size) const
{
    paintLayout(painter, layout(size));
}

void ChartBarPainter::paintLayout(QPainter* painter, const ChartBarLayout& l) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    // Under a right-to-left layout Qt would mirror AlignLeft and push the read-out's rows to the
    // other side of their boxes.
    painter->setLayoutDirection(Qt::LeftToRight);
    const auto strokes = [painter](const std::vector<ChartLineStroke>& lines) {
        for (const ChartLineStroke& s : lines) {
            painter->setPen(QPen(s.color, s.width, Qt::SolidLine, Qt::RoundCap));
            painter->drawLine(s.line);
        }
    };
    const auto texts = [&](const std::vector<ChartLineText>& list) {
        for (const ChartLineText& t : list) {
            painter->setFont(font(t.pixelSize));
            painter->setPen(t.color);
            painter->drawText(t.box,
                              Qt::AlignTop | (t.centred ? Qt::AlignHCenter : Qt::AlignLeft) |
                                  Qt::TextSingleLine,
                              t.text);
        }
    };
    const auto dots = [painter](const std::vector<ChartLineDot>& list) {
        painter->setPen(Qt::NoPen);
        for (const ChartLineDot& d : list) {
            painter->setBrush(d.color);
            painter->drawEllipse(d.centre, d.radius, d.radius);
        }
    };
    // Bars and their veils with square, unblended edges, so a veil covers its bar exactly.
    const auto fill = [painter](const QRectF& rect, QColor color) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        // Bars without height and hits without a rectangle end here.
        if (!rect.isEmpty())
            painter->fillRect(rect, color);
        // Switched on again for the strokes, line and dots that follow the bars.
        painter->setRenderHint(QPainter::Antialiasing, true);
    };
    const auto bars = [&fill](const std::vector<ChartPointProperty>& hits) {
        for (const ChartPointProperty& hit : hits)
            fill(hit.rect.value_or(QRectF()), hit.color);
    };

    // Later items cover earlier ones: bars lie over the frame, the line over the bars, the veils
    // over both, and the read-out box on top.
    strokes(l.leftTicks);
    texts(l.leftLabels);
    if (l.zeroLine)
        strokes({*l.zeroLine});
    texts(l.titles);
    texts(l.xLabels);
    strokes(l.frame);
    bars(l.barHits);
    strokes(l.rightTicks);
    texts(l.rightLabels);
    painter->setPen(QPen(l.lineColor, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    for (const QPolygonF& stretch : l.line)
        painter->drawPolyline(stretch);

    for (const QRectF& veil : l.veils)
        fill(veil, withAlpha(kWhite, 128));
    if (l.repaintBars)
        bars(l.barHits);
    if (l.box) {
        // Slightly see-through, so the chart still shows faintly behind the rows.
        painter->fillRect(*l.box, faded(kWhite, 0.9));
        dots(l.rowDots);
        texts(l.rows);
        dots(l.lineDots);
    }
    painter->restore();
}

} // namespace kestil
