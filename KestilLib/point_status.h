#pragma once
// The live record of one point: the point's description as the controller sent it (shared, so
// every holder of it sees later changes) and its status, which views and groups watch.
#include "KestilLib/kestil_json.h"
#include "KestilLib/ordered_index.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <string>
#include <unordered_map>

namespace kestil {

class PointStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QVariantMap state READ stateMap NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap record READ recordMap NOTIFY recordChanged)

public:
    PointStatus(std::string id, std::shared_ptr<Json> record, Json state,
                QObject* parent = nullptr);

    QString id() const { return QString::fromStdString(_id); }
    const std::string& pointId() const { return _id; }
    // The PointRecord: the live map, never replaced by another object.
    const std::shared_ptr<Json>& data() const { return _data; }
    // The published PointStateRecord.
    const Json& state() const { return _state; }

    // A new point list: takes the record and state in place, unless the type changed (then the
    // point keeps what it had). Not a publication.
    void update(Json record, Json state);
    // The controller no longer lists the point: it reads as not answering (published), so the
    // pages still holding it draw it gone, until a point list holds it again.
    void setGone();
    bool gone() const { return _gone; }
    // Optimistic write of an operation: only keys the record has and the live status does not
    // hold (status values wait for the controller's push). Not a publication.
    void updateAttr(const Json& command);
    // A change the controller took (a save of the point's attributes): every key the record has
    // but the live status keys the status holds, which wait for the push. Not a publication.
    void takeAccepted(const Json& command);
    // One point's part of a "cos" push; publishes once when the status changed.
    void cos(const Json& changes);

    // Listeners of publications (groups and tests).
    int subscriberCount() const;

    // The state and record properties: converted on the first read after a change, so any
    // number of bindings share one map per change. A write into data() that bypasses this
    // holder shows after its next change.
    QVariantMap stateMap() const;
    QVariantMap recordMap() const;

Q_SIGNALS:
    // A new status was published. Groups recompute here, synchronously.
    void published();
    // For QML: the state property reads differently (a publication or a new point list).
    void stateChanged();
    // For QML: the record property reads differently.
    void recordChanged();
    // Once per list update, write or push that changed the record or the state, after the
    // signals above: lists show one row change per push. described: more than status keys may
    // have changed (the name, type or icon); a push of status values alone says false.
    void changed(bool described);

private:
    void writeAttr(const Json& command, bool accepted);

    std::string _id;
    std::shared_ptr<Json> _data;
    // Views are told by signal, so one state map is enough; a publication is a signal, not a
    // new map object.
    Json _state;
    // What QML reads, converted at most once per change, on the first read after it.
    mutable QVariantMap _stateVariant;
    mutable QVariantMap _recordVariant;
    mutable bool _stateStale = true;
    mutable bool _recordStale = true;
    bool _gone = false;
};

// The point holders of one controller, in the order they were first added.
using PointMap = OrderedIndex<PointStatus*>;

// Point id -> the holder views watch; an empty shared default for ids not registered.
class PointStatusProvider : public QObject
{
    Q_OBJECT
public:
    explicit PointStatusProvider(QObject* parent = nullptr);

    void add(PointStatus* point);
    PointStatus* get(const std::string& id);
    Q_INVOKABLE kestil::PointStatus* get(const QString& id) { return get(id.toStdString()); }
    // The shared default holder: id "non", empty record and state. Made on first use.
    PointStatus* defaultProvider();

private:
    std::unordered_map<std::string, QPointer<PointStatus>> _providers;
    PointStatus* _default = nullptr;
};

// The 42 keys that make up a PointStateRecord.
bool isStatusKey(const std::string& key);
// The status part of a PointRecord, with comm_stat, error and alert filled in when absent.
Json pointStateOf(const Json& record);

// A number equal by value (an integer equals the same real), text, bool or null; maps and lists
// never count as equal, so a pushed map or list is always taken as a change.
bool sameScalar(const Json& a, const Json& b);

} // namespace kestil
