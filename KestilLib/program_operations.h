#pragma once
// Schedules (function "schedule"), interlock programs ("interlock") and changeover groups
// ("change_over"): all for administrators.
#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace kestil {

class ApiImpl;

class ProgramOperations
{
public:
    explicit ProgramOperations(ApiImpl& api) : _api(api) {}
    ProgramOperations(const ProgramOperations&) = delete;
    ProgramOperations& operator=(const ProgramOperations&) = delete;

    // The lists give the controller's answer ({} when the function is not offered), or nullopt
    // when nothing was taken: not Admin, not sent, refused, or answered for another sub-command
    // or in another shape.
    QCoro::Task<std::optional<Json>> getScheduleSettings();
    QCoro::Task<Json> addScheduleProgram(QString name, Json target, Json action);
    // `held`, here and below: the record as the controller holds it; every member the change
    // does not set goes back so.
    QCoro::Task<bool> modifyScheduleProgram(QString id, QString name, bool exec, Json target,
                                            Json action, Json held = Json::object());
    QCoro::Task<bool> deleteScheduleProgram(QString id);
    QCoro::Task<bool> enableScheduleProgram(QString id, bool enable);
    QCoro::Task<Json> addActions(Json action);
    QCoro::Task<bool> modifyActions(QString id, Json action, Json held = Json::object());
    QCoro::Task<bool> deleteActions(QString id);

    // Actions are ActionMaps here.
    QCoro::Task<std::optional<Json>> getInterlockSettings();
    QCoro::Task<Json> addInterlockProgram(QString name, QString execCondition, Json duration,
                                          Json condition, Json action);
    QCoro::Task<bool> modifyInterlockProgram(QString id, QString name, bool exec,
                                             QString execCondition, Json duration, Json condition,
                                             Json action, Json held = Json::object());
    QCoro::Task<bool> deleteInterlockProgram(QString id);
    QCoro::Task<bool> enableInterlockProgram(QString id, bool enable);

    QCoro::Task<std::optional<Json>> getChangeOverSettings();
    QCoro::Task<Json> addChangeOverProgram(QString name, QString mode, Json points, Json target,
                                           bool heatOverride, Json weight);
    QCoro::Task<bool> modifyChangeOverProgram(QString id, QString name, bool enable, QString mode,
                                              Json points, Json target, bool heatOverride,
                                              Json weight, Json held = Json::object());
    QCoro::Task<bool> deleteChangeOverProgram(QString id);
    QCoro::Task<bool> enableChangeOverProgram(QString id, bool enable);

private:
    ApiImpl& _api;
};

} // namespace kestil
