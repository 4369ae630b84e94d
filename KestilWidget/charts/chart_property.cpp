/*
 * Derives axis ranges, division counts and label texts from chart series. The line scaling gathers
 * the extremes of one axis and rounds them outward, the bar scaling sums stacked columns, and
 * calculateYnum looks for a count that splits a given range evenly. Decimals are counted and
 * rounded on the shortest decimal text from fixedText, not on the binary double. The bar scaling
 * alone changes the caller's records.
 */
#include "KestilWidget/charts/chart_property.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kestil {

namespace {

bool isWhole(double x)
{
    return std::isfinite(x) && x == std::floor(x);
}

// Shortest round-trip digits in fixed notation, e.g. "0.057", "22", "-3.5".
std::string fixedText(double value)
{
    // The longest fixed text of a double stays below 330 characters, so it fits; to_chars writes
    // no terminating zero, hence the end taken from result.ptr.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// a scaled by powers of ten until whole, as decimal arithmetic would: 0.057 -> 57 (doubles
// would reach 5700000000000001 on the way).
double scaledWhole(double a)
{
    if (!std::isfinite(a))
        return 0;
    if (isWhole(a))
        return a;
    std::string text = fixedText(a);
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    return std::stod(text);
}

// Rounds up to tens from 100 and to a whole number from 1. Below 1 it drops one decimal: 0.5 -> 1,
// 0.25 -> 0.3, 0.057 -> 0.06; a value with more than three decimals stays as it is.
double roundUpMax(double max)
{
    if (max >= 100)
        return std::ceil(max / 10) * 10;
    if (max >= 1)
        return std::ceil(max);
    if (chart_text::decimalCount(max) == 1)
        max = std::ceil(max);
    if (chart_text::decimalCount(max) == 2)
        max = std::ceil(max * 10) / 10;
    if (chart_text::decimalCount(max) == 3)
        max = std::ceil(max * 100) / 100;
    return max;
}

bool isOdd(double x)
{
    return std::fmod(x, 2) != 0;
}

} // namespace

// Tries counts downward from at most 9 when `wanted` is above 4, else upward to 10, until one
// divides the scaled range: [24, 18] with 10 wanted fails at 9, 8 and 7 and gives 6. Counting down
// ends at 1 at the latest; counting up can fail, so a range of 11 with 4 wanted falls back to 3.
int calculateYnum(const ChartRange& maxMin, int wanted)
{
    const double a = scaledWhole(maxMin[0]);
    const double b = scaledWhole(maxMin[1]);
    const double d = a - b;
    int k = wanted > 9 ? 9 : wanted;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (k != 0 && isWhole(d / k))
            return k;
        if (attempt == 9)
            break;
        if (wanted > 4)
            --k;
        else if (k != 10)
            ++k;
    }
    return wanted - 1;
}

ChartRange calculateLineMaxMin(const ChartSeries& series, bool flagged,
                               std::optional<double> upperLimit, std::optional<double> lowerLimit)
{
    if (series.empty())
        return {0, 0};
    // The 0 stands only until the first value when no limit is given; otherwise readings of 20 to
    // 24 would be drawn from 0.
    double max = upperLimit.value_or(0);
    double min = lowerLimit.value_or(0);
    bool seeded = false;
    for (const ChartProperty& s : series) {
        if (s.flagged() != flagged)
            continue;
        for (const ChartPoint& p : s.points) {
            // A value that is not finite would leave no range to draw: it counts as absent.
            if (!p.value || !std::isfinite(*p.value))
                continue;
            const double v = *p.value;
            if (!seeded) {
                max = upperLimit ? std::max(*upperLimit, v) : v;
                min = lowerLimit ? std::min(*lowerLimit, v) : v;
                seeded = true;
                continue;
            }
            max = std::max(max, v);
            min = std::min(min, v);
        }
    }
    max = roundUpMax(max);
    // From 1 up both ends are moved outward to even numbers: 19.4 to 23.2 becomes 19 and 24, then
    // [24, 18]. A flat 24 stays [24, 24].
    if (min >= 1) {
        min = min >= 100 ? std::floor(min / 10) * 10 : std::floor(min);
        if (isOdd(min))
            min -= 1;
        if (isOdd(max))
            max += 1;
    } else {
        if (chart_text::decimalCount(min) == 1)
            min = std::floor(min);
        if (chart_text::decimalCount(min) == 2)
            min = std::floor(min * 10) / 10;
    }
    if (max == 0)
        max = 1;
    return {max, min};
}

// Positive and negative values of a column stack apart: 3, -1 and 4 reach up to 7 and down to -1.
// The maximum is at least 2 for a non-empty list, and the minimum is not rounded.
ChartRange calculateBarMaxMin(ChartSeries& series)
{
    if (series.empty())
        return {0, 0};
    std::size_t columns = 0;
    for (const ChartProperty& s : series)
        if (!s.flagged())
            columns = std::max(columns, s.points.size());
    double max = 2, min = 0;
    for (std::size_t j = 0; j < columns; ++j) {
        double positive = 0, negative = 0;
        for (ChartProperty& s : series) {
            if (s.flagged() || s.points.size() <= j)
                continue;
            ChartPoint& p = s.points[j];
            if (!p.value) {
                p.value = 0.0;
                continue;
            }
            (*p.value >= 0 ? positive : negative) += *p.value;
        }
        max = std::max(max, positive);
        min = std::min(min, negative);
    }
    return {max >= 100 ? std::ceil(max / 10) * 10 : std::ceil(max), min};
}

ChartRange widenedRange(const ChartRange& maxMin)
{
    if (maxMin[0] == maxMin[1])
        return {maxMin[0] + 1, maxMin[1] - 1};
    return maxMin;
}

namespace chart_text {

QString shortest(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    std::string text = fixedText(value);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
}

int decimalCount(double value)
{
    if (isWhole(value))
        return 1;
    if (!std::isfinite(value))
        return 0;
    const std::string text = fixedText(value);
    return int(text.size() - text.find('.') - 1);
}

double rounded(double value, int places)
{
    if (!std::isfinite(value) || isWhole(value))
        return value;
    const std::string text = fixedText(std::fabs(value));
    const std::size_t point = text.find('.');
    // Leaving here when there are no surplus decimals also guarantees that the digit deciding the
    // rounding below exists.
    if (point == std::string::npos || text.size() - point - 1 <= std::size_t(places))
        return value;
    std::string digits = text.substr(0, point) + text.substr(point + 1, std::size_t(places));
    // The carry runs on the digits without their point: 0.285 to two places goes "028" -> "029" ->
    // 0.29, and 9.96 to one place goes "99" -> "00" -> "100" -> 10.0.
    if (text[point + 1 + std::size_t(places)] >= '5') {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[std::size_t(i)] == '9'; --i)
            digits[std::size_t(i)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[std::size_t(i)];
    }
    if (places > 0)
        digits.insert(digits.end() - places, '.');
    const double magnitude = std::stod(digits);
    // No negative zero: -0.04 to one decimal is 0.
    return value < 0 && magnitude != 0 ? -magnitude : magnitude;
}

QString valueLabel(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Minus zero also equals 0 and is replaced, so no label reads "-0". Wholeness is tested before
    // rounding: 22 gives "22" but 21.96 gives "22.0".
    if (isWhole(value))
        return QString::fromStdString(fixedText(value == 0 ? 0.0 : value));
    return QString::number(rounded(value, 1), 'f', 1);
}

} // namespace chart_text

} // namespace kestil
