/*
 * Loads a group into five providers the editor works on, and turns them back into one add, modify
 * or delete request. Setup collects the candidate points first, because the selection is held as
 * positions in that vector. When the controller's groups change, the newly listed record is merged
 * with the person's edits, with the values last taken from the list as the common base; saving and
 * deleting run the same merge just before they send. Both requests are coroutines, so the page may
 * be destroyed while they wait, and they check for that before touching it again.
 */
#include "KestilWidget/home/group_edit_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/operation_shapes.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/routes.h"

#include <algorithm>

namespace kestil {

namespace {

// Stands for "no target" in the two target providers. It is a word of the page alone: a save turns
// it into an empty string, since it is neither a member id nor a held target.
const QString kNone = QStringLiteral("none");

QVariantMap itemOf(const Json& record)
{
    const QString name = json::text(record, "name");
    return {{QStringLiteral("text"), name},
            {QStringLiteral("icon"), KestilIcons::pointIcon(json::text(record, "icon"))}};
}

} // namespace

GroupEditPageModel::GroupEditPageModel(QQuickItem* parent) : KestilScreen(parent) {}

// QML has assigned the initial properties by the time this runs, so the group id already tells a
// new group from an existing one.
void GroupEditPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

// The order matters: candidates, then the listed record, then the base values, then the providers.
// `shownOf()` drops member ids that are not candidates, so with the candidates read later each
// existing group would open with no member selected.
void GroupEditPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    setTitle(isNew() ? QStringLiteral("add_group") : QStringLiteral("edit_group"));
    KestilController* controller = currentController();
    if (controller)
        for (const QString& id : controller->pointIdList()) {
            // A point with no record, or an empty one, is not offered. Positions therefore count
            // candidates, not the controller's ids: with ids a, b, c and an empty record for b, c
            // is at position 1.
            const auto record = controller->pointData(id);
            if (record && record->is_object() && !record->empty())
                _candidates.push_back({id, *record});
        }
    if (!isNew()) {
        const std::optional<Json> listed =
            controller ? controller->listedGroup(_groupId) : std::nullopt;
        // An existing group that is not listed starts out as gone. One listed as something other
        // than an object is not gone, but reads as an empty record.
        _gone = !listed;
        if (listed && listed->is_object())
            _listed = *listed;
    }
    _base = shownOf(_listed);
    _initialName = _base.name;
    QVariantList positions;
    for (int i = 0; i < int(_candidates.size()); ++i)
        if (_base.members.contains(_candidates[size_t(i)].id))
            positions.append(i);
    // The providers start with exactly the base values. A provider that still equals its base
    // later on counts as untouched, and `followList()` relies on that.
    _name = providers().add(keys::name, new TextProvider(_base.name));
    _icon = providers().add(keys::icon, new TextProvider(_base.icon));
    _selection = providers().add(keys::selection, new ListProvider(positions));
    _tempTarg = providers().add(keys::temp_targ, new TextProvider(_base.temp));
    _valueTarg = providers().add(keys::value_targ, new TextProvider(_base.value));
    takeListed(_listed);
    // Members and targets decide the choices and `keepsUnshown()`. Name and icon play no part in
    // them, so those two providers are not watched here.
    for (StateProvider* watched :
         {static_cast<StateProvider*>(_selection), static_cast<StateProvider*>(_tempTarg),
          static_cast<StateProvider*>(_valueTarg)})
        connect(watched, &StateProvider::valueChanged, this, &GroupEditPageModel::choicesChanged);
    // Another client's change reaches the page with the next list (a login's, a reload's). The
    // list is looked at once the signal's turn has ended: a reload empties the groups first.
    if (controller && !isNew())
        connect(
            controller, &KestilController::groupsChanged, this, [this] { followList(); },
            Qt::QueuedConnection);
    Q_EMIT setUpChanged();
    Q_EMIT choicesChanged();
}

