#pragma once
// ChartBar: series drawn as stacked bars over their labels, the flagged series as a line on a
// right scale. Every paint makes a new painter from the view's values, the shared touch and the
// legend selection; presses write the touch. Making a view installs a new touch provider at
// (0, 0), so a chart with new data starts without a read-out.

#include "KestilWidget/charts/chart_bar_painter.h"
#include "KestilWidget/charts/chart_press.h"
#include "KestilWidget/charts/chart_series_list.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class PointProvider;

class ChartBar : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kestil::ChartSeriesList* series READ series WRITE setSeries NOTIFY seriesChanged)
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY valuesChanged)
    Q_PROPERTY(QString rightLabel READ rightLabel WRITE setRightLabel NOTIFY valuesChanged)
    // The canvas size; the chart paints the size it is given.
    Q_PROPERTY(QSizeF size READ preferredSize WRITE setPreferredSize NOTIFY valuesChanged)
    // The labels seen so far, as words: grows only, for as long as the view lives.
    Q_PROPERTY(QStringList xLabels READ xLabels NOTIFY xLabelsChanged)

public:
    explicit ChartBar(QQuickItem* parent = nullptr);

    ChartSeriesList* series() const { return _series; }
    void setSeries(ChartSeriesList* series);
    QString unit() const { return _unit; }
    void setUnit(const QString& unit);
    QString rightLabel() const { return _rightLabel; }
    void setRightLabel(const QString& label);
    QSizeF preferredSize() const { return _size; }
    void setPreferredSize(QSizeF size);
    QStringList xLabels() const { return _xLabels; }

    // The painter this view would paint with now, in a window `windowWidth` wide.
    ChartBarPainter painter(ChartSeries& series, double windowWidth);
    ChartBarLayout currentLayout();
    // What the read-out shows now, for tests: {rows: [text], colors: [colour], box, veils}.
    Q_INVOKABLE QVariantMap readOut();

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void seriesChanged();
    void valuesChanged();
    void xLabelsChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watchTouch();
    double windowWidth() const;

    QPointer<ChartSeriesList> _series;
    QString _unit;
    QString _rightLabel;
    QSizeF _size;
    QStringList _xLabels;
    QPointer<PointProvider> _touch;
    QMetaObject::Connection _touchWatch;
    QMetaObject::Connection _windowWatch;
    ChartPress _press;
};

} // namespace kestil
