// The bar chart painter's layout: margins, scales (also below zero), stacked bars, the legend's
// fading, the running-total line on its right scale and the touch read-out, without a window.
#include "KestilWidget/charts/chart_bar_painter.h"
#include "tests/unit/charts/chart_test_series.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::hourly;

namespace {

// In a wide window: a plot of 800 by 300 from (54, 54).
const QSizeF kSize(926, 399);
const QColor kBlue(0xFF179BE0), kRed(0xFFFD4F4D), kGreen(0xFF7ACD26), kTotal(0xFFCC0000);

struct Options
{
    QSizeF size = kSize;
    double window = 1000;
    std::optional<QPointF> touch = std::nullopt;
    std::optional<int> legend = std::nullopt;
};

ChartBarLayout layoutOf(ChartSeries& series, const Options& o = {})
{
    QStringList labels;
    ChartBarPainter::appendXLabels(labels, series, [](const QString& label) { return label; });
    ChartBarPainter painter(series, labels);
    painter.windowWidth = o.window;
    painter.pressedOffset = o.touch;
    painter.legendIndex = o.legend;
    painter.unit = QStringLiteral("kWh");
    painter.rightLabel = QStringLiteral("Total [kWh]");
    return painter.layout(o.size);
}

QStringList textsOf(const std::vector<ChartLineText>& texts)
{
    QStringList out;
    for (const ChartLineText& t : texts)
        out.append(t.text);
    return out;
}

} // namespace

TEST(ChartBarLayout, NoSeriesDrawsNothing)
{
    ChartSeries none;
    const ChartBarLayout l = layoutOf(none, {.touch = QPointF(300, 200)});
    EXPECT_TRUE(l.titles.empty());
    EXPECT_TRUE(l.xLabels.empty());
    EXPECT_TRUE(l.leftLabels.empty());
    EXPECT_TRUE(l.leftTicks.empty());
    EXPECT_TRUE(l.frame.empty());
    EXPECT_TRUE(l.barHits.empty());
    EXPECT_TRUE(l.rightLabels.empty());
    EXPECT_TRUE(l.veils.empty());
    EXPECT_FALSE(l.box);
}

TEST(ChartBarLayout, WindowWidthChoosesTheMargins)
{
    struct Case
    {
        double window;
        double startX, endX;
    };
    for (const Case& c : {Case{800, 36, 926 - 54}, Case{801, 54, 926 - 72}}) {
        SCOPED_TRACE(c.window);
        ChartSeries series{hourly({1, 2})};
        const ChartBarLayout l = layoutOf(series, {.window = c.window});
        EXPECT_EQ(l.startX, c.startX);
        EXPECT_EQ(l.endX, c.endX);
        EXPECT_EQ(l.chartWidth, c.endX - c.startX);
        EXPECT_EQ(l.startY, 399 - 45);
        EXPECT_EQ(l.endY, 54);
        EXPECT_EQ(l.chartHeight, 300);
    }
}

TEST(ChartBarLayout, AllZerosGiveTwoDivisionsAndFlatBars)
{
    ChartSeries series{hourly({0, 0, 0}), hourly({0, std::nullopt, 0}, kRed)};
    const ChartBarLayout l = layoutOf(series);
    EXPECT_EQ(l.maxMin, (ChartRange{2, 0}));
    EXPECT_EQ(l.yNum, 2);
    EXPECT_EQ(textsOf(l.leftLabels), (QStringList{"0", "1", "2"}));
    // Every division but the lowest has a tick.
    EXPECT_EQ(l.leftTicks.size(), 2u);
    ASSERT_EQ(l.barHits.size(), 6u);
    for (const ChartPointProperty& hit : l.barHits) {
        EXPECT_EQ(hit.rect->height(), 0);
        EXPECT_EQ(hit.rect->bottom(), l.startY);
    }
    // The absent value was written as 0 into the page's series.
    EXPECT_EQ(series[1].points[1].value, 0.0);
    EXPECT_EQ(l.frame.size(), 4u);
}

