#pragma once
// The connection and login with one controller: its record, the login user, the two links,
// the login state machine, the request facade and the login status that pages watch.
#include "controller_api.h"
#include "group_status.h"
#include "kestil_json.h"
#include "point_status.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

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
};

} // namespace kestil
