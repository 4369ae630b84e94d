#pragma once
// The connection and login with one controller: its record, the login user, the two links,
// the login state machine, the request facade and the login status that pages watch.
#include "controller_api.h"
#include "group_status.h"
#include "kestil_json.h"
#include "point_status.h"
#include "room_iaq_store.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>
#include <stdexcept>

namespace kestil {

class ApiImpl;
class ConnectionState;
class ControllerHost;
class FrameStream;
class JsonSignal;
class TextProvider;
class KestilWs;
class WsCloud;
class WsLocal;

// No reply within the reply timeout: the one failure that reaches an operation's caller.
class ReplyTimeoutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Fields of an address or identity update; a null member is "not given".
struct ControllerInfoUpdate
{
    Json cloud;
    Json ipaddr;
    Json model;
    Json name;
    Json url;
    Json version;
};

class KestilController : public ControllerApi
{
    Q_OBJECT
    Q_PROPERTY(QString loginStatus READ loginStatus NOTIFY loginStatusChanged)
    Q_PROPERTY(kestil::TextProvider* loginStatusProvider READ loginStatusProvider CONSTANT)
public:
    // record: a ControllerRecord {macaddr, ipaddr, model, version, name, cloud, url}.
    KestilController(ControllerHost* host, const Json& record, QObject* parent = nullptr);
    ~KestilController() override;

    // True when the state reaches "login", false when it reaches "logout".
    QCoro::Task<bool> login(QString user, QString passwd);
    void logout(const QString& message = QString());
    void closeConnection(const QString& message = QString()) override;
    void connectController();

    void send(Json inner);
    // The reply [command, payload]; ["fail"] when nothing could be sent. Throws
    // ReplyTimeoutError when no reply comes within the reply timeout.
    QCoro::Task<Json> sendSync(Json inner);

    void loggedin(const Json& frame);
    bool connectionFailed(const QString& kind);

    Json controllerInfo() const override;
    void updateControllerInfo(const ControllerInfoUpdate& update);
    QString hwKey() const;

    // "logout", "waiting" or "login"; the provider is what pages watch.
    QString loginStatus() const;
    TextProvider* loginStatusProvider() const { return _loginStatus; }
    QString accountClass() const;
    QString accountId() const;
    bool isAvailable(const QString& key) const;
    bool allowModeOp() const;
    bool allowSpOp() const;

    // Points, groups and scenes (ApiImpl's, in the controller's order).
    QStringList pointIdList() const;
    // The live PointRecord, shared with its holder; a new empty map for an id not held.
    std::shared_ptr<Json> pointData(const QString& pointId) const;
    QCoro::Task<bool> operate(QString pointId, Json command);
    void cos(const Json& changes);
    void createPointList(Json points);
    // The point's holder; a shared empty default for an id not held.
    Q_INVOKABLE kestil::PointStatus* getPointStatusProvider(const QString& pointId) const;
    QCoro::Task<bool> updateGroup();
    void handleGroupData(const Json& payload);
    QStringList groupIdList() const;
    Json groupData(const QString& groupId) const;
    QCoro::Task<bool> groupOperate(QString groupId, Json command);
    Q_INVOKABLE kestil::GroupStatus* getGroupStatusProvider(const QString& groupId) const;
    QCoro::Task<bool> updateScene();
    QStringList sceneIdList() const;
    std::shared_ptr<Json> sceneData(const QString& sceneId) const;
    QCoro::Task<bool> addScene(QString name, Json icon, Json action);
    QCoro::Task<bool> modifyScene(QString id, QString name, Json icon, Json owner, Json action);
    QCoro::Task<bool> deleteScene(QString id);
    QCoro::Task<bool> executeScene(QString id);

    ApiImpl* api() const { return _api.get(); }
    ControllerHost* host() const { return _host; }
    ConnectionState* state() const { return _state.get(); }
    const QString& user() const { return _user; }
    const QString& macaddr() const { return _macaddr; }

Q_SIGNALS:
    void loginStatusChanged(const QString& status);

private:
    void _dispatch(const Json& frame);
    void setState(std::unique_ptr<ConnectionState> state);
    void setLoginStatus(const QString& status);
    void disposeLinks();