TEST(ChartBarLayout, OnePointFillsThePlot)
{
    ChartSeries series{hourly({5})};
    const ChartBarLayout l = layoutOf(series);
    EXPECT_EQ(l.rectWidth, l.chartWidth - 8);
    ASSERT_EQ(l.barHits.size(), 1u);
    EXPECT_EQ(l.barHits[0].rect->left(), l.startX);
    EXPECT_EQ(l.barHits[0].rect->width(), l.chartWidth - 8);
    // 5 on a scale of 0 to 5.
    EXPECT_EQ(l.maxMin, (ChartRange{5, 0}));
    EXPECT_EQ(l.barHits[0].rect->top(), l.endY);
    // The titles are as wide as the column, the right one no wider than the canvas leaves.
    ASSERT_EQ(l.titles.size(), 2u);
    EXPECT_EQ(l.titles[0].box.width(), l.rectWidth);
    EXPECT_EQ(l.titles[1].box.left(), l.endX - 28);
    EXPECT_EQ(l.titles[1].box.right(), kSize.width());
}

TEST(ChartBarLayout, NarrowPlotHidesOddLabelsButNotTheirBars)
{
    ChartSeries series{hourly({1, 2, 3, 4, 5, 6})};
    const ChartBarLayout l = layoutOf(series, {.size = {600, 399}});
    EXPECT_LT(l.chartWidth, 550);
    EXPECT_EQ(textsOf(l.xLabels), (QStringList{"00", "02", "04"}));
    EXPECT_EQ(l.barHits.size(), 6u);
    // Label k stands at its column.
    EXPECT_EQ(l.xLabels[1].box.left(), l.barHits[2].rect->left());

    const ChartBarLayout wide = layoutOf(series);
    EXPECT_EQ(wide.xLabels.size(), 6u);
}

TEST(ChartBarLayout, XLabelsAreDistinctWordsInFirstSeenOrder)
{
    ChartProperty a, b;
    for (const char* label : {"mon0", "", "mon1"})
        a.points.push_back({QString::fromLatin1(label), 1.0});
    for (const char* label : {"mon1", "mon2", "mon0"})
        b.points.push_back({QString::fromLatin1(label), 2.0});
    const ChartSeries series{a, b};
    const QHash<QString, QString> words{{"mon0", "Jan"}, {"mon2", "Mar"}};
    const auto word = [&](const QString& key) { return words.value(key, key); };
    QStringList labels;
    ChartBarPainter::appendXLabels(labels, series, word);
    EXPECT_EQ(labels, (QStringList{"Jan", "mon1", "Mar"}));
    // A rebuild of the same view adds nothing.
    ChartBarPainter::appendXLabels(labels, series, word);
    EXPECT_EQ(labels.size(), 3);
}

TEST(ChartBarLayout, ScaleBelowZero)
{
    ChartSeries series{hourly({10}), hourly({-4}, kRed)};
    const ChartBarLayout l = layoutOf(series);
    EXPECT_EQ(l.maxMin, (ChartRange{10, -4}));
    EXPECT_TRUE(l.hasNegative);
    EXPECT_EQ(l.yNum, 2);
    EXPECT_EQ(l.ticks, (std::vector<double>{-7, 0, 7, 14}));
    EXPECT_EQ(textsOf(l.leftLabels), (QStringList{"-7", "0", "7", "14"}));
    // Zero one division above the baseline, 7 units to a division of 100 px.
    const double p = l.chartHeight / 3;
    ASSERT_TRUE(l.zeroLine);
    EXPECT_EQ(l.zeroLine->line.y1(), l.startY - p);
    EXPECT_EQ(l.zeroLine->line.x1(), l.startX - 1);
    EXPECT_EQ(l.zeroLine->line.x2(), l.endX + 18);
    ASSERT_EQ(l.barHits.size(), 2u);
    const QRectF up = *l.barHits[0].rect, down = *l.barHits[1].rect;
    EXPECT_DOUBLE_EQ(up.bottom(), l.startY - p);
    EXPECT_DOUBLE_EQ(up.height(), 10.0 / 7 * p);
    EXPECT_DOUBLE_EQ(down.top(), l.startY - p);
    EXPECT_DOUBLE_EQ(down.height(), 4.0 / 7 * p);
}

