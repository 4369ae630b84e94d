#pragma once
// The colour of an RGBW light as the colour button and its picker edit it: a provider holding a
// colour (alpha = the white byte), the hexadecimal texts, and the painted hue-saturation wheel
// with its position maths.

#include "KestilLib/state_provider.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace kestil {

// A colour; texts that name one ("#AARRGGBB", "red") are taken as that colour.
class ColorProvider : public kestil::StateProvider
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the page that owns the colour")
public:
    explicit ColorProvider(const QColor& initial = Qt::white, QObject* parent = nullptr);
    QColor get() const { return value().value<QColor>(); }
    void set(const QColor& c) { setValue(c); }

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

// One made in QML (the gallery, tests): `OwnColorProvider { value: "white" }`.
class OwnColorProvider : public kestil::ColorProvider
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OwnColorProvider(QObject* parent = nullptr) : ColorProvider(Qt::white, parent) {}
};

namespace rgb {

// "0xFF0000": red, green and blue, upper case; the white byte is not shown.
QString summary(const QColor& colour);
// The hex field: AARRGGBB, the white byte first.
QString hexText(const QColor& colour);
// Eight digits AARRGGBB or six opaque RRGGBB, an optional "#" before; none for other text.
std::optional<QColor> parseHex(const QString& text);

struct HueSaturation
{
    double hue;        // degrees 0..360, 0 = red at the right, growing anticlockwise
    double saturation; // 0 at the centre .. 1 at the rim
};
// Where a wheel of `radius` (centre at (radius, radius)) shows a hue and saturation, and what a
// point on it picks (outside the rim counts as the rim).
QPointF positionOf(HueSaturation hs, double radius);
HueSaturation pickAt(QPointF point, double radius);
// The picked colour, always opaque.
QColor wheelColor(double hue, double saturation, double value);

} // namespace rgb

// The hue-saturation disc at one brightness (`value`), with a ring marking the picked point.
class ColorWheel : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double hue MEMBER _hue WRITE setHue NOTIFY wheelChanged)
    Q_PROPERTY(double saturation MEMBER _saturation WRITE setSaturation NOTIFY wheelChanged)
    Q_PROPERTY(double value MEMBER _value WRITE setValue NOTIFY wheelChanged)
    Q_PROPERTY(QColor color READ color NOTIFY wheelChanged)

public:
    explicit ColorWheel(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    // The disc of `diameter` (for tests too).
    static QImage renderDisc(int diameter, double value);

    QColor color() const { return rgb::wheelColor(_hue, _saturation, _value); }
    void setHue(double v) { set(_hue, v); }
    void setSaturation(double v) { set(_saturation, v); }
    void setValue(double v) { set(_value, v); }
    // Moves the pick to the point (item coordinates).
    Q_INVOKABLE void pick(double x, double y);
    // Starts from a colour (a grey keeps the hue the wheel had).
    Q_INVOKABLE void show(const QColor& colour);

Q_SIGNALS:
    void wheelChanged();

private:
    void set(double& field, double value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT wheelChanged();
        update();
    }
    double radius() const { return std::min(width(), height()) / 2; }

    double _hue = 0;
    double _saturation = 0;
    double _value = 1;
    QImage _cache;
};

} // namespace kestil
