/*
 * Edits one changeover group: its name, mode, member points, target and vote weights. setup()
 * copies the stored group into providers, which hold the edits; their change signals refresh the
 * page, and saveRequest() builds the new group from them. Members are positions in _offered and
 * the target is a position in memberList(), so both depend on those orders. What the page cannot
 * show is remembered in _keptPoints and _heldGroup, so that saving does not drop it.
 */
#include "KestilWidget/automation/edit_changeover_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/json_variant.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/automation/shared_json.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace {

const QString kVote = QStringLiteral("vote");

using json::field;
using json::text;

} // namespace

EditChangeoverPageModel::EditChangeoverPageModel(QQuickItem* parent) : ProgramEditorPage(parent) {}

// Must come before setup(), which looks the group up by this id once and does not run again.
void EditChangeoverPageModel::setGroupId(const QString& id)
{
    _groupId = id;
    Q_EMIT setupChanged();
}

const Json& EditChangeoverPageModel::groupsMap() const
{
    // Static, so the returned reference stays valid when there is no usable map to point into.
    static const Json none = Json::object();
    const std::shared_ptr<Json>& groups = held();
    return groups && groups->is_object() ? *groups : none;
}

// An unknown point, or no controller, gives an empty object; memberRows() relies on that to leave
// such points out.
Json EditChangeoverPageModel::pointRecord(const QString& id) const
{
    KestilController* controller = currentController();
    const auto record = controller ? controller->pointData(id) : nullptr;
    return record && record->is_object() ? *record : Json::object();
}

// The points taken by the other groups. The edited group is skipped, so its own members do not
// count as taken.
QSet<QString> EditChangeoverPageModel::_registeredPoints() const
{
    QSet<QString> registered;
    for (const auto& [id, group] : groupsMap().items()) {
        if (QString::fromStdString(id) == _groupId)
            continue;
        const Json points = field(group, "points");
        if (points.is_array())
            for (const Json& point : points)
                if (point.is_string())
                    registered.insert(text(point));
    }
    return registered;
}

// Drops items without an id and points whose "hide_mode" is true, and marks the rest with "master"
// from their record. A point without a record stays, with "master" false.
Json EditChangeoverPageModel::_removeUnnecessaryPoints(const Json& items) const
{
    Json kept = Json::array();
    for (const Json& item : items) {
        const QString id = text(field(item, "id"));
        if (id.isEmpty())
            continue;
        const Json record = pointRecord(id);
        if (field(record, "hide_mode") == Json(true))
            continue;
        Json shown = item;
        shown["master"] = field(record, "ch_master") == Json(true);
        kept.push_back(std::move(shown));
    }
    return kept;
}

QVariantList EditChangeoverPageModel::_createSelectedDeviceIndex(const Json& points) const
{
    QVariantList positions;
    if (!points.is_array())
        return positions;
    // The result follows the order of _offered, not that of the group: with a, b, c offered,
    // stored points c, a give 0, 2. A stored point that is not offered gives no position; setup()
    // puts it in _keptPoints.
    for (size_t at = 0; at < _offered.size(); ++at)
        for (const Json& point : points)
            if (point == _offered[at]["id"]) {
                // One match is enough, so an id stored twice is selected once.
                positions << int(at);
                break;
            }
    return positions;
}

