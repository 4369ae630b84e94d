#pragma once
// ChartLine: series drawn as lines over a time period. Every paint makes a new painter from the
// view's values and the shared chart state; taps and long presses write that state, so the
// charts of a page share one touch point and only the chart tapped last shows the read-out.

#include "KestilWidget/charts/chart_line_painter.h"
#include "KestilWidget/charts/chart_view.h"

#include <QDateTime>

namespace kestil {

class ChartLine : public kestil::ChartView
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int hours READ hours WRITE setHours NOTIFY valuesChanged)
    Q_PROPERTY(QDateTime start READ start WRITE setStart NOTIFY valuesChanged)
    Q_PROPERTY(QString chartId READ chartId WRITE setChartId NOTIFY valuesChanged)
    Q_PROPERTY(bool isIaq READ isIaq WRITE setIaq NOTIFY valuesChanged)
    // Absent as null.
    Q_PROPERTY(QVariant leftLabel READ leftLabel WRITE setLeftLabel NOTIFY valuesChanged)
    Q_PROPERTY(QVariant lowerLimit READ lowerLimit WRITE setLowerLimit NOTIFY valuesChanged)
    Q_PROPERTY(QVariant upperLimit READ upperLimit WRITE setUpperLimit NOTIFY valuesChanged)
    Q_PROPERTY(
        QVariant thresholdColor READ thresholdColor WRITE setThresholdColor NOTIFY valuesChanged)
    Q_PROPERTY(QString tappedChartId READ tappedChartId NOTIFY tappedChartIdChanged)

public:
    explicit ChartLine(QQuickItem* parent = nullptr);

    int hours() const { return _hours; }
    void setHours(int hours);
    QDateTime start() const { return _start; }
    void setStart(const QDateTime& start);
    QString chartId() const { return _chartId; }
    void setChartId(const QString& id);
    bool isIaq() const { return _isIaq; }
    void setIaq(bool iaq);
    QVariant leftLabel() const;
    void setLeftLabel(const QVariant& label);
    QVariant lowerLimit() const;
    void setLowerLimit(const QVariant& limit);
    QVariant upperLimit() const;
    void setUpperLimit(const QVariant& limit);
    QVariant thresholdColor() const;
    void setThresholdColor(const QVariant& color);
    QString tappedChartId() const { return _tappedChartId; }

    // The painter this view would paint with now.
    ChartLinePainter painter(ChartSeries& series) const;
    ChartLineLayout currentLayout() const;
    // What the read-out shows now, for tests: [{panel, title, rows: [text]}].
    Q_INVOKABLE QVariantList readOut() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void tappedChartIdChanged();

protected:
    void pressing() override;
    // The slots that hold a drawn point.
    std::vector<ChartStop> readOutStops() const override;
    std::optional<double> readOutAt() const override;

private:
    void watchTouch();

    int _hours = 0;
    QDateTime _start;
    QString _chartId;
    bool _isIaq = false;
    std::optional<QString> _leftLabel;
    std::optional<double> _lowerLimit;
    std::optional<double> _upperLimit;
    std::optional<bool> _thresholdColor;
    QString _tappedChartId;
};

} // namespace kestil
