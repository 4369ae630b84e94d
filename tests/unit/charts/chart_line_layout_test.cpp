// The line chart painter's layout: slots, lines, rulers and the touch read-out, read without a
// window.
#include "KestilWidget/charts/chart_line_painter.h"

#include <gtest/gtest.h>
#include <time.h>

using namespace kestil;

namespace {

// The plot runs from x 40 to x 840 and from y 48 at the top to y 348 at the baseline, leaving
// margins of 40 left and 48 on the other sides. The literal coordinates in the tests rest on these
// numbers, so a change of size or margin moves them too.
const QSizeF kPlotSize(888, 396); // a plot area of 800 by 300
const QDateTime kJan15(QDate(2024, 1, 15), QTime(0, 0));

// Twelve digits down to the minute. The layout reads the same text back to place a sample in its
// slot, so this format has to match what it parses.
QString labelAt(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyyMMddHHmm"));
}

// Samples every `minutes` from `start`.
ChartProperty timed(const QDateTime& start, int minutes, std::vector<std::optional<double>> values,
                    QColor color = Qt::blue)
{
    ChartProperty s;
    s.color = color;
    // An absent value still takes its index, so the samples after it keep their times: with 5
    // minutes, value 2 stands 10 minutes after the start whether or not value 1 is there.
    for (std::size_t i = 0; i < values.size(); ++i)
        s.points.push_back({labelAt(start.addSecs(qint64(i) * minutes * 60)), values[i]});
    return s;
}

// Samples at the given times after `start`, in minutes.
ChartProperty at(const QDateTime& start, std::vector<std::pair<int, std::optional<double>>> samples,
                 QColor color)
{
    ChartProperty s;
    s.color = color;
    // The samples stay in the order given, not sorted by time, so a test can put a later minute
    // first.
    for (const auto& [minute, value] : samples)
        s.points.push_back({labelAt(start.addSecs(qint64(minute) * 60)), value});
    return s;
}

// The texts below the plot area: the time labels.
QStringList timeLabels(const ChartLineLayout& l)
{
    QStringList out;
    // The layout keeps its title, value labels and time labels in one list, so they are told apart
    // by position: only a time label's box begins below the baseline.
    for (const ChartLineText& t : l.texts)
        if (t.box.top() > l.startY)
            out.append(t.text);
    return out;
}

// The values at which full-width grid lines run.
std::vector<double> gridValues(const ChartLineLayout& l)
{
    std::vector<double> out;
    // This is the range the curve is drawn on, not the computed maxMin. The two differ for an
    // empty range, where [24, 24] is drawn on [25, 23].
    const double max = l.drawnMaxMin[0], min = l.drawnMaxMin[1];
    // Alpha 51 picks the faint grid strokes and leaves out the opaque frame and thresholds. The
    // height is then turned back into a value: y 198 on [25, 23] gives 23 + 150 / 300 * 2 = 24.
    for (const ChartLineStroke& s : l.lines)
        if (s.color.alpha() == 51 && s.line.dy() == 0 && s.line.x1() == l.startX &&
            s.line.x2() == l.endX)
            out.push_back(min + (l.startY - s.line.y1()) / l._fixedHeight * (max - min));
    return out;
}

int verticalGridLines(const ChartLineLayout& l)
{
    int count = 0;
    // Each match adds 1, the condition being a bool. A vertical grid line ends 16 above the plot's
    // top edge, at y 32 here, which sets it apart from other vertical strokes.
    for (const ChartLineStroke& s : l.lines)
        count += s.color.alpha() == 51 && s.line.dx() == 0 && s.line.y2() == l.endY - 16;
    return count;
}

} // namespace

