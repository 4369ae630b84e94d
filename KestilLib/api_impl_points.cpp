// Points and groups of ApiImpl: the live point holders, "cos" pushes, and the groups that
// follow their member points.
#include "KestilLib/api_impl.h"

#include <unordered_set>
#include <utility>

namespace kestil {

namespace {

template <typename V> QStringList idsOf(const OrderedIndex<V>& index)
{
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(index.size()));
    for (const auto& entry : index.entries())
        ids << QString::fromStdString(entry.first);
    return ids;
}

} // namespace

ApiImpl::~ApiImpl()
{
    // Groups listen to points: they go first, and no callback outlives either.
    for (const auto& [id, group] : _groups.entries()) {
        group->closeSubscriptions();
        delete group;
    }
    _groups.clear();
    for (const auto& [id, point] : _points.entries())
        delete point;
    _points.clear();
}

void ApiImpl::handlePointList(Json points)
{
    const bool list = isRecordList(points);
    if (_pointList.answered(list))
        Q_EMIT pointListReadChanged();
    // A refusal or a status is no list: the points held stay as they are.
    if (!list)
        return;
    std::unordered_set<std::string> listed;
    for (auto it = points.begin(); it != points.end(); ++it)
        if (it.value().is_object())
            listed.insert(it.key());
    takePoints(std::move(points), true);
    for (const auto& [id, point] : _points.entries())
        if (!listed.count(id))
            point->setGone();
    Q_EMIT pointsChanged();
}

void ApiImpl::takePointListUnanswered()
{
    if (_pointList.lost())
        Q_EMIT pointListReadChanged();
}

void ApiImpl::createPointList(Json points)
{
    if (!points.is_object())
        return;
    takePoints(std::move(points), false);
    Q_EMIT pointsChanged();
}

void ApiImpl::takePoints(Json points, bool wholeList)
{
    for (auto it = points.begin(); it != points.end(); ++it) {
        Json& record = it.value();
        if (!record.is_object())
            continue;
        if (json::field(record, "type") == "Selection")
            record["mstat"] = "Inactive";
        Json state = _pointState(record);
        PointStatus* held = _points.find(it.key());
        const bool retyped =
            held && json::field(*held->data(), "type") != json::field(record, "type");
        // A point listed as another type is another point under its id: the pages holding the
        // old one keep it, drawn gone, and the id gets a new holder. A controller's whole list
        // says so of a point still listed too; a single added point does only of a gone one.
        if (held && !(retyped && (wholeList || held->gone()))) {
            held->update(std::move(record), std::move(state));
            continue;
        }
        if (held)
            held->setGone();
        auto* point = new PointStatus(it.key(), std::make_shared<Json>(std::move(record)),
                                      std::move(state), this);
        // A replaced holder stays this object's child until it goes.
        _points.put(point->pointId(), point);
        _pointProviders->add(point);
    }
}

Json ApiImpl::_pointState(const Json& record) const
{
    return pointStateOf(record);
}

std::shared_ptr<Json> ApiImpl::pointData(const QString& pointId) const
{
    if (PointStatus* point = _points.find(pointId.toStdString()))
        return point->data();
    return std::make_shared<Json>(Json::object());
}

QStringList ApiImpl::pointIdList() const
{
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(_points.size()));
    for (const auto& [id, point] : _points.entries())
        if (!point->gone())
            ids << QString::fromStdString(id);
    return ids;
}

void ApiImpl::cos(const Json& changes)
{
    if (!changes.is_object())
        return;
    const auto unitManage = changes.find("unit_manage");
    if (unitManage != changes.end() && !unitManage->is_null())
        return;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        if (PointStatus* point = _points.find(it.key()); point && !point->gone())
            point->cos(it.value());
}

PointStatus* ApiImpl::getPointStatusProvider(const QString& pointId) const
{
    return _pointProviders->get(pointId);
}

GroupAccount ApiImpl::groupAccount() const
{
    GroupAccount account;
    account.admin = _class == QLatin1String("Admin");
    account.rcProh = isAvailable(QStringLiteral("rc_proh"));
    account.spRange = isAvailable(QStringLiteral("sp_range"));
    account.setback = isAvailable(QStringLiteral("setback"));
    account.modeAllowed = allowModeOp();
    account.spAllowed = allowSpOp();
    return account;
}

void ApiImpl::clearGroups()
{
    for (const auto& [id, group] : _groups.entries()) {
        group->closeSubscriptions();
        group->deleteLater();
    }
    _groups.clear();
    _groupProviders->discard();
    Q_EMIT groupsChanged();
}

QStringList ApiImpl::recordIds(const Json& list)
{
    QStringList ids;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it.value().is_object())
            ids << QString::fromStdString(it.key());
    return ids;
}

void ApiImpl::handleGroupData(const Json& payload)
{
    if (!payload.is_array() || payload.size() < 2 || payload[0] != "get_groups")
        return;
    const Json& groups = payload[1];
    // A refusal or a status is no list: the groups held stay.
    if (!isRecordList(groups))
        return;
    // Groups the controller no longer lists go, as they do at a reload.
    _groups.retain([this, &groups](const std::string& id, GroupStatus* group) {
        if (const auto listed = groups.find(id); listed != groups.end() && listed->is_object())
            return true;
        group->closeSubscriptions();
        group->deleteLater();
        _groupProviders->remove(id);
        return false;
    });
    _createGroupList(groups);
    Q_EMIT groupsListed(recordIds(groups));
}

bool ApiImpl::replaceGroups(const Json& groups)
{
    if (!isRecordList(groups))
        return false;
    clearGroups();
    _createGroupList(groups);
    Q_EMIT groupsListed(recordIds(groups));
    return true;
}

void ApiImpl::_createGroupList(const Json& groups)
{
    if (!groups.is_object())
        return;
    const GroupAccount account = groupAccount();
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        // A member that is no record is no group.
        if (!it.value().is_object())
            continue;
        auto* group =
            new GroupStatus(it.key(), it.value(), &_points, _pointProviders, account, this);
        // A replaced holder (a reconnection's group list) stops following the points at once.
        if (GroupStatus* old = _groups.put(it.key(), group)) {
            old->closeSubscriptions();
            old->deleteLater();
        }
        _groupProviders->add(group);
    }
    Q_EMIT groupsChanged();
}

Json ApiImpl::groupData(const QString& groupId) const
{
    if (GroupStatus* group = _groups.find(groupId.toStdString()))
        return group->attr();
    return Json::object();
}

QStringList ApiImpl::groupIdList() const
{
    return idsOf(_groups);
}

GroupStatus* ApiImpl::findGroup(const QString& groupId) const
{
    return _groups.find(groupId.toStdString());
}

GroupStatus* ApiImpl::getGroupStatusProvider(const QString& groupId) const
{
    return _groupProviders->get(groupId);
}

} // namespace kestil
