/*
 * Fetches operation times for the controller's points over a day, a month, a year or in total, and
 * shapes them as table rows, CSV lines and a file name. ask() starts the request that fits the
 * period's tab; tableRows() and csvLines() both sum the answer with sumOpTimeData() before laying
 * it out. The surrounding flow belongs to the base class, which the constructor sets going with
 * start().
 */
#include "KestilWidget/reports/operation_report_page_model.h"

#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/reports/energy_report.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace {

// A reply that fails throws; no controller asks nothing.
QCoro::Task<std::optional<Json>> askOpTime(QPointer<KestilController> controller,
                                           table_report::Period p, Json ids)
{
    if (!controller)
        co_return Json::object();
    switch (p.tab) {
    case 0:
        co_return co_await controller->getDailyOpReportData(p.day.year(), p.day.month(),
                                                            p.day.day(), std::move(ids));
    case 1: {
        // The end month carries its own year because the month after December lies in the next
        // one.
        const auto [toYear, toMonth] = energy_report::nextMonth(p.year, p.month);
        co_return co_await controller->getMonthlyOpReportData(p.year, p.month, toYear, toMonth,
                                                              std::move(ids));
    }
    case 2: {
        // Text that yields no year gives an empty map without asking the controller.
        const std::optional<int> year = energy_report::yearOf(p.yearText);
        if (!year)
            co_return Json::object();
        co_return co_await controller->getYearlyOpReportData(*year, *year, std::move(ids));
    }
    case 3:
        co_return co_await controller->getTotalOpTime(std::move(ids));
    default:
        co_return Json::object();
    }
}

} // namespace

OperationReportPageModel::OperationReportPageModel(QQuickItem* parent) : ReportTableScreen(parent)
{
    setTitle(QStringLiteral("op_report"));
    // The ids are read once, here; without a controller the list stays empty.
    if (const KestilController* controller = currentController())
        _pointIds = controller->pointIdList();
    addPeriodProviders([this] {
        _year = providers().add(
            keys::year, new TextProvider(QString::number(clock::now().date().year()), this));
    });
    // Comes last, because ask() reads the point ids set above.
    start();
}

QCoro::Task<std::optional<Json>>
OperationReportPageModel::ask(QPointer<KestilController> controller, table_report::Period period)
{
    Json ids = Json::array();
    for (const QString& id : _pointIds)
        ids.push_back(id.toStdString());
    // The coroutine takes its arguments by value, so they outlive this call while it is suspended,
    // and it does not touch the page.
    return askOpTime(controller, std::move(period), std::move(ids));
}

std::vector<ReportRow> OperationReportPageModel::tableRows(const Json& data)
{
    return table_report::opTableRows(table_report::sumOpTimeData(data, selectedTab()));
}

QList<QStringList> OperationReportPageModel::csvLines(const Json& data,
                                                      const table_report::Period& p)
{
    // Sums by the tab of the period passed in, whereas tableRows() goes by the tab selected at the
    // time.
    return table_report::opCsvLines(table_report::sumOpTimeData(data, p.tab), p);
}

QString OperationReportPageModel::fileName(const table_report::Period& p)
{
    return table_report::opFileName(p);
}

} // namespace kestil
