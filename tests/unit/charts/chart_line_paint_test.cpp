// The line chart painted into an image: what the layout says ends up in pixels.
#include "KestilWidget/charts/chart_line_painter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <limits>

using namespace kestil;

namespace {

const QDateTime kPaintJan15(QDate(2024, 1, 15), QTime(0, 0));

QImage paint(const ChartLinePainter& painter, QSize size = {888, 396})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(&p, size);
    return image;
}

ChartProperty hourlyLine(std::vector<std::optional<double>> values, QColor color)
{
    ChartProperty s;
    s.color = color;
    for (std::size_t i = 0; i < values.size(); ++i)
        s.points.push_back(
            {kPaintJan15.addSecs(qint64(i) * 3600).toString(QStringLiteral("yyyyMMddHHmm")),
             values[i]});
    return s;
}

bool nearColour(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(ChartLinePaint, LinesFramePanelAndDots)
{
    const QColor blue(0xFF179BE0), orange(0xFFFF9800);
    ChartSeries series{hourlyLine({20, 20, 20, std::nullopt, 24, 24, 24}, blue),
                       hourlyLine({22, 22, 22, 22, 22, 22, 22}, orange)};
    ChartLinePainter painter(series, 24, kPaintJan15);
    painter.pressedOffset = QPointF(40 + 800.0 / 24 * 5 + 1, 200);
    const ChartLineLayout l = painter.layout({888, 396});
    const QImage image = paint(painter);

    // The frame's bottom edge, black, and the middle of the first blue stretch.
    EXPECT_TRUE(nearColour(image.pixelColor(300, 348), Qt::black, 60));
    const QPointF a = l.drawnPoints[0].offset.value(), b = l.drawnPoints[1].offset.value();
    EXPECT_TRUE(nearColour(image.pixelColor(((a + b) / 2).toPoint()), blue));
    // No line in the gap between 02:00 and 04:00.
    const QPointF gapAt(40 + 800.0 / 24 * 3, a.y());
    EXPECT_FALSE(nearColour(image.pixelColor(gapAt.toPoint()), blue, 80));
    // The read-out panel in the right half (the touch is left of the middle), grey, with the
    // blue row dot and a blue dot on the line.
    ASSERT_EQ(l.readOuts.size(), 1u);
    const ChartLineReadOut& r = l.readOuts[0];
    EXPECT_EQ(r.panel.center().x(), 640);
    EXPECT_TRUE(nearColour(image.pixelColor(r.panel.topLeft().toPoint() + QPoint(90, 3)),
                           QColor(0xEE, 0xEE, 0xEE), 6));
    EXPECT_TRUE(nearColour(image.pixelColor(r.dots[0].centre.toPoint()), blue));
    EXPECT_TRUE(nearColour(image.pixelColor(r.dots[2].centre.toPoint()), blue));
    EXPECT_EQ(r.rows.at(0).text, "24.0");
}

TEST(ChartLinePaint, FadedLineAndEmptyRangeStayOnCanvas)
{
    const QColor blue(0xFF179BE0);
    // A constant 24 is an empty range [24, 24]: drawn at mid height, not lost to a NaN.
    ChartSeries series{hourlyLine({24, 24, 24}, blue)};
    ChartLinePainter painter(series, 24, kPaintJan15);
    const QImage full = paint(painter);
    const QPoint mid(40 + int(800.0 / 24), 198);
    EXPECT_TRUE(nearColour(full.pixelColor(mid), blue));
    painter.legendIndex = 3;
    // At 20 % the line is much lighter, and still blue.
    const QColor faded = paint(painter).pixelColor(mid);
    EXPECT_GT(faded.red(), full.pixelColor(mid).red() + 100);
    EXPECT_GT(faded.blue(), faded.red());
}

TEST(ChartLinePaint, NonFiniteLimitsAndTouchAreLeftOut)
{
    ChartSeries series{hourlyLine({20, 22}, Qt::blue)};
    ChartLinePainter painter(series, 24, kPaintJan15);
    painter.upperLimit = std::numeric_limits<double>::infinity();
    painter.lowerLimit = std::numeric_limits<double>::quiet_NaN();
    painter.pressedOffset = QPointF(std::numeric_limits<double>::quiet_NaN(), 100);
    const ChartLineLayout l = painter.layout({888, 396});
    EXPECT_EQ(l.maxMin, (ChartRange{22, 20}));
    EXPECT_TRUE(l.readOuts.empty());
    for (const ChartLineStroke& s : l.lines)
        EXPECT_TRUE(std::isfinite(s.line.y1()) && std::isfinite(s.line.y2()));
}