// Gives the record in the form the providers hold, so that two listings can be compared value by
// value. A new group gets the default icon and no targets. In an existing one a target that is
// missing or not a string becomes "none", while an empty string stays empty; both are sent as an
// empty string.
GroupEditPageModel::Shown GroupEditPageModel::shownOf(const Json& group) const
{
    Shown shown;
    shown.name = json::text(group, "name");
    shown.icon = isNew() ? QStringLiteral("DefaultGrp.png") : json::text(group, "icon");
    for (const Json& member : json::array(group, "mp"))
        if (member.is_string() && isCandidate(json::text(member)))
            shown.members.insert(json::text(member));
    const auto target = [&](const char* key) {
        return isNew() || !json::field(group, key).is_string() ? kNone : json::text(group, key);
    };
    shown.temp = target("temp_targ");
    shown.value = target("value_targ");
    return shown;
}

// Splits off what the page cannot express as a selection. With candidates p1 and p2, members [p1,
// p9], temperature target p2 and value target p9, the kept members are [p9] and both targets are
// held: p2 because it is not a member, p9 because it is not a candidate.
void GroupEditPageModel::takeListed(const Json& now)
{
    _listed = now;
    QStringList heldMembers;
    for (const Json& member : json::array(now, "mp"))
        if (member.is_string())
            heldMembers.append(json::text(member));
    _keptMembers.clear();
    for (const QString& id : heldMembers)
        if (!isCandidate(id) && !_keptMembers.contains(id))
            _keptMembers.append(id);
    // A target outside the members the page offers (a member it cannot offer included).
    const auto outside = [&](const QString& id) {
        return id == kNone || id.isEmpty() || (heldMembers.contains(id) && isCandidate(id))
                   ? QString()
                   : id;
    };
    const Shown shown = shownOf(now);
    _heldTemp = outside(shown.temp);
    _heldValue = outside(shown.value);
}

// A three-way merge between the old base, the providers and the new listing. The base must stay as
// it was until names, targets and members have all been compared with it.
bool GroupEditPageModel::followList()
{
    // A new group has nothing to follow and reports true. A page that is leaving has removed its
    // providers, so nothing is merged into them any more.
    if (isNew() || _gone || leaving())
        return !_gone;
    KestilController* controller = currentController();
    const std::optional<Json> listed =
        controller ? controller->listedGroup(_groupId) : std::nullopt;
    if (!listed) {
        // Once gone, it stays so: a group listed later under its id is another one.
        _gone = true;
        Q_EMIT goneChanged();
        return false;
    }
    const Json now = listed->is_object() ? *listed : Json::object();
    const Shown next = shownOf(now);
    // With base "Hall" and a provider still at "Hall", a listed "Foyer" is taken over; had the
    // person typed "Lobby", "Lobby" would stay.
    const auto follow = [](TextProvider* provider, const QString& was, const QString& is) {
        if (provider && provider->get() == was)
            provider->set(is);
    };
    follow(_name, _base.name, next.name);
    follow(_icon, _base.icon, next.icon);
    follow(_tempTarg, _base.temp, next.temp);
    follow(_valueTarg, _base.value, next.value);
    // Members one by one: those the person chose or took out stay so, the others follow.
    QSet<QString> chosen;
    for (int i : selectedPositions())
        chosen.insert(_candidates[size_t(i)].id);
    QVariantList positions;
    for (int i = 0; i < int(_candidates.size()); ++i) {
        const QString& id = _candidates[size_t(i)].id;
        // Touched means that the selection differs from the base for this id. With base {p1, p2},
        // selection {p1, p3} and a new listing {p2, p4}: p1 follows the list and goes, p2 stays
        // out, p3 stays in and p4 comes in, which leaves p3 and p4.
        const bool touched = chosen.contains(id) != _base.members.contains(id);
        if (touched ? chosen.contains(id) : next.members.contains(id))
            positions.append(i);
    }
    // The base and the held values move on before the selection is set, so whoever reads the
    // choices on that change finds them matching the new record.
    _base = next;
    takeListed(now);
    if (_selection && _selection->get() != positions)
        _selection->set(positions);
    // Needed even when no provider changed: the kept members and held targets may differ in the
    // new record, and the choices depend on them.
    Q_EMIT choicesChanged();
    return true;
}

