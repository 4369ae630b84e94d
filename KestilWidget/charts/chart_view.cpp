#include "KestilWidget/charts/chart_view.h"

#include "KestilLib/state_provider.h"

namespace kestil {

ChartView::ChartView(QQuickItem* parent, std::function<void(QPointF)> touch)
    : QQuickPaintedItem(parent), _press(this, std::move(touch), [this] { pressing(); })
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
}

void ChartView::setSeries(ChartSeriesList* series)
{
    if (_series == series)
        return;
    if (_series)
        disconnect(_series, nullptr, this, nullptr);
    _series = series;
    if (_series)
        connect(_series, &ChartSeriesList::changed, this, [this] {
            seriesUpdated();
            update();
        });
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
    _press.cancel();
}

void ChartView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

} // namespace kestil