void EditChangeoverPageModel::setup()
{
    // A second run would register the providers again and replace what the user has typed.
    if (_setUp)
        return;
    _setUp = true;
    setTitle(editing() ? QStringLiteral("edit_group") : QStringLiteral("add_group"));
    // Filled before anything else is read from the group, as the member positions below are
    // indexes into this list.
    _offered =
        _removeUnnecessaryPoints(createDeviceList({QStringLiteral("Ac")}, _registeredPoints()));

    const Json& groups = groupsMap();
    const auto found = groups.find(_groupId.toStdString());
    const Json record =
        editing() && found != groups.end() && found->is_object() ? *found : Json::object();
    // The group as it was on opening. The keeps... tests and saveRequest() compare with it and
    // take from it what the page does not show.
    _heldGroup = record;
    _initialName = text(field(record, "name"));
    QVariantMap weights;
    const Json stored = field(record, "weight");
    if (stored.is_object())
        for (const auto& [id, weight] : stored.items())
            if (weight.is_number_integer())
                weights.insert(QString::fromStdString(id), weight.get<qint64>());
    const QVariantList members = _createSelectedDeviceIndex(field(record, "points"));
    QSet<QString> offeredIds;
    for (const Json& item : _offered)
        offeredIds.insert(text(item["id"]));
    // Members that are not offered, for example hidden ones, have no position to select, so they
    // are set aside for saveRequest() to add back.
    for (const Json& point : json::array(record, "points"))
        if (point.is_string() && !offeredIds.contains(text(point)))
            _keptPoints.push_back(point);

    _initialMode = editing() ? text(field(record, "mode")) : kVote;
    _initialMembers = members;
    _name = providers().add(keys::name_provider, new TextProvider(_initialName));
    _mode = providers().add(keys::mode_provider, new TextProvider(_initialMode));
    _hor = providers().add(keys::hor_provider,
                           new BoolProvider(field(record, "heat_override") == Json(true)));
    _selected = providers().add(keys::selected_dev_provider, new ListProvider(members));
    _weights = providers().add(keys::weight_provider, new MapProvider(weights));
    // The target counts within the members, not within _offered: with a, b, c offered, members a,
    // c and target c, it is 1. A new group starts at 0; an edited one whose target is not among
    // the shown members gets -1. memberList() reads _selected, so this has to follow its
    // registration.
    int target = 0;
    if (editing()) {
        const Json members = memberList();
        target = -1;
        for (size_t at = 0; at < members.size(); ++at)
            if (members[at]["id"] == field(record, "target"))
                target = int(at);
    }
    _initialTarget = target;
    _target = providers().add(keys::target_provider, new IntProvider(target));
    // Needs _mode, _selected and _weights, all registered above.
    registerWeights();
    connect(_target, &StateProvider::valueChanged, this, &EditChangeoverPageModel::keptChanged);

    connect(_mode, &StateProvider::valueChanged, this, [this] {
        // A group opened in "fix" mode has no weight providers yet; leaving that mode creates them
        // here, before the page is told to read them.
        registerWeights();
        Q_EMIT modeChanged();
        Q_EMIT keptChanged();
    });
    connect(_selected, &StateProvider::valueChanged, this, [this] {
        registerWeights();
        Q_EMIT membersChanged();
        Q_EMIT keptChanged();
    });
    // Anything that read the page before setup() got empty values, so all of it is announced once.
    Q_EMIT setupChanged();
    Q_EMIT modeChanged();
    Q_EMIT membersChanged();
    Q_EMIT keptChanged();
}

// True while the stored target is one the page could not show and the user has not picked another:
// the index is still the -1 from setup() and the held target is not empty.
bool EditChangeoverPageModel::keepsTarget() const
{
    return editing() && _initialTarget < 0 && _target && _target->get() == _initialTarget &&
           !text(_heldGroup, "target").isEmpty();
}

// Compares with the starting values instead of recording edits, so changing the mode and then
// changing it back counts as untouched. A new group always counts as touched.
bool EditChangeoverPageModel::weightsTouched() const
{
    if (!editing() || (_mode && _mode->get() != _initialMode) ||
        (_selected && _selected->get() != _initialMembers))
        return true;
    for (auto it = _weightOf.begin(); it != _weightOf.end(); ++it)
        if (*it && (*it)->get() != _weightStart.value(it.key()))
            return true;
    return false;
}

// True when the group holds something the page does not display: points not offered, a target
// outside the members, weights that are not an object and still untouched, or what
// holdsOtherMembers() finds beside the listed names.
bool EditChangeoverPageModel::keepsUnshown() const
{
    const auto weight = _heldGroup.find("weight");
    return !_keptPoints.empty() || keepsTarget() ||
           (weight != _heldGroup.end() && !weight->is_object() && !weightsTouched()) ||
           holdsOtherMembers(_heldGroup, {"enable", "name", "guard_timer", "points", "mode",
                                          "target", "heat_override", "diff", "hodiff", "weight"});
}

QString EditChangeoverPageModel::mode() const
{
    return _mode ? _mode->get() : QString();
}

Json EditChangeoverPageModel::memberList() const
{
    Json members = Json::array();
    if (!_selected)
        return members;
    for (const QVariant& position : _selected->get()) {
        const int at = position.toInt();
        // A position outside _offered is skipped, so the index below stays in range.
        if (at >= 0 && size_t(at) < _offered.size())
            members.push_back(_offered[size_t(at)]);
    }
    return members;
}

