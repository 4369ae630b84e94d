#pragma once
// What the chart views share: the page's series list, a preferred size, repainting when the
// series, the size or the touch they follow change, presses written to that touch (press,
// press and hold, moves while held), and the keys: a chart is a Tab stop whose Left and Right
// move the read-out from point to point as taps there would.

#include "KestilWidget/charts/chart_press.h"
#include "KestilWidget/charts/chart_series_list.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class PointProvider;

// A place the read-out can stand on: a touch at `at` shows it, as does any touch from `from` to
// `to`.
struct ChartStop
{
    double at = 0;
    double from = 0;
    double to = 0;
};

class ChartView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(kestil::ChartSeriesList* series READ series WRITE setSeries NOTIFY seriesChanged)
    // The preferred size of the drawing area; the chart paints the size it is given.
    Q_PROPERTY(QSizeF size READ preferredSize WRITE setPreferredSize NOTIFY valuesChanged)

public:
    ChartSeriesList* series() const { return _series; }
    void setSeries(ChartSeriesList* series);
    QSizeF preferredSize() const { return _size; }
    void setPreferredSize(QSizeF size);

Q_SIGNALS:
    void seriesChanged();
    void valuesChanged();

protected:
    // `touch` writes a press's point into the touch provider of its kind.
    ChartView(QQuickItem* parent, std::function<void(QPointF)> touch);

    // The series to draw: the list's, or none.
    ChartSeries& drawnSeries() const;
    // Follows `provider`'s touch from now on.
    void followTouch(PointProvider* provider);
    std::optional<QPointF> touch() const;
    // A named value changed.
    void changed();
    // Runs when a tap is recognised, before it writes the touch.
    virtual void pressing() {}
    // Runs when the view gets a series list or its list changes.
    virtual void seriesUpdated() {}
    // Where a touch shows a read-out now, left to right.
    virtual std::vector<ChartStop> readOutStops() const = 0;
    // The x the read-out on show was read at; none while this chart shows none.
    virtual std::optional<double> readOutAt() const = 0;

    void keyPressEvent(QKeyEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QPointer<ChartSeriesList> _series;
    mutable ChartSeries _none;
    QSizeF _size;
    QPointer<PointProvider> _touch;
    QMetaObject::Connection _touchWatch;
    std::function<void(QPointF)> _writeTouch;
    ChartPress _press;
};

} // namespace kestil
