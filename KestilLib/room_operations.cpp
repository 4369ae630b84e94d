// Air-quality rooms: loaded from the controller file after login, changed in memory, and the
// whole file written again after every change. A change whose save fails is undone, and no
// change is made before a load succeeded, so the controller's rooms are never replaced by a
// partial list. A request that got no answer leaves the rooms unknown until they are read again
// at the next login.
#include "KestilLib/room_operations.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/file_operations.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/request_channel.h"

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
    std::optional<Json> payload;
    try {
        payload = co_await _api.requestPayload(std::move(frame));
    } catch (const ReplyTimeoutError&) {
        if (alive) {
            _readAgain = true;
            ++_unansweredReads;
            // Rooms read before are kept as they were; none read yet are now said to be unread.
            if (_read == RoomsRead::NotAsked)
                setRead(RoomsRead::NotRead, false);
        }
        throw;
    }
    if (!alive)
        co_return QStringList();
    if (!payload) {
        // Not read (no login, refused, mismatched, no reply): unlike a file not saved yet, the
        // controller may hold rooms, so changes wait for a successful load ("load_fail").
        _iaqRooms.reset();
        _iaqLoaded = false;
        // Not sent as the link had just gone: the next login reads them.
        if (!_api.channel().isOpen())
            _readAgain = true;
        setRead(RoomsRead::NotRead, true);
        co_return QStringList();
    }
    _unansweredReads = 0;
    // A file never saved (null) is no rooms yet, and rooms may be created.
    const std::optional<Json> file = FileOperations::fileOf(*payload);
    if (!file || (!file->is_null() && !RoomIaqStore::isRoomsFile(*file))) {
        // Not the rooms (another file's answer, a payload of another kind): not read, as after
        // an unanswered read. A save built on it would replace the rooms the controller holds.
        qCWarning(lcCore).noquote() << iaqFileName() << "answered without the rooms file's shape";
        _iaqRooms.reset();
        _iaqLoaded = false;
        _readAgain = true;
        setRead(RoomsRead::NotRead, true);
        co_return QStringList();
    }
    _iaqRooms.load(*file, _api.pointIdList());
    _iaqLoaded = true;
    setRead(RoomsRead::Read, true);
    co_return _iaqRooms.ids();
}

void RoomOperations::setRead(RoomsRead read, bool reloaded)
{
    const bool changed = std::exchange(_read, read) != read;
    if ((changed || reloaded) && _roomsShown)
        _roomsShown();
}

QCoro::Task<bool> RoomOperations::saveRoomIaqData()
{
    if (!_iaqLoaded)
        co_return false;
    Json file = _iaqRooms.toFile([this](const QString& pointId) { return pointUsage(pointId); });
    QPointer<ApiImpl> alive(&_api);
    try {
        co_return co_await _files.saveJsonFile(iaqFileName(), std::move(file));
    } catch (const ReplyTimeoutError&) {
        // The controller may hold the file as sent or as before: the held rooms are not what it
        // holds until read again, and no save writes them over it meanwhile.
        if (alive) {
            _iaqLoaded = false;
            _readAgain = true;
        }
        throw;
    }
}

QCoro::Task<void> RoomOperations::readAgainIfDue()
{
    // A read that got no answer twice in a row is not made again by itself: its reply timeout
    // closes the link, so a controller that never answers it would lose the link at every login.
    // The person's next read still goes out: the rooms list reads them as it opens on rooms not
    // read, and whenever a room editor closes.
    if (_unansweredReads >= 2 || !std::exchange(_readAgain, false))
        co_return;
    co_await loadRoomIaqData();
}

QCoro::Task<RoomChange> RoomOperations::addRoomIaq(QString name, Json data)
{
    if (!_iaqLoaded)
        co_return RoomChange{{}, kLoadFail};
    if (_iaqRooms.nameTaken(name))
        co_return RoomChange{{}, kSameName};
    const QString id = _iaqRooms.add(name, data);
    QPointer<ApiImpl> alive(&_api);
    UndoGuard undo([this, alive, id] {
        if (alive)
            _iaqRooms.take(id);
    });
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !alive)
        co_return RoomChange{{}, kSaveFail};
    undo.dismiss();
    co_return RoomChange{id, {}};
}

QCoro::Task<RoomChange> RoomOperations::modifyRoomIaq(QString id, QString name, Json data)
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
        (*record)["name"] = json::field(previous, "name");
        (*record)["data"] = json::object(previous, "data");
    });
    QPointer<ApiImpl> alive(&_api);
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !alive)
        co_return RoomChange{{}, kSaveFail};
    undo.dismiss();
    co_return RoomChange{};
}

QCoro::Task<RoomChange> RoomOperations::deleteRoomIaq(QString id)
{
    if (!_iaqLoaded)
        co_return RoomChange{{}, kLoadFail};
    auto taken = _iaqRooms.take(id);
    if (!taken)
        co_return RoomChange{{}, kNoRoom};
    QPointer<ApiImpl> alive(&_api);
    UndoGuard undo([this, alive, taken] {
        if (alive)
            _iaqRooms.putBack(taken->first, taken->second);
    });
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !alive)
        co_return RoomChange{{}, kSaveFail};
    undo.dismiss();
    co_return RoomChange{};
}

Json RoomOperations::pointUsage(const QString& id) const
{
    const std::shared_ptr<Json> point = _api.pointData(id);
    return point ? json::field(*point, "usage") : Json();
}

} // namespace kestil
