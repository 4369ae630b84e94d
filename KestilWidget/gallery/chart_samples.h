#pragma once
// Series lists of made-up but realistic samples for the gallery's chart tab: room temperatures
// over a day (one room with gaps), humidity over a week, temperatures with a carbon dioxide
// series on the right axis, two air-quality values, and an empty list; for the bar charts,
// energy and water meters with their running totals: three meters over a day, a meter that
// feeds back below zero, a single month and a narrow month of water.

#include "KestilWidget/charts/chart_series_list.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class ChartSamples : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kestil::ChartSeriesList* day READ day CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* week READ week CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* flagged READ flagged CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* co2 READ co2 CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* pm25 READ pm25 CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* morning READ morning CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* empty READ empty CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* meters READ meters CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* feedBack READ feedBack CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* oneMonth READ oneMonth CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* water READ water CONSTANT)
    // Where each chart starts: 15 January 2026 at midnight, 08:00, 09:00 and 14:05.
    Q_PROPERTY(QDateTime midnight READ midnight CONSTANT)
    Q_PROPERTY(QDateTime eight READ eight CONSTANT)
    Q_PROPERTY(QDateTime nine READ nine CONSTANT)
    Q_PROPERTY(QDateTime afternoon READ afternoon CONSTANT)

public:
    explicit ChartSamples(QObject* parent = nullptr);

    ChartSeriesList* day() const { return _day; }
    ChartSeriesList* week() const { return _week; }
    ChartSeriesList* flagged() const { return _flagged; }
    ChartSeriesList* co2() const { return _co2; }
    ChartSeriesList* pm25() const { return _pm25; }
    ChartSeriesList* morning() const { return _morning; }
    ChartSeriesList* empty() const { return _empty; }
    ChartSeriesList* meters() const { return _meters; }
    ChartSeriesList* feedBack() const { return _feedBack; }
    ChartSeriesList* oneMonth() const { return _oneMonth; }
    ChartSeriesList* water() const { return _water; }
    static QDateTime midnight() { return QDateTime(QDate(2026, 1, 15), QTime(0, 0)); }
    static QDateTime eight() { return midnight().addSecs(8 * 3600); }
    static QDateTime nine() { return midnight().addSecs(9 * 3600); }
    static QDateTime afternoon() { return midnight().addSecs(14 * 3600 + 5 * 60); }

    // Shows a touch on the chart `chartId` at `at`, as a tap there would.
    Q_INVOKABLE void presetTouch(const QString& chartId, QPointF at);
    // Shows a touch on the bar charts at `at`, as a press there would.
    Q_INVOKABLE void presetBarTouch(QPointF at);

private:
    ChartSeriesList* _day;
    ChartSeriesList* _week;
    ChartSeriesList* _flagged;
    ChartSeriesList* _co2;
    ChartSeriesList* _pm25;
    ChartSeriesList* _morning;
    ChartSeriesList* _empty;
    ChartSeriesList* _meters;
    ChartSeriesList* _feedBack;
    ChartSeriesList* _oneMonth;
    ChartSeriesList* _water;
};

} // namespace kestil
