#pragma once
// The live state of one group: its record completed with what the group can be operated with,
// and an aggregate status that follows the member points as they report changes.
#include "KestilLib/kestil_json.h"
#include "KestilLib/point_status.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestil {

// What the login allows, as the capability sets need it.
struct GroupAccount
{
    bool admin = false;      // account class "Admin"
    bool rcProh = false;     // function "rc_proh" offered
    bool spRange = false;    // function "sp_range" offered
    bool setback = false;    // function "setback" offered
    bool modeAllowed = true; // allowModeOp
    bool spAllowed = true;   // allowSpOp
};

class GroupStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QVariantMap state READ stateMap NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap attr READ attrMap NOTIFY stateChanged)

public:
    // points: the controller's point holders (may be null: no members are held); registry: where
    // the group subscribes to its members (null: it follows nothing).
    GroupStatus(std::string id, Json record, const PointMap* points, PointStatusProvider* registry,
                const GroupAccount& account, QObject* parent = nullptr);

    QString id() const { return QString::fromStdString(_id); }
    const std::string& groupId() const { return _id; }
    // The GroupRecord with its derived keys (ctrl, mon, temp_mon, value_mon and the capability
    // lists general, ac, hrv, advanced).
    const Json& record() const { return _record; }
    // The GroupRecord as the controller listed it, every member it sent and nothing derived: what
    // an editor sends back for what the person did not change.
    const Json& listed() const { return _listed; }
    // The published GroupStateRecord.
    const Json& state() const { return _state; }
    // A new map: the record's entries followed by the state's.
    Json attr() const;
    // The members a group operation goes to: those the controller's point list holds now, in
    // member order (a member it left out is not operated).
    QStringList operationTargets() const;

    // Stops following the members; a closed group never publishes again.
    void closeSubscriptions();
    int subscriptionCount() const { return static_cast<int>(_subscriptions.size()); }

    // The state and attr properties: converted on the first read after a publication.
    QVariantMap stateMap() const;
    QVariantMap attrMap() const;

Q_SIGNALS:
    void published();
    void stateChanged();

private:
    void _initState(const GroupAccount& account);
    void _setCapabilities(const GroupAccount& account);
    bool _updateGroupStat();
    bool _updateTempTarg(const Json& point);
    bool _updateValueTarg(const Json& point);
    void _pointStatusUpdate(PointStatusProvider* registry);
    void _swapState();

    const Json* memberRecord(const Json& id) const;
    bool write(const char* key, const Json& value);

    std::string _id;
    Json _listed;
    Json _record;
    Json _state;
    const PointMap* _points;
    std::vector<QMetaObject::Connection> _subscriptions;
    // What QML reads, converted at most once per publication, on the first read after it.
    mutable QVariantMap _stateVariant;
    mutable QVariantMap _attrVariant;
    mutable bool _stateStale = true;
    mutable bool _attrStale = true;
};

// Group id -> the holder views watch; a shared default for ids not registered.
class GroupStatusProvider : public QObject
{
    Q_OBJECT
public:
    explicit GroupStatusProvider(QObject* parent = nullptr);

    void add(GroupStatus* group);
    GroupStatus* get(const std::string& id);
    Q_INVOKABLE kestil::GroupStatus* get(const QString& id) { return get(id.toStdString()); }
    // Forgets every registered holder; the default stays.
    void discard();
    // Forgets the holder of one id: it gets the default.
    void remove(const std::string& id) { _providers.erase(id); }
    // The shared default holder: id "non", an empty record, no members. Made on first use.
    GroupStatus* defaultProvider();

private:
    std::unordered_map<std::string, QPointer<GroupStatus>> _providers;
    GroupStatus* _default = nullptr;
};

} // namespace kestil
