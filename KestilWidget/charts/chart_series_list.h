#pragma once
// The one series list a page hands to its chart and its legend: both read the same records, so
// what the scaling writes into them the page sees.

#include "KestilLib/state_provider.h"
#include "KestilWidget/charts/chart_property.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class ChartSeriesList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY changed)
    // The named series as {name, color, index}: index counts named series only.
    Q_PROPERTY(QVariantList legendEntries READ legendEntries NOTIFY changed)

public:
    explicit ChartSeriesList(QObject* parent = nullptr) : QObject(parent) {}

    ChartSeries& series() { return _series; }
    const ChartSeries& series() const { return _series; }
    void setSeries(ChartSeries series);
    // After the page changed the records in place.
    void notifyChanged() { Q_EMIT changed(); }

    int count() const { return int(_series.size()); }
    QVariantList legendEntries() const;

Q_SIGNALS:
    void changed();

private:
    ChartSeries _series;
};

// A page's series as a named provider: each set holds a new list, so every set is a change its
// watchers hear of, and a chart still drawing the old list keeps it until the next event loop
// turn.
class ChartSeriesProvider : public kestil::StateProvider
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the page that owns the series")
    Q_PROPERTY(kestil::ChartSeriesList* list READ get NOTIFY valueChanged)

public:
    explicit ChartSeriesProvider(QObject* parent = nullptr);
    ChartSeriesList* get() const { return value().value<ChartSeriesList*>(); }
    void set(ChartSeries series);

protected:
    // Only a list of this provider's own.
    std::optional<QVariant> convert(const QVariant& value) const override;
};

} // namespace kestil
