/*
 * Holds each colour once as a packed constant, from which the QML-facing class builds a QColor at
 * every read. The getters are static, so C++ code such as the focus ring calls them without an
 * instance. The properties are constant and have no change signal, so a binding would not notice a
 * colour changing at run time. A new colour for QML needs three matching entries: constant,
 * property and getter.
 */
#pragma once
// The app's palette. C++ reads the constants in `colors`; QML reads the singleton `KestilColors`.

#include <QColor>
#include <QObject>
#include <QRgb>
#include <QtQml/qqmlregistration.h>

namespace kestil {

namespace colors {
// The bytes run alpha, red, green, blue. A literal with six digits only would have alpha 0 and
// draw nothing.
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb background = 0xFFF1F3F6;
// Also the dark edge of the focus ring, with white as the light one. The two contrast by about
// 18.6, so the least favourable colour between them still sees about 4.3, the square root, from
// either edge; a lighter value here eats into that margin over ringContrast.
inline constexpr QRgb fontBlack = 0xFF131314;
inline constexpr QRgb fontGray = 0xFF5F676C;
inline constexpr QRgb active = 0xFF26C4FF;
inline constexpr QRgb alert = 0xFFF14444;
// Alpha 0x34 is 52 of 255, about a fifth, so what lies beneath shows through.
inline constexpr QRgb alertIcon = 0x34E84B4B;
inline constexpr QRgb yellow = 0xFFE8C618;
inline constexpr QRgb orange = 0xFFFF6B00;
inline constexpr QRgb green = 0xFF71CD26;
// The bytes of green with alpha 0x66, 40 percent; a change to green has to be repeated here by
// hand.
inline constexpr QRgb greenBg = 0x6671CD26;
inline constexpr QRgb checkMark = 0xFF7ACD26;
inline constexpr QRgb inputArea = 0xFFE0E4EB;
// Follows inputArea, so it has to be declared after it.
inline constexpr QRgb disable = inputArea;
inline constexpr QRgb lightGray = 0xFFE0E0E0;
inline constexpr QRgb inactive = 0xFFAEB7BC;
inline constexpr QRgb hint = 0xFF828B8F;
inline constexpr QRgb pageInactive = 0xFFD4D8E0;
inline constexpr QRgb fan = 0xFF00D5A0;
inline constexpr QRgb heat = 0xFFFF5977;
inline constexpr QRgb cool = 0xFF0094FF;
inline constexpr QRgb commAlert = 0xFF0016D0;
inline constexpr QRgb commAlertBg = 0xFFB7D7FD;
} // namespace colors

class KestilColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor fontBlack READ fontBlack CONSTANT)
    Q_PROPERTY(QColor fontGray READ fontGray CONSTANT)
    Q_PROPERTY(QColor active READ active CONSTANT)
    Q_PROPERTY(QColor alert READ alert CONSTANT)
    Q_PROPERTY(QColor alertIcon READ alertIcon CONSTANT)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor greenBg READ greenBg CONSTANT)
    Q_PROPERTY(QColor checkMark READ checkMark CONSTANT)
    Q_PROPERTY(QColor inputArea READ inputArea CONSTANT)
    Q_PROPERTY(QColor disable READ disable CONSTANT)
    Q_PROPERTY(QColor lightGray READ lightGray CONSTANT)
    Q_PROPERTY(QColor inactive READ inactive CONSTANT)
    Q_PROPERTY(QColor hint READ hint CONSTANT)
    Q_PROPERTY(QColor pageInactive READ pageInactive CONSTANT)
    Q_PROPERTY(QColor fan READ fan CONSTANT)
    Q_PROPERTY(QColor heat READ heat CONSTANT)
    Q_PROPERTY(QColor cool READ cool CONSTANT)
    Q_PROPERTY(QColor commAlert READ commAlert CONSTANT)
    Q_PROPERTY(QColor commAlertBg READ commAlertBg CONSTANT)

public:
    // fromRgba keeps the alpha byte, whereas the QColor constructor that takes a QRgb ignores it
    // and would make alertIcon and greenBg opaque. The `colors::` prefix is needed because the
    // plain name means the getter inside this class.
    static QColor white() { return QColor::fromRgba(colors::white); }
    static QColor background() { return QColor::fromRgba(colors::background); }
    static QColor fontBlack() { return QColor::fromRgba(colors::fontBlack); }
    static QColor fontGray() { return QColor::fromRgba(colors::fontGray); }
    static QColor active() { return QColor::fromRgba(colors::active); }
    static QColor alert() { return QColor::fromRgba(colors::alert); }
    static QColor alertIcon() { return QColor::fromRgba(colors::alertIcon); }
    static QColor yellow() { return QColor::fromRgba(colors::yellow); }
    static QColor orange() { return QColor::fromRgba(colors::orange); }
    static QColor green() { return QColor::fromRgba(colors::green); }
    static QColor greenBg() { return QColor::fromRgba(colors::greenBg); }
    static QColor checkMark() { return QColor::fromRgba(colors::checkMark); }
    static QColor inputArea() { return QColor::fromRgba(colors::inputArea); }
    static QColor disable() { return QColor::fromRgba(colors::disable); }
    static QColor lightGray() { return QColor::fromRgba(colors::lightGray); }
    static QColor inactive() { return QColor::fromRgba(colors::inactive); }
    static QColor hint() { return QColor::fromRgba(colors::hint); }
    static QColor pageInactive() { return QColor::fromRgba(colors::pageInactive); }
    static QColor fan() { return QColor::fromRgba(colors::fan); }
    static QColor heat() { return QColor::fromRgba(colors::heat); }
    static QColor cool() { return QColor::fromRgba(colors::cool); }
    static QColor commAlert() { return QColor::fromRgba(colors::commAlert); }
    static QColor commAlertBg() { return QColor::fromRgba(colors::commAlertBg); }

public:
    using QObject::QObject;
};

} // namespace kestil
