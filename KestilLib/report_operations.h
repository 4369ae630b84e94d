#pragma once
// Report data: trends, energy, operation time, errors and history ("data" requests).
#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace kestil {

class ApiImpl;

class ReportOperations
{
public:
    explicit ReportOperations(ApiImpl& api) : _api(api) {}
    ReportOperations(const ReportOperations&) = delete;
    ReportOperations& operator=(const ReportOperations&) = delete;

    // Each read gives what the controller answered ({} or [] when the function is not offered
    // or the answer holds no data), or nullopt when nothing was taken: not sent, refused, or
    // answered for another sub-command or in another shape.
    QCoro::Task<std::optional<Json>> getPointListTrend();
    QCoro::Task<std::optional<Json>> getTrendData(int fy, int fm, int fd, int fh, int fmin, int ty,
                                                  int tm, int td, int th, int tmin, Json points);
    QCoro::Task<std::optional<Json>> getDailyEnergyData(int year, int month, int day, Json points);
    QCoro::Task<std::optional<Json>> getMonthlyEnergyData(int fy, int fm, int ty, int tm,
                                                          Json points);
    QCoro::Task<std::optional<Json>> getYearlyEnergyData(int fy, int ty, Json points);
    QCoro::Task<std::optional<Json>> getTotalOpTime(Json points);
    QCoro::Task<std::optional<Json>> getDailyOpReportData(int year, int month, int day,
                                                          Json points);
    QCoro::Task<std::optional<Json>> getMonthlyOpReportData(int fy, int fm, int ty, int tm,
                                                            Json points);
    QCoro::Task<std::optional<Json>> getYearlyOpReportData(int fy, int ty, Json points);
    QCoro::Task<std::optional<Json>> getErrReportDailyData(int year, int month, int day);
    QCoro::Task<std::optional<Json>> getErrReportMonthlyData(int fy, int fm, int ty, int tm);
    // The day's entries; an empty list when the controller offers no history; nullopt when the
    // day was not read (not sent, refused, or an answer that is no list of entries).
    QCoro::Task<std::optional<Json>> readHistory(int year, int month, int day);

private:
    // The "data" map of a report reply: {} when the function is not offered or the reply holds
    // none; nullopt when nothing was taken.
    QCoro::Task<std::optional<Json>> reportDataMap(QString functionKey, const char* sub,
                                                   Json arguments);

    ApiImpl& _api;
};

} // namespace kestil
