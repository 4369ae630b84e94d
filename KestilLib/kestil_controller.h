#pragma once
// The connection and login with one controller: its record, the login user, the two links,
// the login state machine, the request facade and the login status that pages watch.
#include "KestilLib/account_operations.h"
#include "KestilLib/api_impl.h"
#include "KestilLib/connection_state.h"
#include "KestilLib/controller_api.h"
#include "KestilLib/file_operations.h"
#include "KestilLib/group_status.h"
#include "KestilLib/kestil_json.h"
#include "KestilLib/point_operations.h"
#include "KestilLib/point_status.h"
#include "KestilLib/program_operations.h"
#include "KestilLib/report_operations.h"
#include "KestilLib/request_channel.h"
#include "KestilLib/room_operations.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

namespace kestil {

class ControllerHost;
class FrameStream;
class GroupListModel;
class JsonSignal;
class TextProvider;
class PointListModel;
class SceneListModel;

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
    // Whether the login holds: at once while logged in or out; while the app's own login after
    // a lost link is under way, once it came through (true) or ended (false), within the login
    // deadline, as the person's login.
    QCoro::Task<bool> loginSettled();
    void logout(const QString& message = QString());
    void closeConnection(const QString& message = QString()) override;
    void connectController();

    // The reply [command, payload]; ["fail"] when nothing could be sent. Throws
    // ReplyTimeoutError when no reply comes within the reply timeout, LinkLostError when the
    // link goes under the request.
    QCoro::Task<Json> sendSync(Json inner) { return _channel->sendSync(std::move(inner)); }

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

    // Every operation, under the name callers know: each hands its arguments to its domain's
    // operation (a few are spelled differently there) and returns its result.
    // Points, groups and scenes: the records are ApiImpl's, in the controller's order.
    QStringList pointIdList() const { return _api->pointIdList(); }
    // A point list of the controller's was taken (none is after a login whose list was refused).
    bool pointListRead() const { return _api->pointListRead(); }
    // The latest login's point list got no answer (see ApiImpl).
    bool pointListUnanswered() const { return _api->pointListUnanswered(); }
    // Why no point list is known: "" once one was read, else the no-answer or refusal word.
    QString pointListUnreadWord() const { return _api->pointListState().unreadWord(); }
    // The live PointRecord, shared with its holder; a new empty map for an id not held.
    std::shared_ptr<Json> pointData(const QString& pointId) const
    {
        return _api->pointData(pointId);
    }
    void cos(const Json& changes) { _api->cos(changes); }
    void createPointList(Json points) { _api->createPointList(std::move(points)); }
    // The point's holder; a shared empty default for an id not held.
    Q_INVOKABLE kestil::PointStatus* getPointStatusProvider(const QString& pointId) const
    {
        return _api->getPointStatusProvider(pointId);
    }
    void handleGroupData(const Json& payload) { _api->handleGroupData(payload); }
    QStringList groupIdList() const { return _api->groupIdList(); }
    Json groupData(const QString& groupId) const { return _api->groupData(groupId); }
    // The group as the controller last listed it; nullopt when the list holds it no longer.
    std::optional<Json> listedGroup(const QString& groupId) const
    {
        if (const GroupStatus* group = _api->findGroup(groupId))
            return group->listed();
        return std::nullopt;
    }
    Q_INVOKABLE kestil::GroupStatus* getGroupStatusProvider(const QString& groupId) const
    {
        return _api->getGroupStatusProvider(groupId);
    }
    QStringList sceneIdList() const { return _api->sceneIdList(); }
    // A scene list of the controller's was taken (none is after a login whose list was refused).
    bool sceneListRead() const { return _api->sceneListRead(); }
    bool sceneListUnanswered() const { return _api->sceneListUnanswered(); }
    // As pointListUnreadWord, of the scenes.
    QString sceneListUnreadWord() const { return _api->sceneListState().unreadWord(); }
    std::shared_ptr<Json> sceneData(const QString& sceneId) const
    {
        return _api->sceneData(sceneId);
    }
    // The three lists as item models, made on first use; they live as long as the stores.
    PointListModel* pointListModel();
    GroupListModel* groupListModel();
    SceneListModel* sceneListModel();