    ControllerHost* _host;
    QString _macaddr;
    QString _ipaddr;
    QString _model;
    QString _version;
    QString _name;
    bool _cloud = false;
    QString _url;
    QString _user;
    QString _passwd;
    std::optional<QString> _uuid;
    TextProvider* _loginStatus;

    std::unique_ptr<ApiImpl> _api;
    std::unique_ptr<ConnectionState> _state;
    FrameStream* _frameStream = nullptr;
    std::shared_ptr<WsLocal> _wsLocal;
    std::shared_ptr<WsCloud> _wsCloud;
    std::shared_ptr<KestilWs> _activeWs;
    std::vector<std::shared_ptr<JsonSignal>> _loginWaiters;

    // Operations: programs, reports, accounts, firmware, files, IR points, rooms, group editing.
    // Each hands its arguments to the ApiImpl operation and returns its result.
public:
    QCoro::Task<Json> getScheduleSettings();
    QCoro::Task<Json> addScheduleProgram(QString name, Json target, Json action);
    QCoro::Task<bool> modifyScheduleProgram(QString id, QString name, bool exec, Json target, Json action);
    QCoro::Task<bool> deleteScheduleProgram(QString id);
    QCoro::Task<bool> enableScheduleProgram(QString id, bool enable);
    QCoro::Task<Json> addActions(Json action);
    QCoro::Task<bool> modifyActions(QString id, Json action);
    QCoro::Task<bool> deleteActions(QString id);

    QCoro::Task<Json> getInterlockProgram();
    QCoro::Task<Json> addInterlockProgram(QString name, QString execCondition, Json duration, Json condition,
                                          Json action);
    QCoro::Task<bool> modifyInterlockProgram(QString id, QString name, bool exec, QString execCondition,
                                             Json duration, Json condition, Json action);
    QCoro::Task<bool> deleteInterlockProgram(QString id);
    QCoro::Task<bool> enableInterlockProgram(QString id, bool enable);

    QCoro::Task<Json> getChangeoverPrograms();
    QCoro::Task<Json> addChangeoverProgram(QString name, QString mode, Json points, Json target,
                                           bool heatOverride, Json weight);
    QCoro::Task<bool> modifyChangeoverProgram(QString id, QString name, bool enable, QString mode, Json points,
                                              Json target, bool heatOverride, Json weight);
    QCoro::Task<bool> deleteChangeoverProgram(QString id);
    QCoro::Task<bool> enableChangeoverProgram(QString id, bool enable);

    QCoro::Task<bool> addGroup(QString name, QString icon, Json mp, QString tempTarg, QString valueTarg);
    QCoro::Task<bool> modifyGroup(QString id, QString name, QString icon, Json mp, QString tempTarg,
                                  QString valueTarg);
    QCoro::Task<bool> deleteGroup(QString id);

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

    QCoro::Task<Json> getAccountList();
    QCoro::Task<QString> addAccount(QString name, QString passwd, QString accountClass, bool spProh,
                                    bool modeProh, Json points, bool notify, bool mailAlert, Json mailAddr,
                                    QString lang);
    QCoro::Task<QString> modifyAccount(QString id, QString name, std::optional<QString> passwd,
                                       QString accountClass, bool spProh, bool modeProh, Json points,
                                       bool notify, bool mailAlert, Json mailAddr, QString lang);
    QCoro::Task<QString> deleteAccount(QString name);
    // On "OK" the new password also becomes this object's and the saved login's, so that the
    // next reconnection logs in.
    QCoro::Task<QString> changePassword(QString name, QString passwd);

    QCoro::Task<bool> update();
    QCoro::Task<bool> isLatest();
    QCoro::Task<QString> checkUpdate();

    QCoro::Task<Json> readJsonFile(QString name);
    QCoro::Task<Json> addIrPoint(Json record);
    QCoro::Task<bool> modifyIrPoint(QString id, Json record);

    QCoro::Task<QStringList> loadRoomIaqData();
    QStringList roomIaqList() const;
    std::shared_ptr<Json> roomIaqData(const QString& id) const;
    QCoro::Task<RoomChange> addRoomIaq(QString name, Json data);
    QCoro::Task<RoomChange> modifyRoomIaq(QString id, QString name, Json data);
    QCoro::Task<RoomChange> deleteRoomIaq(QString id);
};

} // namespace kestil
