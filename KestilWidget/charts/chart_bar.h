#pragma once
// ChartBar: series drawn as stacked bars over their labels, the flagged series as a line on a
// right scale. Every paint makes a new painter from the view's values, the shared touch and the
// legend selection; presses write the touch. Making a view installs a new touch provider at
// (0, 0), so a chart with new data starts without a read-out.

#include "KestilWidget/charts/chart_bar_painter.h"
#include "KestilWidget/charts/chart_view.h"

namespace kestil {

class ChartBar : public kestil::ChartView
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY valuesChanged)
    Q_PROPERTY(QString rightLabel READ rightLabel WRITE setRightLabel NOTIFY valuesChanged)
    // The labels seen so far, as words: grows only, for as long as the view lives.
    Q_PROPERTY(QStringList xLabels READ xLabels NOTIFY xLabelsChanged)

public:
    explicit ChartBar(QQuickItem* parent = nullptr);

    QString unit() const { return _unit; }
    void setUnit(const QString& unit);
    QString rightLabel() const { return _rightLabel; }
    void setRightLabel(const QString& label);
    QStringList xLabels() const { return _xLabels; }

    // The painter this view would paint with now, in a window `windowWidth` wide.
    ChartBarPainter painter(ChartSeries& series, double windowWidth) const;
    ChartBarLayout currentLayout() const;
    // What the read-out shows now, for tests: {rows: [text], colors: [colour], box, veils}.
    Q_INVOKABLE QVariantMap readOut() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void xLabelsChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    // Collects the x labels here, on the GUI thread, not in paint.
    void seriesUpdated() override;
    // The columns whose read-out has a row: a bar or a point of the line that is not 0.
    std::vector<ChartStop> readOutStops() const override;
    std::optional<double> readOutAt() const override;

private:
    double windowWidth() const;

    QString _unit;
    QString _rightLabel;
    QStringList _xLabels;
    QMetaObject::Connection _windowWatch;
};

} // namespace kestil
