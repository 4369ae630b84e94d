// The bar chart painted into an image: bars, the running-total line, the veils and the box of
// the read-out, and bars below zero.
#include "KestilWidget/charts/chart_bar_painter.h"
#include "tests/unit/charts/chart_test_series.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::hourly;

namespace {

const QSize kBarSize(926, 399); // a plot of 800 by 300 from (54, 54) in a wide window
const QColor kBarBlue(0xFF179BE0), kBarRed(0xFFFD4F4D), kBarTotal(0xFFCC0000);

ChartBarPainter painterFor(ChartSeries& series)
{
    QStringList labels;
    ChartBarPainter::appendXLabels(labels, series, [](const QString& l) { return l; });
    ChartBarPainter painter(series, labels);
    painter.windowWidth = 1000;
    painter.unit = QStringLiteral("kWh");
    painter.rightLabel = QStringLiteral("Total [kWh]");
    return painter;
}

QImage paint(const ChartBarPainter& painter)
{
    QImage image(kBarSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(&p, kBarSize);
    return image;
}

bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Half-way to white, as a white veil at alpha 128 leaves a colour.
QColor veiled(QColor c)
{
    return QColor((c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2);
}

QPoint middle(const QRectF& r)
{
    return r.center().toPoint();
}

} // namespace

TEST(ChartBarPaint, BarsLineVeilsAndBox)
{
    ChartSeries series{hourly({5, 2, 2}, kBarBlue), hourly({3, 4, 4}, kBarRed),
                       hourly({8, 14, 20}, kBarTotal, true)};
    ChartBarPainter painter = painterFor(series);
    const ChartBarLayout plain = painter.layout(kBarSize);
    const QImage before = paint(painter);
    // Each bar in its colour, sampled near its bottom left where the line does not pass.
    for (const ChartPointProperty& hit : plain.barHits)
        EXPECT_TRUE(near(before.pixelColor((hit.rect->bottomLeft() + QPointF(4, -3)).toPoint()),
                         hit.color));
    // The total line half-way between its first two points, in the gap between the columns.
    const QPointF mid = (*plain.secondPoints[0].offset + *plain.secondPoints[1].offset) / 2;
    int closest = 255 * 3;
    for (int dy = -1; dy <= 1; ++dy) {
        const QColor c = before.pixelColor(mid.toPoint() + QPoint(0, dy));
        closest = std::min(closest, std::abs(c.red() - kBarTotal.red()) + c.green() + c.blue());
    }
    EXPECT_LT(closest, 200);
    // The frame's top edge stands 18 above the plot.
    EXPECT_TRUE(near(before.pixelColor(400, int(plain.endY - 18)), Qt::black, 80));

    // A touch on column 0: the other columns are veiled, the box stands in the right half.
    painter.pressedOffset = QPointF(100, 200);
    const ChartBarLayout l = painter.layout(kBarSize);
    const QImage touched = paint(painter);
    EXPECT_TRUE(near(touched.pixelColor(middle(*l.barHits[0].rect)), kBarBlue));
    const auto corner = [](const ChartPointProperty& hit) {
        return (hit.rect->bottomLeft() + QPointF(4, -3)).toPoint();
    };
    EXPECT_TRUE(near(touched.pixelColor(corner(l.barHits[2])), veiled(kBarBlue), 6));
    EXPECT_TRUE(near(touched.pixelColor(corner(l.barHits[3])), veiled(kBarRed), 6));
    ASSERT_TRUE(l.box);
    // The box's white over the veiled red bar of column 2 lightens it further.
    const QPoint inBox(int(l.box->right()) - 8, int(l.box->bottom()) - 3);
    EXPECT_GT(touched.pixelColor(inBox).green(), veiled(kBarRed).green() + 40);
    EXPECT_TRUE(near(touched.pixelColor(l.rowDots[1].centre.toPoint()), kBarRed));
    EXPECT_TRUE(near(touched.pixelColor(l.lineDots[0].centre.toPoint()), kBarTotal));
}

TEST(ChartBarPaint, GapTouchKeepsEveryBarInColour)
{
    ChartSeries series{hourly({5, 2, 2}, kBarBlue), hourly({3, 4, 4}, kBarRed)};
    ChartBarPainter painter = painterFor(series);
    painter.pressedOffset = QPointF(316, 200);
    const ChartBarLayout l = painter.layout(kBarSize);
    ASSERT_TRUE(l.repaintBars);
    const QImage image = paint(painter);
    for (const ChartPointProperty& hit : l.barHits)
        EXPECT_TRUE(near(image.pixelColor(middle(*hit.rect)), hit.color));
}

TEST(ChartBarPaint, BarsHangBelowZero)
{
    ChartSeries series{hourly({10, 6}, kBarBlue), hourly({-4, -2}, kBarRed)};
    const ChartBarPainter painter = painterFor(series);
    const ChartBarLayout l = painter.layout(kBarSize);
    const QImage image = paint(painter);
    const double zero = l.zeroLine->line.y1();
    const int x = middle(*l.barHits[0].rect).x();
    EXPECT_TRUE(near(image.pixelColor(x, int(zero) - 5), kBarBlue));
    EXPECT_TRUE(near(image.pixelColor(x, int(zero) + 5), kBarRed));
    // Below the negative bar and above the positive one: background.
    EXPECT_TRUE(near(image.pixelColor(x, int(l.barHits[1].rect->bottom()) + 5), Qt::white));
    EXPECT_TRUE(near(image.pixelColor(x, int(l.barHits[0].rect->top()) - 5), Qt::white));
}
