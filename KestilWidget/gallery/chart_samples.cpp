/*
 * Computes the gallery's sample charts from fixed formulas, without random numbers, so the curves
 * are the same on each run. series() makes time-stamped points and meter() makes labelled slots;
 * list() and withTotal() wrap them in ChartSeriesList objects that the constructor parents to
 * itself. The preset methods hold no state here: they write touch positions to shared providers.
 */
#include "KestilWidget/gallery/chart_samples.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/charts/chart_state.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace kestil {

namespace {

const QColor kBlue(0xFF179BE0);
const QColor kOrange(0xFFFF9800);
const QColor kGreen(0xFF4CAF50);
const QColor kPurple(0xFF9C27B0);

// One sample every `minutes` from `start`; `value(i)` absent for a gap. Values keep one decimal,
// as the controller sends them.
ChartProperty series(const QString& name, QColor color, const QDateTime& start, int count,
                     int minutes, const std::function<std::optional<double>(int)>& value)
{
    // Point i lies i * minutes after the start, so covering a span with both ends takes one extra
    // point: 145 points 10 minutes apart run from 00:00 to the next 00:00. A gap keeps its time
    // stamp and only lacks a value. Rounding takes 21.46 to 21.5.
    ChartProperty s;
    s.name = name;
    s.color = color;
    for (int i = 0; i < count; ++i) {
        std::optional<double> v = value(i);
        if (v)
            v = std::round(*v * 10) / 10;
        s.points.push_back(
            {start.addSecs(qint64(i) * minutes * 60).toString(QStringLiteral("yyyyMMddHHmm")), v});
    }
    return s;
}

// A day's swing peaking at `peakHour`, with a little wobble.
double daily(double mean, double swing, double hour, double peakHour)
{
    // The cosine is 1 at peakHour and -1 twelve hours away. With mean 21.5, swing 1.4 and peak 18,
    // the curve reaches 22.9 at 18:00 and 20.1 at 06:00, before a wobble of at most 0.2.
    constexpr double pi = std::numbers::pi;
    return mean + swing * std::cos(2 * pi * (hour - peakHour) / 24) +
           0.2 * std::sin(hour * 2.7) * std::cos(hour * 1.3);
}

// A meter's values in kWh or m³ per slot labelled `label(i)`, kept to two decimals as the
// controller sends them.
ChartProperty meter(const QString& name, QColor color, int count,
                    const std::function<QString(int)>& label,
                    const std::function<double(int)>& value)
{
    // Each slot is rounded on its own, for example 0.456 to 0.46, so the totals add up the values
    // the chart shows.
    ChartProperty s;
    s.name = name;
    s.color = color;
    for (int i = 0; i < count; ++i)
        s.points.push_back({label(i), std::round(value(i) * 100) / 100});
    return s;
}

// The running total of the meters, slot by slot, as the report adds it up.
ChartProperty runningTotal(const ChartSeries& meters, const std::function<QString(int)>& label)
{
    ChartProperty total;
    total.name = QStringLiteral("Total");
    total.color = QColor(0xFFCC0000);
    total.flag = true;
    // The sum carries over from slot to slot and is rounded each time, so the next slot builds on
    // the rounded figure. There must be at least one meter, and each needs at least as many points
    // as the first, since all are read by the same slot number. A missing value adds nothing.
    double sum = 0;
    for (std::size_t j = 0; j < meters.front().points.size(); ++j) {
        for (const ChartProperty& m : meters)
            sum += m.points[j].value.value_or(0);
        sum = chart_text::rounded(sum, 2);
        total.points.push_back({label(int(j)), sum});
    }
    return total;
}

ChartSeriesList* withTotal(QObject* parent, ChartSeries meters,
                           const std::function<QString(int)>& label)
{
    // The total is computed before it is appended, so it does not count itself, and it ends up as
    // the last series.
    meters.push_back(runningTotal(meters, label));
    auto* l = new ChartSeriesList(parent);
    l->setSeries(std::move(meters));
    return l;
}

ChartSeriesList* list(QObject* parent, ChartSeries series)
{
    auto* l = new ChartSeriesList(parent);
    l->setSeries(std::move(series));
    return l;
}

} // namespace

