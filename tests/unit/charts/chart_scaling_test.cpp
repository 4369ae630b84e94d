// Axis scaling and the number texts of the charts.
#include "KestilWidget/charts/chart_property.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kestil;

namespace {

// One unflagged series of the given values (nullopt: absent).
ChartSeries seriesOf(std::vector<std::optional<double>> values, bool flagged = false)
{
    ChartProperty s;
    for (const auto& v : values)
        s.points.push_back({QStringLiteral("202401150000"), v});
    // Without the argument the flag keeps its default, which puts the series in the group that
    // calculateLineMaxMin selects with false.
    if (flagged)
        s.flag = true;
    return {s};
}

constexpr auto absent = std::nullopt;

} // namespace

// Whole values move outwards to even limits: 27.8 rises to 28, while 23.4 drops to 23 and then to
// 22. From 100 up the step is ten, so 431 gives 440.
TEST(ChartScaling, LineRangeAndDivisions)
{
    struct Case
    {
        const char* what;
        std::vector<std::optional<double>> values;
        // Empty means no limit. In these cases a limit only widens the range: with values from 20
        // to 50, an upper limit of 40 leaves the maximum at 50, while a lower limit of 10 pulls
        // the minimum down to 10.
        std::optional<double> upper, lower;
        ChartRange range;
        int divisions; // calculateYnum(range, 10); -1 to skip
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"only absent values", {absent, absent}, {}, {}, {1, 0}, 1},
        {"whole values", {23.4, 25, 27.8}, {}, {}, {28, 22}, 6},
        {"tenths", {0.12, 0.37}, {}, {}, {0.4, 0.1}, 3},
        {"a single 0.3", {0.3}, {}, {}, {1, 0}, -1},
        {"hundredths and thousandths", {0.125, 0.05}, {}, {}, {0.13, 0}, -1},
        {"from 100 up", {150, 431}, {}, {}, {440, 150}, 5},
        {"negative", {-3.7, -1.2}, {}, {}, {-1, -4}, -1},
        {"around zero", {-0.25, 0.5}, {}, {}, {1, -0.3}, -1},
        {"constant odd", {5, 5}, {}, {}, {6, 4}, -1},
        {"constant even: an empty range", {24}, {}, {}, {24, 24}, 9},
        {"limits inside the range", {50, 20, 30}, 40, 10, {50, 10}, -1},
        {"limits and no value", {absent}, 40, 10, {40, 10}, -1},
        {"a value that is not finite counts as absent", {inf, 22.5}, {}, {}, {24, 22}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartRange range = calculateLineMaxMin(seriesOf(c.values), false, c.upper, c.lower);
        EXPECT_EQ(range, c.range);
        if (c.divisions >= 0) {
            EXPECT_EQ(calculateYnum(range, 10), c.divisions);
        }
    }
}

TEST(ChartScaling, LineRangeSelectsBySeriesFlag)
{
    ChartSeries series = seriesOf({21.5, 23});
    series.push_back(seriesOf({450, 880}, true).front());
    EXPECT_EQ(calculateLineMaxMin(series, false), (ChartRange{24, 20}));
    EXPECT_EQ(calculateLineMaxMin(series, true), (ChartRange{880, 450}));
    // No series at all gives [0, 0], unlike a series of absent values, which gives [1, 0].
    EXPECT_EQ(calculateLineMaxMin({}, false), (ChartRange{0, 0}));
}

// In the rows that want 9 or 10, the result is the largest count below it that divides the span
// without a rest: 30 gives 6, 100 gives 5 and the prime 19 only 1. Fractions are scaled to whole
// numbers first, so 1.5 counts as 15 and gives 5. When no count fits, as for a span of 2 with 4
// wanted, one less than wanted comes back.
TEST(ChartScaling, Divisions)
{
    struct Case
    {
        ChartRange range;
        int wanted, divisions;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{30, 0}, 10, 6},
        {{100, 0}, 10, 5},
        {{2, 0}, 10, 2},
        {{1.5, 0}, 10, 5},
        {{16, -3}, 9, 1},
        {{8, 0}, 4, 4},
        {{6, 4}, 4, 3}, // ten failed tries
        {{2, 0}, 4, 3},
        // Scaled as decimals: 2 and 57, not 2 and 5700000000000001.
        {{0.2, 0.057}, 10, 5},
        // Not finite counts as 0: [0, 0] divides by anything.
        {{nan, 0}, 10, 9},
        {{25, 23}, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.range[0] << "," << c.range[1] << " wanted " << c.wanted);
        EXPECT_EQ(calculateYnum(c.range, c.wanted), c.divisions);
    }
}

