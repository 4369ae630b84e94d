// Left and Right on a chart that has the keys: the read-out walks the points a tap could show,
// skipping what shows nothing, and lands where a tap would leave it.
#include "KestilWidget/charts/chart_bar.h"
#include "KestilWidget/charts/chart_line.h"
#include "KestilWidget/charts/chart_series_list.h"
#include "KestilWidget/charts/chart_state.h"
#include "tests/unit/charts/chart_test_series.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace kestil;

namespace {

const QDateTime kTen(QDate(2024, 1, 15), QTime(10, 0));

// Samples at the given minutes after ten o'clock.
ChartProperty sampled(std::vector<std::pair<int, std::optional<double>>> samples, QColor color)
{
    ChartProperty s;
    s.color = color;
    for (const auto& [minute, value] : samples)
        s.points.push_back(
            {kTen.addSecs(qint64(minute) * 60).toString(QStringLiteral("yyyyMMddHHmm")), value});
    return s;
}

// Sends the key to the chart; whether it took it.
bool press(QQuickItem& chart, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    event.ignore();
    QCoreApplication::sendEvent(&chart, &event);
    return event.isAccepted();
}

// The rows of each read-out panel the line chart shows, a panel's title first.
QStringList shown(const ChartLine& chart)
{
    QStringList out;
    for (const QVariant& panel : chart.readOut()) {
        const QVariantMap map = panel.toMap();
        QString rows = map.value(QStringLiteral("title")).toString();
        for (const QString& row : map.value(QStringLiteral("rows")).toStringList())
            rows += QLatin1Char(' ') + row;
        out.append(rows.trimmed());
    }
    return out;
}

QStringList shown(const ChartBar& chart)
{
    return chart.readOut().value(QStringLiteral("rows")).toStringList();
}

struct Step
{
    Qt::Key key;
    QStringList panels;
};

} // namespace

TEST(ChartKeys, LeftAndRightWalkTheSlotsThatHoldAPoint)
{
    // An hour in 5-minute slots: points at 10:00, 10:05, 10:15 and (another series) 10:25;
    // 10:10 holds only a gap.
    struct Case
    {
        const char* what;
        bool iaq;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"trend chart: each panel with its time",
         false,
         {{Qt::Key_Right, {"01-15 10:00 20.0"}},
          {Qt::Key_Right, {"01-15 10:05 21.0"}},
          {Qt::Key_Right, {"01-15 10:15 23.0"}},
          {Qt::Key_Right, {"01-15 10:25 30.0"}},
          {Qt::Key_Right, {"01-15 10:25 30.0"}},
          {Qt::Key_Left, {"01-15 10:15 23.0"}},
          {Qt::Key_Left, {"01-15 10:05 21.0"}},
          {Qt::Key_Left, {"01-15 10:00 20.0"}},
          {Qt::Key_Left, {"01-15 10:00 20.0"}}}},
        // Neighbouring air-quality slots share their ends: one panel at a time all the same.
        {"air-quality chart",
         true,
         {{Qt::Key_Left, {"30.0"}},
          {Qt::Key_Left, {"23.0"}},
          {Qt::Key_Left, {"21.0"}},
          {Qt::Key_Right, {"23.0"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        installLineTimeChartoffsetProvider();
        ChartSeriesList list;
        list.setSeries({sampled({{0, 20}, {5, 21}, {10, std::nullopt}, {15, 23}}, Qt::blue),
                        sampled({{25, 30}}, Qt::red)});
        ChartLine chart;
        chart.setSize(QSizeF(888, 396));
        chart.setSeries(&list);
        chart.setHours(1);
        chart.setStart(kTen);
        chart.setIaq(c.iaq);
        EXPECT_TRUE(shown(chart).isEmpty());
        for (const Step& step : c.steps) {
            EXPECT_TRUE(press(chart, step.key));
            EXPECT_EQ(shown(chart), step.panels);
        }
    }
}

TEST(ChartKeys, TheKeysTakeTheReadOutToTheirChartAsATapWould)
{
    installLineTimeChartoffsetProvider();
    ChartSeriesList list;
    list.setSeries({sampled({{0, 20}, {5, 21}}, Qt::blue)});
    ChartLine a, b;
    for (ChartLine* chart : {&a, &b}) {
        chart->setSize(QSizeF(888, 396));
        chart->setSeries(&list);
        chart->setHours(1);
        chart->setStart(kTen);
        chart->setIaq(true);
    }
    a.setChartId(QStringLiteral("a"));
    b.setChartId(QStringLiteral("b"));

    press(a, Qt::Key_Right);
    press(a, Qt::Key_Right);
    EXPECT_EQ(shown(a), QStringList{"21.0"});
    // B showed nothing: its first key starts at its own end, and A's read-out is gone.
    press(b, Qt::Key_Left);
    EXPECT_EQ(shown(b), QStringList{"21.0"});
    EXPECT_TRUE(shown(a).isEmpty());
    EXPECT_EQ(a.tappedChartId(), "b");
    press(b, Qt::Key_Left);
    EXPECT_EQ(shown(b), QStringList{"20.0"});
}

TEST(ChartKeys, BarColumnsWithoutARowArePassedOver)
{
    installBarChartOffsetProvider();
    ChartSeriesList list;
    // Column 1 is all zeros; column 3 has no bar but the running total.
    list.setSeries({test::hourly({5, 0, 2, 0}, Qt::blue), test::hourly({3, 0, 4, 0}, Qt::red),
                    test::hourly({8, 0, 14, 6}, Qt::green, true)});
    ChartBar chart;
    chart.setSize(QSizeF(888, 396));
    chart.setSeries(&list);
    const std::vector<Step> steps = {
        {Qt::Key_Right, {"5.0", "3.0", "8.0"}},
        {Qt::Key_Right, {"2.0", "4.0", "14.0"}},
        {Qt::Key_Right, {"6.0"}},
        {Qt::Key_Right, {"6.0"}},
        {Qt::Key_Left, {"2.0", "4.0", "14.0"}},
        {Qt::Key_Left, {"5.0", "3.0", "8.0"}},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(press(chart, step.key));
        EXPECT_EQ(shown(chart), step.panels);
    }
}

TEST(ChartKeys, OtherKeysAreLeftToThePage)
{
    installLineTimeChartoffsetProvider();
    ChartSeriesList list;
    list.setSeries({sampled({{0, 20}}, Qt::blue)});
    ChartLine chart;
    chart.setSize(QSizeF(888, 396));
    chart.setSeries(&list);
    chart.setHours(1);
    chart.setStart(kTen);
    EXPECT_TRUE(chart.activeFocusOnTab());
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Tab})
        EXPECT_FALSE(press(chart, key)) << key;
    EXPECT_FALSE(press(chart, Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_TRUE(shown(chart).isEmpty());

    // A chart without points takes Left and Right and shows nothing.
    ChartSeriesList none;
    ChartLine empty;
    empty.setSize(QSizeF(888, 396));
    empty.setSeries(&none);
    empty.setHours(1);
    empty.setStart(kTen);
    EXPECT_TRUE(press(empty, Qt::Key_Right));
    EXPECT_TRUE(shown(empty).isEmpty());
}
