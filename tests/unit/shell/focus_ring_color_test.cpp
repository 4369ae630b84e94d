// The focus ring's colour over the theme's colours: the contrast it keeps (WCAG relative
// luminance) against the fills of the controls it frames and the backgrounds around them.
#include "KestilWidget/shell/focus_ring_color.h"
#include "KestilWidget/shell/kestil_colors.h"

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

TEST(FocusRingColor, StandsOutFromEveryAccentFillAndTheBackgroundsBesideIt)
{
    // The fills a ring frames: the accent (check boxes, operation buttons that are on, the
    // calendar's day) and the push buttons' own light blue.
    const QColor fills[] = {KestilColors::active(), QColor(0x26, 0xC4, 0xEF)};
    // What lies outside the ring: the page, cards and sheets.
    const QColor around[] = {KestilColors::background(), KestilColors::white(),
                             KestilColors::inputArea()};
    for (const QColor& fill : fills) {
        const QColor ring = focusRingColor(fill);
        EXPECT_GE(contrastRatio(ring, fill), ringContrast) << fill.name().toStdString();
        for (const QColor& beside : around)
            EXPECT_GE(contrastRatio(ring, beside), ringContrast)
                << fill.name().toStdString() << " beside " << beside.name().toStdString();
    }
}

TEST(FocusRingColor, KeepsTheAccentWhereTheControlHasNoFillOrTheAccentStandsOut)
{
    const QColor cases[] = {QColor(Qt::transparent), QColor(), QColor(0, 0, 0, 30),
                            KestilColors::fontBlack()};
    for (const QColor& fill : cases)
        EXPECT_EQ(focusRingColor(fill), KestilColors::active()) << fill.name().toStdString();
}
