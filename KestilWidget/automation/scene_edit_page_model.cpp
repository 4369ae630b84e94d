#include "KestilWidget/automation/scene_edit_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/operation_shapes.h"
#include "KestilWidget/automation/action_line.h"
#include "KestilWidget/automation/scene_screen_model.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/routes.h"

#include <QSet>

namespace kestil {

namespace {

const QString defaultSceneKey = QStringLiteral("DefaultScene.png");

} // namespace

Json SceneEditPageModel::pointRecord(const QString& id)
{
    KestilController* controller = currentController();
    const auto record = controller ? controller->pointData(id) : nullptr;
    return record && record->is_object() ? *record : Json::object();
}

Json SceneEditPageModel::shownActions(const Json& action)
{
    KestilController* controller = currentController();
    const QStringList ids = controller ? controller->pointIdList() : QStringList();
    const QSet<QString> listed(ids.begin(), ids.end());
    Json shown = Json::object();
    if (action.is_object())
        for (const auto& [target, commands] : action.items())
            if (listed.contains(QString::fromStdString(target)))
                shown[target] = commands;
    return shown;
}

SceneEditPageModel::SceneEditPageModel(QQuickItem* parent) : KestilScreen(parent) {}

void SceneEditPageModel::setReloadTick(StateProvider* tick)
{
    _tick = tick;
    Q_EMIT setUpChanged();
}

void SceneEditPageModel::setSceneId(const QString& id)
{
    _sceneId = id;
    Q_EMIT setUpChanged();
}

void SceneEditPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

void SceneEditPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    setTitle(isNew() ? QStringLiteral("add_scene") : QStringLiteral("edit_scene"));
    _owner = Json();
    KestilController* controller = currentController();
    if (!isNew()) {
        _gone = !controller || !controller->sceneIdList().contains(_sceneId);
        const auto found = controller && !_gone ? controller->sceneData(_sceneId) : nullptr;
        if (found && found->is_object())
            _listed = *found;
        _owner = json::field(_listed, "owner");
    }
    _base = shownOf(_listed);
    _initialName = _base.name;
    // An owner that is no text counts as none, as on the scene's tile.
    _editable = isNew() || SceneScreenModel::mayChangeScene(
                               json::written(_owner.is_string() ? _owner : Json()));
    _name = providers().add(keys::name, new TextProvider(_base.name));
    _icon = providers().add(keys::icon, new TextProvider(_base.icon));
    _data = providers().add(keys::sceneData, new JsonProvider(_base.action));
    connect(_icon, &StateProvider::valueChanged, this, &SceneEditPageModel::iconChanged);
    connect(_data, &StateProvider::valueChanged, this, &SceneEditPageModel::rowsChanged);
    // Another client's change reaches the page with the next list (a login's, a reload's). The
    // list is looked at once the signal's turn has ended: a reload empties the scenes first.
    if (controller && !isNew())
        connect(
            controller, &KestilController::scenesChanged, this, [this] { followList(); },
            Qt::QueuedConnection);
    Q_EMIT setUpChanged();
    Q_EMIT iconChanged();
    Q_EMIT rowsChanged();
    Q_EMIT keptChanged();
}

SceneEditPageModel::Shown SceneEditPageModel::shownOf(const Json& record)
{
    Shown shown;
    // A name or icon that is no text shows as a missing one, as in the scene list.
    shown.name = json::text(record, "name");
    const Json& icon = json::field(record, "icon");
    shown.icon = icon.is_string() ? json::text(icon) : defaultSceneKey;
    shown.action = shownActions(json::object(record, "action"));
    return shown;
}

Json SceneEditPageModel::mergedActions(const Json& opened, const Json& mine, const Json& now)
{
    const auto touched = [&](const std::string& target) {
        return json::field(mine, target.c_str()) != json::field(opened, target.c_str());
    };
    Json merged = Json::object();
    if (now.is_object())
        for (const auto& [target, commands] : now.items()) {
            if (!touched(target))
                merged[target] = commands;
            else if (mine.contains(target))
                merged[target] = mine[target];
        }
    if (mine.is_object())
        for (const auto& [target, commands] : mine.items())
            if (!merged.contains(target) && touched(target))
                merged[target] = commands;
    return merged;
}

