// Air-quality rooms: loaded from the controller file after login, changed in memory, and the
// whole file written again after every change. A change whose save fails is undone, and no
// change is made before a load succeeded, so the controller's rooms are never replaced by a
// partial list.
#include "room_operations.h"

#include "api_impl.h"
#include "file_operations.h"

#include <QPointer>
#include <functional>
#include <utility>

namespace kestil {

namespace {

const QString kSameName = QStringLiteral("same_name");
const QString kNoRoom = QStringLiteral("no_room");
const QString kLoadFail = QStringLiteral("load_fail");
const QString kSaveFail = QStringLiteral("save_fail");

// Undoes a change when it leaves its scope undismissed, also when the save ends in an error.
class UndoGuard
{
public:
    explicit UndoGuard(std::function<void()> undo) : _undo(std::move(undo)) {}
    ~UndoGuard()
    {
        if (_undo)
            _undo();
    }
    UndoGuard(const UndoGuard&) = delete;
    UndoGuard& operator=(const UndoGuard&) = delete;
    void dismiss() { _undo = nullptr; }

private:
    std::function<void()> _undo;
};

} // namespace

QCoro::Task<QStringList> RoomOperations::loadRoomIaqData()
{
    QPointer<ApiImpl> alive(&_api);
    Json frame = Json::array({"read_json", Json{{"name", iaqFileName().toStdString()}}});
    const Json payload = co_await _api._requestData(std::move(frame));
    if (!alive)
        co_return QStringList();
    if (payload.empty()) {
        // Not read (no login, refused, mismatched): unlike a file not saved yet, the controller
        // may hold rooms, so changes wait for a successful load.
        _iaqRooms.reset();
        _iaqLoaded = false;
        _roomError = kLoadFail;
        co_return QStringList();
    }
    _iaqRooms.load(payload.value("data", Json()), _api.pointIdList());
    _iaqLoaded = true;
    _roomError.clear();
    co_return _iaqRooms.ids();
}

QCoro::Task<bool> RoomOperations::saveRoomIaqData()
{
    if (!_iaqLoaded)
        co_return false;
    Json file = _iaqRooms.toFile([this](const QString& pointId) { return pointUsage(pointId); });
    co_return co_await _files.saveJsonFile(iaqFileName(), std::move(file));
}

QCoro::Task<std::optional<QString>> RoomOperations::addRoomIaq(QString name, Json data)
{
    if (!_iaqLoaded) {
        _roomError = kLoadFail;
        co_return std::nullopt;
    }
    if (_iaqRooms.nameTaken(name)) {
        _roomError = kSameName;
        co_return std::nullopt;
    }
    const QString id = _iaqRooms.add(name, data);
    QPointer<ApiImpl> alive(&_api);
    UndoGuard undo([this, alive, id] {
        if (alive) {
            _iaqRooms.take(id);
            _roomError = kSaveFail;
        }
    });
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !alive)
        co_return std::nullopt;
    undo.dismiss();
    _roomError.clear();
    co_return id;
}

QCoro::Task<bool> RoomOperations::modifyRoomIaq(QString id, QString name, Json data)
{
    if (!_iaqLoaded) {
        _roomError = kLoadFail;
        co_return false;
    }
    const std::shared_ptr<Json> record = _iaqRooms.find(id);
    if (!record) {
        _roomError = kNoRoom;
        co_return false;
    }
    if (_iaqRooms.nameTaken(name, id)) {
        _roomError = kSameName;
        co_return false;
    }
    // The record is changed in place: pages holding it see the change.
    Json previous = *record;
    (*record)["name"] = name.toStdString();
    (*record)["data"] = std::move(data);
    QPointer<ApiImpl> alive(&_api);
    UndoGuard undo([this, alive, record, previous] {
        (*record)["name"] = previous.value("name", Json());
        (*record)["data"] = previous.value("data", Json::object());
        if (alive)
            _roomError = kSaveFail;
    });
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !alive)
        co_return false;
    undo.dismiss();
    _roomError.clear();
    co_return true;
}

QCoro::Task<bool> RoomOperations::deleteRoomIaq(QString id)
{
    if (!_iaqLoaded) {
        _roomError = kLoadFail;
        co_return false;
    }
    auto taken = _iaqRooms.take(id);
    if (!taken) {
        _roomError = kNoRoom;
        co_return false;
    }
    QPointer<ApiImpl> alive(&_api);
    UndoGuard undo([this, alive, taken] {
        if (alive) {
            _iaqRooms.putBack(taken->first, taken->second);
            _roomError = kSaveFail;
        }
    });
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !alive)
        co_return false;
    undo.dismiss();
    _roomError.clear();
    co_return true;
}

Json RoomOperations::pointUsage(const QString& id) const
{
    const std::shared_ptr<Json> point = _api.pointData(id);
    return point && point->is_object() ? point->value("usage", Json()) : Json();
}

} // namespace kestil
