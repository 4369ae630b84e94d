/*
 * Measures how far two colours lie apart by linearising each channel, weighting the three into a
 * luminance and dividing the lighter by the darker; the ring's two theme colours go through the
 * same path.
 */
#include "KestilWidget/shell/focus_ring_color.h"

#include "KestilWidget/shell/kestil_colors.h"

#include <QtMath>
#include <algorithm>

namespace kestil {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : qPow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Black against white gives 1.05 / 0.05 = 21; the added 0.05 keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor focusRingDark()
{
    return KestilColors::fontBlack();
}

QColor focusRingLight()
{
    return KestilColors::white();
}

double ringContrastAgainst(const QColor& other)
{
    return std::max(contrastRatio(focusRingDark(), other), contrastRatio(focusRingLight(), other));
}

} // namespace kestil