bool SceneEditPageModel::followList()
{
    if (isNew() || _gone || leaving())
        return !_gone;
    KestilController* controller = currentController();
    if (!controller || !controller->sceneIdList().contains(_sceneId)) {
        // Once gone, it stays so: a scene listed later under its id is another one.
        _gone = true;
        Q_EMIT goneChanged();
        return false;
    }
    const auto found = controller->sceneData(_sceneId);
    const Json now = found && found->is_object() ? *found : Json::object();
    const Shown next = shownOf(now);
    if (_name && _name->get() == _base.name)
        _name->set(next.name);
    if (_icon && _icon->get() == _base.icon)
        _icon->set(next.icon);
    const Json mine = actionMap();
    const Json merged = mergedActions(_base.action, mine, next.action);
    _base = next;
    _listed = now;
    _owner = json::field(now, "owner");
    if (_data && merged != mine)
        _data->set(merged);
    Q_EMIT keptChanged();
    return true;
}

bool SceneEditPageModel::keepsUnshown() const
{
    const Json& held = json::object(_listed, "action");
    return shownActions(held).size() != held.size() ||
           json::holdsOtherMembers(_listed, {"name", "icon", "owner", "action"});
}

QCoro::Task<void> SceneEditPageModel::tellGone()
{
    QPointer<SceneEditPageModel> self(this);
    setAsking(true);
    co_await ConfDialog::error(this, QStringLiteral("scene_gone"));
    if (self)
        setAsking(false);
}

QString SceneEditPageModel::iconKey() const
{
    return _icon ? _icon->get() : defaultSceneKey;
}

QString SceneEditPageModel::iconAsset() const
{
    return KestilIcons::sceneIcon(iconKey());
}

Json SceneEditPageModel::actionMap() const
{
    const Json map = _data ? _data->get() : Json::object();
    return map.is_object() ? map : Json::object();
}

QVariantList SceneEditPageModel::rows() const
{
    QVariantList rows;
    const ActionLineContext context = ActionLineContext::current();
    const Json map = actionMap();
    KestilController* controller = currentController();
    const QStringList listed = controller ? controller->pointIdList() : QStringList();
    for (const auto& [id, commands] : map.items()) {
        const Json point = pointRecord(QString::fromStdString(id));
        // A point gone from the list since the person changed its action is no device to draw.
        const bool known = !point.empty() && listed.contains(QString::fromStdString(id));
        QVariantList lines;
        if (known && commands.is_object())
            for (const auto& [key, value] : commands.items()) {
                const ActionLine line =
                    formatActionLine(ActionLineKind::Scene, key, value, point, context);
                lines << QVariantMap{{QStringLiteral("label"), line.label},
                                     {QStringLiteral("icon"), line.icon},
                                     {QStringLiteral("text"), line.text},
                                     {QStringLiteral("colour"),
                                      line.colour.isValid() ? line.colour.name() : QString()}};
            }
        const Json name = json::field(point, "name");
        rows << QVariantMap{{QStringLiteral("id"), QString::fromStdString(id)},
                            {QStringLiteral("known"), known},
                            {QStringLiteral("name"), json::text(name)},
                            {QStringLiteral("lines"), lines}};
    }
    return rows;
}

void SceneEditPageModel::save()
{
    run(saveTask());
}

QCoro::Task<bool> SceneEditPageModel::_addScene()
{
    QPointer<KestilController> controller = currentController();
    if (!controller)
        co_return false;
    const QString name = _name ? _name->get() : QString();
    // An icon left as it was goes as held, whatever its form.
    const Json& heldIcon = json::field(_listed, "icon");
    const Json icon = !isNew() && iconKey() == _base.icon && !heldIcon.is_null()
                          ? heldIcon
                          : Json(iconKey().toStdString());
    // The actions the page does not show go back as held, in their places.
    const Json action =
        isNew() ? actionMap()
                : mergedActions(_base.action, actionMap(), json::object(_listed, "action"));
    // The controller marks an administrator's scene "Admin"; a record without owner, which only
    // an administrator may save, goes out as one.
    const Json owner = _owner.is_null() ? Json("Admin") : _owner;
    bool taken = false;
    if (isNew())
        taken = co_await controller->addScene(name, icon, action);
    else
        taken = co_await controller->modifyScene(_sceneId, name, icon, owner, action, _listed);
    if (taken)
        co_await reloadScenesAfterChange(controller);
    co_return taken;
}

