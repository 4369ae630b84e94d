// The focus ring's two edges over the theme's colours and any other: the contrast (WCAG relative
// luminance) one of them keeps against the fill of the control it frames and against what lies
// beside it.
#include "KestilWidget/shell/focus_ring_color.h"
#include "KestilWidget/shell/kestil_colors.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

using namespace kestil;

TEST(FocusRingColor, ContrastRatiosAsTheFormulaGivesThem)
{
    struct Case
    {
        QRgb a, b;
        double ratio;
    };
    const Case cases[] = {
        {0xFF000000, 0xFFFFFFFF, 21.0},
        {0xFFFFFFFF, 0xFF000000, 21.0}, // either way round
        {0xFF777777, 0xFF777777, 1.0},
        {0xFF767676, 0xFFFFFFFF, 4.54}, // the usual grey at the text threshold
        {0xFF26C4FF, 0xFFF1F3F6, 1.81}, // the accent on the page's background
    };
    for (const Case& c : cases)
        EXPECT_NEAR(contrastRatio(QColor::fromRgba(c.a), QColor::fromRgba(c.b)), c.ratio, 0.01)
            << std::hex << c.a << " on " << c.b;
}

// Every colour of the theme, as a fill or as the background beside a control (a translucent one
// as it shows on the page), and the push buttons' own light blue: one edge keeps 3:1.
TEST(FocusRingColor, OneEdgeStandsOutFromEveryColourOfTheTheme)
{
    const QMetaObject& meta = KestilColors::staticMetaObject;
    KestilColors colours;
    const QColor page = KestilColors::background();
    std::vector<std::pair<std::string, QColor>> shown = {{"push button", QColor(0x26, 0xC4, 0xEF)}};
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QColor c = meta.property(i).read(&colours).value<QColor>();
        const double a = c.alphaF();
        shown.emplace_back(meta.property(i).name(),
                           QColor::fromRgbF(c.redF() * a + page.redF() * (1 - a),
                                            c.greenF() * a + page.greenF() * (1 - a),
                                            c.blueF() * a + page.blueF() * (1 - a)));
    }
    ASSERT_GT(shown.size(), 20u);
    for (const auto& [name, colour] : shown)
        EXPECT_GE(ringContrastAgainst(colour), ringContrast) << name;
}

// Any colour at all, the accent and the darkest blues among them: the edges lie far enough apart
// that no colour is close to both.
TEST(FocusRingColor, OneEdgeStandsOutFromAnyColour)
{
    double least = 21;
    QColor worst;
    for (int r = 0; r <= 255; r += 15)
        for (int g = 0; g <= 255; g += 15)
            for (int b = 0; b <= 255; b += 15) {
                const double ratio = ringContrastAgainst(QColor(r, g, b));
                if (ratio < least) {
                    least = ratio;
                    worst = QColor(r, g, b);
                }
            }
    EXPECT_GE(least, ringContrast) << worst.name().toStdString();
    // The two edges themselves: each stands out from the other, so neither hides the other.
    EXPECT_GE(contrastRatio(focusRingDark(), focusRingLight()), ringContrast * ringContrast);
}
