#pragma once
// Series for the bar chart tests: one value per hour, labelled "00", "01", ...

#include "KestilWidget/charts/chart_property.h"

namespace kestil::test {

inline ChartProperty hourly(std::vector<std::optional<double>> values,
                            QColor color = QColor(0xFF179BE0), bool flagged = false)
{
    ChartProperty s;
    s.color = color;
    if (flagged)
        s.flag = true;
    for (std::size_t i = 0; i < values.size(); ++i)
        s.points.push_back({QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), values[i]});
    return s;
}

} // namespace kestil::test
