#pragma once
// The controller's operations and its data: the account of the login, the request functions
// every operation goes through, and the point, group and scene records.
#include "kestil_json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace kestil {

class KestilController;

class ApiImpl : public QObject
{
    Q_OBJECT
public:
    explicit ApiImpl(KestilController* controller);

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

    // Lists received while preparing, and pushes.
    void createPointList(const Json& points);
    void handleGroupData(const Json& payload);
    void handleSceneData(const Json& payload);
    void cos(const Json& changes);

    const Json& points() const { return _points; }
    const Json& groups() const { return _groups; }
    const Json& scenes() const { return _scenes; }

Q_SIGNALS:
    void pointsChanged();
    void groupsChanged();
    void scenesChanged();
    void pointStatusChanged(const QString& pointId);

private:
    bool gateFails(bool classCheck) const;

    KestilController* _controller;
    QString _class;
    QString _id;
    Json _auth = Json::object();
    Json _functions = Json::object();
    Json _points = Json::object();
    Json _groups = Json::object();
    Json _scenes = Json::object();
};

} // namespace kestil