// The slot count is the hours in minutes over the slot length: 48 * 60 / 20 = 144. An air-quality
// chart keeps 5 minutes at 24 hours and so has 288 slots where the trend chart has 144. Zero hours
// give no slot, and then no sample is drawn.
TEST(ChartLineLayout, SlotsFollowTheHours)
{
    struct Case
    {
        int hours;
        bool iaq;
        int slotMinutes, slotCount;
    };
    const Case cases[] = {{6, false, 5, 72},    {12, false, 5, 144},   {24, false, 10, 144},
                          {48, false, 20, 144}, {168, false, 60, 168}, {3, true, 5, 36},
                          {24, true, 5, 288},   {0, false, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        // 00:00 and 01:00 start a slot of every length.
        ChartSeries series{timed(kJan15, 60, {20, 21})};
        ChartLinePainter painter(series, c.hours, kJan15);
        painter.isIaq = c.iaq;
        const ChartLineLayout l = painter.layout(kPlotSize);
        EXPECT_EQ(l.slotMinutes, c.slotMinutes);
        EXPECT_EQ(l.slotCount, c.slotCount);
        EXPECT_EQ(l.drawnPoints.size(), c.slotCount > 0 ? 2u : 0u);
    }
}

TEST(ChartLineLayout, OnlySlotStartsAreDrawnAndGapsBreakTheLine)
{
    const QDateTime ten(QDate(2024, 1, 15), QTime(10, 0));
    // Minute 7 is no multiple of 5 and is dropped without ending the series. Minute 5, listed
    // after it, is the start of slot 1, at x 40 + 800 / 72, about 51.1.
    ChartSeries off{at(ten, {{7, 20.0}, {5, 21.0}}, Qt::blue)};
    ChartLinePainter offPainter(off, 6, ten);
    const ChartLineLayout l = offPainter.layout(kPlotSize);
    ASSERT_EQ(l.drawnPoints.size(), 1u);
    EXPECT_EQ(l.drawnPoints[0].offset->x(), 40 + 800.0 / 72);
    EXPECT_EQ(l.drawnPoints[0].label, labelAt(ten.addSecs(300)));

    // 20, absent, 22, 23: the lone 20 starts a stretch nothing joins, yet all three are drawn
    // points.
    ChartSeries gaps{timed(ten, 5, {20, std::nullopt, 22, 23})};
    ChartLinePainter gapPainter(gaps, 6, ten);
    const ChartLineLayout g = gapPainter.layout(kPlotSize);
    EXPECT_EQ(g.drawnPoints.size(), 3u);
    // The paths are held per series, each a list of unbroken stretches. A stretch needs two points
    // to become a line, so only 22 and 23 form one.
    ASSERT_EQ(g.paths.at(0).size(), 1u);
    EXPECT_EQ(g.paths[0][0], (QPolygonF{*g.drawnPoints[1].offset, *g.drawnPoints[2].offset}));

    // Labels that are no date and time, or too short, are skipped.
    ChartSeries bad{timed(ten, 5, {20})};
    bad[0].points.push_back({QStringLiteral("2024011"), 21.0});
    bad[0].points.push_back({QStringLiteral("20240115xx10"), 22.0});
    // This label has the full twelve digits but names month 13, so a check of length and digits
    // would not be enough to reject it.
    bad[0].points.push_back({QStringLiteral("202413151010"), 23.0});
    ChartLinePainter badPainter(bad, 6, ten);
    EXPECT_EQ(badPainter.layout(kPlotSize).drawnPoints.size(), 1u);
}

// The trend chart divides its hours into four, so 6 hours step by 90 minutes, while 7 days step by
// one day. The first label and each one at midnight carry the date on a second line. Air-quality
// labels never carry it, not even at 00:00, and have no vertical grid lines. A trend chart of 3
// hours gets neither labels nor grid.
TEST(ChartLineLayout, TimeLabels)
{
    struct Case
    {
        const char* what;
        int hours;
        bool iaq;
        QDateTime start;
        QStringList labels;
        int verticalGrid;
    };
    const QDateTime nine(QDate(2024, 1, 15), QTime(9, 0));
    const QDateTime afternoon(QDate(2024, 1, 15), QTime(14, 5));
    // Seven days need eight labels, because the midnight that closes the last day, the 22nd, is
    // labelled as well.
    QStringList week;
    for (int d = 15; d <= 22; ++d)
        week.append(QStringLiteral("00 00\n01 -%1\n").arg(d));
    const Case cases[] = {
        {"24 hours",
         24,
         false,
         kJan15,
         {"00 00\n01 -15\n", "06 00", "12 00", "18 00", "00 00\n01 -16\n"},
         5},
        {"6 hours", 6, false, nine, {"09 00\n01 -15\n", "10 30", "12 00", "13 30", "15 00"}, 5},
        {"48 hours",
         48,
         false,
         kJan15,
         {"00 00\n01 -15\n", "12 00", "00 00\n01 -16\n", "12 00", "00 00\n01 -17\n"},
         5},
        {"7 days", 168, false, kJan15, week, 8},
        {"3 hours: no axis", 3, false, kJan15, {}, 0},
        {"air quality 2 hours", 2, true, afternoon, {"14 05", "15 05", "16 05"}, 0},
        {"air quality 10 hours",
         10,
         true,
         kJan15,
         {"00 00", "02 30", "05 00", "07 30", "10 00"},
         0},
        {"air quality 0 hours", 0, true, afternoon, {"14 05"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The values do not matter here, but a series must exist: with an empty series list the
        // layout stops at the frame and the title.
        ChartSeries series{timed(c.start, 5, {20, 21})};
        ChartLinePainter painter(series, c.hours, c.start);
        painter.isIaq = c.iaq;
        const ChartLineLayout l = painter.layout(kPlotSize);
        EXPECT_EQ(timeLabels(l), c.labels);
        EXPECT_EQ(verticalGridLines(l), c.verticalGrid);
    }

    // Where they stand: 24 hours at the quarters (two-line labels 21 left of their tick), air
    // quality of 0 hours at the left end.
    ChartSeries series{timed(kJan15, 10, {20})};
    ChartLinePainter day(series, 24, kJan15);
    // The ticks stand at x 40, 240, 440, 640 and 840. The first, middle and last labels begin 21
    // left of theirs, the two between them 20 left, and all have their top 8 below the baseline at
    // 348.
    std::vector<QPointF> corners;
    const ChartLineLayout l = day.layout(kPlotSize);
    for (const ChartLineText& t : l.texts)
        if (t.box.top() > l.startY)
            corners.push_back(t.box.topLeft());
    EXPECT_EQ(corners,
              (std::vector<QPointF>{{19, 356}, {220, 356}, {419, 356}, {620, 356}, {819, 356}}));
    // With no hours there is no width to divide, yet the start time is still labelled: 20 left of
    // the plot's edge at 40, and 16 below the baseline, twice as far as on the trend chart.
    ChartLinePainter none(series, 0, kJan15);
    none.isIaq = true;
    const ChartLineLayout n = none.layout(kPlotSize);
    ASSERT_EQ(timeLabels(n).size(), 1);
    for (const ChartLineText& t : n.texts) {
        if (t.box.top() > n.startY) {
            EXPECT_EQ(t.box.topLeft(), QPointF(20, 364));
        }
    }
}

TEST(ChartLineLayout, ValueAxisGridAndThresholds)
{
    // Labels run from the lowest value up. With seven of them the grid keeps every second one,
    // starting at the second: 23, 25, 27. With two to four labels each has its line. A series
    // without any value falls back to the range 0 to 1.
    struct Case
    {
        std::vector<std::optional<double>> values;
        QStringList labels;
        std::vector<double> grid;
    };
    const Case cases[] = {
        {{23.4, 25, 27.8}, {"22", "23", "24", "25", "26", "27", "28"}, {23, 25, 27}},
        {{0.12, 0.37}, {"0.1", "0.2", "0.3", "0.4"}, {0.1, 0.2, 0.3, 0.4}},
        // An empty range is drawn one above and one below.
        {{24, 24}, {"23", "24", "25"}, {23, 24, 25}},
        {{std::nullopt}, {"0", "1"}, {0, 1}},
    };
    for (const Case& c : cases) {
        ChartSeries series{timed(kJan15, 10, c.values)};
        ChartLinePainter painter(series, 24, kJan15);
        const ChartLineLayout l = painter.layout(kPlotSize);
        QStringList labels;
        // Value labels are the texts whose box starts at x 0; the title begins at 8 and the first
        // time label at 19.
        for (const ChartLineText& t : l.texts)
            if (t.box.left() == 0)
                labels.append(t.text);
        EXPECT_EQ(labels, c.labels);
        const std::vector<double> grid = gridValues(l);
        ASSERT_EQ(grid.size(), c.grid.size());
        // The grid values are worked back from pixels, so they can differ from the exact decimals
        // by rounding.
        for (std::size_t i = 0; i < grid.size(); ++i)
            EXPECT_NEAR(grid[i], c.grid[i], 1e-9);
    }

    // [24, 24] stays the scaling's answer; the curve runs at mid height.
    ChartSeries flat{timed(kJan15, 10, {24, 24})};
    // A height within [24, 24] would mean dividing by zero. On the drawn range [25, 23] the value
    // is (24 - 23) / 2 of the way up, 150 of 300, and the two divisions are 23 to 24 and 24 to 25.
    ChartLinePainter flatPainter(flat, 24, kJan15);
    const ChartLineLayout f = flatPainter.layout(kPlotSize);
    EXPECT_EQ(f.maxMin, (ChartRange{24, 24}));
    EXPECT_EQ(f.yNum, 2);
    EXPECT_EQ(f.drawnPoints.at(0).offset->y(), 348 - 150);

    // Threshold colours.
    struct Limits
    {
        // Only true changes a colour, and only the upper line's; unset and false give the same
        // result, and the lower line keeps its colour in all three cases.
        std::optional<bool> red;
        std::vector<QRgb> colors; // upper, then lower
    };
    const Limits limits[] = {{true, {0xFFF44336, 0xFFFFEB3B}},
                             {std::nullopt, {0xFFFFEB3B, 0xFFFFEB3B}},
                             {false, {0xFFFFEB3B, 0xFFFFEB3B}}};
    for (const Limits& c : limits) {
        ChartSeries series{timed(kJan15, 10, {20, 30})};
        ChartLinePainter painter(series, 24, kJan15);
        painter.upperLimit = 40;
        painter.lowerLimit = 10;
        painter.thresholdColor = c.red;
        const ChartLineLayout l = painter.layout(kPlotSize);
        // The samples reach only from 20 to 30. The limits take part in the scaling and widen it
        // to 10 to 40, so that both lines fall inside the plot.
        EXPECT_EQ(l.maxMin, (ChartRange{40, 10}));
        std::vector<QRgb> colors;
        std::vector<double> ys;
        // Leaving out black and anything translucent drops the frame and the grid, so only the
        // threshold lines remain, upper first.
        for (const ChartLineStroke& s : l.lines)
            if (s.color.rgba() != 0xFF000000 && s.color.alpha() == 255) {
                colors.push_back(s.color.rgba());
                ys.push_back(s.line.y1());
            }
        EXPECT_EQ(colors, c.colors);
        // The limits are themselves the ends of the scale here, so the lines lie on the plot's top
        // edge and on its baseline.
        EXPECT_EQ(ys, (std::vector<double>{48, 348}));
    }
}

TEST(ChartLineLayout, LegendSelectionFadesTheOtherLines)
{
    ChartSeries series{timed(kJan15, 10, {20}, QColor(0xFF179BE0)),
                       timed(kJan15, 10, {21}, QColor(0xFFFF9800)),
                       timed(kJan15, 10, {22}, QColor(0xFF4CAF50))};
    ChartLinePainter painter(series, 24, kJan15);
    std::vector<int> alphas;
    for (const QColor& c : painter.layout(kPlotSize).pathColors)
        alphas.push_back(c.alpha());
    EXPECT_EQ(alphas, (std::vector<int>{255, 255, 255}));
    // The index is the series' position in the list. The same painter is laid out again, since
    // layout reads its fields afresh on each call.
    painter.legendIndex = 1;
    const ChartLineLayout l = painter.layout(kPlotSize);
    EXPECT_EQ(l.pathColors[1], QColor(0xFFFF9800));
    EXPECT_EQ(l.pathColors[0].rgb(), QColor(0xFF179BE0).rgb());
    // 51 is a fifth of 255. The colour itself stays, which is why rgb and alpha are compared
    // separately.
    EXPECT_EQ(l.pathColors[0].alpha(), 51);
    EXPECT_EQ(l.pathColors[2].alpha(), 51);
}

TEST(ChartLineLayout, FlaggedSeriesOnTheRightAxis)
{
    ChartProperty co2 = timed(kJan15, 10, {450, 880}, Qt::darkGreen);
    // The flag moves a series to the right axis and out of the left scale: without it, 450 and 880
    // would stretch the left range far beyond 20 to 24.
    co2.flag = true;
    ChartSeries series{timed(kJan15, 10, {21.5, 23}), co2};
    ChartLinePainter painter(series, 24, kJan15);
    const ChartLineLayout l = painter.layout(kPlotSize);
    EXPECT_EQ(l.maxMin, (ChartRange{24, 20}));
    EXPECT_EQ(l.secondMaxMin, (ChartRange{880, 450}));
    EXPECT_EQ(l.secondIndex, 1);
    ASSERT_TRUE(l.secondYNum.has_value());
    // Both series span the full height of their own axis.
    EXPECT_EQ(l.drawnPoints[0].offset->y(), 348 - 1.5 / 4 * 300);
    // The drawn points run series by series, so 2 and 3 belong to the flagged one. Its range is
    // taken unrounded from its own values, which puts 450 on the baseline and 880 at the top,
    // while the left scale is widened to 20 to 24 and its points stay inside.
    EXPECT_EQ(l.drawnPoints[2].offset->y(), 348);
    EXPECT_EQ(l.drawnPoints[3].offset->y(), 48);
    QStringList right;
    // The last time label begins at x 819, left of the plot's end at 840, so this test finds only
    // the right axis's labels.
    for (const ChartLineText& t : l.texts)
        if (t.box.left() > l.endX) {
            right.append(t.text);
            EXPECT_EQ(t.color, QColor(Qt::darkGreen));
        }
    // 430 in 5 divisions: 4 fails, 5 is the first whole step.
    EXPECT_EQ(l.rightYNum, 5);
    // Four divisions would step by 107.5, five step by 86: 450, 536, 622 and so on up to exactly
    // 880.
    EXPECT_EQ(right, (QStringList{"450", "536", "622", "708", "794", "880"}));

    // Without a flagged series nothing stands right of the frame.
    ChartSeries plain{timed(kJan15, 10, {21.5, 23})};
    ChartLinePainter plainPainter(plain, 24, kJan15);
    const ChartLineLayout p = plainPainter.layout(kPlotSize);
    for (const ChartLineText& t : p.texts)
        EXPECT_LE(t.box.left(), p.endX);
    // Both ends are checked because a stroke may be stored in either direction.
    for (const ChartLineStroke& s : p.lines)
        EXPECT_LE(std::max(s.line.x1(), s.line.x2()), p.endX);
}

TEST(ChartLineLayout, EmptySeriesListDrawsFrameAndTitle)
{
    ChartSeries none;
    ChartLinePainter painter(none, 24, kJan15);
    painter.leftLabel = QStringLiteral("°C");
    // The touch lies inside the plot, so it is the lack of series, not a miss, that leaves the
    // read-out empty.
    painter.pressedOffset = QPointF(100, 100);
    const ChartLineLayout l = painter.layout(kPlotSize);
    EXPECT_EQ(l.maxMin, (ChartRange{0, 0}));
    EXPECT_EQ(l.lines.size(), 4u);
    ASSERT_EQ(l.texts.size(), 1u);
    EXPECT_EQ(l.texts[0].box.topLeft(), QPointF(8, 8));
    EXPECT_TRUE(l.paths.empty());
    EXPECT_TRUE(l.readOuts.empty());
}

TEST(ChartLineLayout, TouchReadOut)
{
    // 24 hours in 144 slots of 10 minutes, 800 / 144 wide; samples at 00:00, 12:30 (slot 75)
    // and 23:50 (slot 143).
    const double w = 800.0 / 144;
    const auto slotX = [&](int i) { return 40 + i * w; };
    // The third series has a sample at 12:30 but no value in it. It must add neither a row nor a
    // dot, so the panel for slot 75 still has two rows.
    ChartSeries series{
        at(kJan15, {{0, 20.0}, {750, 21.5}, {1430, 19.0}}, QColor(0xFF179BE0)),
        at(kJan15, {{0, 21.0}, {750, 22.0}, {1430, 20.0}}, QColor(0xFFFF9800)),
        at(kJan15, {{750, std::nullopt}}, QColor(0xFF4CAF50)),
    };
    struct Case
    {
        const char* what;
        std::optional<QPointF> touch;
        QString title; // empty: no read-out
        QStringList rows;
        double centre = 0;
        int slot = 0;
    };
    // The panel is centred in the half that was not touched, at x 240 or 640, so that it does not
    // cover the point it describes. Slot 75 starts at about 456.7, right of the middle at 440, and
    // so puts the panel on the left.
    const double left = 40 + 800.0 / 4, right = 40 + 800.0 * 3 / 4;
    // The point (0, 0) counts as no touch at all, whereas any other touch left of the plot reads
    // slot 0. The part of a slot that responds ends a little before the next slot starts; the
    // touches 1.15 and 1.05 short of that start lie on either side of the border.
    const Case cases[] = {
        {"the zero point", QPointF(0, 0), {}, {}},
        {"no touch", std::nullopt, {}, {}},
        {"left of the plot is slot 0", QPointF(5, 100), "01-15 00:00", {"20.0", "21.0"}, right},
        {"at the end of slot 0",
         QPointF(slotX(1) - 1.15, 100),
         "01-15 00:00",
         {"20.0", "21.0"},
         right},
        {"in the gap before slot 1", QPointF(slotX(1) - 1.05, 100), {}, {}},
        {"slot 75", QPointF(slotX(75) + 1, 100), "01-15 12:30", {"21.5", "22.0"}, left, 75},
        {"slot 143", QPointF(840 - 1.15, 100), "01-15 23:50", {"19.0", "20.0"}, left, 143},
        {"past the last slot", QPointF(840 - 1.05, 100), {}, {}},
        {"a slot without samples", QPointF(slotX(30) + 1, 100), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartLinePainter painter(series, 24, kJan15);
        painter.pressedOffset = c.touch;
        const ChartLineLayout l = painter.layout(kPlotSize);
        // An empty title marks a case without a read-out; the remaining checks would index into an
        // empty list.
        if (c.title.isEmpty()) {
            EXPECT_TRUE(l.readOuts.empty());
            continue;
        }
        ASSERT_EQ(l.readOuts.size(), 1u);
        const ChartLineReadOut& r = l.readOuts[0];
        EXPECT_EQ(r.panel.height(), 71);
        EXPECT_EQ(r.panel.width(), 100);
        // The panel is centred on the plot's height, 348 - 150 = 198, whatever the height of the
        // touch.
        EXPECT_EQ(r.panel.center(), QPointF(c.centre, 198));
        EXPECT_EQ(r.color.rgb(), QColor(0xFFEEEEEE).rgb());
        // The colour stores its alpha as an integer, so 0.9 comes back slightly rounded.
        EXPECT_NEAR(r.color.alphaF(), 0.9, 0.01);
        ASSERT_TRUE(r.title.has_value());
        EXPECT_EQ(r.title->text, c.title);
        QStringList rows;
        for (const ChartLineText& t : r.rows)
            rows.append(t.text);
        EXPECT_EQ(rows, c.rows);
        // A dot per row in the panel, and one on each line.
        ASSERT_EQ(r.dots.size(), 4u);
        // The panel's dots come first, 20 apart and starting below the title; the dots on the
        // lines follow in the same order of series.
        EXPECT_EQ(r.dots[0].centre, QPointF(r.panel.left() + 10, r.panel.top() + 40));
        EXPECT_EQ(r.dots[1].centre, QPointF(r.panel.left() + 10, r.panel.top() + 60));
        // The dot sits on the sample, at the slot's start, not under the finger: a touch at
        // slotX(75) + 1 still marks slotX(75).
        EXPECT_EQ(r.dots[2].centre.x(), slotX(c.slot));
        EXPECT_EQ(r.dots[3].centre.x(), slotX(c.slot));
    }

    // Only the chart tapped last shows it.
    ChartLinePainter other(series, 24, kJan15);
    other.pressedOffset = QPointF(100, 100);
    other.chartId = QStringLiteral("a");
    other.tappedChartId = QStringLiteral("b");
    EXPECT_TRUE(other.layout(kPlotSize).readOuts.empty());

    // A label too short for the title ends the read-out after its panel.
    ChartSeries shortLabels{timed(kJan15, 10, {20})};
    // Eight digits are enough to place the sample at midnight, in slot 0, where the touch at x 41
    // finds it. They hold no hour and minute for the title, though, and without a title no rows
    // follow.
    shortLabels[0].points[0].label = QStringLiteral("20240115");
    ChartLinePainter shortPainter(shortLabels, 24, kJan15);
    shortPainter.pressedOffset = QPointF(41, 100);
    const ChartLineLayout s = shortPainter.layout(kPlotSize);
    ASSERT_EQ(s.readOuts.size(), 1u);
    EXPECT_FALSE(s.readOuts[0].title.has_value());
    EXPECT_TRUE(s.readOuts[0].rows.empty());
}

TEST(ChartLineLayout, AirQualityReadOut)
{
    const QDateTime afternoon(QDate(2024, 1, 15), QTime(14, 5));
    ChartSeries series{timed(afternoon, 5, {400, 415, 430})};
    ChartLinePainter painter(series, 2, afternoon);
    painter.isIaq = true;
    // The margins take 88 of the width, leaving 768 for the 24 slots of two hours. A whole number
    // of pixels per slot lets a touch fall exactly on a border.
    const QSizeF size(856, 396); // slots exactly 32 wide
    const double w = 32;
    // Slot 1 is [40 + w, 40 + 2w], both ends included; left of the plot matches nothing.
    painter.pressedOffset = QPointF(40 + w + 0.5 * w, 100);
    const ChartLineLayout l = painter.layout(size);
    ASSERT_EQ(l.readOuts.size(), 1u);
    const ChartLineReadOut& r = l.readOuts[0];
    // Without a title line, one row needs 35; the trend chart's panel with a title and two rows is
    // 71 high.
    EXPECT_EQ(r.panel.height(), 35);
    EXPECT_FALSE(r.title.has_value());
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].text, "415.0");
    EXPECT_EQ(r.rows[0].box.topLeft(), r.panel.topLeft() + QPointF(25, 10));
    EXPECT_EQ(r.dots[0].centre, r.panel.topLeft() + QPointF(10, 17));
    EXPECT_EQ(r.color.rgb(), QColor(0xFFE0E0E0).rgb());

    // On the border of slots 1 and 2 both match; left of the plot none does.
    painter.pressedOffset = QPointF(40 + 2 * w, 100);
    // x 104 ends slot 1 and begins slot 2. Both hold a sample, 415 and 430, so each gives its own
    // panel.
    EXPECT_EQ(painter.layout(size).readOuts.size(), 2u);
    painter.pressedOffset = QPointF(39, 100);
    // One pixel left of the plot shows nothing here, while the trend chart would read slot 0.
    EXPECT_TRUE(painter.layout(size).readOuts.empty());
}

TEST(ChartLineLayout, SlotsAcrossAClockChange)
{
    // Local time with daylight saving: 31 March 2024 skips 02:00-03:00.
    const QByteArray oldTz = qgetenv("TZ");
    // The zone belongs to the whole process, and the C library takes up a changed TZ for certain
    // only after tzset. Both calls must come before the local times below are made.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QDateTime start(QDate(2024, 3, 31), QTime(0, 0));
    ChartSeries series{at(start, {}, Qt::blue)};
    // The labels are wall-clock text, so it is left to the layout to turn them into elapsed time.
    // Only one real hour lies between 01:00 and 03:00 on this day.
    for (const char* label : {"202403310000", "202403310100", "202403310300", "202403310400"})
        series[0].points.push_back({QString::fromLatin1(label), 20.0});
    ChartLinePainter painter(series, 24, start);
    const ChartLineLayout l = painter.layout(kPlotSize);
    std::vector<double> slotIndex;
    // The reverse of x = 40 + slot * width, with 144 slots of 10 minutes.
    for (const ChartPointProperty& p : l.drawnPoints)
        slotIndex.push_back((p.offset->x() - 40) / (800.0 / 144));
    // 03:00 is two hours after midnight that day, 04:00 three.
    ASSERT_EQ(slotIndex.size(), 4u);
    EXPECT_NEAR(slotIndex[0], 0, 1e-9);
    EXPECT_NEAR(slotIndex[1], 6, 1e-9);
    // Two hours make 120 / 10 = 12 slots. Counting by the clock face would give 18 and leave a gap
    // of an hour that never took place.
    EXPECT_NEAR(slotIndex[2], 12, 1e-9);
    EXPECT_NEAR(slotIndex[3], 18, 1e-9);

    // Without a change inside the chart a label an hour outside it stays outside.
    const QDateTime before(QDate(2024, 3, 30), QTime(0, 0));
    ChartSeries day{at(before, {{0, 20.0}}, Qt::blue)};
    day[0].points.push_back({QStringLiteral("202403310000"), 21.0}); // 24 h: past the end
    ChartLinePainter dayPainter(day, 24, before);
    // Slots run from 0 to 143, and 1440 minutes after the start would be slot 144, so only the
    // sample at the start is drawn.
    EXPECT_EQ(dayPainter.layout(kPlotSize).drawnPoints.size(), 1u);
    // A null array means that TZ was not set before. It is then removed again, since an empty TZ
    // is not the same as none: the C library can take it for UTC.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    // Needed a second time so that later tests in the same process see the restored zone.
    tzset();
}
