// A day of air quality on a wide chart: 12 series of 288 five-minute samples (a few gaps) over
// the 288 slots of a 24-hour air-quality chart, painted into a 1280 x 400 image as the view
// paints it, with and without the touch read-out. The baseline is an empty paint of the same
// image (begin, fill, end); the layout alone shows what the painting adds. Beside it, a month
// of energy as the report draws it: 31 columns of 10 stacked meters with their running total,
// in a 1280 x 432 bar chart, with and without the read-out.
#include "KestilWidget/charts/chart_bar_painter.h"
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

// Paints `chart` into a white image of `size` as the view does, once an iteration.
template <typename Painter>
void paintLoop(benchmark::State& state, QSize size, const Painter& chart)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        chart.paint(&painter, size);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void paint(benchmark::State& state, bool touched, bool selected)
{
    ChartSeries series = daySeries();
    const ChartLinePainter chart = painterFor(series, touched, selected);
    if (touched && chart.layout(kSize).readOuts.empty())
        state.SkipWithError("the touch shows no read-out");
    paintLoop(state, kSize, chart);
}

// Ten meters over the 31 days of a month and their running total, as the energy report builds
// them.
ChartSeries monthSeries()
{
    ChartSeries series;
    for (int m = 0; m < 10; ++m) {
        ChartProperty p;
        p.color = QColor::fromHsv(m * 36, 200, 220);
        p.name = QStringLiteral("Meter %1").arg(m + 1);
        for (int d = 0; d < 31; ++d)
            p.points.push_back({QString::number(d + 1),
                                std::round((4 + m + 3 * std::sin((d + 3 * m) / 4.0)) * 100) / 100});
        series.push_back(std::move(p));
    }
    ChartProperty total;
    total.color = QColor(0xFFCC0000);
    total.name = QStringLiteral("Total");
    total.flag = true;
    double sum = 0;
    for (int d = 0; d < 31; ++d) {
        for (int m = 0; m < 10; ++m)
            sum += *series[std::size_t(m)].points[std::size_t(d)].value;
        total.points.push_back({QString::number(d + 1), chart_text::rounded(sum, 2)});
    }
    series.push_back(std::move(total));
    return series;
}

void barPaint(benchmark::State& state, bool touched)
{
    const QSize size(1280, 432);
    ChartSeries series = monthSeries();
    QStringList labels;
    ChartBarPainter::appendXLabels(labels, series, [](const QString& label) { return label; });
    ChartBarPainter chart(series, labels);
    chart.windowWidth = 1280;
    chart.unit = QStringLiteral("kWh");
    chart.rightLabel = QStringLiteral("Total [kWh]");
    if (touched)
        chart.pressedOffset = QPointF(700, 200);
    if (touched && !chart.layout(size).box)
        state.SkipWithError("the touch shows no read-out");
    paintLoop(state, size, chart);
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
BENCHMARK_CAPTURE(barPaint, plain, false)->Name("chart/bar_paint")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(barPaint, touched, true)
    ->Name("chart/bar_paint_with_read_out")
    ->Unit(benchmark::kMillisecond);
