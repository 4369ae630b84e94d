#include "KestilWidget/shell/app_fonts.h"

#include "KestilLib/global_access.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace kestil {

QStringList fontFamilies(const QString& lang)
{
    // The Han fonts come from the system (fontconfig); the other languages see the language
    // names of the sheet, which the mainland face draws well enough.
    static const QHash<QString, QString> han{{QStringLiteral("JP"), QStringLiteral("JP")},
                                             {QStringLiteral("TW"), QStringLiteral("TC")},
                                             {QStringLiteral("HK"), QStringLiteral("HK")}};
    return {QStringLiteral("Poppins"), QStringLiteral("Be Vietnam Pro"),
            QStringLiteral("Noto Sans CJK ") + han.value(lang, QStringLiteral("SC")),
            QStringLiteral("DejaVu Sans"), QStringLiteral("Loma")};
}

QFont styleFont(int pixelSize, int weight)
{
    QFont font;
    font.setFamilies(fontFamilies(ksys().stringTable().lang()));
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    // Explicit, so controls whose style writes in capitals keep the words as written.
    font.setCapitalization(QFont::MixedCase);
    return font;
}

void loadFonts(const QString& folder)
{
    // One bundled font, registered again to make Qt drop the fonts it has resolved.
    static int lastFont = -1;
    static QString lastFile;
    if (lastFont < 0) {
        const QDir fonts(folder);
        // Only the upright weights the styles use (400-800): each file registered costs
        // start-up time, and text never asks for the others.
        const QStringList used{QStringLiteral("BeVietnamPro_*.ttf"),
                               QStringLiteral("Poppins_[45678]00*.ttf")};
        for (const QString& name : fonts.entryList(used, QDir::Files, QDir::Name)) {
            if (name.contains(QLatin1String("Italic")))
                continue;
            lastFile = fonts.filePath(name);
            lastFont = QFontDatabase::addApplicationFont(lastFile);
        }
        // Qt 6.4 keeps the fallbacks of "Poppins" with the first font it resolved and ignores
        // later ones, whatever the request names: a language with other fallbacks needs the
        // resolved fonts dropped. The styles' fonts change with the language too (KestilStyle),
        // so no item keeps a font resolved before the switch.
        QObject::connect(&ksys(), &GlobalAccess::wordsChanged, qApp, [] {
            const QStringList families = fontFamilies(ksys().stringTable().lang());
            if (QGuiApplication::font().families() == families)
                return;
            if (lastFont >= 0 && QFontDatabase::removeApplicationFont(lastFont))
                lastFont = QFontDatabase::addApplicationFont(lastFile);
            QGuiApplication::setFont(styleFont(14, QFont::Normal));
        });
    }
    QGuiApplication::setFont(styleFont(14, QFont::Normal));
}

} // namespace kestil
