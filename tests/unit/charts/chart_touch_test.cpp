// Taps and long presses on two line charts of one page: which chart is the tapped one, and
// where the shared touch point goes.
#include "KestilWidget/charts/chart_line.h"
#include "KestilWidget/charts/chart_state.h"
#include "tests/support/run_task.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::waitUntil;

namespace {

void mouse(QQuickItem& chart, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, chart.mapToScene(at), at, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &event);
}

void tap(QQuickItem& chart, QPointF at)
{
    mouse(chart, QEvent::MouseButtonPress, at);
    mouse(chart, QEvent::MouseButtonRelease, at);
}

// Press, hold past the press-and-hold time, move, release.
void longPress(QQuickItem& chart, QPointF at, QPointF to)
{
    mouse(chart, QEvent::MouseButtonPress, at);
    waitUntil([] { return false; },
              std::chrono::milliseconds(QGuiApplication::styleHints()->mousePressAndHoldInterval() +
                                        200));
    mouse(chart, QEvent::MouseMove, to);
    mouse(chart, QEvent::MouseButtonRelease, to);
}

} // namespace

TEST(ChartTouch, ALongPressOnAnotherChartMovesTheTouchButKeepsTheTappedChart)
{
    installLineTimeChartoffsetProvider();
    ChartLine a, b;
    for (ChartLine* chart : {&a, &b})
        chart->setSize(QSizeF(400, 200));
    a.setChartId(QStringLiteral("a"));
    b.setChartId(QStringLiteral("b"));
    auto touch = [] { return lineTimeChartoffsetProvider()->get(); };

    tap(a, {40, 50});
    EXPECT_EQ(a.tappedChartId(), "a");
    EXPECT_EQ(b.tappedChartId(), "a");
    EXPECT_EQ(touch(), QPointF(40, 50));

    // A's read-out follows the pointer in B's coordinates; B does not become the tapped one.
    longPress(b, {100, 60}, {150, 70});
    EXPECT_EQ(touch(), QPointF(150, 70));
    EXPECT_EQ(a.tappedChartId(), "a");
    EXPECT_EQ(b.tappedChartId(), "a");

    // A press that moves away before the hold is a scroll: nothing changes.
    mouse(b, QEvent::MouseButtonPress, {100, 60});
    mouse(b, QEvent::MouseMove, {100, 160});
    mouse(b, QEvent::MouseButtonRelease, {100, 160});
    EXPECT_EQ(touch(), QPointF(150, 70));
    EXPECT_EQ(b.tappedChartId(), "a");

    // A tap on B moves the read-out there; a second tap on B keeps it on B at the new point.
    tap(b, {20, 30});
    EXPECT_EQ(a.tappedChartId(), "b");
    EXPECT_EQ(touch(), QPointF(20, 30));
    tap(b, {25, 35});
    EXPECT_EQ(b.tappedChartId(), "b");
    EXPECT_EQ(touch(), QPointF(25, 35));
}
