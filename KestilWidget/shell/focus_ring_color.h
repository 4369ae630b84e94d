#pragma once
// The focus ring's colour: the accent, unless the control under it is filled with a colour the
// accent does not stand out from, where a dark ring takes its place.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kestil {

// Relative luminance of an sRGB colour, 0 (black) to 1 (white), its alpha left out.
double relativeLuminance(const QColor& color);
// Contrast ratio of two colours, 1 to 21, the same either way round.
double contrastRatio(const QColor& a, const QColor& b);
// The least contrast a ring keeps against what it frames and against what lies beside it.
inline constexpr double ringContrast = 3.0;
// The ring around a control filled with `fill` (transparent: a control without a fill of its
// own, which keeps the accent). It stands on the page's background, white cards or the fill.
QColor focusRingColor(const QColor& fill);

class FocusRing : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QColor colorOn(const QColor& fill) const { return focusRingColor(fill); }
};

} // namespace kestil