QCoro::Task<void> SceneEditPageModel::saveTask()
{
    if (busy() || asking() || !_editable)
        co_return;
    // What the person left untouched goes as the controller lists it now; a scene it no longer
    // lists gets nothing, as its id may name another scene by now.
    if (!isNew() && !followList()) {
        co_await tellGone();
        co_return;
    }
    setBusy(true);
    // A held name past the controller's bound is refused as surely as none, and says so.
    const QString refusal = nameRefusal(_name ? _name->get() : QString());
    co_await finish(_addScene(), refusal.isEmpty() ? QStringLiteral("no_name") : refusal,
                    Step::save);
}

void SceneEditPageModel::remove()
{
    run(removeTask());
}

QCoro::Task<void> SceneEditPageModel::removeTask()
{
    if (busy() || asking() || isNew() || !_editable)
        co_return;
    if (!followList()) {
        co_await tellGone();
        co_return;
    }
    QCoro::Task<bool> ask = confirmed(ConfDialog::deleteConfirm(this));
    if (!co_await std::move(ask))
        co_return;
    // Gone while the question was open: its id is no longer the scene's.
    if (!followList()) {
        co_await tellGone();
        co_return;
    }
    QPointer<KestilController> controller = currentController();
    if (!controller)
        co_return;
    setBusy(true);
    auto deleteAndReload = [](QPointer<KestilController> c, QString id) -> QCoro::Task<bool> {
        const bool deleted = co_await c->deleteScene(id);
        if (deleted)
            co_await reloadScenesAfterChange(c);
        co_return deleted;
    };
    co_await finish(deleteAndReload(controller, _sceneId), QStringLiteral("false"), Step::deletion);
}

QCoro::Task<void> SceneEditPageModel::finish(QCoro::Task<bool> request, QString refusal, Step step)
{
    QPointer<SceneEditPageModel> self(this);
    const auto [heard, outcome] = co_await runHeard(std::move(request), {.waiting = true});
    if (!self)
        co_return;
    setBusy(false);
    // A fault of the app's own is no lost answer: the page stays and says it failed.
    if (!heard) {
        co_await ConfDialog::error(this, QStringLiteral("fail"));
        co_return;
    }
    if (outcome == true) {
        _reload();
        _closePage();
        co_return;
    }
    if (!outcome && step == Step::deletion) {
        // The scene may be gone: the page closes, and the scenes are read again at the next
        // login.
        providers().remove(keys::name);
        providers().remove(keys::icon);
        closeOwnPageTelling(lostAnswerWordKey());
        co_return;
    }
    co_await ConfDialog::error(this, outcome ? failureWordKey(currentController(), refusal)
                                             : lostAnswerWordKey());
}

void SceneEditPageModel::_reload()
{
    if (auto* tick = qobject_cast<IntProvider*>(_tick.data()))
        bumpReloadTick(*tick);
}

void SceneEditPageModel::_closePage()
{
    providers().remove(keys::name);
    providers().remove(keys::icon);
    closeOwnPage(Routes::mainPage);
}

void SceneEditPageModel::back()
{
    // A save or a deletion under way closes the page itself.
    if (busy())
        return;
    closeOwnPage(Routes::mainPage);
}

void SceneEditPageModel::addAction()
{
    if (_editable && !busy())
        Navigator::instance().push(
            Routes::editSceneAction(QString::fromStdString(actionMap().dump())));
}

void SceneEditPageModel::openAction(const QString& pointId)
{
    if (_editable && !busy())
        Navigator::instance().push(
            Routes::editSceneAction(QString::fromStdString(actionMap().dump()), pointId));
}

void SceneEditPageModel::removeAction(const QString& pointId)
{
    run(removeActionTask(pointId));
}

QCoro::Task<void> SceneEditPageModel::removeActionTask(QString pointId)
{
    if (!_editable || busy())
        co_return;
    QPointer<SceneEditPageModel> self(this);
    const ConfDialog::Result sure = co_await ConfDialog::deleteConfirm(this);
    if (!self || sure != true || !_data)
        co_return;
    Json map = actionMap();
    map.erase(pointId.toStdString());
    _data->set(map);
}

} // namespace kestil
