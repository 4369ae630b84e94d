// Every word of the table can be drawn in its language: each character is in a font of that
// language's chain, Han characters and Thai letters come from the face meant for them, and the
// fallback follows a language change.
#include "KestilLib/kestil_json.h"
#include "KestilLib/string_table.h"
#include "KestilWidget/shell/app_fonts.h"
#include "KestilWidget/shell/kestil_style.h"
#include "tests/support/run_task.h"
#include "tests/unit/shell/shell_env.h"

#include <QFile>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace kestil;

namespace {

// The font of one family alone, without Qt's own fallbacks; invalid when it is not installed.
QRawFont rawFont(const QString& family)
{
    QFont font(family);
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::NoFontMerging);
    QRawFont raw = QRawFont::fromFont(font);
    return raw.familyName() == family ? raw : QRawFont();
}

// The family of `chain` that draws `c`: the first holding it, as Qt's fallback picks.
QString drawingFamily(const QStringList& chain, char32_t c)
{
    static std::map<QString, QRawFont> fonts;
    for (const QString& family : chain) {
        auto it = fonts.find(family);
        if (it == fonts.end())
            it = fonts.emplace(family, rawFont(family)).first;
        if (it->second.isValid() && it->second.supportsCharacter(c))
            return family;
    }
    return {};
}

// The families the text is drawn with, sorted and joined by commas.
std::string drawnFamilies(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families << run.rawFont().familyName();
    families.sort();
    return families.join(QStringLiteral(", ")).toStdString();
}

Json wordTable()
{
    QFile file(QStringLiteral(":/assets/StringTable.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    return Json::parse(bytes.constData(), bytes.constData() + bytes.size());
}

} // namespace

TEST(Fonts, EveryWordIsDrawnByItsLanguagesFonts)
{
    test::loadShellCore();
    loadFonts(QStringLiteral(KESTIL_FONT_DIR));
    const Json table = wordTable();
    // The face meant for each script that Poppins lacks, by language.
    const QString poppins = QStringLiteral("Poppins"),
                  vietnamese = QStringLiteral("Be Vietnam Pro");
    const std::map<QString, QString> hanFace{{"CH", "Noto Sans CJK SC"},
                                             {"TW", "Noto Sans CJK TC"},
                                             {"HK", "Noto Sans CJK HK"},
                                             {"JP", "Noto Sans CJK JP"}};
    for (const auto& [code, name] : StringTable::languages()) {
        const QStringList chain = fontFamilies(code);
        ASSERT_EQ(chain.value(0), poppins) << code.toStdString();
        for (const QString& family : chain)
            ASSERT_TRUE(rawFont(family).isValid())
                << family.toStdString() << " is not installed (scripts/setup)";
        for (const auto& [key, word] : table[code.toStdString()].items()) {
            const QString text = QString::fromStdString(word.get<std::string>());
            std::set<QString> drawers;
            for (const char32_t c : text.toUcs4()) {
                const QString family = drawingFamily(chain, c);
                const std::string where = code.toStdString() + " " + key + ": U+" +
                                          QString::number(c, 16).toUpper().toStdString();
                EXPECT_FALSE(family.isEmpty()) << where << " is in none of its fonts";
                const QChar::Script script = QChar::script(c);
                if (script == QChar::Script_Han && hanFace.count(code)) {
                    EXPECT_EQ(family, hanFace.at(code)) << where;
                }
                if (script == QChar::Script_Thai) {
                    EXPECT_EQ(family, "Loma") << where;
                }
                if (!QChar::isSpace(c))
                    drawers.insert(family);
            }
            // Vietnamese words take what Poppins lacks from one face only, so a word looks even
            // (the language names are no Vietnamese words).
            if (code == "VN" && !StringTable::isLanguageCode(QString::fromStdString(key))) {
                drawers.erase(poppins);
                EXPECT_TRUE(drawers.empty() ||
                            (drawers.size() == 1 && *drawers.begin() == vietnamese))
                    << key << " mixes "
                    << QStringList(drawers.begin(), drawers.end()).join(", ").toStdString();
            }
        }
    }
}

TEST(Fonts, HanFallbackFollowsTheLanguage)
{
    test::loadShellCore();
    loadFonts(QStringLiteral(KESTIL_FONT_DIR));
    // Back and forth: a font kept by an item must not hold on to the first language's face.
    const std::pair<const char*, const char*> steps[] = {{"JP", "Noto Sans CJK JP"},
                                                         {"TW", "Noto Sans CJK TC"},
                                                         {"CH", "Noto Sans CJK SC"},
                                                         {"HK", "Noto Sans CJK HK"},
                                                         {"JP", "Noto Sans CJK JP"}};
    for (const auto& [code, face] : steps) {
        test::runTask(ksys().setLang(QString::fromLatin1(code)));
        for (const QFont& font : {KestilStyle::std(), QGuiApplication::font()}) {
            EXPECT_EQ(drawnFamilies(QStringLiteral("直"), font), face) << code;
        }
        EXPECT_EQ(drawnFamilies(QStringLiteral("Tiếng"), KestilStyle::std()),
                  "Be Vietnam Pro, Poppins")
            << code;
    }
    test::runTask(ksys().setLang(QStringLiteral("EN")));
}
