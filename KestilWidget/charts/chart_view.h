#pragma once
// What the chart views share: the page's series list, a preferred size, repainting when the
// series, the size or the touch they follow change, and presses written to that touch (press,
// press and hold, moves while held).

#include "KestilWidget/charts/chart_press.h"
#include "KestilWidget/charts/chart_series_list.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class PointProvider;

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
    ChartPress _press;
};

} // namespace kestil
