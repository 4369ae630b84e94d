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

const QString kNone = QStringLiteral("none");

QVariantMap itemOf(const Json& record)
{
    const QString name = json::text(record, "name");
    return {{QStringLiteral("text"), name},
            {QStringLiteral("icon"), KestilIcons::pointIcon(json::text(record, "icon"))}};
}

} // namespace

GroupEditPageModel::GroupEditPageModel(QQuickItem* parent) : KestilScreen(parent) {}

void GroupEditPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

void GroupEditPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    setTitle(isNew() ? QStringLiteral("add_group") : QStringLiteral("edit_group"));
    KestilController* controller = currentController();
    if (controller)
        for (const QString& id : controller->pointIdList()) {
            const auto record = controller->pointData(id);
            if (record && record->is_object() && !record->empty())
                _candidates.push_back({id, *record});
        }
    const Json group = controller && !isNew() ? controller->groupData(_groupId) : Json::object();
    _initialName = json::text(group, "name");
    QVariantList positions;
    if (!isNew()) {
        for (int i = 0; i < int(_candidates.size()); ++i)
            for (const Json& member : json::array(group, "mp"))
                if (member.is_string() && QString::fromStdString(member.get<std::string>()) ==
                                              _candidates[size_t(i)].id) {
                    positions.append(i);
                    break;
                }
    }
    QStringList heldMembers;
    for (const Json& member : json::array(group, "mp"))
        if (member.is_string())
            heldMembers.append(json::text(member));
    for (const QString& id : heldMembers)
        if (!isCandidate(id) && !_keptMembers.contains(id))
            _keptMembers.append(id);
    const auto target = [&](const char* key) {
        return isNew() || !json::field(group, key).is_string() ? kNone : json::text(group, key);
    };
    // A target outside the members the page offers (a member it cannot offer included).
    const auto outside = [&](const char* key) {
        const QString id = target(key);
        return id == kNone || id.isEmpty() || (heldMembers.contains(id) && isCandidate(id))
                   ? QString()
                   : id;
    };
    _heldTemp = outside("temp_targ");
    _heldValue = outside("value_targ");
    _name = providers().add(keys::name, new TextProvider(_initialName));
    _icon = providers().add(keys::icon, new TextProvider(isNew() ? QStringLiteral("DefaultGrp.png")
                                                                 : json::text(group, "icon")));
    _selection = providers().add(keys::selection, new ListProvider(positions));
    _tempTarg = providers().add(keys::temp_targ, new TextProvider(target("temp_targ")));
    _valueTarg = providers().add(keys::value_targ, new TextProvider(target("value_targ")));
    for (StateProvider* watched :
         {static_cast<StateProvider*>(_selection), static_cast<StateProvider*>(_tempTarg),
          static_cast<StateProvider*>(_valueTarg)})
        connect(watched, &StateProvider::valueChanged, this, &GroupEditPageModel::choicesChanged);
    Q_EMIT setUpChanged();
    Q_EMIT choicesChanged();
}

bool GroupEditPageModel::isCandidate(const QString& id) const
{
    return std::any_of(_candidates.begin(), _candidates.end(),
                       [&id](const Candidate& c) { return c.id == id; });
}

bool GroupEditPageModel::keepsUnshown() const
{
    const auto unknownChosen = [this](TextProvider* provider, const QString& held) {
        return provider && !held.isEmpty() && provider->get() == held && !isCandidate(held);
    };
    return !_keptMembers.isEmpty() || unknownChosen(_tempTarg, _heldTemp) ||
           unknownChosen(_valueTarg, _heldValue);
}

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

QCoro::Task<QString> GroupEditPageModel::_submitGroup()
{
    const QString name = _name ? _name->get() : QString();
    const QString icon = _icon ? _icon->get() : QString();
    Json mp = Json::array();
    QStringList memberIds;
    for (int i : selectedPositions()) {
        memberIds.append(_candidates[size_t(i)].id);
        mp.push_back(_candidates[size_t(i)].id.toStdString());
    }
    // Members the page cannot offer stay in the group.
    for (const QString& id : _keptMembers)
        mp.push_back(id.toStdString());
    // A target outside the members, or none, goes as "", but for the one the group held so.
    const auto targetOf = [&memberIds](TextProvider* provider, const QString& held) {
        const QString id = provider ? provider->get() : QString();
        return memberIds.contains(id) || (!held.isEmpty() && id == held) ? id : QString();
    };
    if (const QString refusal = nameRefusal(name); !refusal.isEmpty())
        co_return refusal;
    KestilController* controller = currentController();
    QCoro::Task<bool> request =
        !controller ? ready(false)
        : isNew()
            ? controller->addGroup(name, icon, mp, targetOf(_tempTarg, _heldTemp),
                                   targetOf(_valueTarg, _heldValue))
            : controller->modifyGroup(_groupId, name, icon, mp, targetOf(_tempTarg, _heldTemp),
                                      targetOf(_valueTarg, _heldValue));
    // Kept when the handler never runs (a fault of the app's own): a failure, not a lost answer.
    QString result = QStringLiteral("fail");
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
    setBusy(true);
    QPointer<GroupEditPageModel> self(this);
    const QString result = co_await _submitGroup();
    if (!self)
        co_return;
    if (result == u"OK") {
        if (auto* tick = ksys().getProviderAs<IntProvider>(keys::group_screen_refresh))
            bumpReloadTick(*tick);
        setBusy(false);
        leave(!_popOnce);
        co_return;
    }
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
    const ConfDialog::Result sure = co_await ConfDialog::deleteConfirm(this);
    if (sure != true || !self)
        co_return;
    setBusy(true);
    KestilController* controller = currentController();
    QCoro::Task<bool> request = controller ? controller->deleteGroup(_groupId) : ready(false);
    // A fault of the app's own (not answered) is no lost answer, and the group is still there.
    const auto [answered, deleted] = co_await runHeard(std::move(request), {.waiting = true});
    if (!self)
        co_return;
    setBusy(false);
    if (!answered) {
        co_await ConfDialog::error(this, QStringLiteral("fail"));
        co_return;
    }
    if (!deleted) {
        // The group may be gone: the page leaves as after a deletion, and the group list reads
        // the groups again at the next login.
        leave(true);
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

void GroupEditPageModel::back()
{
    if (!busy())
        leave(!_popOnce);
}

void GroupEditPageModel::leave(bool toMain)
{
    for (const QString& key :
         {keys::name, keys::icon, keys::selection, keys::temp_targ, keys::value_targ})
        providers().remove(key);
    closeOwnPage(toMain ? Routes::mainPage : QString());
}

} // namespace kestil
