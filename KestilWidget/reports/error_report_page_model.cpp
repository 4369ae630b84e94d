/*
 * Fills in the steps ReportTableScreen leaves to the error report: the request to the controller,
 * and the table rows, CSV lines and file name, which table_report builds. The class adds no
 * fields, so these steps work from their arguments alone.
 */
#include "KestilWidget/reports/error_report_page_model.h"

#include "KestilLib/kestil_controller.h"
#include "KestilWidget/reports/energy_report.h"

namespace kestil {

namespace {

// Both parameters are taken by value, so the coroutine owns them while it waits. Without a
// controller it gives an empty object, not nullopt. Tabs other than 0 ask for a month up to the
// next one: December 2024 runs to 2025, 1.
QCoro::Task<std::optional<Json>> askErrors(QPointer<KestilController> controller,
                                           table_report::Period p)
{
    if (!controller)
        co_return Json::object();
    if (p.tab == 0)
        co_return co_await controller->getErrReportDailyData(p.day.year(), p.day.month(),
                                                             p.day.day());
    const auto [toYear, toMonth] = energy_report::nextMonth(p.year, p.month);
    co_return co_await controller->getErrReportMonthlyData(p.year, p.month, toYear, toMonth);
}

} // namespace

ErrorReportPageModel::ErrorReportPageModel(QQuickItem* parent) : ReportTableScreen(parent)
{
    setTitle(QStringLiteral("err_report"));
    addPeriodProviders();
    start();
}

QCoro::Task<std::optional<Json>> ErrorReportPageModel::ask(QPointer<KestilController> controller,
                                                           table_report::Period period)
{
    return askErrors(controller, std::move(period));
}

std::vector<ReportRow> ErrorReportPageModel::tableRows(const Json& data)
{
    return table_report::errorTableRows(data);
}

QList<QStringList> ErrorReportPageModel::csvLines(const Json& data, const table_report::Period& p)
{
    return table_report::errorCsvLines(data, p);
}

QString ErrorReportPageModel::fileName(const table_report::Period& p)
{
    return table_report::errorFileName(p);
}

} // namespace kestil
