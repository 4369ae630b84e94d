#pragma once
// The controller's operations and its data: the account of the login, the request functions
// every operation goes through, and the point, group and scene records.
#include "group_status.h"
#include "kestil_json.h"
#include "ordered_index.h"
#include "point_status.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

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
};

} // namespace kestil
