/*
 * Draws a slider's value bubble in three steps: `paint` measures the text, `geometry` sizes the
 * bubble and shifts it away from the track's ends, and `outline` turns the result into a path.
 * Both helpers measure from the thumb's centre, so `paint` moves the origin there before it draws.
 */
#include "KestilWidget/controls/slider_tooltip_shape.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace kestil {

namespace {
constexpr double kCorner = 14.5; // R
constexpr double kGap = 7;       // between the tip and the bubble's lower edge
} // namespace

SliderTooltipShape::SliderTooltipShape(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    _font.setPixelSize(13);
}

SliderTooltipShape::Geometry SliderTooltipShape::geometry(QSizeF textSize, double toLeft,
                                                          double toRight)
{
    Geometry g;
    g.w = std::max(40.0, textSize.width() + 8);
    g.h = std::max(3.0, textSize.height() + 8);
    // A text 52 wide gives w = 60. In mid-track r and l are both 30. With 10 left of the thumb, l
    // = 10, r = 30 - 10 + 30 = 50 and the text centre moves to 20. With 10 on the right, r = 10, l
    // = 50 and the centre moves to -20.
    g.r = std::min(g.w / 2, toRight);
    if (toLeft < g.w / 2) {
        // Held at the left end: the bubble grows to the right and keeps its width.
        g.l = toLeft;
        g.r = g.w / 2 - g.l + g.r;
        g.textCenterX = (g.r - g.l) / 2;
    } else {
        g.l = g.w - g.r;
        g.textCenterX = 0;
        // The text stays over the thumb while 4 pixels remain beside it on the right; after that
        // it takes the bubble's middle.
        if (textSize.width() / 2 + 4 > toRight)
            g.textCenterX = toRight - g.w / 2;
    }
    return g;
}

QPainterPath SliderTooltipShape::outline(const Geometry& g, double anchor)
{
    const double y0 = -(anchor + kGap);
    const double y1 = y0 - g.h;
    const double R = kCorner;
    const double l = g.l;
    const double r = g.r;
    QPainterPath path;
    path.moveTo(0, -anchor);
    if (r > 12.25)
        path.lineTo(5, y0);
    else
        path.lineTo(r, y0 - R);
    path.lineTo(r - R, y0);
    path.quadTo(r, y0, r, y0 - R);
    path.lineTo(r, y1 + R);
    path.quadTo(r, y1, r - R, y1);
    path.lineTo(-l + R, y1);
    path.quadTo(-l, y1, -l, y1 + R);
    path.lineTo(-l, y0 - R);
    // Close to the left end there is no room for the lower left corner, so closing the path runs
    // straight from the side to the tip.
    if (l > 5) {
        path.quadTo(-l, y0, -l + R, y0);
        path.lineTo(-5, y0);
    }
    path.closeSubpath();
    return path;
}

void SliderTooltipShape::paint(QPainter* painter)
{
    const QFontMetricsF metrics(_font);
    const QSizeF textSize(metrics.horizontalAdvance(_text), metrics.height());
    const Geometry g = geometry(textSize, std::max(0.0, _thumbX - _trackLeft),
                                std::max(0.0, _trackRight - _thumbX));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(_thumbX, _thumbY);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_color);
    painter->drawPath(outline(g, _anchor));

    // Must use the same gap as `outline`: with an anchor of 12 and a height of 24 the bubble spans
    // -43 to -19, and its middle is -31.
    const double middle = -(_anchor + kGap + g.h / 2);
    const QRectF textBox(g.textCenterX - textSize.width() / 2, middle - textSize.height() / 2,
                         textSize.width(), textSize.height());
    painter->setFont(_font);
    painter->setPen(_textColor);
    painter->drawText(textBox, Qt::AlignCenter, _text);
}

} // namespace kestil
