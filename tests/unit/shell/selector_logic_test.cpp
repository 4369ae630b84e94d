// The arithmetic and texts behind the sliders, wheels and date boxes.
#include "KestilWidget/controls/selector_logic.h"
#include "KestilWidget/controls/slider_tooltip_shape.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace kestil::selectors {
namespace {

// Stands in for the translation lookup. The angle brackets show which parts of a text went through
// it and which were put in as they are, as in "2024<year> <month3>".
QString word(const QString& key)
{
    return QLatin1Char('<') + key + QLatin1Char('>');
}

TEST(SliderNumbers, DecimalsFollowTheInterval)
{
    // One and two decimals are told from the interval, as 0.5 gives 1 and 0.05 gives 2. Finer
    // intervals do not get more: 0.005 and 0.0001 both give 1.
    const std::pair<double, int> cases[] = {{0.5, 1},  {1, 0},    {5, 0},     {0.1, 1},
                                            {0.05, 2}, {0.01, 2}, {0.005, 1}, {0.0001, 1}};
    for (const auto& [interval, decimals] : cases)
        EXPECT_EQ(decimalsForInterval(interval), decimals) << interval;
}

TEST(SliderNumbers, LabelsAndBubbleTexts)
{
    // Labels keep at least one decimal and otherwise every digit needed to tell the double apart,
    // so the drift in 0.1 + 0.2 shows. Negative zero loses its sign.
    const std::pair<double, const char*> labels[] = {
        {16, "16.0"},  {60.8, "60.8"}, {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "0.0"}, {100, "100.0"}, {-5.5, "-5.5"}};
    for (const auto& [x, text] : labels)
        EXPECT_EQ(labelNumber(x), QString::fromLatin1(text)) << x;

    // Bubbles round to two decimals and drop trailing zeros: 21.456 gives "21.46", 24.0 gives
    // "24". A value that rounds to zero has no minus sign.
    const std::pair<double, const char*> bubbles[] = {
        {24.5, "24.5"}, {24.0, "24"}, {0.1 + 0.2, "0.3"}, {21.456, "21.46"}, {-0.001, "0"}};
    for (const auto& [x, text] : bubbles)
        EXPECT_EQ(tooltipNumber(x), QString::fromLatin1(text)) << x;
}

TEST(SliderNumbers, SnapsToTheStepFromMinAndStaysInside)
{
    struct Case
    {
        double x, min, max, interval;
        int decimals;
        double expected;
    };
    // In the first row (21.3 - 16) / 0.5 is 10.6, rounded to 11 steps, which gives 21.5; 21.2 is
    // 10.4 steps, so 10 and 21.0. Rounding to the decimals has the last word, so a limit with a
    // fraction can come out as a number beyond it, as 89.6 does.
    const Case cases[] = {
        {21.3, 16, 32, 0.5, 1, 21.5},
        {21.2, 16, 32, 0.5, 1, 21.0},
        {16.0 + 0.1 * 3, 16, 32, 0.1, 1, 16.3}, // no float drift in what is written
        {40, 16, 32, 0.5, 1, 32},
        {3, 16, 32, 0.5, 1, 16},
        {61.4, 60.8, 89.6, 1, 0, 62}, // steps count from min (60.8, 61.8, ...), then rounded
        {89.6, 60.8, 89.6, 1, 0, 90}, // the upper limit itself, kept to 0 decimals
        {55, 0, 100, 5, 0, 55},
        {57.4, 0, 100, 5, 0, 55},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(snapToStep(c.x, c.min, c.max, c.interval, c.decimals), c.expected)
            << c.x << " in " << c.min << ".." << c.max << " by " << c.interval;
}

TEST(WheelLists, NumbersHoursAndMinutes)
{
    // The last number is the first argument and the start is the second, both included: (60, 0)
    // gives 61 texts, and (1, 2) gives none because the end lies below the start.
    const QStringList minutes = numberTexts(60, 0);
    EXPECT_EQ(minutes.size(), 61);
    EXPECT_EQ(minutes.first(), "0");
    EXPECT_EQ(minutes.last(), "60");
    EXPECT_EQ(numberTexts(3, 2), (QStringList{"2", "3"}));
    EXPECT_TRUE(numberTexts(1, 2).isEmpty());

    const QStringList hourly = hourlyTexts();
    EXPECT_EQ(hourly.size(), 24);
    EXPECT_EQ(hourly.first(), "00:00");
    EXPECT_EQ(hourly.last(), "23:00");
    EXPECT_EQ(InputSelector::createHourlyData(), hourly);

    EXPECT_EQ(minuteList(1).size(), 60);
    EXPECT_EQ(minuteList(1).last(), "59");
    EXPECT_EQ(minuteList(5), (QStringList{"00", "05", "10", "15", "20", "25", "30", "35", "40",
                                          "45", "50", "55"}));
    // Steps start at 0 and stay below 60: eight sevens make 56, and the next would be 63.
    EXPECT_EQ(minuteList(7).last(), "56");
    EXPECT_EQ(minuteList(0).size(), 60); // never a step below one minute
    // The position is found by exact text. "07" is not in a five-minute list, so the answer is -1,
    // not the nearest entry; "15" stands at index 3.
    EXPECT_EQ(wheelStart(minuteList(5), "07"), -1);
    EXPECT_EQ(wheelStart(minuteList(5), "15"), 3);
}

TEST(MultipleSelection, TicksAndSummary)
{
    // Positions count from 0, in the form multiSelectionSummary() takes as its selection.
    EXPECT_EQ(tickedPositions({false, true, false, true}), (QVariantList{1, 3}));
    EXPECT_TRUE(tickedPositions({false, false}).isEmpty());

    // The third item has no wordkey on purpose, for the row that selects position 2.
    const QVariantList items{QVariantMap{{"wordkey", "mon"}}, QVariantMap{{"wordkey", "tue"}},
                             QVariantMap{}, QVariantMap{{"wordkey", "thu"}}};
    struct Case
    {
        QVariantList selection;
        QStringList subData;
        const char* summary;
    };
    // Short labels are used only when there are enough of them for the items. With four, positions
    // 3 and 1 give "Th" and "T"; with two, even position 1 falls back to its item word. An item
    // without a word still takes its place, hence the trailing comma, while positions 7 and -1
    // leave no comma behind.
    const Case cases[] = {
        {{}, {}, ""},
        {{3, 1}, {}, "<thu>,<tue>"},                 // the selection's own order
        {{3, 1}, {"M", "T", "W", "Th"}, "<Th>,<T>"}, // short labels
        {{3, 1}, {"M", "T"}, "<thu>,<tue>"},         // too few labels: item words
        {{0, 2}, {}, "<mon>,"},                      // an item without a word
        {{1, 7, -1}, {}, "<tue>"},                   // positions that name no item
    };
    for (const Case& c : cases)
        EXPECT_EQ(multiSelectionSummary(c.selection, items, c.subData, word),
                  QString::fromLatin1(c.summary));
}

TEST(DateTexts, OrderAndWordsByLanguage)
{
    // Day and month have one digit, to show that neither is padded with a zero. The time must not
    // appear in any of the texts.
    const QDateTime day(QDate(2024, 3, 5), QTime(13, 30));
    struct Case
    {
        const char* lang;
        const char* date;
        const char* monthYear;
        int order;
    };
    // Wheel order 1 goes with the dates that start with the year, 2 with those that start with the
    // day. An empty language gives the same results as "EN".
    const Case cases[] = {
        {"JP", "2024-3-5", "2024<year> <month3>", 1},
        {"CH", "2024-3-5", "2024<year> <month3>", 1},
        {"TW", "2024-3-5", "2024<year> <month3>", 1},
        {"HK", "2024-3-5", "2024<year> <month3>", 1},
        {"VN", "5-3-2024", "<month> 3 <year> 2024", 2},
        {"EN", "5-3-2024", "<month3> 2024", 2},
        {"BR", "5-3-2024", "<month3> 2024", 2},
        {"ES", "5-3-2024", "<month3> 2024", 2},
        {"THAI", "5-3-2024", "<month3> 2024", 2}, // Gregorian, not the Buddhist 2567
        {"BAH", "5-3-2024", "<month3> 2024", 2},
        {"", "5-3-2024", "<month3> 2024", 2},
    };
    for (const Case& c : cases) {
        const QString lang = QString::fromLatin1(c.lang);
        EXPECT_EQ(dateText(day, lang), QString::fromLatin1(c.date)) << c.lang;
        EXPECT_EQ(monthYearText(2024, 3, lang, word), QString::fromLatin1(c.monthYear)) << c.lang;
        EXPECT_EQ(wheelOrder(lang), c.order) << c.lang;
    }
    EXPECT_EQ(pickerLocale("TW"), "zh_Hant_TW");
    EXPECT_EQ(pickerLocale("BAH"), "ms");
    // An unknown language code falls back to English.
    EXPECT_EQ(pickerLocale("XX"), "en");
}

TEST(DateSteps, OneCalendarDayAcrossDaylightSaving)
{
    // Midnight values (a picked date) are where 24 hours go wrong: in spring the day before
    // 1 April is skipped, in autumn 27 October repeats.
    const QTimeZone berlin("Europe/Berlin");
    // Without time zone data the zone would be invalid and the cases below would prove nothing, so
    // the test stops here.
    ASSERT_TRUE(berlin.isValid());
    struct Case
    {
        QDate from;
        int days;
        QDate to;
    };
    // 31 March has 23 hours here, so 24 hours before 1 April 00:00 is 30 March 23:00. 27 October
    // has 25, so 24 hours after its midnight is still 27 October, 23:00.
    const Case cases[] = {
        {{2024, 4, 1}, -1, {2024, 3, 31}},    {{2024, 3, 30}, 1, {2024, 3, 31}},
        {{2024, 3, 31}, 1, {2024, 4, 1}},     {{2024, 10, 27}, 1, {2024, 10, 28}},
        {{2024, 10, 28}, -1, {2024, 10, 27}}, {{2024, 10, 26}, 1, {2024, 10, 27}},
    };
    for (const Case& c : cases) {
        const QDateTime start(c.from, QTime(0, 0), berlin);
        // Both date and time are checked because an error can hide in the time alone: 24 hours
        // before 28 October 00:00 is 27 October 01:00, the right day at the wrong hour.
        const QDateTime moved = stepDays(start, c.days);
        EXPECT_EQ(moved.date(), c.to) << c.from.toString().toStdString();
        EXPECT_EQ(moved.time(), QTime(0, 0));
    }
    // 800 days back, far past the picker's first date: no bound.
    EXPECT_EQ(stepDays(QDateTime(QDate(2024, 3, 5), QTime(8, 0), berlin), -800).date(),
              QDate(2024, 3, 5).addDays(-800));
}

TEST(DateSteps, MonthsYearsAndRanges)
{
    // The result is year, then month from 1 to 12; the year moves only when the month wraps.
    EXPECT_EQ(stepMonth(2024, 12, 1), std::pair(2025, 1));
    EXPECT_EQ(stepMonth(2024, 1, -1), std::pair(2023, 12));
    EXPECT_EQ(stepMonth(2024, 6, 1), std::pair(2024, 7));
    EXPECT_EQ(stepMonth(2024, 6, -1), std::pair(2024, 5));

    // Years go in and out as text, as the wheel shows them, while the bounds are numbers and both
    // belong to the range.
    EXPECT_EQ(stepYear("2030", 1, 2010, 2030), "2030");  // held at the last year
    EXPECT_EQ(stepYear("2010", -1, 2010, 2030), "2010"); // and at the first
    EXPECT_EQ(stepYear("2020", 1, 2010, 2030), "2021");
    EXPECT_EQ(stepYear("2020", -1, 2010, 2030), "2019");

    // The upper bound is the first argument and the lower the second, but the result is (first,
    // last). With neither given, 2024 yields two years back and one ahead. In the next case 2020
    // lies below 2022, so the last year becomes 2023, one past the first.
    EXPECT_EQ(yearRange(std::nullopt, std::nullopt, 2024), std::pair(2022, 2025));
    EXPECT_EQ(yearRange(2020, 2022, 2024), std::pair(2022, 2023)); // last below first
    EXPECT_EQ(yearRange(2034, 2014, 2024), std::pair(2014, 2034));
}

} // namespace
} // namespace kestil::selectors

