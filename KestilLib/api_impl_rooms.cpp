// Air-quality rooms: loaded from the controller file after login, changed in memory, and the
// whole file written again after every change. A change whose save fails is undone, and no
// change is made before a load succeeded, so the controller's rooms are never replaced by a
// partial list.
#include "api_impl.h"
#include "kestil_controller.h"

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

QCoro::Task<QStringList> ApiImpl::loadRoomIaqData()
{
    QPointer<ApiImpl> self(this);
    Json frame = Json::array({"read_json", Json{{"name", iaqFileName().toStdString()}}});
    const Json payload = co_await _requestData(std::move(frame));
    if (!self)
        co_return QStringList();
    if (payload.empty()) {
        // Not read (no login, refused, mismatched): unlike a file not saved yet, the controller
        // may hold rooms, so changes wait for a successful load ("load_fail").
        _iaqRooms.reset();
        _iaqLoaded = false;
        co_return QStringList();
    }
    _iaqRooms.load(payload.value("data", Json()), _controller->pointIdList());
    _iaqLoaded = true;
    co_return _iaqRooms.ids();
}

QCoro::Task<bool> ApiImpl::saveRoomIaqData()
{
    if (!_iaqLoaded)
        co_return false;
    Json file = _iaqRooms.toFile([this](const QString& pointId) { return pointUsage(pointId); });
    co_return co_await saveJsonFile(iaqFileName(), std::move(file));
}

QCoro::Task<RoomChange> ApiImpl::addRoomIaq(QString name, Json data)
{
    if (!_iaqLoaded)
        co_return RoomChange{{}, kLoadFail};
    if (_iaqRooms.nameTaken(name))
        co_return RoomChange{{}, kSameName};
    const QString id = _iaqRooms.add(name, data);
    QPointer<ApiImpl> self(this);
    UndoGuard undo([self, id] {
        if (self)
            self->_iaqRooms.take(id);
    });
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !self)
        co_return RoomChange{{}, kSaveFail};
    undo.dismiss();
    co_return RoomChange{id, {}};
}

QCoro::Task<RoomChange> ApiImpl::modifyRoomIaq(QString id, QString name, Json data)
{
    if (!_iaqLoaded)
        co_return RoomChange{{}, kLoadFail};
    const std::shared_ptr<Json> record = _iaqRooms.find(id);
    if (!record)
        co_return RoomChange{{}, kNoRoom};
    if (_iaqRooms.nameTaken(name, id))
        co_return RoomChange{{}, kSameName};
    // The record is changed in place: pages holding it see the change.
    Json previous = *record;
    (*record)["name"] = name.toStdString();
    (*record)["data"] = std::move(data);
    UndoGuard undo([record, previous] {
        (*record)["name"] = previous.value("name", Json());
        (*record)["data"] = previous.value("data", Json::object());
    });
    QPointer<ApiImpl> self(this);
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !self)
        co_return RoomChange{{}, kSaveFail};
    undo.dismiss();
    co_return RoomChange{};
}

QCoro::Task<RoomChange> ApiImpl::deleteRoomIaq(QString id)
{
    if (!_iaqLoaded)
        co_return RoomChange{{}, kLoadFail};
    auto taken = _iaqRooms.take(id);
    if (!taken)
        co_return RoomChange{{}, kNoRoom};
    QPointer<ApiImpl> self(this);
    UndoGuard undo([self, taken] {
        if (self)
            self->_iaqRooms.putBack(taken->first, taken->second);
    });
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !self)
        co_return RoomChange{{}, kSaveFail};
    undo.dismiss();
    co_return RoomChange{};
}

} // namespace kestil
