#pragma once
// The request layer of a controller: the account of the login and its gates, the request
// functions every operation goes through, and the point, group and scene records. The
// operations themselves are one class per domain (point_operations.h, program_operations.h...).
#include "KestilLib/group_status.h"
#include "KestilLib/kestil_json.h"
#include "KestilLib/ordered_index.h"
#include "KestilLib/point_status.h"
#include "KestilLib/request_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace kestil {

class ApiImpl : public QObject
{
    Q_OBJECT
public:
    // Every request goes out on the channel (null: records only, nothing is sent).
    explicit ApiImpl(RequestChannel* channel);
    ~ApiImpl() override;

    RequestChannel& channel() const { return *_channel; }

    // Account and gates.
    void setAccountInfo(const Json& loginReply);
    QString accountClass() const { return _class; }
    QString accountId() const { return _id; }
    bool isAvailable(const QString& key) const;
    bool allowModeOp() const;
    bool allowSpOp() const;
    // The account may manage accounts: class "Admin" and "user_reg" not false.
    bool mayManageAccounts() const;
    // A login without an account id takes the owner of one of its own scenes as its id.
    void learnAccountId(const Json& owner);

    // Request functions. None catches the reply timeout error: it reaches the caller.
    QCoro::Task<bool> _sendCommand(Json request);
    QCoro::Task<Json> _requestData(Json request);
    // The payload of an accepted reply as it came, null when the reply held none ("read_json" of a
    // file never saved); nullopt when the request failed, was refused or answered another command.
    QCoro::Task<std::optional<Json>> requestPayload(Json request);
    QCoro::Task<bool> _sendFuncCommand(Json request, bool classCheck = false);
    QCoro::Task<Json> _requestFuncData(Json request, bool classCheck = false);
    QCoro::Task<Json> _requestFuncDataList(Json request);
    // The data map (or list) of an accepted function reply; nullopt when nothing was taken: not
    // sent, refused, answered for another sub-command or in another shape. An answered empty
    // map (or list) is the controller's, and no failure.
    QCoro::Task<std::optional<Json>> requestFuncMap(Json request, bool classCheck = false);
    QCoro::Task<std::optional<Json>> requestFuncList(Json request);

    // Points, groups and scenes as the controller sent them; their operations are
    // PointOperations'.
    // Point list (login and IR points): new holders are appended, held ones refreshed in place.
    void createPointList(Json points);
    Json _pointState(const Json& record) const;
    // The point's live PointRecord (shared); a new empty map for an id not held.
    std::shared_ptr<Json> pointData(const QString& pointId) const;
    QStringList pointIdList() const;
    // One "cos" push.
    void cos(const Json& changes);
    PointStatus* getPointStatusProvider(const QString& pointId) const;
    const PointMap& pointMap() const { return _points; }

    // Closes every group's subscriptions and forgets the groups.
    void clearGroups();
    void handleGroupData(const Json& payload);
    void _createGroupList(const Json& groups);
    // The group's record merged with its state; a new empty map for an id not held.
    Json groupData(const QString& groupId) const;
    QStringList groupIdList() const;
    // The held group; null for an id not held.
    GroupStatus* findGroup(const QString& groupId) const;
    GroupStatus* getGroupStatusProvider(const QString& groupId) const;

    void clearScenes();
    // The login's scene list: merged into the held one by id, or replacing it once a scene
    // request went unanswered (markScenesUnsure), as the held list may name a deleted scene.
    void handleSceneData(const Json& payload);
    void markScenesUnsure() { _scenesUnsure = true; }
    void buildSceneList(const Json& scenes);
    QStringList sceneIdList() const;
    // The held SceneRecord (shared); a new empty map for an id not held.
    std::shared_ptr<Json> sceneData(const QString& sceneId) const;

Q_SIGNALS:
    // A point list, group list or scene list arrived or was emptied.
    void pointsChanged();
    void groupsChanged();
    void scenesChanged();

private:
    bool gateFails(bool classCheck) const;
    GroupAccount groupAccount() const;

    RequestChannel* _channel;
    QString _class;
    QString _id;
    Json _auth = Json::object();
    Json _functions = Json::object();
    PointMap _points;
    PointStatusProvider* _pointProviders = new PointStatusProvider(this);
    OrderedIndex<GroupStatus*> _groups;
    GroupStatusProvider* _groupProviders = new GroupStatusProvider(this);
    OrderedIndex<std::shared_ptr<Json>> _scenes;
    bool _scenesUnsure = false;
};

} // namespace kestil