namespace kestil {
namespace {

TEST(SliderTooltipShape, BubbleStaysInsideTheTrack)
{
    // Text width plus 8 is 38, below the minimum of 40, so 40 is used; the height is 15 + 8. At
    // the end of the test a width of 60 gives 68.
    const QSizeF text(30, 15); // w = 40 (the minimum), h = 23
    using G = SliderTooltipShape::Geometry;
    struct Case
    {
        double toLeft, toRight;
        G expected;
    };
    // The expected fields are w, h, l, r and textCenterX, with l and r measured from the thumb. In
    // the last row half of 40 does not fit into 18, so r is 18, l takes the remaining 22, and the
    // text centre is (18 - 22) / 2 = -2.
    const Case cases[] = {
        {100, 100, {40, 23, 20, 20, 0}}, // free: centred on the thumb
        {5, 195, {40, 23, 5, 35, 15}},   // near the left end: pushed right, text centred
        {195, 5, {40, 23, 35, 5, -15}},  // near the right end: cut, text held left
        {195, 18, {40, 23, 22, 18, -2}}, // text edge + 4 passes the end
    };
    for (const Case& c : cases) {
        const G g = SliderTooltipShape::geometry(text, c.toLeft, c.toRight);
        EXPECT_DOUBLE_EQ(g.w, c.expected.w);
        EXPECT_DOUBLE_EQ(g.h, c.expected.h);
        EXPECT_DOUBLE_EQ(g.l, c.expected.l) << c.toLeft;
        EXPECT_DOUBLE_EQ(g.r, c.expected.r) << c.toLeft;
        // Near an end the bubble shifts but never shrinks.
        EXPECT_DOUBLE_EQ(g.l + g.r, g.w);
        EXPECT_DOUBLE_EQ(g.textCenterX, c.expected.textCenterX) << c.toLeft;

        // The outline has its origin at the thumb and grows upwards into negative y: a gap of 12,
        // a tip of 7, then the bubble of 23, so its top is at -42. The 1e-9 allows for rounding in
        // the path.
        const QRectF box = SliderTooltipShape::outline(g, 12).boundingRect();
        EXPECT_GE(box.left(), -c.toLeft - 1e-9);
        EXPECT_LE(box.right(), c.toRight + 1e-9);
        EXPECT_DOUBLE_EQ(box.bottom(), -12); // the tip
        EXPECT_DOUBLE_EQ(box.top(), -(12 + 7 + 23));
    }
    // A wide text widens the bubble.
    EXPECT_DOUBLE_EQ(SliderTooltipShape::geometry(QSizeF(60, 15), 100, 100).w, 68);
}

} // namespace
} // namespace kestil
