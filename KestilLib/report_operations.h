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

    QCoro::Task<Json> getPointListTrend();
    QCoro::Task<Json> getTrendData(int fy, int fm, int fd, int fh, int fmin, int ty, int tm, int td,
                                   int th, int tmin, Json points);
    QCoro::Task<Json> getDailyEnergyData(int year, int month, int day, Json points);
    QCoro::Task<Json> getMonthlyEnergyData(int fy, int fm, int ty, int tm, Json points);
    QCoro::Task<Json> getYearlyEnergyData(int fy, int ty, Json points);
    QCoro::Task<Json> getTotalOpTime(Json points);
    QCoro::Task<Json> getDailyOpReportData(int year, int month, int day, Json points);
    QCoro::Task<Json> getMonthlyOpReportData(int fy, int fm, int ty, int tm, Json points);
    QCoro::Task<Json> getYearlyOpReportData(int fy, int ty, Json points);
    QCoro::Task<Json> getErrReportDailyData(int year, int month, int day);
    QCoro::Task<Json> getErrReportMonthlyData(int fy, int fm, int ty, int tm);
    // The day's entries; an empty list when the controller offers no history; nullopt when the
    // day was not read (not sent, refused, or an answer that is no list of entries).
    QCoro::Task<std::optional<Json>> readHistory(int year, int month, int day);

private:
    // A report request answered with a map: {} when the function is not offered or nothing came.
    QCoro::Task<Json> reportDataMap(QString functionKey, const char* sub, Json arguments);

    ApiImpl& _api;
};

} // namespace kestil
