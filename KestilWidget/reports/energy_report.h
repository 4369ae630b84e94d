#pragma once
// The energy and water report's data: export rows and chart series from one meter answer.
// Plain functions over the answer and the point records, so tests feed them tables.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/charts/chart_property.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <array>
#include <optional>

namespace kestil::energy_report {

// Series colours: meter series take entry j mod 10, the running total the last one.
const std::array<QColor, 13>& colorsList();

// The answer's rows for "chartData": the running-total row {"total": "-", slot: sum...} first,
// then one {"device": name, slot: value...} per point id in answer order. `records` maps a
// point id to its point record; `day` gives the day tab its slot keys.
Json exportRows(const QString& tab, QDate day, const Json& answer, const Json& records);

// How many further meters of the answer share each name.
QHash<QString, int> nameCounts(const Json& answer, const Json& records);

// The meter series (named N, N-2, ...) followed by the flagged running total, named
// `totalName` on every tab.
ChartSeries chartSeries(const QString& tab, const Json& answer, const Json& records,
                        const QStringList& monthNames, const QString& totalName);

// The words and texts around the export's table.
struct ExportWords
{
    QString title; // the page title's word
    QString unit;
    QString year, month, date, time, total;
};

// The lines of the CSV export of the rows for tab 0 (day), 1 (month) or 2 (year): title, empty
// line, unit, header, then one line per slot. No rows: no lines.
QList<QStringList> exportTable(const Json& rows, int tab, const ExportWords& words);

// "EnergyManagement" or "WaterManagement" and the period of the tab, ".csv"; nothing when the
// year text is no year.
std::optional<QString> exportFileName(const QString& type, int tab, QDate day, int year, int month,
                                      const QString& yearText);

// The month after (year, month), the end of the month tab's request.
std::pair<int, int> nextMonth(int year, int month);

// The year text of the year tab as a year (1 to 9999), else nothing.
std::optional<int> yearOf(const QString& text);

} // namespace kestil::energy_report
