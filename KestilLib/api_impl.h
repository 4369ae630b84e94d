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
#include <string>
#include <unordered_set>

namespace kestil {

// What the login's reads of one whole list (the points, the scenes) came to.
class ListReadState
{
public:
    // A list of the controller's was taken since this object was made.
    bool read() const { return _read; }
    // The latest login's read got no answer (its reply timeout, or the link lost before it came).
    bool unanswered() const { return _unanswered; }
    // Why no list is known: "" once one was read, "connection_timeout" while the latest login's
    // read got no answer, else "read_refused" (refused, or answered in another shape).
    QString unreadWord() const;
    // An answer came, a list when `list`; any answer ends a lost read. Whether either changed.
    bool answered(bool list);
    // The read got no answer. Whether that changed anything.
    bool lost();

private:
    bool _read = false;
    bool _unanswered = false;
};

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
    // The data map (or list) of an accepted function reply; nullopt when nothing was taken: not
    // sent, refused, answered for another sub-command or in another shape. An answered empty
    // map (or list) is the controller's, and no failure.
    QCoro::Task<std::optional<Json>> requestFuncMap(Json request, bool classCheck = false);
    QCoro::Task<std::optional<Json>> requestFuncList(Json request);

    // Points, groups and scenes as the controller sent them; their operations are
    // PointOperations'.
    // A list read's answer lists records only when it is a map that is no status: a map whose
    // "result" is a word ("NG", "OK" or any other) answers without listing anything, and so does
    // an answer of another shape. An answered map of records, empty too, is the controller's.
    static bool isRecordList(const Json& answer);
    // The ids of a list's records, in its order.
    static QStringList recordIds(const Json& list);

    // The login's point list, the controller's whole list: as createPointList, and the points
    // it no longer lists leave the lists (pointIdList, pointMap's listed entries) and read as
    // not answering. Their holders stay for the pages that hold them. A point it lists as
    // another type is a new holder, and the pages holding the old one draw it gone. An answer
    // that is no list changes nothing.
    void handlePointList(Json points);
    // Points added or changed (an IR point): new holders are appended, held ones refreshed in
    // place. A gone point listed again is back; one listed as another type is a new holder.
    void createPointList(Json points);
    // Whether a point list the controller gave was taken since this object was made (read: false
    // after a login whose point list was refused, the points held are none of the controller's),
    // and whether the latest login's got no answer (the next answer, whatever its shape, ends it).
    const ListReadState& pointListState() const { return _pointList; }
    bool pointListRead() const { return _pointList.read(); }
    bool pointListUnanswered() const { return _pointList.unanswered(); }
    void takePointListUnanswered();
    Json _pointState(const Json& record) const;
    // The point's live PointRecord (shared); a new empty map for an id not held.
    std::shared_ptr<Json> pointData(const QString& pointId) const;
    // The points the controller lists, in the order they were first added.
    QStringList pointIdList() const;
    // One "cos" push; a point the controller no longer lists takes none.
    void cos(const Json& changes);
    PointStatus* getPointStatusProvider(const QString& pointId) const;
    // Every holder, those of points no longer listed included (PointStatus::gone).
    const PointMap& pointMap() const { return _points; }

    // Closes every group's subscriptions and forgets the groups.
    void clearGroups();
    // The login's group list, the controller's whole list: groups it no longer lists go. An
    // answer that is no list changes nothing.
    void handleGroupData(const Json& payload);
    // A reload's group list: when it is one, it replaces the held groups (true); else nothing
    // changes (false). Either whole list tells groupsListed.
    bool replaceGroups(const Json& groups);
    void _createGroupList(const Json& groups);
    // The group's record merged with its state; a new empty map for an id not held.
    Json groupData(const QString& groupId) const;
    QStringList groupIdList() const;
    // The held group; null for an id not held.
    GroupStatus* findGroup(const QString& groupId) const;
    GroupStatus* getGroupStatusProvider(const QString& groupId) const;

    // The login's scene list, the controller's whole list: scenes it no longer lists go, those
    // it lists keep their places (new ones follow). The records stay with the pages that hold
    // them. An answer that is no list changes nothing.
    void handleSceneData(const Json& payload);
    // A reload's scene list: when it is one, it replaces the held scenes in its order (true);
    // else nothing changes (false). Either whole list tells scenesListed.
    bool replaceScenes(const Json& scenes);
    // The same of the scene list; a reload's list counts as read too.
    const ListReadState& sceneListState() const { return _sceneList; }
    bool sceneListRead() const { return _sceneList.read(); }
    bool sceneListUnanswered() const { return _sceneList.unanswered(); }
    void takeSceneListUnanswered();
    QStringList sceneIdList() const;
    // The held SceneRecord (shared), its actions on points the account does not see included;
    // a new empty map for an id not held.
    std::shared_ptr<Json> sceneData(const QString& sceneId) const;

Q_SIGNALS:
    // A point list, group list or scene list arrived or was emptied.
    void pointsChanged();
    void groupsChanged();
    void scenesChanged();
    // pointListState or sceneListState changed.
    void pointListReadChanged();
    void sceneListReadChanged();
    // A whole list (a login's or a reload's) named these groups or scenes, and the controller
    // holds no others.
    void groupsListed(const QStringList& ids);
    void scenesListed(const QStringList& ids);

private:
    bool gateFails(bool classCheck) const;
    // Takes the records of a point list into the holders; no signal. A whole list makes a point
    // listed as another type a new holder even while the old one is listed.
    void takePoints(Json points, bool wholeList);
    // Stores the scenes of a list as listed, every action included; a non-administrator holds
    // no administrators' scene that touches none of its points. The ids stored, no signal.
    std::unordered_set<std::string> storeScenes(const Json& scenes);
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
    ListReadState _pointList;
    ListReadState _sceneList;
};

} // namespace kestil
