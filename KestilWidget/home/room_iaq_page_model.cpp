/*
 * Shows one air-quality room by reading its record from the current controller each time a
 * property is asked for. What the page keeps itself is the room id, the last known name and a
 * pointer to the refresh tick it was given. The tick, a new id and a new read of the rooms all
 * lead to roomChanged, which makes the bound properties read the record again. Leaving the page or
 * returning from the editor bumps the tick, so its other listeners are told too.
 */
#include "KestilWidget/home/room_iaq_page_model.h"

#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"

namespace kestil {

RoomIaqPageModel::RoomIaqPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    // The name the room last had here, which the page keeps once the room is gone.
    connect(this, &RoomIaqPageModel::roomChanged, this, [this] {
        // Overwritten just while the room is found, so the signal that reports its removal leaves
        // the last name in place.
        KestilController* controller = currentController();
        if (const auto room = controller ? controller->roomIaqData(_roomID) : nullptr)
            _lastName = json::text(*room, "name");
    });
    // The rooms read again after a request without an answer: the rows show what they hold.
    if (KestilController* controller = currentController())
        connect(controller, &KestilController::roomsChanged, this, &RoomIaqPageModel::roomChanged);
}

void RoomIaqPageModel::setRefreshTick(StateProvider* tick)
{
    // Without this the page would keep reacting to the former tick after a new one is set.
    if (_tick)
        disconnect(_tick, nullptr, this, nullptr);
    _tick = tick;
    if (_tick)
        connect(_tick, &StateProvider::valueChanged, this, &RoomIaqPageModel::roomChanged);
    Q_EMIT roomChanged();
}

void RoomIaqPageModel::setRoomID(const QString& id)
{
    _roomID = id;
    Q_EMIT roomChanged();
}

QString RoomIaqPageModel::roomName() const
{
    KestilController* controller = currentController();
    const auto room = controller ? controller->roomIaqData(_roomID) : nullptr;
    return room ? json::text(*room, "name") : _lastName;
}

bool RoomIaqPageModel::gone() const
{
    KestilController* controller = currentController();
    // An id not yet set does not count as gone, but having no controller does.
    return !_roomID.isEmpty() && (!controller || !controller->roomIaqData(_roomID));
}

bool RoomIaqPageModel::admin() const
{
    KestilController* controller = currentController();
    return controller && controller->accountClass() == QLatin1String("Admin");
}

QVariantList RoomIaqPageModel::rows() const
{
    QVariantList rows;
    KestilController* controller = currentController();
    const auto room = controller ? controller->roomIaqData(_roomID) : nullptr;
    const Json data = room && room->is_object() ? json::field(*room, "data") : Json();
    if (!data.is_object())
        return rows;
    for (const auto& [id, pair] : data.items()) {
        QVariantList thresholds;
        // A threshold that is no number becomes 0 and is not skipped, so the others keep their
        // positions: [null, 1000] gives [0, 1000].
        if (pair.is_array())
            for (const Json& x : pair)
                thresholds << (x.is_number() ? x.get<double>() : 0.0);
        rows << QVariantMap{{QStringLiteral("pointId"), QString::fromStdString(id)},
                            {QStringLiteral("thresholds"), thresholds}};
    }
    return rows;
}

void RoomIaqPageModel::back()
{
    // The tick is held by a guarded pointer and may be null or of another provider type; then
    // nothing is bumped and the page still goes back.
    if (auto* tick = qobject_cast<IntProvider*>(_tick.data()))
        bumpReloadTick(*tick);
    Navigator::instance().popUntil(Routes::mainPage);
}

void RoomIaqPageModel::_pushToEditRoom()
{
    if (gone())
        return;
    waitOnEditor();
}

QCoro::Task<> RoomIaqPageModel::waitOnEditor()
{
    QPointer<RoomIaqPageModel> self(this);
    co_await Navigator::instance().pushAndWait(Routes::editIaqRoom(_tick, _roomID, true));
    // Rows made again from the room as the editor left it.
    if (!self)
        co_return;
    // Tested again after the wait, as the tick's owner may have gone while the editor was open.
    // The tick's change reaches this page through roomChanged, which renews the rows.
    if (auto* tick = qobject_cast<IntProvider*>(_tick.data())) {
        tick->set(0);
        bumpReloadTick(*tick);
    }
}

} // namespace kestil
