#include "KestilWidget/charts/chart_bar.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/charts/chart_state.h"
#include "KestilWidget/shell/app_fonts.h"

#include <QPainter>
#include <QQuickWindow>

namespace kestil {

ChartBar::ChartBar(QQuickItem* parent)
    : QQuickPaintedItem(parent), _press(this, [](QPointF at) { barChartOffsetProvider()->set(at); })
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    connect(timeChartLegendClickProvider(), &StateProvider::valueChanged, this,
            [this] { update(); });
    connect(&ChartState::instance(), &ChartState::barOffsetReplaced, this, &ChartBar::watchTouch);
    // Installing the new provider tells every view, this one too.
    installBarChartOffsetProvider();
}

void ChartBar::watchTouch()
{
    disconnect(_touchWatch);
    _touch = barChartOffsetProvider();
    _touchWatch = connect(_touch, &StateProvider::valueChanged, this, [this] { update(); });
    update();
}

void ChartBar::setSeries(ChartSeriesList* series)
{
    if (_series == series)
        return;
    if (_series)
        disconnect(_series, nullptr, this, nullptr);
    _series = series;
    if (_series)
        connect(_series, &ChartSeriesList::changed, this, [this] { update(); });
    Q_EMIT seriesChanged();
    update();
}

void ChartBar::setUnit(const QString& unit)
{
    if (_unit == unit)
        return;
    _unit = unit;
    Q_EMIT valuesChanged();
    update();
}

void ChartBar::setRightLabel(const QString& label)
{
    if (_rightLabel == label)
        return;
    _rightLabel = label;
    Q_EMIT valuesChanged();
    update();
}

void ChartBar::setPreferredSize(QSizeF size)
{
    if (_size == size)
        return;
    _size = size;
    setImplicitSize(size.width(), size.height());
    Q_EMIT valuesChanged();
    update();
}

double ChartBar::windowWidth() const
{
    return window() ? window()->width() : 0;
}

ChartBarPainter ChartBar::painter(ChartSeries& series, double windowWidth)
{
    const qsizetype before = _xLabels.size();
    ChartBarPainter::appendXLabels(_xLabels, series,
                                   [](const QString& label) { return ksys().getWord(label); });
    if (_xLabels.size() != before)
        Q_EMIT xLabelsChanged();
    ChartBarPainter p(series, _xLabels);
    p.windowWidth = windowWidth;
    p.pressedOffset = _touch ? _touch->get() : std::nullopt;
    if (const std::optional<qint64> index = timeChartLegendClickProvider()->get())
        p.legendIndex = int(*index);
    p.unit = _unit;
    p.rightLabel = _rightLabel;
    p.fontFamilies = styleFont(12, 400).families();
    return p;
}

ChartBarLayout ChartBar::currentLayout()
{
    ChartSeries none;
    ChartSeries& series = _series ? _series->series() : none;
    return painter(series, windowWidth()).layout(size());
}

QVariantMap ChartBar::readOut()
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

void ChartBar::paint(QPainter* painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    ChartSeries none;
    ChartSeries& series = _series ? _series->series() : none;
    this->painter(series, windowWidth()).paint(painter, size());
}

void ChartBar::mousePressEvent(QMouseEvent* event)
{
    _press.press(event->position());
    event->accept();
}

void ChartBar::mouseMoveEvent(QMouseEvent* event)
{
    _press.move(event->position());
    event->accept();
}

void ChartBar::mouseReleaseEvent(QMouseEvent* event)
{
    _press.release();
    event->accept();
}

void ChartBar::mouseUngrabEvent()
{
    _press.release();
}

void ChartBar::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void ChartBar::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // The window's width chooses the margins.
    disconnect(_windowWatch);
    if (value.window)
        _windowWatch = connect(value.window, &QWindow::widthChanged, this, [this] { update(); });
    update();
}

} // namespace kestil
