#pragma once
// The controller's operations and its data: the account of the login, the request functions
// every operation goes through, and the point, group and scene records.
#include "group_status.h"
#include "kestil_json.h"
#include "ordered_index.h"
#include "point_status.h"
#include "room_iaq_store.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kestil {

class KestilController;

class ApiImpl : public QObject
{
    Q_OBJECT
public:
    explicit ApiImpl(KestilController* controller);
    ~ApiImpl() override;

    // Account and gates.
    void setAccountInfo(const Json& loginReply);
    QString accountClass() const { return _class; }
    QString accountId() const { return _id; }
    bool isAvailable(const QString& key) const;
    bool allowModeOp() const;
    bool allowSpOp() const;

    // Request functions. None catches the reply timeout error: it reaches the caller.
    QCoro::Task<bool> _sendCommand(Json request);
    QCoro::Task<Json> _requestData(Json request);
    QCoro::Task<bool> _sendFuncCommand(Json request, bool classCheck = false);
    QCoro::Task<Json> _requestFuncData(Json request, bool classCheck = false);
    QCoro::Task<Json> _requestFuncDataList(Json request);

    // Points, groups and scenes.
    // Point list (login and IR points): new holders are appended, held ones refreshed in place.
    void createPointList(Json points);
    Json _pointState(const Json& record) const;
    // The point's live PointRecord (shared); a new empty map for an id not held.
    std::shared_ptr<Json> pointData(const QString& pointId) const;
    QStringList pointIdList() const;
    // Writes the non-status values into the record, then sends ["op", {id: command}].
    QCoro::Task<bool> operate(QString pointId, Json command);
    // One "cos" push.
    void cos(const Json& changes);
    PointStatus* getPointStatusProvider(const QString& pointId) const;
    const PointMap& pointMap() const { return _points; }

    // Closes every group's subscriptions, then reloads the groups from the controller.
    QCoro::Task<bool> updateGroup();
    void handleGroupData(const Json& payload);
    void _createGroupList(const Json& groups);
    // The group's record merged with its state; a new empty map for an id not held.
    Json groupData(const QString& groupId) const;
    QStringList groupIdList() const;
    // Starts one "op" per member without waiting for the replies.
    QCoro::Task<bool> groupOperate(QString groupId, Json command);
    GroupStatus* getGroupStatusProvider(const QString& groupId) const;

    QCoro::Task<bool> updateScene();
    void handleSceneData(const Json& payload);
    QStringList sceneIdList() const;
    // The held SceneRecord (shared); a new empty map for an id not held.
    std::shared_ptr<Json> sceneData(const QString& sceneId) const;
    QCoro::Task<bool> addScene(QString name, Json icon, Json action);
    QCoro::Task<bool> modifyScene(QString id, QString name, Json icon, Json owner, Json action);
    QCoro::Task<bool> deleteScene(QString id);
    QCoro::Task<bool> executeScene(QString id);

Q_SIGNALS:
    // A point list, group list or scene list arrived or was emptied.
    void pointsChanged();
    void groupsChanged();
    void scenesChanged();

private:
    bool gateFails(bool classCheck) const;

    KestilController* _controller;
    QString _class;
    QString _id;
    Json _auth = Json::object();
    Json _functions = Json::object();
    // Points, groups and scenes.
    GroupAccount groupAccount() const;
    void buildSceneList(const Json& scenes);
    void closeGroups();
    PointMap _points;
    PointStatusProvider* _pointProviders = new PointStatusProvider(this);
    OrderedIndex<GroupStatus*> _groups;
    GroupStatusProvider* _groupProviders = new GroupStatusProvider(this);
    OrderedIndex<std::shared_ptr<Json>> _scenes;

    // Operations: programs, reports, accounts, firmware, files, IR points, rooms, group editing.
public:
    // Schedules (function "schedule", Admin).
    QCoro::Task<Json> getScheduleSettings();
    QCoro::Task<Json> addScheduleProgram(QString name, Json target, Json action);
    QCoro::Task<bool> modifyScheduleProgram(QString id, QString name, bool exec, Json target, Json action);
    QCoro::Task<bool> deleteScheduleProgram(QString id);
    QCoro::Task<bool> enableScheduleProgram(QString id, bool enable);
    QCoro::Task<Json> addActions(Json action);
    QCoro::Task<bool> modifyActions(QString id, Json action);
    QCoro::Task<bool> deleteActions(QString id);

    // Interlock programs (function "interlock", Admin); actions are ActionMaps here.
    QCoro::Task<Json> getInterlockSettings();
    QCoro::Task<Json> addInterlockProgram(QString name, QString execCondition, Json duration, Json condition,
                                          Json action);
    QCoro::Task<bool> modifyInterlockProgram(QString id, QString name, bool exec, QString execCondition,
                                             Json duration, Json condition, Json action);
    QCoro::Task<bool> deleteInterlockProgram(QString id);
    QCoro::Task<bool> enableInterlockProgram(QString id, bool enable);