    QCoro::Task<bool> operate(QString pointId, Json command)
    {
        return _points.operate(std::move(pointId), std::move(command));
    }
    QCoro::Task<bool> saveAttributes(QString pointId, Json command)
    {
        return _points.saveAttributes(std::move(pointId), std::move(command));
    }
    QCoro::Task<bool> updateGroup() { return _points.updateGroup(); }
    QCoro::Task<bool> groupOperate(QString groupId, Json command)
    {
        return _points.groupOperate(std::move(groupId), std::move(command));
    }
    QCoro::Task<bool> addGroup(QString name, QString icon, Json mp, QString tempTarg,
                               QString valueTarg)
    {
        return _points.addGroup(std::move(name), std::move(icon), std::move(mp),
                                std::move(tempTarg), std::move(valueTarg));
    }
    QCoro::Task<bool> modifyGroup(QString id, QString name, QString icon, Json mp, QString tempTarg,
                                  QString valueTarg, Json held = Json::object())
    {
        return _points.modifyGroup(std::move(id), std::move(name), std::move(icon), std::move(mp),
                                   std::move(tempTarg), std::move(valueTarg), std::move(held));
    }
    // A deletion the controller accepted tells recordDeleted.
    QCoro::Task<bool> deleteGroup(QString id);
    QCoro::Task<bool> updateScene() { return _points.updateScene(); }
    QCoro::Task<bool> addScene(QString name, Json icon, Json action)
    {
        return _points.addScene(std::move(name), std::move(icon), std::move(action));
    }
    QCoro::Task<bool> modifyScene(QString id, QString name, Json icon, Json owner, Json action,
                                  Json held = Json::object())
    {
        return _points.modifyScene(std::move(id), std::move(name), std::move(icon),
                                   std::move(owner), std::move(action), std::move(held));
    }
    QCoro::Task<bool> deleteScene(QString id);
    QCoro::Task<bool> executeScene(QString id) { return _points.executeScene(std::move(id)); }
    QCoro::Task<Json> addIrPoint(Json record) { return _points.addIrPoint(std::move(record)); }
    QCoro::Task<bool> modifyIrPoint(QString id, Json record)
    {
        return _points.modifyIrPoint(std::move(id), std::move(record));
    }

    QCoro::Task<std::optional<Json>> getScheduleSettings()
    {
        return _programs.getScheduleSettings();
    }
    QCoro::Task<Json> addScheduleProgram(QString name, Json target, Json action)
    {
        return _programs.addScheduleProgram(std::move(name), std::move(target), std::move(action));
    }
    QCoro::Task<bool> modifyScheduleProgram(QString id, QString name, bool exec, Json target,
                                            Json action, Json held = Json::object())
    {
        return _programs.modifyScheduleProgram(std::move(id), std::move(name), exec,
                                               std::move(target), std::move(action),
                                               std::move(held));
    }
    QCoro::Task<bool> deleteScheduleProgram(QString id)
    {
        return _programs.deleteScheduleProgram(std::move(id));
    }
    QCoro::Task<bool> enableScheduleProgram(QString id, bool enable)
    {
        return _programs.enableScheduleProgram(std::move(id), enable);
    }
    QCoro::Task<Json> addActions(Json action) { return _programs.addActions(std::move(action)); }
    QCoro::Task<bool> modifyActions(QString id, Json action, Json held = Json::object())
    {
        return _programs.modifyActions(std::move(id), std::move(action), std::move(held));
    }
    QCoro::Task<bool> deleteActions(QString id) { return _programs.deleteActions(std::move(id)); }
    QCoro::Task<std::optional<Json>> getInterlockProgram()
    {
        return _programs.getInterlockSettings();
    }
    QCoro::Task<Json> addInterlockProgram(QString name, QString execCondition, Json duration,
                                          Json condition, Json action)
    {
        return _programs.addInterlockProgram(std::move(name), std::move(execCondition),
                                             std::move(duration), std::move(condition),
                                             std::move(action));
    }
    QCoro::Task<bool> modifyInterlockProgram(QString id, QString name, bool exec,
                                             QString execCondition, Json duration, Json condition,
                                             Json action, Json held = Json::object())
    {
        return _programs.modifyInterlockProgram(
            std::move(id), std::move(name), exec, std::move(execCondition), std::move(duration),
            std::move(condition), std::move(action), std::move(held));
    }
    QCoro::Task<bool> deleteInterlockProgram(QString id)
    {
        return _programs.deleteInterlockProgram(std::move(id));
    }
    QCoro::Task<bool> enableInterlockProgram(QString id, bool enable)
    {
        return _programs.enableInterlockProgram(std::move(id), enable);
    }
    QCoro::Task<std::optional<Json>> getChangeoverPrograms()
    {
        return _programs.getChangeOverSettings();
    }
    QCoro::Task<Json> addChangeoverProgram(QString name, QString mode, Json points, Json target,
                                           bool heatOverride, Json weight)
    {
        return _programs.addChangeOverProgram(std::move(name), std::move(mode), std::move(points),
                                              std::move(target), heatOverride, std::move(weight));
    }
    QCoro::Task<bool> modifyChangeoverProgram(QString id, QString name, bool enable, QString mode,
                                              Json points, Json target, bool heatOverride,
                                              Json weight, Json held = Json::object())
    {
        return _programs.modifyChangeOverProgram(
            std::move(id), std::move(name), enable, std::move(mode), std::move(points),
            std::move(target), heatOverride, std::move(weight), std::move(held));
    }
    QCoro::Task<bool> deleteChangeoverProgram(QString id)
    {
        return _programs.deleteChangeOverProgram(std::move(id));
    }
    QCoro::Task<bool> enableChangeoverProgram(QString id, bool enable)
    {
        return _programs.enableChangeOverProgram(std::move(id), enable);
    }

