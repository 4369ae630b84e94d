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
        entries.append(QVariantMap{{QStringLiteral("name"), *s.name},
                                   {QStringLiteral("color"), s.color},
                                   {QStringLiteral("index"), entries.size()}});
    }
    return entries;
}

} // namespace kestil
