#pragma once
// Operations on points, groups and scenes: "op" requests, group operation and editing, the
// group and scene downloads, scene editing, and IR points. The records stay ApiImpl's.
#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QString>

namespace kestil {

class ApiImpl;

class PointOperations
{
public:
    explicit PointOperations(ApiImpl& api) : _api(api) {}
    PointOperations(const PointOperations&) = delete;
    PointOperations& operator=(const PointOperations&) = delete;

    // Writes the non-status values into the record, then sends ["op", {id: command}].
    QCoro::Task<bool> operate(QString pointId, Json command);
    // A point's own attributes (its name, icon, unit, limits) sent as one "op": the record takes
    // them only once the controller did, so nothing shows them as kept before.
    QCoro::Task<bool> saveAttributes(QString pointId, Json command);
    // Starts one "op" per member without waiting for the replies.
    QCoro::Task<bool> groupOperate(QString groupId, Json command);

    // Reads the groups: true when the controller's list (empty too) replaced the held ones,
    // whose subscriptions close; false when none was taken, and the held ones stay.
    QCoro::Task<bool> updateGroup();
    // Group editing (Admin); the group list changes with the next group download.
    QCoro::Task<bool> addGroup(QString name, QString icon, Json mp, QString tempTarg,
                               QString valueTarg);
    // `held`: the group as the controller holds it; a member the record does not set goes back
    // as held.
    QCoro::Task<bool> modifyGroup(QString id, QString name, QString icon, Json mp, QString tempTarg,
                                  QString valueTarg, Json held = Json::object());
    QCoro::Task<bool> deleteGroup(QString id);

    // Reads the scenes: true when the controller's list (empty too) replaced the held ones;
    // false when none was taken, and the held ones stay.
    QCoro::Task<bool> updateScene();
    QCoro::Task<bool> addScene(QString name, Json icon, Json action);
    // `held` as for modifyGroup.
    QCoro::Task<bool> modifyScene(QString id, QString name, Json icon, Json owner, Json action,
                                  Json held = Json::object());
    QCoro::Task<bool> deleteScene(QString id);
    QCoro::Task<bool> executeScene(QString id);

    // IR points (Admin): an added point joins the point list, a changed one is written into it.
    QCoro::Task<Json> addIrPoint(Json record);
    QCoro::Task<bool> modifyIrPoint(QString id, Json record);

private:
    ApiImpl& _api;
};

} // namespace kestil