TEST(ChartScaling, BarRangeWritesZerosIntoTheStackedSeries)
{
    ChartSeries series = seriesOf({5});
    series.push_back(seriesOf({-3}).front());
    series.push_back(seriesOf({absent}).front());
    series.push_back(seriesOf({100}, true).front());
    // Positive and negative values stack apart, so 5 and -3 remain the limits instead of netting
    // to 2. The flagged 100 is left out.
    EXPECT_EQ(calculateBarMaxMin(series), (ChartRange{5, -3}));
    EXPECT_EQ(series[2].points[0].value, 0.0);
    EXPECT_EQ(series[3].points[0].value, 100.0);

    // Point j of every series stacks into column j.
    struct Case
    {
        std::vector<std::vector<std::optional<double>>> series;
        ChartRange range;
    };
    // Columns are summed before rounding: 100 + 23.4 is 123.4 and rises to 130. The minimum is 0
    // when nothing lies below zero.
    const Case cases[] = {
        {{{1, 0.2}, {0.5, 0.3}}, {2, 0}},
        {{{100, 50}, {23.4, 50}}, {130, 0}},
        {{{2.5, 0}, {-1, -4.5}}, {3, -4.5}},
        {{{7, 1}, {absent}}, {7, 0}}, // a shorter series stacks nothing into column 1
    };
    for (const Case& c : cases) {
        // Built anew for each case and not const, because the call can write zeros into it.
        ChartSeries stacked;
        for (const auto& values : c.series)
            stacked.push_back(seriesOf(values).front());
        EXPECT_EQ(calculateBarMaxMin(stacked), c.range);
    }
    ChartSeries none;
    EXPECT_EQ(calculateBarMaxMin(none), (ChartRange{0, 0}));
}

// The shortest text always shows a decimal and never an exponent. The label has one decimal and
// drops it only if the value itself is whole: 22 gives "22", but 9.96, which merely rounds to a
// whole number, gives "10.0".
TEST(ChartText, ShortestAndValueLabels)
{
    struct Case
    {
        double value;
        const char* shortest;
        const char* label;
    };
    const Case cases[] = {
        {22, "22.0", "22"},
        {23.5, "23.5", "23.5"},
        {415, "415.0", "415"},
        {0.057, "0.057", "0.1"},
        {0.25, "0.25", "0.3"},
        {0.15, "0.15", "0.2"}, // the decimal text rounds, not the binary value 0.1499...
        {-18, "-18.0", "-18"},
        {-2.45, "-2.45", "-2.5"},
        {-0.04, "-0.04", "0.0"},
        {9.96, "9.96", "10.0"},
        {0.1 + 0.2, "0.30000000000000004", "0.3"},
        {1e21, "1000000000000000000000.0", "1000000000000000000000"},
        {1e-7, "0.0000001", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortest);
        EXPECT_EQ(chart_text::shortest(c.value), QString::fromLatin1(c.shortest));
        EXPECT_EQ(chart_text::valueLabel(c.value), QString::fromLatin1(c.label));
    }
    // The count follows the shortest text, so 5 has one decimal because it reads "5.0".
    EXPECT_EQ(chart_text::decimalCount(5), 1);
    EXPECT_EQ(chart_text::decimalCount(0.125), 3);
    EXPECT_EQ(chart_text::decimalCount(1e-7), 7);
}

TEST(ChartText, RoundedRoundsTheDecimalText)
{
    // Half away from zero on the shortest decimal text, where the binary doubles would give
    // 0.3 for 0.35 and 0.28 for 0.285.
    struct Case
    {
        double value;
        int places;
        double result;
    };
    const Case cases[] = {
        {0.35, 1, 0.4}, {0.285, 2, 0.29}, {0.25, 1, 0.3},      {-0.285, 2, -0.29}, {2.675, 2, 2.68},
        {9.995, 2, 10}, {-0.04, 1, 0},    {0.1 + 0.2, 2, 0.3}, {7, 1, 7},          {1.25, 2, 1.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The comparison is exact, so the result must be the very double that the literal gives:
        // 0.1 + 0.2 has to come back as 0.3.
        EXPECT_EQ(chart_text::rounded(c.value, c.places), c.result);
    }
    // Negative zero equals zero, so the table row for -0.04 cannot notice a wrong sign.
    EXPECT_FALSE(std::signbit(chart_text::rounded(-0.04, 1)));
}