ChartSamples::ChartSamples(QObject* parent) : QObject(parent)
{
    const QDateTime day0 = midnight();
    // With samples 10 minutes apart, i / 6.0 is the hour of the day.
    _day = list(this, {
                          series(QStringLiteral("Living room"), kBlue, day0, 145, 10,
                                 [](int i) { return daily(21.5, 1.4, i / 6.0, 18); }),
                          series(QStringLiteral("Bedroom"), kOrange, day0, 145, 10,
                                 [](int i) { return daily(19.2, 1.0, i / 6.0, 21); }),
                          // The office sensor lost its link twice.
                          series(QStringLiteral("Office"), kGreen, day0, 145, 10,
                                 [](int i) -> std::optional<double> {
                                     // The two gaps run from 06:40 to 09:10 and from 16:40 to
                                     // 17:20, counted by their first and last missing samples.
                                     if ((i >= 40 && i < 56) || (i >= 100 && i < 105))
                                         return std::nullopt;
                                     return daily(20.4, 2.1, i / 6.0, 14);
                                 }),
                      });
    // 169 hourly samples cover seven days including the closing midnight. i % 24 repeats the daily
    // swing, while the terms on i / 40.0 and i / 30.0 make the days differ.
    _week = list(this,
                 {
                     series(QStringLiteral("Living room"), kBlue, day0, 169, 60,
                            [](int i) { return daily(46, 6, i % 24, 7) + 3 * std::sin(i / 40.0); }),
                     series(QStringLiteral("Bathroom"), kPurple, day0, 169, 60,
                            [](int i) { return daily(58, 9, i % 24, 8) + 4 * std::cos(i / 30.0); }),
                 });
    // Held in a variable because the flag is set after series() returns. At 5 minutes each, 145
    // samples span twelve hours, 08:00 to 20:00.
    ChartProperty co2Right =
        series(QStringLiteral("CO2 (ppm)"), kGreen, eight(), 145, 5,
               [](int i) { return 520 + 380 * std::sin(i / 45.0) + 12 * std::sin(i / 3.0); });
    co2Right.flag = true;
    _flagged =
        list(this, {
                       series(QStringLiteral("Meeting room"), kBlue, eight(), 145, 5,
                              [](int i) { return 20.5 + i / 60.0 + 0.3 * std::sin(i / 7.0); }),
                       series(QStringLiteral("Hall"), kOrange, eight(), 145, 5,
                              [](int i) { return 18.4 + 0.6 * std::sin(i / 20.0); }),
                       co2Right,
                   });
    // Air quality: one sample every 5 minutes, colour and name as the room page sets them.
    _co2 = list(this, {series(QStringLiteral("Living room CO2"), kBlue, afternoon(), 25, 5,
                              [](int i) { return 760 + 14.5 * i + 25 * std::sin(i / 2.0); })});
    _pm25 = list(this, {series(QStringLiteral("Kitchen PM2.5"), kBlue, eight(), 121, 5,
                               [](int i) -> std::optional<double> {
                                   // Hours since 08:00. The bell curve peaks at h = 4, so at noon
                                   // the value is near 39, give or take a ripple of 2.
                                   const double h = i / 12.0;
                                   return 9 + 30 * std::exp(-(h - 4) * (h - 4)) + 2 * std::sin(i);
                               })});
    _morning = list(this, {
                              series(QStringLiteral("Kids' room"), kBlue, nine(), 73, 5,
                                     [](int i) { return 20 + 1.5 * std::sin(i / 18.0); }),
                              series(QStringLiteral("Study"), kOrange, nine(), 73, 5,
                                     [](int i) -> std::optional<double> {
                                         // One sample per hour is missing, at 09:35, 10:35 and so
                                         // on, so the gaps are single points.
                                         if (i % 12 == 7)
                                             return std::nullopt;
                                         return 21.5 + 0.8 * std::cos(i / 10.0);
                                     }),
                          });
    // No series are set, which gives the chart its empty case.
    _empty = new ChartSeriesList(this);

    // The meters' colours as the energy report gives them.
    const QColor meter0(0xFF179BE0), meter1(0xFFFD4F4D), meter2(0xFF7ACD26);
    // Hours are padded to two digits, so 7 becomes "07"; days count from one, so slot 0 becomes
    // "1".
    const auto hour = [](int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); };
    const auto day = [](int i) { return QString::number(i + 1); };
    constexpr double pi = std::numbers::pi;
    _meters = withTotal(
        this,
        {
            // Air conditioners through the warm afternoon.
            meter(QStringLiteral("Air conditioners"), meter0, 24, hour,
                  [&](int h) {
                      // The max() cuts off the negative half of the cosine, so the load stays at
                      // 0.3 from 21:00 to 09:00. It rises to 1.5 at 12:00 and 2.7 at 15:00.
                      return 0.3 +
                             2.4 * std::pow(std::max(0.0, std::cos(2 * pi * (h - 15) / 24)), 2);
                  }),
            // Lights in the morning and the evening.
            meter(QStringLiteral("Lighting"), meter1, 24, hour,
                  [](int h) {
                      // Evening use falls by 0.08 per hour, from 0.9 at 18:00 to 0.5 at 23:00.
                      if (h >= 18 && h <= 23)
                          return 0.9 - 0.08 * (h - 18);
                      return h >= 6 && h <= 8 ? 0.45 : 0.05;
                  }),
            meter(QStringLiteral("Ventilation"), meter2, 24, hour,
                  [](int h) { return 0.32 + 0.06 * std::sin(h / 3.0); }),
        },
        hour);
    // The grid meter counts back what the roof's panels feed in on sunny days.
    _feedBack = withTotal(
        this,
        {
            meter(QStringLiteral("Grid import"), meter0, 14, day,
                  [](int d) { return 11.5 + 3 * std::sin(d * 1.3) + (d % 7 >= 5 ? 4 : 0); }),
            meter(QStringLiteral("Solar feed-in"), meter2, 14, day,
                  [](int d) { return -(6.5 + 5.5 * std::cos(d * 0.9) + (d % 4 == 0 ? 3 : 0)); }),
        },
        day);
    // The year's report in its first month: one column, labelled with the month's word.
    const QString january = ksys().getWord(QStringLiteral("month1"));
    // The month's word sits on the meter's point and the total's label is empty. The word is read
    // once in the constructor, so a later language change does not reach it. Capturing it by
    // reference works because meter() calls the label function before it returns.
    _oneMonth = withTotal(this,
                          {meter(
                              QStringLiteral("Main meter"), meter0, 1, [&](int) { return january; },
                              [](int) { return 412.37; })},
                          [](int) { return QString(); });
    // `d` counts from zero: the extra 0.25 falls on days 6, 13, 20 and 27, and the garden tap runs
    // on days 1, 4, 7 and so on, with zeros between.
    _water = withTotal(
        this,
        {meter(QStringLiteral("Water main"), meter0, 31, day,
               [](int d) { return 0.38 + 0.12 * std::sin(d * 0.8) + (d % 7 == 5 ? 0.25 : 0); }),
         meter(QStringLiteral("Garden tap"), meter1, 31, day,
               [](int d) { return d % 3 == 0 ? 0.2 + 0.03 * (d % 5) : 0; })},
        day);
}

void ChartSamples::presetBarTouch(QPointF at)
{
    barChartOffsetProvider()->set(at);
}

void ChartSamples::presetTouch(const QString& chartId, QPointF at)
{
    // The id goes through empty first, so presetting the same chart again is still a change of
    // value. The position follows once the chart is named.
    updateChartIdProvider()->set(QString());
    updateChartIdProvider()->set(chartId);
    lineTimeChartoffsetProvider()->set(at);
}

} // namespace kestil
