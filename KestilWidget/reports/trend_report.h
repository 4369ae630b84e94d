#pragma once
// The trend graph's data: which category a point trends in, the rows of the trend request, the
// chart series and left label from one answer, and the CSV export. Plain functions over the
// point records (a map id -> record), so tests feed them tables.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/charts/chart_property.h"

#include <QCoroTask>
#include <QDate>
#include <QStringList>
#include <array>
#include <optional>

namespace kestil::trend_report {

// The seven categories in tab order; each is also its tab word and its key in the saved
// selection.
const QStringList& categories();

// The category of a point record: only "Value" and "Ac" points trend, an "ac" point only when
// it stores its set point or temperature.
std::optional<QString> categoryOf(const Json& record);

// The [point id, attribute] rows asked for a category: on "temp" every attribute the trend list
// gives each of the first 9 selected points, elsewhere [id, "non"] for the first 4; a selected
// point the list lacks gives nothing.
Json buildTrendRows(const QString& category, const QStringList& selection, const Json& pointList);

// One series per point and attribute of the answer, thinned to one point every 5, 5, 10, 20 or
// 60 minutes for 6, 12, 24, 48 or 168 hours; on the temperature tab values in the display unit.
ChartSeries buildTrendSeries(const Json& data, int hours, bool temperatureTab, const Json& records);

// The left-axis label of a category; "others" takes its first selected point's usage and unit.
QString trendLeftLabel(const QString& category, const QStringList& othersSelection,
                       const Json& records);

// The lines of the CSV export: every slot of the answer, unthinned.
QList<QStringList> trendCsvLines(const Json& data, const Json& records);
// "TrendData" + yyyyMMdd of the day + ".csv".
QString trendFileName(QDate day);
// The save button: the answer as a CSV file in Downloads, named by `day`. True when written.
QCoro::Task<bool> exportTrendCsv(const QObject* opener, Json data, QDate day, Json records);

} // namespace kestil::trend_report
