/*
 * Edits one entry of an interlock program's action map, keyed by target id with the target's
 * commands as value. Once the arguments are set, setup registers the target provider and makes an
 * OperationScreen: from the stored commands for an existing entry, or afresh whenever a new
 * action's target changes. writeEntry takes the commands from that screen and eraseEntry drops the
 * entry. Both change a copy of the map and set it back whole on the provider shared with the
 * program editor.
 */
#include "KestilWidget/automation/edit_interlock_action_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/automation/interlock_records.h"
#include "KestilWidget/operation/operation_screen.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace ik = keys::ilock;

namespace {

using interlock::text;

const QString kNone = QStringLiteral("none");

JsonProvider* actionsProvider()
{
    return ksys().getProviderAs<JsonProvider>(ik::actions);
}

// Falls back to an empty object when the provider is missing or holds another JSON type, so
// callers can find and insert keys unchecked.
Json actionMap()
{
    const JsonProvider* held = actionsProvider();
    const Json map = held ? held->get() : Json::object();
    return map.is_object() ? map : Json::object();
}

bool isHeader(const QVariantMap& item)
{
    return item.value(QStringLiteral("title")).toString() == QLatin1String("true");
}

} // namespace

EditInterlockActionPageModel::EditInterlockActionPageModel(QQuickItem* parent)
    : InterlockEditorPage(parent)
{}

void EditInterlockActionPageModel::setDeviceList(const QVariantList& list)
{
    _deviceList = list;
    Q_EMIT setupChanged();
}

void EditInterlockActionPageModel::setPntId(const QString& id)
{
    _pntId = id;
    Q_EMIT setupChanged();
}

// QML assigns the initial properties before this call, so setup can tell an existing action from a
// new one by _pntId.
void EditInterlockActionPageModel::componentComplete()
{
    InterlockEditorPage::componentComplete();
    setup();
}

void EditInterlockActionPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    setTitle(editing() ? QStringLiteral("edit_action") : QStringLiteral("add_action"));
    _target = providers().add(ik::dev_provider_act, new TextProvider(editing() ? _pntId : kNone));
    if (editing()) {
        const Json map = actionMap();
        const auto stored = map.find(_pntId.toStdString());
        makeScreen(stored != map.end() ? *stored : Json::object());
    } else {
        // A new action starts at "none" with no screen. Each later choice starts from empty
        // commands, so those entered for the former target are not carried over.
        connect(_target, &StateProvider::valueChanged, this,
                [this] { makeScreen(Json::object()); });
    }
    Q_EMIT setupChanged();
}

void EditInterlockActionPageModel::makeScreen(const Json& stored)
{
    // The old screen must outlive screenChanged, so that bindings move to the new one before
    // deleteLater frees it from the event loop.
    OperationScreen* old = _screen;
    const QString chosen = target();
    _screen = chosen == kNone || chosen.isEmpty()
                  ? nullptr
                  : new OperationScreen(chosen, stored, providers(), this);
    Q_EMIT screenChanged();
    if (old)
        old->deleteLater();
}

QString EditInterlockActionPageModel::target() const
{
    return _target ? _target->get() : kNone;
}

QVariantMap EditInterlockActionPageModel::targetItems() const
{
    QVariantMap items;
    if (!editing()) {
        for (const QVariant& entry : _deviceList) {
            QVariantMap item = entry.toMap();
            items.insert(item.take(QStringLiteral("key")).toString(), item);
        }
        return items;
    }
    KestilController* controller = currentController();
    // The id's prefix picks the lookup: "scen3" is read as a scene, other ids as points. The
    // question icon stands in for a point whose icon is not a string, as when there is no
    // controller or record.
    const bool scene = _pntId.startsWith(QLatin1String("scen"));
    const auto record = !controller ? nullptr
                        : scene     ? controller->sceneData(_pntId)
                                    : controller->pointData(_pntId);
    const Json data = record && record->is_object() ? *record : Json::object();
    const Json icon = json::field(data, "icon");
    QString asset = scene              ? KestilIcons::sceneIcon(text(icon))
                    : icon.is_string() ? KestilIcons::pointIcon(text(icon))
                                       : KestilIcons::questionIcon;
    items.insert(_pntId, QVariantMap{{QStringLiteral("text"), text(data, "name")},
                                     {QStringLiteral("icon"), asset}});
    return items;
}

QStringList EditInterlockActionPageModel::targetOrder() const
{
    if (editing())
        return {_pntId};
    QStringList order;
    for (const QVariant& entry : _deviceList)
        order << entry.toMap().value(QStringLiteral("key")).toString();
    return order;
}

bool EditInterlockActionPageModel::canFinish() const
{
    if (editing())
        return true;
    // A list of just "none" and headers gives false; one further entry is enough for true.
    for (const QVariant& entry : _deviceList) {
        const QVariantMap item = entry.toMap();
        if (item.value(QStringLiteral("key")).toString() != kNone && !isHeader(item))
            return true;
    }
    return false;
}

QString EditInterlockActionPageModel::writeEntry()
{
    const QString chosen = target();
    if (chosen == kNone || chosen.isEmpty() || !_screen)
        return QStringLiteral("no_target");
    // A refusal returns before the map is touched, so the held actions stay as they were. An empty
    // result means the entry was written.
    if (const QString refusal = _screen->refusal(ksys()); !refusal.isEmpty())
        return refusal;
    // An existing target keeps its place in the map; a new one comes last.
    Json map = actionMap();
    map[chosen.toStdString()] = _screen->getActions(ksys());
    if (JsonProvider* held = actionsProvider())
        held->set(map);
    return {};
}

void EditInterlockActionPageModel::eraseEntry()
{
    Json map = actionMap();
    map.erase(_pntId.toStdString());
    if (JsonProvider* held = actionsProvider())
        held->set(map);
}

} // namespace kestil
