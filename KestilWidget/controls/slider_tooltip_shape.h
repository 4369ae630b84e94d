#pragma once
// The value bubble that a slider shows above its thumb: a rounded box with a tip pointing at the
// thumb, held inside the track's ends so it is never cut off at either end.

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class SliderTooltipShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text MEMBER _text WRITE setText NOTIFY shapeChanged)
    Q_PROPERTY(QFont font MEMBER _font WRITE setFont NOTIFY shapeChanged)
    Q_PROPERTY(QColor color MEMBER _color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(QColor textColor MEMBER _textColor WRITE setTextColor NOTIFY shapeChanged)
    // The thumb's centre and the track's two ends, in this item's coordinates.
    Q_PROPERTY(qreal thumbX MEMBER _thumbX WRITE setThumbX NOTIFY shapeChanged)
    Q_PROPERTY(qreal thumbY MEMBER _thumbY WRITE setThumbY NOTIFY shapeChanged)
    Q_PROPERTY(qreal trackLeft MEMBER _trackLeft WRITE setTrackLeft NOTIFY shapeChanged)
    Q_PROPERTY(qreal trackRight MEMBER _trackRight WRITE setTrackRight NOTIFY shapeChanged)
    // How far above the thumb's centre the tip sits.
    Q_PROPERTY(qreal anchorHeight MEMBER _anchor WRITE setAnchorHeight NOTIFY shapeChanged)

public:
    struct Geometry
    {
        double w = 0;           // bubble width
        double h = 0;           // bubble height
        double l = 0;           // part left of the thumb
        double r = 0;           // part right of the thumb
        double textCenterX = 0; // relative to the thumb
    };

    explicit SliderTooltipShape(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    // The bubble around a text of `textSize` for a thumb `toLeft` from the track's left end and
    // `toRight` from its right end.
    static Geometry geometry(QSizeF textSize, double toLeft, double toRight);
    // Its outline around the thumb's centre (x right, y down), tip at (0, -anchor).
    static QPainterPath outline(const Geometry& g, double anchor);

    void setText(const QString& v) { set(_text, v); }
    void setFont(const QFont& v) { set(_font, v); }
    void setColor(const QColor& v) { set(_color, v); }
    void setTextColor(const QColor& v) { set(_textColor, v); }
    void setThumbX(qreal v) { set(_thumbX, v); }
    void setThumbY(qreal v) { set(_thumbY, v); }
    void setTrackLeft(qreal v) { set(_trackLeft, v); }
    void setTrackRight(qreal v) { set(_trackRight, v); }
    void setAnchorHeight(qreal v) { set(_anchor, v); }

Q_SIGNALS:
    void shapeChanged();

private:
    template <typename T> void set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT shapeChanged();
        update();
    }

    QString _text;
    QFont _font;
    QColor _color;
    QColor _textColor = Qt::white;
    qreal _thumbX = 0;
    qreal _thumbY = 0;
    qreal _trackLeft = 0;
    qreal _trackRight = 0;
    qreal _anchor = 12;
};

} // namespace kestil
