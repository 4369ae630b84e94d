// Every request is ["data", [sub-command, arguments]], gated by its function key
// only. Trend and meter results are shaped for drawing: fixed slots, zeros where nothing came;
// a meter reply without a single reading is no data. A read that took nothing (not sent,
// refused, answered for another sub-command or in another shape) is nullopt, never no data.
#include "KestilLib/report_operations.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/operation_shapes.h"

#include <QDateTime>

namespace kestil {

namespace {

// The inner array carries the sub-command first and its arguments second: "hourly_meter" gives
// ["data", ["hourly_meter", {...}]]. LinkChannel files the request under that first word and
// matches the reply by it.
Json dataRequest(const char* sub, Json arguments)
{
    return Json::array({"data", Json::array({sub, std::move(arguments)})});
}

// The "data" map of a report reply; {} when there is none.
Json dataMapOf(const Json& payload)
{
    return json::object(payload, "data");
}

// The numbers go out as given: no calendar check is made on them here.
Json dayArguments(int year, int month, int day)
{
    return Json{{"year", year}, {"month", month}, {"day", day}};
}

// Both ends are sent as the first day of their month, so January to March 2024 goes out as
// 2024-1-1 to 2024-3-1; the last month is named by its first day, not by its end.
Json monthRangeArguments(int fy, int fm, int ty, int tm)
{
    return Json{{"fy", fy}, {"fm", fm}, {"fd", 1}, {"ty", ty}, {"tm", tm}, {"td", 1}};
}

// Spans whole calendar years: 2022 to 2023 goes out as 2022-1-1 to 2023-12-31, and equal years
// give a single full year.
Json yearRangeArguments(int fy, int ty)
{
    return Json{{"fy", fy}, {"fm", 1}, {"fd", 1}, {"ty", ty}, {"tm", 12}, {"td", 31}};
}

// Takes both values by value, so a caller that is done with its points can move them in, while one
// that passes a plain variable keeps its own copy.
Json withPoints(Json arguments, Json points)
{
    arguments["points"] = std::move(points);
    return arguments;
}

// One key gates a whole family of reads, so a function that is not offered switches off all of its
// periods together.
const QString kTrend = QStringLiteral("trend_graph");
const QString kEnergy = QStringLiteral("energy_graph");
const QString kOpReport = QStringLiteral("op_report");
const QString kErrReport = QStringLiteral("err_report");
const QString kHistory = QStringLiteral("history");

} // namespace

// The key and the arguments live in the coroutine frame by value and survive the wait. The
// sub-command is a bare pointer, so callers pass string literals.
QCoro::Task<std::optional<Json>> ReportOperations::reportDataMap(QString functionKey,
                                                                 const char* sub, Json arguments)
{
    // Checked before anything is built or sent. The answer is {} rather than nullopt, so a
    // function that is not offered reads as no data and not as a failed read.
    if (!_api.isAvailable(functionKey))
        co_return Json::object();
    const std::optional<Json> payload =
        co_await _api.requestFuncMap(dataRequest(sub, std::move(arguments)));
    // Kept apart from a reply without a "data" map, which ends as {} below; merging the two would
    // show a failed read as an empty report.
    if (!payload)
        co_return std::nullopt;
    co_return dataMapOf(*payload);
}

QCoro::Task<std::optional<Json>> ReportOperations::getPointListTrend()
{
    if (!_api.isAvailable(kTrend))
        co_return Json::array();
    // This sub-command has no arguments, so its inner array holds the word alone. dataRequest
    // would add a second element.
    Json frame = Json::array({"data", Json::array({"trend_point_list"})});
    co_return co_await _api.requestFuncList(std::move(frame));
}

QCoro::Task<std::optional<Json>> ReportOperations::getTrendData(int fy, int fm, int fd, int fh,
                                                                int fmin, int ty, int tm, int td,
                                                                int th, int tmin, Json points)
{
    if (!_api.isAvailable(kTrend))
        co_return Json::object();
    // The points are copied here, not moved, because the grid below is laid out from them too.
    Json arguments{{"fy", fy},     {"fm", fm},     {"fd", fd},        {"fh", fh},
                   {"fmin", fmin}, {"ty", ty},     {"tm", tm},        {"td", td},
                   {"th", th},     {"tmin", tmin}, {"points", points}};
    const QDateTime start(QDate(fy, fm, fd), QTime(fh, fmin));
    const QDateTime end(QDate(ty, tm, td), QTime(th, tmin));
    // The grid is laid out from the same bounds and points as the request, so the rows of the
    // reply are merged into the span that was asked for.
    TrendGrid grid = makeTrendGrid(start, end, points);
    Json frame = dataRequest("get_trend", std::move(arguments));
    const std::optional<Json> payload = co_await _api.requestFuncMap(std::move(frame));
    if (!payload)
        co_return std::nullopt;
    // Without this an empty reply would come back as the untouched grid, which looks like a real
    // trend.
    if (payload->empty())
        co_return Json::object();
    mergeTrendRows(grid, json::field(*payload, "data"));
    // The result is a member of a local, which a return does not move by itself; the explicit move
    // saves copying the whole grid.
    co_return std::move(grid.result);
}

QCoro::Task<std::optional<Json>> ReportOperations::getDailyEnergyData(int year, int month, int day,
                                                                      Json points)
{
    if (!_api.isAvailable(kEnergy))
        co_return Json::object();
    // Every hour of every asked point is there, zero for a point the reply leaves out.
    Json result = dailyMeterZeros(points);
    // Each meter read asks for the step below its period: a day asks for hourly_meter, a range of
    // months for daily_meter, a range of years for monthly_meter.
    Json frame = dataRequest("hourly_meter", withPoints(dayArguments(year, month, day), points));
    const std::optional<Json> payload = co_await _api.requestFuncMap(std::move(frame));
    if (!payload)
        co_return std::nullopt;
    // A reply without a single reading is no data, not a day of zeros.
    if (!mergeDailyMeter(result, json::field(*payload, "data")))
        co_return Json::object();
    co_return result;
}

QCoro::Task<std::optional<Json>> ReportOperations::getMonthlyEnergyData(int fy, int fm, int ty,
                                                                        int tm, Json points)
{
    if (!_api.isAvailable(kEnergy))
        co_return Json::object();
    // Laid out from the same months and points as the request below; changing the range in one
    // place means changing it in the other.
    Json result = monthlyMeterZeros(fy, fm, ty, tm, points);
    Json frame =
        dataRequest("daily_meter", withPoints(monthRangeArguments(fy, fm, ty, tm), points));
    const std::optional<Json> payload = co_await _api.requestFuncMap(std::move(frame));
    if (!payload)
        co_return std::nullopt;
    // The merge fills the zeros in place, and its result says whether any reading came, which the
    // filled slots alone could not tell.
    if (!mergePeriodMeter(result, json::field(*payload, "data")))
        co_return Json::object();
    co_return result;
}

QCoro::Task<std::optional<Json>> ReportOperations::getYearlyEnergyData(int fy, int ty, Json points)
{
    if (!_api.isAvailable(kEnergy))
        co_return Json::object();
    Json result = yearlyMeterZeros(fy, ty, points);
    Json frame = dataRequest("monthly_meter", withPoints(yearRangeArguments(fy, ty), points));
    const std::optional<Json> payload = co_await _api.requestFuncMap(std::move(frame));
    if (!payload)
        co_return std::nullopt;
    // Months and years share this merge; only the layout prepared by yearlyMeterZeros differs.
    if (!mergePeriodMeter(result, json::field(*payload, "data")))
        co_return Json::object();
    co_return result;
}

QCoro::Task<std::optional<Json>> ReportOperations::getTotalOpTime(Json points)
{
    // No period goes with this request: the points are its only argument.
    Json arguments{{"points", std::move(points)}};
    co_return co_await reportDataMap(kOpReport, "total_op_time", std::move(arguments));
}

QCoro::Task<std::optional<Json>> ReportOperations::getDailyOpReportData(int year, int month,
                                                                        int day, Json points)
{
    // The operation time reads return the "data" map as it came, with no zero slots filled in.
    // Nothing here needs the points afterwards, so they are moved.
    co_return co_await reportDataMap(kOpReport, "hourly_op_time",
                                     withPoints(dayArguments(year, month, day), std::move(points)));
}

QCoro::Task<std::optional<Json>> ReportOperations::getMonthlyOpReportData(int fy, int fm, int ty,
                                                                          int tm, Json points)
{
    co_return co_await reportDataMap(
        kOpReport, "daily_op_time",
        withPoints(monthRangeArguments(fy, fm, ty, tm), std::move(points)));
}

QCoro::Task<std::optional<Json>> ReportOperations::getYearlyOpReportData(int fy, int ty,
                                                                         Json points)
{
    co_return co_await reportDataMap(kOpReport, "monthly_op_time",
                                     withPoints(yearRangeArguments(fy, ty), std::move(points)));
}

QCoro::Task<std::optional<Json>> ReportOperations::getErrReportDailyData(int year, int month,
                                                                         int day)
{
    // The error reads carry a period but no points, so they do not go through withPoints.
    co_return co_await reportDataMap(kErrReport, "daily_error_info",
                                     dayArguments(year, month, day));
}

QCoro::Task<std::optional<Json>> ReportOperations::getErrReportMonthlyData(int fy, int fm, int ty,
                                                                           int tm)
{
    co_return co_await reportDataMap(kErrReport, "monthly_error_info",
                                     monthRangeArguments(fy, fm, ty, tm));
}

QCoro::Task<std::optional<Json>> ReportOperations::readHistory(int year, int month, int day)
{
    // History is a list, so its empty value is [] and it uses requestFuncList instead of
    // reportDataMap, whose empty value is a map.
    if (!_api.isAvailable(kHistory))
        co_return Json::array();
    Json frame = dataRequest("get_history", dayArguments(year, month, day));
    co_return co_await _api.requestFuncList(std::move(frame));
}

} // namespace kestil
