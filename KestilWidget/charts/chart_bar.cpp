/*
 * Holds the titles and x labels of a bar chart view and builds a fresh ChartBarPainter from them
 * whenever it paints or needs a layout. The painter also takes the shared touch and the legend
 * selection, so the picture and the values from readOut() come from the same calculation.
 * seriesUpdated() has to collect the labels first: without them the painter lays out no columns.
 */
#include "KestilWidget/charts/chart_bar.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/charts/chart_state.h"
#include "KestilWidget/shell/app_fonts.h"

#include <QPainter>
#include <QQuickWindow>
#include <algorithm>

namespace kestil {

ChartBar::ChartBar(QQuickItem* parent)
    : ChartView(parent, [](QPointF at) { barChartOffsetProvider()->set(at); })
{
    connect(timeChartLegendClickProvider(), &StateProvider::valueChanged, this,
            [this] { update(); });
    connect(&ChartState::instance(), &ChartState::barOffsetReplaced, this,
            [this] { followTouch(barChartOffsetProvider()); });
    // Installing the new provider tells every view, this one too.
    installBarChartOffsetProvider();
}

void ChartBar::setUnit(const QString& unit)
{
    if (_unit == unit)
        return;
    _unit = unit;
    changed();
}

void ChartBar::setRightLabel(const QString& label)
{
    if (_rightLabel == label)
        return;
    _rightLabel = label;
    changed();
}

double ChartBar::windowWidth() const
{
    // Outside a window the width counts as 0, which gives the painter's narrow margins.
    return window() ? window()->width() : 0;
}

void ChartBar::seriesUpdated()
{
    // Labels are only ever appended, so comparing the count is enough to notice a change.
    const qsizetype before = _xLabels.size();
    ChartBarPainter::appendXLabels(_xLabels, drawnSeries(),
                                   [](const QString& label) { return ksys().getWord(label); });
    if (_xLabels.size() != before)
        Q_EMIT xLabelsChanged();
}

ChartBarPainter ChartBar::painter(ChartSeries& series, double windowWidth) const
{
    // The painter keeps a reference to the series and must not outlive them.
    ChartBarPainter p(series, _xLabels);
    p.windowWidth = windowWidth;
    p.pressedOffset = touch();
    if (const std::optional<qint64> index = timeChartLegendClickProvider()->get())
        p.legendIndex = int(*index);
    p.unit = _unit;
    p.rightLabel = _rightLabel;
    p.fontFamilies = styleFont(12, 400).families();
    return p;
}

ChartBarLayout ChartBar::currentLayout() const
{
    return painter(drawnSeries(), windowWidth()).layout(size());
}

QVariantMap ChartBar::readOut() const
{
    const ChartBarLayout l = currentLayout();
    QStringList rows;
    QVariantList colors;
    for (const ChartLineText& t : l.rows) {
        rows.append(t.text);
        colors.append(t.color);
    }
    return {{QStringLiteral("rows"), rows},
            {QStringLiteral("colors"), colors},
            {QStringLiteral("box"), l.box ? QVariant(*l.box) : QVariant()},
            {QStringLiteral("veils"), int(l.veils.size())}};
}

std::vector<ChartStop> ChartBar::readOutStops() const
{
    const ChartBarLayout l = currentLayout();
    std::vector<ChartStop> stops;
    // The painter shows no read-out in these cases, so there is nothing to stop at.
    if (l.maxMin[0] <= 0 || _xLabels.isEmpty())
        return stops;
    std::vector<double> lefts;
    for (const ChartPointProperty& hit : l.barHits)
        if (hit.rect && hit.value.value_or(0) != 0)
            lefts.push_back(hit.rect->left());
    // A point of the line stands at its column's centre; half a bar back is the column's left
    // edge.
    for (const ChartPointProperty& point : l.secondPoints)
        if (point.offset && point.value.value_or(0) != 0)
            lefts.push_back(point.offset->x() - l.rectWidth / 2);
    std::sort(lefts.begin(), lefts.end());
    // Stacked bars and the line's point share a left edge, and the half pixel absorbs rounding.
    // Sorted lefts 54, 54 and 112 with bars 50 wide give two stops, centred at 79 and 137.
    for (double left : lefts)
        if (stops.empty() || left > stops.back().from + 0.5)
            stops.push_back({left + l.rectWidth / 2, left, left + l.rectWidth});
    return stops;
}

std::optional<double> ChartBar::readOutAt() const
{
    const std::optional<QPointF> at = touch();
    if (!at || *at == QPointF(0, 0))
        return std::nullopt;
    const ChartBarLayout l = currentLayout();
    // Held inside the plot by the same clamp the painter applies to the touch.
    return std::clamp(at->x(), l.startX, l.endX);
}

void ChartBar::paint(QPainter* painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    this->painter(drawnSeries(), windowWidth()).paint(painter, size());
}

void ChartBar::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // The window's width chooses the margins.
    disconnect(_windowWatch);
    // One connection is held at a time, so a view moved to another window stops following the old
    // one.
    if (value.window)
        _windowWatch = connect(value.window, &QWindow::widthChanged, this, [this] { update(); });
    update();
}

} // namespace kestil
