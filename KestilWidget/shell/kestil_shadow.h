#pragma once
// A soft shadow of a rounded box, drawn by us because the software renderer drops the
// toolkit's. Place it behind the box with `anchors.fill: box; anchors.margins: -padding`.
// A box large enough gets the shadow of a small box of the same shape, cut in nine (or in three
// along the one axis that is long enough): the corners drawn as they are, the middle row and
// column stretched. So shadows of one shape share one
// small image and, per window, one texture, whatever their size: a page of 250 tiles held one
// full-size image and texture each before (over 200 MiB), then one per size (15 MiB).

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class KestilShadow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER _color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius MEMBER _radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal offsetX MEMBER _offsetX WRITE setOffsetX NOTIFY shapeChanged)
    Q_PROPERTY(qreal offsetY MEMBER _offsetY WRITE setOffsetY NOTIFY shapeChanged)
    Q_PROPERTY(qreal blur MEMBER _blur WRITE setBlur NOTIFY shapeChanged)
    Q_PROPERTY(qreal spread MEMBER _spread WRITE setSpread NOTIFY shapeChanged)
    // Room around the box that the shadow may cover.
    Q_PROPERTY(qreal padding READ padding NOTIFY shapeChanged)

public:
    explicit KestilShadow(QQuickItem* parent = nullptr);
    qreal padding() const;

    void setColor(const QColor& c) { set(_color, c); }
    void setRadius(qreal v) { set(_radius, v); }
    void setOffsetX(qreal v) { set(_offsetX, v); }
    void setOffsetY(qreal v) { set(_offsetY, v); }
    void setBlur(qreal v) { set(_blur, v); }
    void setSpread(qreal v) { set(_spread, v); }

    // The shadow of a box of `boxSize` as an image of boxSize + 2 * padding (for tests too).
    QImage renderShadow(const QSize& boxSize) const;
    // The size of the corner pieces when the shadow is cut in nine: beyond them, along each
    // edge, the shadow no longer changes.
    QSize sliceCorner() const;

Q_SIGNALS:
    void shapeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    // The image for the item's present size, shared with every shadow of the same shape; cut
    // across (in columns) and down (in rows) where those are set.
    QImage sharedShadow(bool& across, bool& down) const;

    template <typename T> void set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT shapeChanged();
        update();
    }

    QColor _color = QColor::fromRgbF(0, 0, 0, 0.12f);
    qreal _radius = 0;
    qreal _offsetX = 0;
    qreal _offsetY = 0;
    qreal _blur = 3;
    qreal _spread = 0;
};

} // namespace kestil
