/*
 * Connects a chart's input to the touch it draws from. Mouse events go through ChartPress and
 * arrow keys through the stops of the derived class, and both end in the same touch writer; the
 * view repaints when the provider it follows reports the change. Series and size changes request a
 * repaint directly.
 */
#include "KestilWidget/charts/chart_view.h"

#include "KestilLib/state_provider.h"

#include <QKeyEvent>
#include <algorithm>

namespace kestil {

// `touch` is copied into _writeTouch before it is moved into _press. Members are initialised in
// declaration order, so _writeTouch must stay declared ahead of _press, or it would copy an
// emptied function.
ChartView::ChartView(QQuickItem* parent, std::function<void(QPointF)> touch)
    : QQuickPaintedItem(parent), _writeTouch(touch),
      _press(this, std::move(touch), [this] { pressing(); })
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    setActiveFocusOnTab(true);
}

void ChartView::keyPressEvent(QKeyEvent* event)
{
    const bool right = event->key() == Qt::Key_Right;
    if ((!right && event->key() != Qt::Key_Left) || (event->modifiers() & ~Qt::KeypadModifier)) {
        event->ignore();
        return;
    }
    event->accept();
    const std::vector<ChartStop> stops = readOutStops();
    if (stops.empty())
        return;
    // The first key shows the first point (Right) or the last (Left); then on from the one shown.
    const ChartStop* next = nullptr;
    // Compares with the far edges of the stops, not with `at`, so a touch anywhere inside a stop
    // moves on to its neighbour. With stops 0-10, 11-20 and 21-30 and the read-out at 15, Right
    // takes the third and Left the first; past either end nothing moves.
    if (const std::optional<double> x = readOutAt()) {
        if (right) {
            const auto it = std::find_if(stops.begin(), stops.end(),
                                         [&](const ChartStop& s) { return s.from > *x; });
            next = it != stops.end() ? &*it : nullptr;
        } else {
            const auto it = std::find_if(stops.rbegin(), stops.rend(),
                                         [&](const ChartStop& s) { return s.to < *x; });
            next = it != stops.rend() ? &*it : nullptr;
        }
    } else {
        next = right ? &stops.front() : &stops.back();
    }
    if (!next)
        return;
    // As a tap there: the chart becomes the tapped one, then the touch moves.
    pressing();
    _writeTouch(QPointF(next->at, height() / 2));
}

void ChartView::setSeries(ChartSeriesList* series)
{
    if (_series == series)
        return;
    // Without this, a list no longer shown would go on triggering updates here.
    if (_series)
        disconnect(_series, nullptr, this, nullptr);
    _series = series;
    if (_series)
        connect(_series, &ChartSeriesList::changed, this, [this] {
            seriesUpdated();
            update();
        });
    // Runs before seriesChanged, so handlers of that signal find the derived view already updated.
    seriesUpdated();
    Q_EMIT seriesChanged();
    update();
}

void ChartView::setPreferredSize(QSizeF size)
{
    if (_size == size)
        return;
    _size = size;
    setImplicitSize(size.width(), size.height());
    changed();
}

ChartSeries& ChartView::drawnSeries() const
{
    _none.clear();
    return _series ? _series->series() : _none;
}

void ChartView::followTouch(PointProvider* provider)
{
    // Drops the previous connection so that only the provider followed now causes repaints.
    disconnect(_touchWatch);
    _touch = provider;
    _touchWatch = connect(_touch, &StateProvider::valueChanged, this, [this] { update(); });
    update();
}

std::optional<QPointF> ChartView::touch() const
{
    return _touch ? _touch->get() : std::nullopt;
}

void ChartView::changed()
{
    Q_EMIT valuesChanged();
    update();
}

void ChartView::mousePressEvent(QMouseEvent* event)
{
    _press.press(event->position());
    event->accept();
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    _press.move(event->position());
    event->accept();
}

void ChartView::mouseReleaseEvent(QMouseEvent* event)
{
    _press.release();
    event->accept();
}

void ChartView::mouseUngrabEvent()
{
    // The grab can be lost without a release, for instance to a scrolling page. After a release
    // this changes nothing, since release() has already cancelled.
    _press.cancel();
}

void ChartView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

} // namespace kestil
