// A day of air quality on a wide chart: 12 series of 288 five-minute samples (a few gaps) over
// the 288 slots of a 24-hour air-quality chart, painted into a 1280 x 400 image as the view
// paints it, with and without the touch read-out. The baseline is an empty paint of the same
// image (begin, fill, end); the layout alone shows what the painting adds.
#include "KestilWidget/charts/chart_line_painter.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace kestil;

namespace {

const QSize kSize(1280, 400);
const QDateTime kStart(QDate(2026, 1, 15), QTime(0, 0));

ChartSeries daySeries()
{
    ChartSeries series;
    for (int s = 0; s < 12; ++s) {
        ChartProperty p;
        p.color = QColor::fromHsv(s * 30, 200, 220);
        p.name = QStringLiteral("Room %1").arg(s + 1);
        for (int i = 0; i < 288; ++i) {
            std::optional<double> v = 400 + 40 * s + 120 * std::sin((i + 17 * s) / 30.0);
            // A sensor that dropped out now and then.
            if ((i + 7 * s) % 97 < 3)
                v.reset();
            p.points.push_back(
                {kStart.addSecs(qint64(i) * 300).toString(QStringLiteral("yyyyMMddHHmm")), v});
        }
        series.push_back(std::move(p));
    }
    return series;
}

ChartLinePainter painterFor(ChartSeries& series, bool touched, bool selected = false)
{
    ChartLinePainter painter(series, 24, kStart);
    painter.isIaq = true;
    painter.upperLimit = 1000;
    painter.lowerLimit = 800;
    painter.thresholdColor = true;
    painter.leftLabel = QStringLiteral("ppm");
    if (touched)
        painter.pressedOffset = QPointF(700, 200);
    if (selected)
        painter.legendIndex = 0;
    return painter;
}

void emptyPaint(benchmark::State& state)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void layoutOnly(benchmark::State& state)
{
    ChartSeries series = daySeries();
    const ChartLinePainter chart = painterFor(series, true);
    for (auto _ : state) {
        ChartLineLayout layout = chart.layout(kSize);
        benchmark::DoNotOptimize(layout.drawnPoints.data());
    }
}

void paint(benchmark::State& state, bool touched, bool selected)
{
    ChartSeries series = daySeries();
    const ChartLinePainter chart = painterFor(series, touched, selected);
    if (touched && chart.layout(kSize).readOuts.empty())
        state.SkipWithError("the touch shows no read-out");
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        chart.paint(&painter, kSize);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(emptyPaint)->Name("chart/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(layoutOnly)->Name("chart/layout")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, plain, false, false)->Name("chart/paint")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, touched, true, false)
    ->Name("chart/paint_with_read_out")
    ->Unit(benchmark::kMillisecond);
// A legend selection fades eleven of the twelve lines, which take the slower translucent path.
BENCHMARK_CAPTURE(paint, selected, false, true)
    ->Name("chart/paint_legend_selected")
    ->Unit(benchmark::kMillisecond);