TEST(ChartBarLayout, DecimalStepAndTicksBelowZero)
{
    // 0.3 + 0.05 stacks to 0.35: the scale runs to 2, the ticks below zero read whole tenths.
    ChartSeries series{hourly({1.5, 0.3}), hourly({-0.25, 0.05}, kRed)};
    const ChartBarLayout l = layoutOf(series);
    EXPECT_EQ(l.maxMin, (ChartRange{2, -0.25}));
    // [2.25, 0] with 6 wanted: 225 / 5 = 45, a step of 0.45, ticks rounded to one decimal.
    EXPECT_EQ(l.yNum, 5);
    EXPECT_EQ(l.ticks, (std::vector<double>{-0.5, 0, 0.5, 0.9, 1.4, 1.8, 2.3}));
    EXPECT_EQ(textsOf(l.leftLabels), (QStringList{"-0.5", "0", "0.5", "0.9", "1.4", "1.8", "2.3"}));
}

TEST(ChartBarLayout, LegendSelectionFadesTheOtherBars)
{
    struct Case
    {
        std::optional<int> legend;
        std::vector<bool> full; // per bar of a column
    };
    const Case cases[] = {
        {std::nullopt, {true, true, true}},
        {1, {false, true, false}},
        // The total's entry: no bar stands at that position.
        {3, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend.value_or(-1));
        ChartSeries series{hourly({1, 2}, kBlue), hourly({3, 4}, kRed), hourly({5, 6}, kGreen),
                           hourly({9, 21}, kTotal, true)};
        const ChartBarLayout l = layoutOf(series, {.legend = c.legend});
        ASSERT_EQ(l.barHits.size(), 6u);
        for (std::size_t i = 0; i < l.barHits.size(); ++i) {
            const QColor color = l.barHits[i].color;
            EXPECT_EQ(color.rgb(), series[i % 3].color.rgb());
            EXPECT_EQ(color.alpha(), c.full[i % 3] ? 255 : 128) << i;
        }
        EXPECT_EQ(l.lineColor, kTotal);
    }
}

TEST(ChartBarLayout, RunningTotalOnTheRightScale)
{
    ChartSeries series{hourly({0, 200, 320}), hourly({0, 260, 520}, kTotal, true)};
    const ChartBarLayout l = layoutOf(series);
    EXPECT_EQ(l.secondIndex, 1);
    EXPECT_EQ(l.secondMaxMin, (ChartRange{520, 0}));
    EXPECT_EQ(l.secondYNum, 8);
    EXPECT_EQ(textsOf(l.rightLabels),
              (QStringList{"0", "65", "130", "195", "260", "325", "390", "455", "520"}));
    EXPECT_EQ(l.rightTicks.size(), 8u);
    EXPECT_EQ(l.rightTicks[0].line.x1(), l.endX + 6);
    EXPECT_EQ(l.rightLabels[0].color, kTotal);
    // Point i over the middle of column i; the total takes no part in the bars or left scale.
    ASSERT_EQ(l.secondPoints.size(), 3u);
    EXPECT_DOUBLE_EQ(l.secondPoints[1].offset->x(), l.startX + l.rectWidth * 1.5 + 8);
    EXPECT_EQ(l.secondPoints[2].offset->y(), l.endY);
    EXPECT_EQ(l.barHits.size(), 3u);
    EXPECT_EQ(l.maxMin, (ChartRange{320, 0}));
    ASSERT_EQ(l.line.size(), 1u);
    EXPECT_EQ(l.line[0].size(), 3);
}

TEST(ChartBarLayout, FlatTotalAndMissingPoints)
{
    // A constant 24 is the empty range [24, 24]: drawn on [25, 23], at mid height.
    ChartSeries flat{hourly({8, 8, 8}), hourly({24, 24, 24}, kTotal, true)};
    const ChartBarLayout l = layoutOf(flat);
    EXPECT_EQ(l.secondMaxMin, (ChartRange{24, 24}));
    EXPECT_EQ(textsOf(l.rightLabels), (QStringList{"23", "24", "25"}));
    for (const ChartPointProperty& p : l.secondPoints)
        EXPECT_EQ(p.offset->y(), l.startY - l.chartHeight / 2);

    // A point without a value breaks the line and gives no row.
    ChartSeries gap{hourly({8, 8, 8}), hourly({8, std::nullopt, 24}, kTotal, true)};
    const ChartBarLayout g = layoutOf(gap, {.touch = QPointF(450, 200)});
    EXPECT_EQ(g.line.size(), 2u);
    EXPECT_EQ(g.secondPoints.size(), 2u);
    EXPECT_EQ(textsOf(g.rows), (QStringList{"8.0"}));
}