bool GroupEditPageModel::isCandidate(const QString& id) const
{
    return std::any_of(_candidates.begin(), _candidates.end(),
                       [&id](const Candidate& c) { return c.id == id; });
}

bool GroupEditPageModel::keepsUnshown() const
{
    // A held target counts as unshown while it is still the chosen one and is not a candidate.
    // Once the person picks another target, it is no longer sent back and no longer counts.
    const auto unknownChosen = [this](TextProvider* provider, const QString& held) {
        return provider && !held.isEmpty() && provider->get() == held && !isCandidate(held);
    };
    return !_keptMembers.isEmpty() || unknownChosen(_tempTarg, _heldTemp) ||
           unknownChosen(_valueTarg, _heldValue) ||
           json::holdsOtherMembers(_listed, {"name", "icon", "mp", "temp_targ", "value_targ"});
}

// Gives one item per candidate in the same order, without leaving any out, because `members()`
// indexes this list by candidate position.
QVariantList GroupEditPageModel::candidates() const
{
    QVariantList list;
    for (const Candidate& c : _candidates) {
        QVariantMap item = itemOf(c.record);
        if (item.value(QStringLiteral("text")).toString().isEmpty())
            item.insert(QStringLiteral("text"), QStringLiteral("---"));
        item.insert(QStringLiteral("id"), c.id);
        list.append(item);
    }
    return list;
}