// Gives each current member a weight provider under its point id, except in "fix" mode. Existing
// ones are left alone, so a member that is removed and selected again keeps its typed weight.
void EditChangeoverPageModel::registerWeights()
{
    if (mode() == QLatin1String("fix"))
        return;
    const QVariantMap stored = _weights ? _weights->get() : QVariantMap();
    for (const Json& member : memberList()) {
        const QString id = text(member["id"]);
        if (_weightOf.contains(id))
            continue;
        // A member without a stored weight starts at 1. The same text goes into _weightStart,
        // which weightsTouched() compares with.
        const QString start = QString::number(stored.value(id, 1).toLongLong());
        auto* weight = providers().add(id, new TextProvider(start));
        _weightOf.insert(id, weight);
        _weightStart.insert(id, start);
        connect(weight, &StateProvider::valueChanged, this, &EditChangeoverPageModel::keptChanged);
    }
}

QVariantList EditChangeoverPageModel::offeredItems() const
{
    return jsonToVariant(_offered).toList();
}

// A member without a point record gets no row here, yet stays in memberList() and is therefore
// still saved.
QVariantList EditChangeoverPageModel::memberRows() const
{
    QVariantList rows;
    for (const Json& member : memberList())
        if (!pointRecord(text(member["id"])).empty())
            rows << jsonToVariant(member);
    return rows;
}

QString EditChangeoverPageModel::name() const
{
    return _name ? _name->get() : QString();
}

// Needs setup() to have run, as the providers are used without a check.
QCoro::Task<bool> EditChangeoverPageModel::saveRequest(QString name)
{
    const QString mode = _mode->get();
    const bool vote = mode == kVote;
    Json points = Json::array();
    Json weight = Json::object();
    for (const Json& member : memberList()) {
        const Json& id = member["id"];
        points.push_back(id);
        // Outside vote mode the weights stay an empty object.
        if (!vote)
            continue;
        const TextProvider* typed = _weightOf.value(text(id));
        const QVariant stored = _weights->get().value(text(id), 1);
        weight[id.get<std::string>()] = typed ? typed->get().toLongLong() : stored.toLongLong();
    }
    const qint64 at = _target->get();
    // Chosen before the kept points are appended, so the index can only meet a shown member. With
    // points a, c, index 1 gives c; index -1 gives the held target if it is to be kept, else an
    // empty text.
    const Json target = keepsTarget()                           ? field(_heldGroup, "target")
                        : at >= 0 && size_t(at) < points.size() ? points[size_t(at)]
                                                                : Json("");
    // The points the page does not offer stay in the group, with their weights.
    const Json& heldWeight = field(_heldGroup, "weight");
    for (const Json& id : _keptPoints) {
        points.push_back(id);
        const std::string key = id.get<std::string>();
        if (vote && json::integer(heldWeight, key.c_str()))
            weight[key] = heldWeight[key];
    }
    // Weights of a form the rows cannot show (a list) go back as held while nobody changed what
    // they are made from.
    if (!weightsTouched() && _heldGroup.contains("weight") && !heldWeight.is_object())
        weight = heldWeight;
    const bool heatOverride = _hor->get();

    KestilController* controller = currentController();
    if (!controller)
        return ready(false);
    if (!editing())
        return storedWhenAdded(
            controller->addChangeoverProgram(name, mode, points, target, heatOverride, weight));
    // The switch is read from the shared map at saving, not from the copy made in setup(), so a
    // change made there meanwhile is respected. A group no longer in the map is sent as disabled.
    const auto found = groupsMap().find(_groupId.toStdString());
    const bool enable = found != groupsMap().end() && field(*found, "enable") == Json(true);
    return controller->modifyChangeoverProgram(_groupId, name, enable, mode, points, target,
                                               heatOverride, weight, _heldGroup);
}

QCoro::Task<bool> EditChangeoverPageModel::deleteRequest()
{
    KestilController* controller = currentController();
    return controller ? controller->deleteChangeoverProgram(_groupId) : ready(false);
}

void EditChangeoverPageModel::removeProviders()
{
    // These entries point to providers held in the registry, so they go before it is cleared.
    _weightOf.clear();
    providers().clear();
}

} // namespace kestil
