#pragma once
// The operation-time and error reports' data: the sums, the table rows, the CSV lines and the
// file names from one answer. Plain functions over the answer; points are named by
// checkPointName at the time of the call.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/reports/report_table_model.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <utility>
#include <vector>

namespace kestil::table_report {

// The period a report shows: its tab, with the day, month and year chosen on the page.
struct Period
{
    // Operation time: 0 day, 1 month, 2 year, 3 lifetime; errors: 0 day, any other month.
    int tab = 0;
    QDate day;
    int year = 0;
    int month = 0;
    QString yearText;
};

// "H:MM" of whole seconds, floored; hours without bound.
QString formattedTime(double seconds);

// Per point id, in the answer's order, its operating time: the sum of the day's list (tab 0),
// of the month's or year's map values (tabs 1, 2) or the lifetime number (tab 3). A value that
// is not a number adds nothing; another tab gives nothing.
std::vector<std::pair<QString, QString>> sumOpTimeData(const Json& data, int tab);

// The table rows: name and time; the first row shaded, then alternating.
std::vector<ReportRow> opTableRows(const std::vector<std::pair<QString, QString>>& summary);
// One row per point with codes: name, the codes' words and their counts one per line. A point
// without codes gives no row but keeps its place in the alternation.
std::vector<ReportRow> errorTableRows(const Json& data);

// The CSV lines: title, empty line, period, header, then the data.
QList<QStringList> opCsvLines(const std::vector<std::pair<QString, QString>>& summary,
                              const Period& period);
QList<QStringList> errorCsvLines(const Json& data, const Period& period);

// "Operationreport" / "ErrorReport" with the period, ".csv".
QString opFileName(const Period& period);
QString errorFileName(const Period& period);

} // namespace kestil::table_report
