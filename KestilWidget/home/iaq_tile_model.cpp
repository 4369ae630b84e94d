/*
 * Turns the air-quality room records held by the current controller into dashboard cards and into
 * the list of rooms that get one. A card's path runs from its room id to the room's record, then
 * to one classified box per point, and ends in contentChanged. The tile keeps display values and
 * connections but no record, so each rebuild looks the room and its points up again. The
 * connections belong to the points the room had when watchRoom last ran, so a new room id or a new
 * read of the rooms has to run it again as well as rebuild.
 */
#include "KestilWidget/home/iaq_tile_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/point_status.h"
#include "KestilWidget/home/iaq_kinds.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"

namespace kestil {

namespace {

// Gives null without a controller, for a room that is not held and for a record that is no object,
// so callers test the pointer and nothing else.
std::shared_ptr<Json> roomRecord(const QString& id)
{
    KestilController* controller = KestilScreen::currentController();
    const auto room = controller ? controller->roomIaqData(id) : nullptr;
    return room && room->is_object() ? room : nullptr;
}

} // namespace

IaqTileModel::IaqTileModel(QQuickItem* parent)
    : QQuickItem(parent), _refreshTick(new IntProvider(0, this))
{
    connect(_refreshTick, &StateProvider::valueChanged, this, &IaqTileModel::rebuild);
    // Rooms read again hold other records, maybe other points, under the same ids.
    if (KestilController* controller = KestilScreen::currentController())
        connect(controller, &KestilController::roomsChanged, this, [this] {
            // Rebuilding alone would show the new points but leave them unwatched, with the old
            // points still connected.
            watchRoom();
            rebuild();
        });
}

void IaqTileModel::setRoomID(const QString& id)
{
    // Writing the same id again costs nothing: no signal, no new connections and no rebuild.
    if (id == _roomID)
        return;
    _roomID = id;
    watchRoom();
    Q_EMIT roomChanged();
    rebuild();
}

void IaqTileModel::watchRoom()
{
    // Dropped by handle, so a point that stays in the room is not connected twice after a second
    // run.
    for (const auto& watch : std::as_const(_watches))
        disconnect(watch);
    _watches.clear();
    // The points the room has now are the ones watched until it is read again.
    KestilController* controller = KestilScreen::currentController();
    const auto room = roomRecord(_roomID);
    const Json data = room ? json::object(*room, "data") : Json::object();
    if (controller && data.is_object())
        for (const auto& [pointId, pair] : data.items())
            if (PointStatus* status =
                    controller->getPointStatusProvider(QString::fromStdString(pointId)))
                _watches << connect(status, &PointStatus::published, &_published,
                                    &FrameBatch::mark);
}

void IaqTileModel::rebuild()
{
    KestilController* controller = KestilScreen::currentController();
    const auto room = roomRecord(_roomID);
    const Json name = room ? json::field(*room, "name") : Json();
    _name = name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
    _boxes.clear();
    int worst = 0;
    const Json data = room ? json::object(*room, "data") : Json::object();
    const auto toDisplay = [](double x) { return ksys().tempConvert(x); };
    if (data.is_object())
        for (const auto& [pointId, pair] : data.items()) {
            // A point the controller does not hold is classified from an empty object, so it still
            // gets its box and the boxes match the room's points one for one.
            const auto point =
                controller ? controller->pointData(QString::fromStdString(pointId)) : nullptr;
            const iaq::TileEntry entry =
                iaq::classifyTileEntry(point ? *point : Json::object(), pair, toDisplay);
            worst = std::max(worst, entry.level);
            _boxes << QVariantMap{{QStringLiteral("colour"), entry.colour},
                                  {QStringLiteral("kindKey"), entry.kindKey},
                                  {QStringLiteral("unitKey"), entry.unitKey},
                                  {QStringLiteral("text"), entry.text}};
        }
    static const QString dots[] = {QStringLiteral("green"), QStringLiteral("yellow"),
                                   QStringLiteral("orange")};
    // The index starts at 0, so a negative level cannot lower it, and levels must not exceed 2.
    // Levels -1, 1 and 0 give 1, a yellow dot; a room without points stays green.
    _dot = dots[worst];
    Q_EMIT contentChanged();
}

void IaqTileModel::_pushToIaqPage()
{
    waitOnRoomPage();
}

QCoro::Task<> IaqTileModel::waitOnRoomPage()
{
    // The tile can be destroyed while the room page is open, so no member is touched after the
    // wait until this pointer is tested.
    QPointer<IaqTileModel> self(this);
    co_await Navigator::instance().pushAndWait(Routes::roomIaq(_refreshTick, _roomID));
    // The page may have changed the room: the tile reads it again, whatever the page set.
    if (!self)
        co_return;
    _refreshTick->set(0);
    bumpReloadTick(*_refreshTick);
}

QStringList IaqTileModel::tileRooms()
{
    QStringList ids;
    KestilController* controller = KestilScreen::currentController();
    if (!controller || !controller->isAvailable(QStringLiteral("iaq_mon")))
        return ids;
    for (const QString& id : controller->roomIaqList()) {
        const auto room = roomRecord(id);
        // A room whose "data" is missing, no object or empty would give a card without boxes, so
        // it is left out.
        const Json data = room ? json::field(*room, "data") : Json();
        if (data.is_object() && !data.empty())
            ids << id;
    }
    return ids;
}

// Both values are taken before the connections exist, so the first state is there without a
// signal.
IaqTileRooms::IaqTileRooms(QObject* parent)
    : QObject(parent), _ids(IaqTileModel::tileRooms()), _unread(roomsUnread())
{
    if (KestilController* controller = KestilScreen::currentController()) {
        connect(controller, &KestilController::roomsChanged, this, &IaqTileRooms::reload);
        // Each login brings its functions: without "iaq_mon" the tiles go at once.
        connect(controller, &KestilController::loginStatusChanged, this, &IaqTileRooms::reload);
    }
}

bool IaqTileRooms::roomsUnread()
{
    KestilController* controller = KestilScreen::currentController();
    return controller && controller->isAvailable(QStringLiteral("iaq_mon")) &&
           controller->roomsRead() == RoomOperations::RoomsRead::NotRead;
}

void IaqTileRooms::reload()
{
    const QStringList ids = IaqTileModel::tileRooms();
    const bool unread = roomsUnread();
    // Both properties share one signal, so a change of either one is enough to emit it, and both
    // are stored first.
    if (ids == _ids && unread == _unread)
        return;
    _ids = ids;
    _unread = unread;
    Q_EMIT roomIdsChanged();
}

} // namespace kestil
