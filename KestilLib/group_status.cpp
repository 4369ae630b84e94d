/*
 * Works out what a group can do and its combined status from the points its record names.
 * Construction fills the derived keys of _record, computes _state from the current member records,
 * and only then subscribes to the points. After that each point publication reruns one update
 * method, and _swapState() announces the outcome only if write() reported a change. Point records
 * are looked up by id at every update, so a point that has left the list stops counting then.
 */
#include "KestilLib/group_status.h"

#include "KestilLib/json_variant.h"
#include "KestilLib/point_status.h"

namespace kestil {

namespace {

using json::field;
using json::isTrue;

// Only an explicit false means "not communicating": a record without comm_stat counts as
// communicating, as its status does.
bool notCommunicating(const Json& record)
{
    const Json& comm = field(record, "comm_stat");
    return comm.is_boolean() && !comm.get<bool>();
}

// Only a boolean true counts: {"a": false, "b": true} gives true, while {"a": 1}, an empty map or
// a value that is no object gives false.
bool holdsTrue(const Json& map)
{
    if (!map.is_object())
        return false;
    for (const Json& value : map)
        if (value.is_boolean() && value.get<bool>())
            return true;
    return false;
}

// The capability lists keep first insertion order and hold each entry once.
void addTo(Json& list, const char* entry)
{
    for (const Json& held : list)
        if (held == entry)
            return;
    list.push_back(entry);
}

} // namespace

// A record that is no object becomes an empty one, so the key writes that follow cannot throw.
// _record copies _listed, which works because _listed is declared before it.
GroupStatus::GroupStatus(std::string id, Json record, const PointMap* points,
                         PointStatusProvider* registry, const GroupAccount& account,
                         QObject* parent)
    : QObject(parent), _id(std::move(id)),
      _listed(record.is_object() ? std::move(record) : Json::object()),
      _record(_listed), _state{{"comm_stat", true}, {"error", false}, {"alert", false}},
      _points(points)
{
    _initState(account);
    if (registry)
        _pointStatusUpdate(registry);
}

// A key found in both keeps its place from the record but takes the state's value, as the state is
// written second.
Json GroupStatus::attr() const
{
    Json merged = _record;
    for (auto it = _state.begin(); it != _state.end(); ++it)
        merged[it.key()] = it.value();
    return merged;
}

QStringList GroupStatus::operationTargets() const
{
    QStringList targets;
    for (const Json& member : json::array(_record, "mp"))
        if (memberRecord(member))
            targets.append(QString::fromStdString(member.get<std::string>()));
    return targets;
}

void GroupStatus::closeSubscriptions()
{
    for (const QMetaObject::Connection& subscription : _subscriptions)
        QObject::disconnect(subscription);
    _subscriptions.clear();
}

QVariantMap GroupStatus::stateMap() const
{
    if (_stateStale) {
        _stateVariant = jsonToVariantMap(_state);
        _stateStale = false;
    }
    return _stateVariant;
}

QVariantMap GroupStatus::attrMap() const
{
    if (_attrStale) {
        _attrVariant = jsonToVariantMap(attr());
        _attrStale = false;
    }
    return _attrVariant;
}

// The pointer is borrowed from the point's current data: use it at once, and keep the id rather
// than the pointer for later.
const Json* GroupStatus::memberRecord(const Json& id) const
{
    if (!_points || !id.is_string())
        return nullptr;
    // A member the controller no longer lists counts as one it does not hold.
    const PointStatus* point = _points->find(id.get_ref<const std::string&>());
    return point && !point->gone() ? point->data().get() : nullptr;
}

// The result decides whether the group publishes. Writing true over true returns false; a new key
// or a different value returns true, and so does an array or object even when it is equal.
bool GroupStatus::write(const char* key, const Json& value)
{
    const auto it = _state.find(key);
    if (it == _state.end())
        _state[key] = value;
    else if (*it != value || value.is_structured())
        *it = value;
    else
        return false;
    return true;
}

void GroupStatus::_initState(const GroupAccount& account)
{
    // These keys must exist before _setCapabilities() runs: it holds references into _record while
    // it writes other keys, and adding a key to the insertion-ordered object could move the
    // entries. _updateGroupStat() follows because it reads mon.
    _record["ctrl"] = false;
    _record["mon"] = false;
    _record["temp_mon"] = false;
    _record["value_mon"] = false;
    _record["general"] = Json::array();
    _record["ac"] = Json::array();
    _record["hrv"] = Json::array();
    _record["advanced"] = Json::array();
    _setCapabilities(account);
    _updateGroupStat();
    if (const Json* temp = memberRecord(field(_record, "temp_targ")))
        _updateTempTarg(*temp);
    if (const Json* value = memberRecord(field(_record, "value_targ")))
        _updateValueTarg(*value);
}

void GroupStatus::_setCapabilities(const GroupAccount& account)
{
    _record["temp_mon"] = memberRecord(field(_record, "temp_targ")) != nullptr;
    _record["value_mon"] = memberRecord(field(_record, "value_targ")) != nullptr;
    const Json& mp = field(_record, "mp");
    if (!mp.is_array())
        return;
    Json& general = _record["general"];
    Json& ac = _record["ac"];
    Json& hrv = _record["hrv"];
    Json& advanced = _record["advanced"];
    // The lists are a union over the held members: one Ac beside one Hrv fills both ac and hrv.
    for (const Json& member : mp) {
        const Json* point = memberRecord(member);
        if (!point)
            continue;
        const Json& type = field(*point, "type");
        // The three types named below report a stat without adding control, so a group of Occupied
        // points ends with mon true and ctrl false.
        if (!field(*point, "stat").is_null()) {
            _record["mon"] = true;
            if (type != "Status" && type != "SensorStat" && type != "Occupied") {
                _record["ctrl"] = true;
                addTo(general, "stat");
                if (account.admin) {
                    addTo(general, "off_timer");
                    addTo(advanced, "off_duration");
                }
            }
        }
        if (type == "Hrv") {
            addTo(hrv, "vmode");
            addTo(hrv, "vamount");
            if (account.admin && account.rcProh)
                addTo(advanced, "rop_proh");
        } else if (type == "Ac") {
            if (account.spAllowed)
                addTo(ac, "sp");
            if (account.modeAllowed)
                addTo(ac, "mode");
            addTo(ac, "fanstep");
            if (account.admin && account.rcProh && isTrue(field(*point, "rc_proh_cap"))) {
                addTo(advanced, "rop_proh");
                addTo(advanced, "rmode_proh");
                addTo(advanced, "rsp_proh");
                addTo(advanced, "rfan_proh");
            }
            if (account.admin && account.spRange) {
                addTo(advanced, "csp_limit");
                addTo(advanced, "hsp_limit");
            }
            if (account.admin && account.setback) {
                addTo(advanced, "sb_csp");
                addTo(advanced, "sb_hsp");
            }
        } else if (type == "Apu") {
            if (account.modeAllowed)
                addTo(ac, "apu_mode");
            addTo(ac, "fanstep");
        }
    }
}

// Goes through all members again, because "off" or false holds only if none of them says
// otherwise. With one member on and a second not communicating but holding an error, the result is
// comm_stat false, error false and stat "on".
bool GroupStatus::_updateGroupStat()
{
    const Json& mp = field(_record, "mp");
    if (!mp.is_array())
        return false;
    bool comm = true;
    bool error = false;
    bool alert = false;
    bool statOn = false;
    bool filterReported = false;
    bool filterOn = false;
    for (const Json& member : mp) {
        const Json* point = memberRecord(member);
        if (!point)
            continue;
        if (notCommunicating(*point)) {
            comm = false;
            continue;
        }
        error = error || holdsTrue(field(*point, "error"));
        alert = alert || holdsTrue(field(*point, "alert"));
        statOn = statOn || field(*point, "stat") == "on";
        const Json& filter = field(*point, "filter");
        if (!filter.is_null()) {
            filterReported = true;
            filterOn = filterOn || filter == "on";
        }
    }
    // write() stands to the left of || so that it always runs; the other way round, a first change
    // would keep the later keys from being written.
    bool changed = write("comm_stat", comm);
    changed = write("error", error) || changed;
    changed = write("alert", alert) || changed;
    if (isTrue(field(_record, "mon")))
        changed = write("stat", statOn ? "on" : "off") || changed;
    // Once no counted member reports "on", the sign goes back to "off" instead of staying lit.
    if (filterReported)
        changed = write("filter", filterOn ? "on" : "off") || changed;
    return changed;
}

bool GroupStatus::_updateTempTarg(const Json& point)
{
    // The last known temperature stays while the point is not communicating.
    if (notCommunicating(point))
        return false;
    const bool valueTemp = field(point, "type") == "Value" && field(point, "usage") == "temp";
    const Json& temp = field(point, valueTemp ? "av" : "temp");
    if (temp.is_null())
        return false;
    return write("temp", temp);
}

bool GroupStatus::_updateValueTarg(const Json& point)
{
    // A Value point with usage "temp" belongs to _updateTempTarg(), so its av is not written as
    // value here.
    if (notCommunicating(point) || field(point, "type") != "Value" ||
        field(point, "usage") == "temp")
        return false;
    const Json& value = field(point, "av");
    if (value.is_null())
        return false;
    return write("value", value);
}

void GroupStatus::_pointStatusUpdate(PointStatusProvider* registry)
{
    // With this as the context object a connection ends with the group, so the lambdas never run
    // on a destroyed one.
    const auto follow = [this, registry](const std::string& id, auto onPublish) {
        _subscriptions.push_back(
            connect(registry->get(id), &PointStatus::published, this, onPublish));
    };
    if (isTrue(field(_record, "temp_mon"))) {
        // Copied because the lambda outlives this call; it finds the record afresh at each
        // publication.
        const Json id = field(_record, "temp_targ");
        follow(id.get<std::string>(), [this, id] {
            if (const Json* point = memberRecord(id); point && _updateTempTarg(*point))
                _swapState();
        });
    }
    if (isTrue(field(_record, "value_mon"))) {
        const Json id = field(_record, "value_targ");
        follow(id.get<std::string>(), [this, id] {
            if (const Json* point = memberRecord(id); point && _updateValueTarg(*point))
                _swapState();
        });
    }
    const Json& mp = field(_record, "mp");
    if (!mp.is_array())
        return;
    // Members not held at the moment are followed too, so one that returns to the list counts
    // again from its next publication.
    for (const Json& member : mp) {
        if (!member.is_string())
            continue;
        follow(member.get<std::string>(), [this] {
            if (_updateGroupStat())
                _swapState();
        });
    }
}

void GroupStatus::_swapState()
{
    // The flags come before the signals: a slot that reads state or attr during the emit would
    // otherwise get the old map.
    _stateStale = true;
    _attrStale = true;
    Q_EMIT published();
    Q_EMIT stateChanged();
}

GroupStatusProvider::GroupStatusProvider(QObject* parent) : QObject(parent) {}

void GroupStatusProvider::add(GroupStatus* group)
{
    if (group)
        _providers[group->groupId()] = group;
}

// The QPointer turns null when its group is destroyed, so such an id gets the default just as an
// unknown one does.
GroupStatus* GroupStatusProvider::get(const std::string& id)
{
    const auto it = _providers.find(id);
    return it == _providers.end() || !it->second ? defaultProvider() : it->second.data();
}

void GroupStatusProvider::discard()
{
    _providers.clear();
}

// Owned by the provider as its parent. With no points and no registry it keeps its first state,
// comm_stat true with error and alert false, and follows nothing.
GroupStatus* GroupStatusProvider::defaultProvider()
{
    if (!_default)
        _default = new GroupStatus("non", Json::object(), nullptr, nullptr, GroupAccount{}, this);
    return _default;
}

} // namespace kestil
