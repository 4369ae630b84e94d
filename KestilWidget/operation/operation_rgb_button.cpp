/*
 * Converts a light's colour between a provider value, hexadecimal text and a place on a
 * hue-saturation disc, and paints that disc. ColorWheel holds hue, saturation and brightness; pick
 * and show change them, signal and ask for a repaint, and paint draws a cached disc with a ring
 * over it. Disc pixels and picks both go through rgb::pickAt and rgb::wheelColor, so the disc
 * shows the colours that can be picked. Alpha carries the white byte in the texts, while wheel
 * colours are opaque.
 */
#include "KestilWidget/operation/operation_rgb_button.h"

#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <numbers>

namespace kestil {

ColorProvider::ColorProvider(const QColor& initial, QObject* parent)
    : StateProvider(QStringLiteral("color"), initial, parent)
{}

// A QColor passes unchanged, even an invalid one; a text passes only if it names a valid colour.
// Every other type gives none.
std::optional<QVariant> ColorProvider::convert(const QVariant& value) const
{
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value;
    if (value.metaType() == QMetaType::fromType<QString>()) {
        const QColor colour = QColor::fromString(value.toString());
        if (colour.isValid())
            return QVariant::fromValue(colour);
    }
    return std::nullopt;
}

namespace rgb {

QString summary(const QColor& colour)
{
    // The mask removes alpha, and zero padding keeps six digits, so blue reads "0x0000FF". Only
    // the digits are upper-cased; the "x" stays small.
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(colour.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

QString hexText(const QColor& colour)
{
    // Padding to eight digits keeps a zero white byte visible: red without white reads "00FF0000".
    return QStringLiteral("%1").arg(colour.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> parseHex(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString digits = match.captured(1);
    QRgb rgba = digits.toUInt(nullptr, 16);
    // Six digits leave the top byte zero, which would mean fully transparent; setting it makes the
    // colour opaque.
    if (digits.size() == 6)
        rgba |= 0xFF000000;
    return QColor::fromRgba(rgba);
}

// Screen y grows downwards, so the sine is subtracted. At radius 100, hue 90 with saturation 1
// lies at (100, 0), the top of the wheel.
QPointF positionOf(HueSaturation hs, double radius)
{
    const double angle = hs.hue * std::numbers::pi / 180;
    return {radius + std::cos(angle) * hs.saturation * radius,
            radius - std::sin(angle) * hs.saturation * radius};
}

// The inverse of positionOf, up to rounding: at radius 100 the point (100, 50) gives hue 90 and
// saturation 0.5. Hue comes out as 0 to 359, and a zero radius gives saturation 0 instead of a
// division by zero.
HueSaturation pickAt(QPointF point, double radius)
{
    const double dx = point.x() - radius, dy = radius - point.y();
    // Whole degrees: the wheel paints no finer, and a pointer half a pixel off the red axis
    // still picks pure red.
    double hue = std::round(std::atan2(dy, dx) * 180 / std::numbers::pi);
    if (hue < 0)
        hue += 360;
    const double saturation = radius > 0 ? std::min(1.0, std::hypot(dx, dy) / radius) : 0;
    return {saturation > 0 ? hue : 0, saturation};
}

QColor wheelColor(double hue, double saturation, double value)
{
    // The double fmod brings any finite hue into one turn, negative ones too: -30 becomes 330 and
    // 360 becomes 0.
    const double h = std::fmod(std::fmod(hue, 360) + 360, 360) / 360;
    return QColor::fromHsvF(static_cast<float>(h),
                            static_cast<float>(std::clamp(saturation, 0.0, 1.0)),
                            static_cast<float>(std::clamp(value, 0.0, 1.0)), 1.0f);
}

} // namespace rgb

namespace {
constexpr double kRimGrace = 1.5;
} // namespace

ColorWheel::ColorWheel(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QImage ColorWheel::renderDisc(int diameter, double value)
{
    QImage image(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels and the loop skips the corners, so they must be cleared
    // first.
    image.fill(Qt::transparent);
    const double radius = diameter / 2.0;
    for (int y = 0; y < diameter; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < diameter; ++x) {
            // Sampling at the pixel's middle keeps the disc symmetric about its centre.
            const QPointF centre(x + 0.5, y + 0.5);
            const double distance = std::hypot(centre.x() - radius, centre.y() - radius);
            if (distance > radius)
                continue;
            const auto hs = rgb::pickAt(centre, radius);
            // Written straight into a premultiplied image, which is correct only because
            // wheelColor is opaque.
            line[x] = rgb::wheelColor(hs.hue, hs.saturation, value).rgba();
        }
    }
    // A soft rim: the disc drawn once more through an antialiased circle mask.
    QImage masked(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
    masked.fill(Qt::transparent);
    QPainter painter(&masked);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(image));
    painter.drawEllipse(QRectF(0, 0, diameter, diameter));
    return masked;
}

void ColorWheel::paint(QPainter* painter)
{
    const int diameter = static_cast<int>(2 * radius());
    if (diameter <= 0)
        return;
    // Only size and brightness affect the disc, so moving the pick redraws just the ring. The
    // brightness is stored in the image as text, and values equal to six significant digits share
    // a disc.
    if (_cache.width() != diameter ||
        _cache.text(QStringLiteral("value")) != QString::number(_value)) {
        _cache = renderDisc(diameter, _value);
        _cache.setText(QStringLiteral("value"), QString::number(_value));
    }
    painter->drawImage(0, 0, _cache);
    const QPointF at = rgb::positionOf({_hue, _saturation}, radius());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(color());
    painter->setPen(QPen(Qt::white, 2));
    painter->drawEllipse(at, 7, 7);
    // Without this the second circle would be filled and cover the first.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter->drawEllipse(at, 8.5, 8.5);
}

void ColorWheel::pick(double x, double y)
{
    // The outermost pixels count as the rim, so a finger or pointer can reach full colour.
    const double r = radius();
    // Shifting by the grace while shrinking the radius keeps the centre in place: at radius 100
    // the centre maps to 98.5 on a wheel of radius 98.5, and full saturation starts 1.5 pixels
    // inside the rim.
    const auto hs = rgb::pickAt({x - kRimGrace, y - kRimGrace}, std::max(0.0, r - kRimGrace));
    // The centre has no hue of its own: keep the one shown.
    if (hs.saturation > 0)
        _hue = hs.hue;
    _saturation = hs.saturation;
    Q_EMIT wheelChanged();
    update();
}

void ColorWheel::show(const QColor& colour)
{
    if (!colour.isValid())
        return;
    float h = 0, s = 0, v = 0;
    colour.getHsvF(&h, &s, &v);
    // Qt reports hue -1 for a grey, so the previous hue stays.
    if (h >= 0)
        _hue = h * 360;
    // The fields are set directly, not through the setters, so listeners get one signal with all
    // three values in place. The colour's alpha is not kept.
    _saturation = s;
    _value = v;
    Q_EMIT wheelChanged();
    update();
}

} // namespace kestil