    QCoro::Task<std::optional<Json>> getPointListTrend() { return _reports.getPointListTrend(); }
    QCoro::Task<std::optional<Json>> getTrendData(int fy, int fm, int fd, int fh, int fmin, int ty,
                                                  int tm, int td, int th, int tmin, Json points)
    {
        return _reports.getTrendData(fy, fm, fd, fh, fmin, ty, tm, td, th, tmin, std::move(points));
    }
    QCoro::Task<std::optional<Json>> getDailyEnergyData(int year, int month, int day, Json points)
    {
        return _reports.getDailyEnergyData(year, month, day, std::move(points));
    }
    QCoro::Task<std::optional<Json>> getMonthlyEnergyData(int fy, int fm, int ty, int tm,
                                                          Json points)
    {
        return _reports.getMonthlyEnergyData(fy, fm, ty, tm, std::move(points));
    }
    QCoro::Task<std::optional<Json>> getYearlyEnergyData(int fy, int ty, Json points)
    {
        return _reports.getYearlyEnergyData(fy, ty, std::move(points));
    }
    QCoro::Task<std::optional<Json>> getTotalOpTime(Json points)
    {
        return _reports.getTotalOpTime(std::move(points));
    }
    QCoro::Task<std::optional<Json>> getDailyOpReportData(int year, int month, int day, Json points)
    {
        return _reports.getDailyOpReportData(year, month, day, std::move(points));
    }
    QCoro::Task<std::optional<Json>> getMonthlyOpReportData(int fy, int fm, int ty, int tm,
                                                            Json points)
    {
        return _reports.getMonthlyOpReportData(fy, fm, ty, tm, std::move(points));
    }
    QCoro::Task<std::optional<Json>> getYearlyOpReportData(int fy, int ty, Json points)
    {
        return _reports.getYearlyOpReportData(fy, ty, std::move(points));
    }
    QCoro::Task<std::optional<Json>> getErrReportDailyData(int year, int month, int day)
    {
        return _reports.getErrReportDailyData(year, month, day);
    }
    QCoro::Task<std::optional<Json>> getErrReportMonthlyData(int fy, int fm, int ty, int tm)
    {
        return _reports.getErrReportMonthlyData(fy, fm, ty, tm);
    }
    QCoro::Task<std::optional<Json>> readHistory(int year, int month, int day)
    {
        return _reports.readHistory(year, month, day);
    }

    QCoro::Task<std::optional<Json>> getAccountList() { return _accounts.getAccountList(); }
    QCoro::Task<QString> addAccount(QString name, QString passwd, QString accountClass, bool spProh,
                                    bool modeProh, Json points, bool notify, bool mailAlert,
                                    Json mailAddr, QString lang)
    {
        return _accounts.addAccount(std::move(name), std::move(passwd), std::move(accountClass),
                                    spProh, modeProh, std::move(points), notify, mailAlert,
                                    std::move(mailAddr), std::move(lang));
    }
    // A new password for the account logged in here is kept on "OK" as changePassword keeps it.
    QCoro::Task<QString> modifyAccount(QString id, QString name, std::optional<QString> passwd,
                                       std::optional<Json> accountClass, Json auth, bool notify,
                                       bool mailAlert, Json mailAddr, QString lang,
                                       Json held = Json::object());
    QCoro::Task<QString> deleteAccount(QString name)
    {
        return _accounts.deleteAccount(std::move(name));
    }
    // On "OK" the new password also becomes this object's and the saved login's, so that the
    // next reconnection logs in.
    QCoro::Task<QString> changePassword(QString name, QString passwd);

    QCoro::Task<bool> update() { return _files.update(); }
    QCoro::Task<bool> isLatest() { return _files.isLatest(); }
    QCoro::Task<QString> checkUpdate() { return _files.checkUpdate(); }
    QCoro::Task<Json> readJsonFile(QString name) { return _files.readJsonFile(std::move(name)); }
    QCoro::Task<std::optional<Json>> readBlasterFile() { return _files.readBlasterFile(); }