    // Changeover groups (function "change_over", Admin).
    QCoro::Task<Json> getChangeOverSettings();
    QCoro::Task<Json> addChangeOverProgram(QString name, QString mode, Json points, Json target,
                                           bool heatOverride, Json weight);
    QCoro::Task<bool> modifyChangeOverProgram(QString id, QString name, bool enable, QString mode, Json points,
                                              Json target, bool heatOverride, Json weight);
    QCoro::Task<bool> deleteChangeOverProgram(QString id);
    QCoro::Task<bool> enableChangeOverProgram(QString id, bool enable);

    // Group editing (Admin); the group list changes with the next group download.
    QCoro::Task<bool> addGroup(QString name, QString icon, Json mp, QString tempTarg, QString valueTarg);
    QCoro::Task<bool> modifyGroup(QString id, QString name, QString icon, Json mp, QString tempTarg,
                                  QString valueTarg);
    QCoro::Task<bool> deleteGroup(QString id);

    // Report data ("data" requests).
    QCoro::Task<Json> getPointListTrend();
    QCoro::Task<Json> getTrendData(int fy, int fm, int fd, int fh, int fmin, int ty, int tm, int td, int th,
                                   int tmin, Json points);
    QCoro::Task<Json> getDailyEnergyData(int year, int month, int day, Json points);
    QCoro::Task<Json> getMonthlyEnergyData(int fy, int fm, int ty, int tm, Json points);
    QCoro::Task<Json> getYearlyEnergyData(int fy, int ty, Json points);
    QCoro::Task<Json> getTotalOpTime(Json points);
    QCoro::Task<Json> getDailyOpReportData(int year, int month, int day, Json points);
    QCoro::Task<Json> getMonthlyOpReportData(int fy, int fm, int ty, int tm, Json points);
    QCoro::Task<Json> getYearlyOpReportData(int fy, int ty, Json points);
    QCoro::Task<Json> getErrReportDailyData(int year, int month, int day);
    QCoro::Task<Json> getErrReportMonthlyData(int fy, int fm, int ty, int tm);
    QCoro::Task<Json> readHistory(int year, int month, int day);

    // Accounts: the controller's result text, or "no_auth", "wrong_name", "fail".
    QCoro::Task<Json> getAccountList();
    QCoro::Task<QString> addAccount(QString name, QString passwd, QString accountClass, bool spProh,
                                    bool modeProh, Json points, bool notify, bool mailAlert, Json mailAddr,
                                    QString lang);
    // passwd: nullopt sends no "passwd" (the password stays).
    QCoro::Task<QString> modifyAccount(QString id, QString name, std::optional<QString> passwd,
                                       QString accountClass, bool spProh, bool modeProh, Json points,
                                       bool notify, bool mailAlert, Json mailAddr, QString lang);
    QCoro::Task<QString> deleteAccount(QString name);
    // Only for the user name of this controller's login.
    QCoro::Task<QString> changePassword(QString name, QString passwd);

    // Firmware.
    QCoro::Task<bool> update();
    QCoro::Task<bool> isLatest();
    // "available", "latest" (the controller answered "NG") or "fail".
    QCoro::Task<QString> checkUpdate();

    // Controller files and IR points.
    QCoro::Task<Json> readJsonFile(QString name);
    QCoro::Task<bool> saveJsonFile(QString name, Json data);
    QCoro::Task<Json> addIrPoint(Json record);
    QCoro::Task<bool> modifyIrPoint(QString id, Json record);

    // Air-quality rooms, kept in the controller file "iaq_monitoring_settings.json".
    QCoro::Task<QStringList> loadRoomIaqData();
    QStringList roomIaqList() const { return _iaqRooms.ids(); }
    // The held record itself; null when the id is not held.
    std::shared_ptr<Json> roomIaqData(const QString& id) const { return _iaqRooms.find(id); }
    // Each change says whether it was made and why not (RoomChange); an add gives the new id.
    QCoro::Task<RoomChange> addRoomIaq(QString name, Json data);
    QCoro::Task<RoomChange> modifyRoomIaq(QString id, QString name, Json data);
    QCoro::Task<RoomChange> deleteRoomIaq(QString id);
    QCoro::Task<bool> saveRoomIaqData();
    static QString iaqFileName() { return QStringLiteral("iaq_monitoring_settings.json"); }

private:
    // Writes a changed IR record into the held point record.
    void applyIrRecord(const QString& id, const Json& record);
    // The "usage" of a held point; null when the point is not held.
    Json pointUsage(const QString& id) const;
    // The account may manage accounts: class "Admin" and "user_reg" not false.
    bool mayManageAccounts() const;
    // A report request answered with a map: {} when the function is not offered or nothing came.
    QCoro::Task<Json> reportDataMap(QString functionKey, const char* sub, Json arguments);

    RoomIaqStore _iaqRooms;
    bool _iaqLoaded = false;
};

} // namespace kestil
