#include "KestilWidget/controls/indent_circle_shape.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kestil {

IndentCircleShape::IndentCircleShape(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void IndentCircleShape::paintLayers(QPainter* painter, qreal diameter)
{
    if (diameter <= 0)
        return;
    const qreal r = diameter / 2;
    const QPointF centre(r, r);
    const QPointF shift(diameter / 40, diameter / 40);
    QPainterPath circle;
    circle.addEllipse(centre, r, r);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(circle);

    // Outer layer: clear up to 85 % of the radius, then darkening to 12 % black at the rim.
    QRadialGradient outer(centre + shift, r, centre);
    outer.setColorAt(0.0, Qt::transparent);
    outer.setColorAt(0.85, Qt::transparent);
    outer.setColorAt(1.0, QColor::fromRgbF(0, 0, 0, 0.12f));
    painter->fillPath(circle, outer);

    // Inner layer: clear over its whole radius and white beyond, which its shift up and left
    // leaves as a thin crescent at the lower right.
    QRadialGradient inner(centre - shift, r, centre);
    inner.setColorAt(0.0, Qt::transparent);
    inner.setColorAt(0.999, Qt::transparent);
    inner.setColorAt(1.0, Qt::white);
    inner.setSpread(QGradient::PadSpread);
    painter->fillPath(circle, inner);
    painter->restore();
}

void IndentCircleShape::paint(QPainter* painter)
{
    paintLayers(painter, qMin(width(), height()));
}

} // namespace kestil