    QCoro::Task<QStringList> loadRoomIaqData() { return _rooms.loadRoomIaqData(); }
    RoomOperations::RoomsRead roomsRead() const { return _rooms.roomsRead(); }
    // A read of the rooms file is under way, whoever made it.
    bool roomsReading() const { return _rooms.reading(); }
    QStringList roomIaqList() const { return _rooms.roomIaqList(); }
    std::shared_ptr<Json> roomIaqData(const QString& id) const { return _rooms.roomIaqData(id); }
    QCoro::Task<RoomChange> addRoomIaq(QString name, Json data)
    {
        return _rooms.addRoomIaq(std::move(name), std::move(data));
    }
    QCoro::Task<RoomChange> modifyRoomIaq(QString id, QString name, Json data, Json opened = Json())
    {
        return _rooms.modifyRoomIaq(std::move(id), std::move(name), std::move(data),
                                    std::move(opened));
    }
    bool roomKeepsUnshown(const QString& id) const { return _rooms.roomKeepsUnshown(id); }
    QCoro::Task<RoomChange> deleteRoomIaq(QString id)
    {
        return _rooms.deleteRoomIaq(std::move(id));
    }

    // The channel requests go through, the request layer and the operations by domain.
    LinkChannel& channel() const { return *_channel; }
    ApiImpl* api() const { return _api.get(); }
    PointOperations& points() { return _points; }
    ProgramOperations& programs() { return _programs; }
    ReportOperations& reports() { return _reports; }
    AccountOperations& accounts() { return _accounts; }
    FileOperations& files() { return _files; }
    RoomOperations& rooms() { return _rooms; }
    ControllerHost* host() const { return _host; }
    ConnectionState* state() const { return _state.get(); }
    // What a login state of this controller works on; follow() hears its reports.
    ConnectionParts connectionParts() { return {_channel.get(), _api.get(), _host}; }
    void follow(ConnectionState* state);
    const QString& macaddr() const { return _macaddr; }

Q_SIGNALS:
    void loginStatusChanged(const QString& status);
    // A point, group or scene list arrived or was emptied (a login, a reconnection, a reload):
    // holders of the earlier list's status objects must let them go.
    void pointsChanged();
    void groupsChanged();
    void scenesChanged();
    // pointListRead or pointListUnanswered changed; sceneListRead or sceneListUnanswered.
    void pointListReadChanged();
    void sceneListReadChanged();
    // The rooms were read (or came to nothing): the ids may name other rooms, or none.
    void roomsChanged();
    // A request of that command word ended without an answer: a list of its records shows what
    // the controller holds only once read again after the next login. The scenes are: the next
    // login's scene list replaces the held one.
    void requestUnanswered(const QString& command);
    // A rooms read started or ended (roomsReading()).
    void roomsReadingChanged();
    // The controller or the retry budget ended the login, not the person's own logout: the
    // logout reason says why.
    void loginEnded();

private:
    void endLogin(const QString& reason);
    void _dispatch(const Json& frame);
    void loggedin(const Json& frame);
    void setState(std::unique_ptr<ConnectionState> state);
    void setLoginStatus(const QString& status);
    void takeUnanswered(const QString& command);
    // Waits for the status to reach "login" (true) or "logout" (false), up to the login deadline.
    QCoro::Task<bool> nextLoginEnd();
    QCoro::Task<void> readRoomsAgain();
    // The login's own password changed on the controller: the next reconnection and the saved
    // login use it.
    void keepOwnPassword(const QString& passwd);
    QCoro::Task<bool> deleted(QString kind, QString id, QCoro::Task<bool> deletion);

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

    std::unique_ptr<LinkChannel> _channel;
    // Declared after _channel: it sends through the channel and goes before it.
    std::unique_ptr<ApiImpl> _api;
    // Declared after _api: they send through it and go before it.
    PointOperations _points;
    ProgramOperations _programs;
    ReportOperations _reports;
    AccountOperations _accounts;
    FileOperations _files;
    RoomOperations _rooms;
    PointListModel* _pointListModel = nullptr;
    GroupListModel* _groupListModel = nullptr;
    SceneListModel* _sceneListModel = nullptr;
    std::unique_ptr<ConnectionState> _state;
    FrameStream* _frameStream = nullptr;
    std::vector<std::shared_ptr<JsonSignal>> _loginWaiters;
    // Runs while a login waits (kestilConfig().loginTimeout).
    QTimer* _loginDeadline;
};

} // namespace kestil
