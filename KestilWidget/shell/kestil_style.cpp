/*
 * Supplies the fonts and colours that QML text binds to, and packs light values into colours and
 * back. The fonts are static functions computed at each read, so a change of words only needs
 * fontsChanged for bindings to read them again.
 */
#include "KestilWidget/shell/kestil_style.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/shell/app_fonts.h"
#include "KestilWidget/shell/kestil_colors.h"

namespace kestil {

KestilStyle::KestilStyle(QObject* parent) : QObject(parent)
{
    connect(&ksys(), &GlobalAccess::wordsChanged, this, &KestilStyle::fontsChanged);
}

QFont KestilStyle::make(int pixelSize, int weight)
{
    return styleFont(pixelSize, weight);
}

QFont KestilStyle::sized(int pixelSize, int weight, int) const
{
    return make(pixelSize, weight);
}

QColor KestilStyle::unitColor()
{
    return KestilColors::fontGray();
}

QColor KestilStyle::iconLabelColor()
{
    return KestilColors::fontGray();
}

// Turns the word right by one byte: 0x11223344 becomes ARGB 0x44112233, white 0x44 landing in
// alpha. reverseRgbw turns it back to 0x11223344.
QColor KestilStyle::convRgbw(std::optional<quint32> rgbw)
{
    if (!rgbw)
        return QColor::fromRgba(0x00000000);
    const quint32 v = *rgbw;
    return QColor::fromRgba(((v & 0xFFu) << 24) | (v >> 8));
}

quint32 KestilStyle::reverseRgbw(const QColor& colour)
{
    const QRgb c = colour.rgba();
    return (quint32(qRed(c)) << 24) | (quint32(qGreen(c)) << 16) | (quint32(qBlue(c)) << 8) |
           quint32(qAlpha(c));
}

QColor KestilStyle::convRgbw(const QVariant& rgbw) const
{
    bool ok = false;
    // An invalid or null variant leaves ok false, so it takes the same way out as text that is no
    // number.
    const qlonglong v = rgbw.isValid() && !rgbw.isNull() ? rgbw.toLongLong(&ok) : 0;
    if (!ok || v < 0 || v > 0xFFFFFFFFLL)
        return convRgbw(std::nullopt);
    return convRgbw(std::optional<quint32>(quint32(v)));
}

} // namespace kestil
