/*
 * Holds the records a chart and its legend share and replaces them as whole lists. The provider
 * owns each list it makes: set() fills a new one, makes it the value, then leaves the old one to
 * deleteLater().
 */
#include "KestilWidget/charts/chart_series_list.h"

namespace kestil {

void ChartSeriesList::setSeries(ChartSeries series)
{
    _series = std::move(series);
    Q_EMIT changed();
}

QVariantList ChartSeriesList::legendEntries() const
{
    QVariantList entries;
    for (const ChartProperty& s : _series) {
        if (!s.name)
            continue;
        // The size is read before the append, so unnamed series leave no gap: an unnamed one
        // followed by two named ones gives 0 and 1.
        entries.append(QVariantMap{{QStringLiteral("name"), *s.name},
                                   {QStringLiteral("color"), s.color},
                                   {QStringLiteral("index"), entries.size()}});
    }
    return entries;
}

ChartSeriesProvider::ChartSeriesProvider(QObject* parent)
    : StateProvider(QStringLiteral("series"), QVariant(), parent)
{
    store(QVariant::fromValue(new ChartSeriesList(this)));
}

void ChartSeriesProvider::set(ChartSeries series)
{
    ChartSeriesList* old = get();
    auto* list = new ChartSeriesList(this);
    list->setSeries(std::move(series));
    setValue(QVariant::fromValue(list));
    if (old)
        old->deleteLater();
}

std::optional<QVariant> ChartSeriesProvider::convert(const QVariant& value) const
{
    auto* list = value.value<ChartSeriesList*>();
    // set() deletes the list it replaces, so one with another owner must not become the value.
    if (!list || list->parent() != this)
        return std::nullopt;
    return QVariant::fromValue(list);
}

} // namespace kestil