// Tidies whatever the selection provider holds: positions outside the candidates are dropped, the
// rest are sorted and made unique. With four candidates, [2, 0, 2, 9] gives 0, 2. Before setup
// there is no provider, and the answer is empty.
std::vector<int> GroupEditPageModel::selectedPositions() const
{
    std::vector<int> positions;
    if (!_selection)
        return positions;
    for (const QVariant& at : _selection->get()) {
        const int i = at.toInt();
        if (i >= 0 && i < int(_candidates.size()))
            positions.push_back(i);
    }
    // Members go in the point list's order, however the selection was written.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

QVariantList GroupEditPageModel::members() const
{
    const QVariantList all = candidates();
    QVariantList list;
    for (int i : selectedPositions())
        list.append(all.at(i));
    return list;
}

// Records and ids run in parallel, and the loop ends with the shorter of the two. Usage "temp"
// makes any point a temperature choice, even an "Ac" whose hide_mode is true. A "Value" point is a
// value choice unless its usage is "temp", so no point lands in both lists.
GroupEditPageModel::Choices GroupEditPageModel::targetChoices(const std::vector<Json>& records,
                                                              const QStringList& ids)
{
    Choices choices{{kNone}, {kNone}};
    for (size_t i = 0; i < records.size() && i < size_t(ids.size()); ++i) {
        const Json& r = records[i];
        const QString type = json::text(r, "type");
        const QString usage = json::text(r, "usage");
        if ((type == u"Ac" && json::field(r, "hide_mode") != true) || usage == u"temp")
            choices.temp.append(ids.at(qsizetype(i)));
        if (type == u"Value" && usage != u"temp")
            choices.value.append(ids.at(qsizetype(i)));
    }
    return choices;
}

// The map sorts by its keys and so loses the order of the ids, which is why the order is offered
// as a separate list beside it.
QVariantMap GroupEditPageModel::choiceMap(const QStringList& ids) const
{
    QVariantMap map;
    for (const QString& id : ids) {
        if (id == kNone) {
            map.insert(kNone, QVariantMap{{QStringLiteral("wordkey"), kNone}});
            continue;
        }
        for (const Candidate& c : _candidates)
            if (c.id == id)
                map.insert(id, itemOf(c.record));
        // A held target the app does not hold shows as its id.
        if (!map.contains(id))
            map.insert(id, QVariantMap{{QStringLiteral("text"), id},
                                       {QStringLiteral("icon"), KestilIcons::questionIcon}});
    }
    return map;
}

QVariantMap GroupEditPageModel::tempChoices() const
{
    return choiceMap(tempOrder());
}

QStringList GroupEditPageModel::tempOrder() const
{
    return currentChoices().temp;
}

// Both the choice maps and their orders come from here, so they name the same ids for the same
// selection.
GroupEditPageModel::Choices GroupEditPageModel::currentChoices() const
{
    std::vector<Json> records;
    QStringList ids;
    for (int i : selectedPositions()) {
        records.push_back(_candidates[size_t(i)].record);
        ids.append(_candidates[size_t(i)].id);
    }
    Choices choices = targetChoices(records, ids);
    // A target held outside the members stays a choice, whatever the members are.
    if (!_heldTemp.isEmpty() && !choices.temp.contains(_heldTemp))
        choices.temp.append(_heldTemp);
    if (!_heldValue.isEmpty() && !choices.value.contains(_heldValue))
        choices.value.append(_heldValue);
    return choices;
}

QVariantMap GroupEditPageModel::valueChoices() const
{
    return choiceMap(valueOrder());
}

QStringList GroupEditPageModel::valueOrder() const
{
    return currentChoices().value;
}

// `followList()` may rewrite the providers, so it runs before they are read. Nothing is awaited
// between that merge and the making of the request, so the values sent belong to one state of the
// list.
QCoro::Task<QString> GroupEditPageModel::_submitGroup()
{
    // What the person left untouched goes as the controller lists it now; a group it no longer
    // lists gets nothing, as its id may name another group by now.
    if (!isNew() && !followList())
        co_return QStringLiteral("group_gone");
    const QString name = _name ? _name->get() : QString();
    const QString icon = _icon ? _icon->get() : QString();
    Json mp = Json::array();
    QStringList memberIds;
    for (int i : selectedPositions()) {
        // Just the offered members are collected here. A kept member that is also a target passes
        // through the held id instead.
        memberIds.append(_candidates[size_t(i)].id);
        mp.push_back(_candidates[size_t(i)].id.toStdString());
    }
    // Members the page cannot offer stay in the group.
    for (const QString& id : _keptMembers)
        mp.push_back(id.toStdString());
    // A target outside the members, or none, goes as "", but for the one the group held so.
    const auto targetOf = [&memberIds](TextProvider* provider, const QString& held) {
        // With p1 selected and p9 held, p1 and p9 go out as they are, while p2 or "none" becomes
        // an empty string.
        const QString id = provider ? provider->get() : QString();
        return memberIds.contains(id) || (!held.isEmpty() && id == held) ? id : QString();
    };
    if (const QString refusal = nameRefusal(name); !refusal.isEmpty())
        co_return refusal;
    KestilController* controller = currentController();
    // Without a controller the request is a ready false, which ends in the same branch as a
    // refusal.
    QCoro::Task<bool> request =
        !controller ? ready(false)
        : isNew()
            ? controller->addGroup(name, icon, mp, targetOf(_tempTarg, _heldTemp),
                                   targetOf(_valueTarg, _heldValue))
            : controller->modifyGroup(_groupId, name, icon, mp, targetOf(_tempTarg, _heldTemp),
                                      targetOf(_valueTarg, _heldValue), _listed);
    // Kept when the handler never runs (a fault of the app's own): a failure, not a lost answer.
    QString result = QStringLiteral("fail");
    // An empty value means that the answer was lost, which is told apart from a refusal because
    // the group may have been changed all the same. The reference to `result` holds, as this
    // coroutine waits for the run to end.
    auto handler = [&result](std::optional<bool> ok) {
        result = !ok   ? lostAnswerWordKey()
                 : *ok ? QStringLiteral("OK")
                       : failureWordKey(currentController(), QStringLiteral("error"));
    };
    co_await run(std::move(request), handler, {.waiting = true});
    co_return result;
}

void GroupEditPageModel::save()
{
    run(saveTask());
}

QCoro::Task<void> GroupEditPageModel::saveTask()
{
    if (busy())
        co_return;
    // Set before the first wait, so a second tap on save ends at once instead of sending the group
    // twice.
    setBusy(true);
    QPointer<GroupEditPageModel> self(this);
    const QString result = co_await _submitGroup();
    if (!self)
        co_return;
    if (result == u"OK") {
        // The reload counter belongs to the group list registered last; with none registered there
        // is nothing to reload.
        if (auto* tick = ksys().getProviderAs<IntProvider>(keys::group_screen_refresh))
            bumpReloadTick(*tick);
        setBusy(false);
        leave(!_popOnce);
        co_return;
    }
    // The page stays busy while the error is open, so neither a new save nor `back()` gets through
    // until it is closed.
    co_await ConfDialog::error(this, result);
    if (self)
        setBusy(false);
}

void GroupEditPageModel::remove()
{
    run(removeTask());
}

QCoro::Task<void> GroupEditPageModel::removeTask()
{
    if (isNew() || busy())
        co_return;
    QPointer<GroupEditPageModel> self(this);
    if (!followList()) {
        co_await ConfDialog::error(this, QStringLiteral("group_gone"));
        co_return;
    }
    const ConfDialog::Result sure = co_await ConfDialog::deleteConfirm(this);
    // Anything but a clear yes ends here, as does a page destroyed while the question was open.
    if (sure != true || !self)
        co_return;
    // Gone while the question was open: its id is no longer the group's.
    if (!followList()) {
        co_await ConfDialog::error(this, QStringLiteral("group_gone"));
        co_return;
    }
    setBusy(true);
    KestilController* controller = currentController();
    QCoro::Task<bool> request = controller ? controller->deleteGroup(_groupId) : ready(false);
    // A fault of the app's own (not answered) is no lost answer, and the group is still there.
    const auto [answered, deleted] = co_await runHeard(std::move(request), {.waiting = true});
    if (!self)
        co_return;
    setBusy(false);
    // Three failures are told apart: no answer was heard at all, the answer was lost (an empty
    // value), or the controller refused (false). In the first and the last the page stays open.
    if (!answered) {
        co_await ConfDialog::error(this, QStringLiteral("fail"));
        co_return;
    }
    if (!deleted) {
        // The group may be gone: the page leaves as after a deletion, and the group list reads
        // the groups again at the next login.
        leave(true);
        // This page is closing, so the word goes to the page on top and not to a dialog of its
        // own.
        tellPageOnTop(lostAnswerWordKey());
        co_return;
    }
    if (!*deleted) {
        co_await ConfDialog::error(this,
                                   failureWordKey(currentController(), QStringLiteral("false")));
        co_return;
    }
    if (auto* tick = ksys().getProviderAs<IntProvider>(keys::group_screen_refresh))
        bumpReloadTick(*tick);
    leave(true);
}

// Ignored while a request runs, so that the page is still there to show its outcome.
void GroupEditPageModel::back()
{
    if (!busy())
        leave(!_popOnce);
}

// The keys must be the same five that `setup()` registers; one left out would keep its provider
// registered after the page has closed.
void GroupEditPageModel::leave(bool toMain)
{
    for (const QString& key :
         {keys::name, keys::icon, keys::selection, keys::temp_targ, keys::value_targ})
        providers().remove(key);
    closeOwnPage(toMain ? Routes::mainPage : QString());
}

} // namespace kestil