TEST(ChartBarLayout, NoXLabelDrawsScaleAndTitlesOnly)
{
    ChartProperty unlabelled;
    unlabelled.color = kBlue;
    unlabelled.points = {{QString(), 3.0}, {QString(), 4.0}};
    ChartProperty total = unlabelled;
    total.flag = true;
    ChartSeries series{unlabelled, total};
    const ChartBarLayout l = layoutOf(series, {.touch = QPointF(300, 200)});
    EXPECT_EQ(l.rectWidth, 0);
    EXPECT_EQ(textsOf(l.titles), (QStringList{"[kWh]", "Total [kWh]"}));
    EXPECT_FALSE(l.leftLabels.empty());
    EXPECT_TRUE(l.frame.empty());
    EXPECT_TRUE(l.barHits.empty());
    EXPECT_TRUE(l.secondPoints.empty());
    EXPECT_TRUE(l.veils.empty());
    EXPECT_FALSE(l.box);
}

TEST(ChartBarLayout, ReadOut)
{
    // Columns of 258.67 from 54, 320.67 and 587.33; the plot's middle is at 454.
    struct Case
    {
        const char* name;
        QPointF touch;
        QStringList rows;
        std::size_t veils;
        bool repaint;
        double boxLeft; // 0: no box
    };
    const Case cases[] = {
        {"left of the plot reads column 0", {10, 200}, {"5.0", "3.0", "8.0"}, 4, false, 604},
        {"right half", {700, 380}, {"2.0", "4.0", "14.0"}, 4, false, 204},
        {"right of the plot is in the last gap", {900, 200}, {}, 6, true, 0},
        {"the gap between columns", {316, 200}, {}, 6, true, 0},
        {"a column of zeros", {450, 200}, {}, 4, true, 0},
        {"the origin", {0, 0}, {}, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartSeries series{hourly({5, 0, 2}, kBlue), hourly({3, 0, 4}, kRed),
                           hourly({8, 0, 14}, kTotal, true)};
        const ChartBarLayout l = layoutOf(series, {.touch = c.touch});
        EXPECT_EQ(textsOf(l.rows), c.rows);
        EXPECT_EQ(l.veils.size(), c.veils);
        EXPECT_EQ(l.repaintBars, c.repaint);
        ASSERT_EQ(l.box.has_value(), c.boxLeft != 0);
        if (!l.box)
            continue;
        EXPECT_EQ(l.box->left(), c.boxLeft);
        EXPECT_EQ(l.box->width(), 100);
        // Three rows: 85 high, centred in the plot's height.
        EXPECT_EQ(l.box->height(), 85);
        EXPECT_EQ(l.box->top(), 54 + (300 - 85) / 2.0);
        EXPECT_EQ(l.rows[0].box.topLeft(), l.box->topLeft() + QPointF(25, 10));
        EXPECT_EQ(l.rowDots[2].centre, l.box->topLeft() + QPointF(10, 60));
        EXPECT_EQ(l.rows[2].color, kTotal);
        // The marked line point gets a dot on the line.
        ASSERT_EQ(l.lineDots.size(), 1u);
        EXPECT_EQ(l.lineDots[0].centre, *l.secondPoints[c.touch.x() < 454 ? 0 : 2].offset);
    }
}

TEST(ChartBarLayout, ReadOutBoxAndDimmedRows)
{
    // Four rows in a plot 100 high: 110 high, 5 beyond the plot at both ends.
    ChartSeries four{hourly({1}, kBlue), hourly({2}, kRed), hourly({3}, kGreen),
                     hourly({6}, kTotal, true)};
    const ChartBarLayout l =
        layoutOf(four, {.size = {926, 199}, .touch = QPointF(100, 100), .legend = 0});
    EXPECT_EQ(l.chartHeight, 100);
    ASSERT_TRUE(l.box);
    EXPECT_EQ(l.box->height(), 110);
    EXPECT_EQ(l.box->top(), l.endY - 5);
    EXPECT_EQ(l.box->bottom(), l.startY + 5);
    // Rows take the colours the bars were drawn in: dimmed but the selected one.
    ASSERT_EQ(l.rows.size(), 4u);
    EXPECT_EQ(l.rows[0].color.alpha(), 255);
    EXPECT_EQ(l.rows[1].color.alpha(), 128);
    EXPECT_EQ(l.rows[1].color.rgb(), kRed.rgb());
    EXPECT_EQ(l.rows[3].color, kTotal);
}
