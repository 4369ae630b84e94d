/*
 * Lists the rooms by mirroring the controller's room ids and asks it to read them again when
 * needed. The result of a read comes back through the controller's roomsChanged signal, not
 * through the value reload() awaits. The refresh tick is handed to the room edit route, and each
 * change of its value starts another reload. Loading joins this page's own count of reloads with
 * the controller's reading flag.
 */
#include "KestilWidget/home/iaq_settings_page_model.h"

#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"

#include <QPointer>

namespace kestil {

IaqSettingsPageModel::IaqSettingsPageModel(QQuickItem* parent)
    : KestilScreen(parent), _refresh(new IntProvider(0, this))
{
    setTitle(QStringLiteral("iaq_room_set"));
    KestilController* controller = currentController();
    if (controller) {
        // Taken at once, so rooms already read show without waiting for a signal.
        _roomIds = controller->roomIaqList();
        // Whoever read the rooms (this page, the controller at a login), the list shows them.
        connect(controller, &KestilController::roomsChanged, this, [this, controller] {
            _roomIds = controller->roomIaqList();
            Q_EMIT roomsChanged();
        });
        connect(controller, &KestilController::roomsReadingChanged, this,
                &IaqSettingsPageModel::loadingChanged);
    }
    connect(_refresh, &StateProvider::valueChanged, this, [this] { run(reload()); });
    // unread() is worked out from the loading state and the controller's rooms, so a change of
    // either must announce it.
    connect(this, &IaqSettingsPageModel::loadingChanged, this,
            &IaqSettingsPageModel::unreadChanged);
    connect(this, &IaqSettingsPageModel::roomsChanged, this, &IaqSettingsPageModel::unreadChanged);
    // Comes after the connections, because reload() can emit loadingChanged before its first wait.
    if (controller && controller->roomsRead() != RoomOperations::RoomsRead::Read)
        run(reload());
}

bool IaqSettingsPageModel::loading() const
{
    KestilController* controller = currentController();
    return _loading > 0 || (controller && controller->roomsReading());
}

bool IaqSettingsPageModel::unread() const
{
    KestilController* controller = currentController();
    return !loading() && controller &&
           controller->roomsRead() == RoomOperations::RoomsRead::NotRead;
}

QStringList IaqSettingsPageModel::roomNames() const
{
    QStringList names;
    KestilController* controller = currentController();
    for (const QString& id : _roomIds) {
        // A room without data or a string name gives an empty entry instead of being skipped, so
        // name 2 still belongs to id 2, the row open() uses.
        const auto room = controller ? controller->roomIaqData(id) : nullptr;
        const Json name = room && room->is_object() ? json::field(*room, "name") : Json();
        names << (name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString());
    }
    return names;
}

QCoro::Task<void> IaqSettingsPageModel::reload()
{
    KestilController* controller = currentController();
    QCoro::Task<QStringList> request =
        controller ? controller->loadRoomIaqData() : ready(QStringList());
    // The page may be destroyed during the wait; self is then null and no member is touched.
    QPointer<IaqSettingsPageModel> self(this);
    const bool was = loading();
    ++_loading;
    if (!was)
        Q_EMIT loadingChanged();
    // The read itself tells the list (roomsChanged); no answer, or none sent as the app is not
    // logged in, keeps it as it was.
    co_await run(std::move(request));
    // Two overlapping reloads count 2, 1, 0, and only the last may announce the end. If the
    // controller is still reading, its roomsReadingChanged does that later. The decrement must
    // stay ahead of loading(), which reads the count.
    if (self && --_loading == 0 && !loading())
        Q_EMIT loadingChanged();
}

void IaqSettingsPageModel::add()
{
    Navigator::instance().push(Routes::editIaqRoom(_refresh));
}

void IaqSettingsPageModel::open(int row)
{
    // A row outside the current list, such as -1, is ignored.
    if (row >= 0 && row < _roomIds.size())
        Navigator::instance().push(Routes::editIaqRoom(_refresh, _roomIds[row]));
}

} // namespace kestil
