#pragma once
// The focus ring's colours: two edges side by side, a dark one and a light one, both of the
// theme. They lie so far apart that against any colour one of them keeps `ringContrast` or more,
// so a ring shows on every fill and beside every background, and no control picks its own.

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
// The ring's outer edge, and its inner one.
QColor focusRingDark();
QColor focusRingLight();
// The better of the two edges' contrasts against `other`.
double ringContrastAgainst(const QColor& other);

class FocusRing : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor dark READ dark CONSTANT)
    Q_PROPERTY(QColor light READ light CONSTANT)

public:
    using QObject::QObject;
    static QColor dark() { return focusRingDark(); }
    static QColor light() { return focusRingLight(); }
};

} // namespace kestil
