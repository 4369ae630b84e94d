// Air-quality rooms: loaded from the controller file after login, changed in memory, and the
// whole file written again after every change. A change reads the file first, so it is built on
// the rooms the controller holds, other clients' included, and writes back as read what it did
// not change. A change whose save fails is undone, and no change is made before a load
// succeeded, so the controller's rooms are never replaced by a partial list. A request that got
// no answer leaves the rooms unknown until they are read again at the next login.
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

QCoro::Task<std::optional<Json>> RoomOperations::readFile()
{
    QPointer<ApiImpl> alive(&_api);
    setReading(1);
    // Counted down however the read ends, unless the rooms went with their controller.
    UndoGuard done([this, alive] {
        if (alive)
            setReading(-1);
    });
    Json frame = Json::array({"read_json", Json{{"name", iaqFileName().toStdString()}}});
    std::optional<Json> payload;
    try {
        payload = co_await _api.requestPayload(std::move(frame));
    } catch (const ReplyTimeoutError& e) {
        if (alive) {
            ++_unansweredReads;
            // Its own timeout closed the link; a link lost under it is another's doing.
            _closedByRead = dynamic_cast<const LinkLostError*>(&e) == nullptr;
        }
        throw;
    }
    if (!alive)
        co_return std::nullopt;
    _unansweredReads = 0;
    if (!payload)
        co_return std::nullopt;
    // A file never saved (null) is no rooms yet, and rooms may be created.
    std::optional<Json> file = FileOperations::fileOf(*payload);
    if (!file || (!file->is_null() && !RoomIaqStore::isRoomsFile(*file))) {
        // Not the rooms (another file's answer, a payload of another kind). A save built on it
        // would replace the rooms the controller holds.
        qCWarning(lcCore).noquote() << iaqFileName() << "answered without the rooms file's shape";
        co_return std::nullopt;
    }
    co_return file;
}

QCoro::Task<QStringList> RoomOperations::loadRoomIaqData()
{
    _asked = true;
    // Not logged in, nothing goes out: the rooms held are still what is known of them.
    if (!_api.channel().isOpen())
        co_return _iaqRooms.ids();
    QPointer<ApiImpl> alive(&_api);
    std::optional<Json> file;
    try {
        file = co_await readFile();
    } catch (const ReplyTimeoutError&) {
        // Rooms read before are kept as they were; none read yet are now said to be unread.
        if (alive && _read == RoomsRead::NotAsked)
            setRead(RoomsRead::NotRead, false);
        throw;
    }
    if (!alive)
        co_return QStringList();
    if (!file) {
        // Not read (refused, mismatched, not the rooms): unlike a file not saved yet, the
        // controller may hold rooms, so changes wait for a successful load ("load_fail"). The
        // rooms on show stay, said to be unread: nothing says the controller dropped them.
        _iaqLoaded = false;
        setRead(RoomsRead::NotRead, true);
        co_return _iaqRooms.ids();
    }
    takeFile(*file);
    co_return _iaqRooms.ids();
}

void RoomOperations::takeFile(const Json& file)
{
    _iaqRooms.load(file, _api.pointIdList());
    _file = file;
    _iaqLoaded = true;
    setRead(RoomsRead::Read, true);
}

QCoro::Task<QString> RoomOperations::readBeforeChange()
{
    if (!_api.channel().isOpen())
        co_return kSaveFail;
    QPointer<ApiImpl> alive(&_api);
    std::optional<Json> file;
    try {
        file = co_await readFile();
    } catch (const ReplyTimeoutError&) {
        // Nothing is written over rooms the app could not read; the rooms held stay.
        co_return kLoadFail;
    }
    if (!alive)
        co_return kSaveFail;
    if (!file)
        co_return kLoadFail;
    // Another client changed the rooms: the pages show them as the controller holds them.
    if (*file != _file)
        takeFile(*file);
    co_return QString();
}

void RoomOperations::setRead(RoomsRead read, bool reloaded)
{
    const bool changed = std::exchange(_read, read) != read;
    if ((changed || reloaded) && _roomsShown)
        _roomsShown();
}

void RoomOperations::setReading(int delta)
{
    const bool was = reading();
    _reading += delta;
    if (was != reading() && _readingChanged)
        _readingChanged();
}

QCoro::Task<bool> RoomOperations::saveRoomIaqData()
{
    if (!_iaqLoaded)
        co_return false;
    Json file = _iaqRooms.toFile([this](const QString& pointId) { return pointUsage(pointId); });
    QPointer<ApiImpl> alive(&_api);
    bool saved = false;
    try {
        saved = co_await _files.saveJsonFile(iaqFileName(), file);
    } catch (const ReplyTimeoutError&) {
        // The controller may hold the file as sent or as before: the held rooms are not what it
        // holds until read again, and no save writes them over it meanwhile.
        if (alive)
            _iaqLoaded = false;
        throw;
    }
    if (saved && alive) {
        // What the controller holds now: the next change writes back as read what it sent.
        _iaqRooms.load(file, _api.pointIdList());
        _file = std::move(file);
    }
    co_return saved;
}

QCoro::Task<void> RoomOperations::readAgainIfDue()
{
    // The person's next read still goes out: the rooms list reads them as it opens on rooms not
    // read, and whenever a room editor closes.
    const bool closedByRead = std::exchange(_closedByRead, false);
    if (!_asked || (closedByRead && _unansweredReads >= 2))
        co_return;
    co_await loadRoomIaqData();
}

QCoro::Task<RoomChange> RoomOperations::addRoomIaq(QString name, Json data)
{
    if (!_iaqLoaded)
        co_return RoomChange{{}, kLoadFail};
    if (_iaqRooms.nameTaken(name))
        co_return RoomChange{{}, kSameName};
    QPointer<ApiImpl> alive(&_api);
    const QString unread = co_await readBeforeChange();
    if (!alive || !unread.isEmpty())
        co_return RoomChange{{}, alive ? unread : kSaveFail};
    if (_iaqRooms.nameTaken(name))
        co_return RoomChange{{}, kSameName};
    const QString id = _iaqRooms.add(name, data);
    UndoGuard undo([this, alive, id] {
        if (alive)
            _iaqRooms.take(id);
    });
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !alive)
        co_return RoomChange{{}, kSaveFail};
    undo.dismiss();
    setRead(RoomsRead::Read, true);
    co_return RoomChange{id, {}};
}

QCoro::Task<RoomChange> RoomOperations::modifyRoomIaq(QString id, QString name, Json data,
                                                      Json opened)
{
    if (!_iaqLoaded)
        co_return RoomChange{{}, kLoadFail};
    if (!_iaqRooms.find(id))
        co_return RoomChange{{}, kNoRoom};
    if (_iaqRooms.nameTaken(name, id))
        co_return RoomChange{{}, kSameName};
    QPointer<ApiImpl> alive(&_api);
    const QString unread = co_await readBeforeChange();
    if (!alive || !unread.isEmpty())
        co_return RoomChange{{}, alive ? unread : kSaveFail};
    const std::shared_ptr<Json> record = _iaqRooms.find(id);
    // Gone from the controller (deleted or renamed by another client) while the page was open.
    if (!record)
        co_return RoomChange{{}, kNoRoom};
    if (_iaqRooms.nameTaken(name, id))
        co_return RoomChange{{}, kSameName};
    // The record is changed in place: pages holding it see the change.
    Json previous = *record;
    (*record)["name"] = name.toStdString();
    (*record)["data"] = RoomIaqStore::applyEdit(json::object(previous, "data"), opened, data);
    UndoGuard undo([record, previous] {
        (*record)["name"] = json::field(previous, "name");
        (*record)["data"] = json::object(previous, "data");
    });
    bool saved = false;
    try {
        saved = co_await saveRoomIaqData();
    } catch (const ReplyTimeoutError&) {
        // The controller may hold the room under its new name: the next read finds it so.
        if (alive && json::field(previous, "name") != name.toStdString())
            _iaqRooms.expectRename(id, name);
        throw;
    }
    if (!saved || !alive)
        co_return RoomChange{{}, kSaveFail};
    undo.dismiss();
    // Every page showing the room (its page, its tile, the list) shows it as saved.
    setRead(RoomsRead::Read, true);
    co_return RoomChange{};
}

QCoro::Task<RoomChange> RoomOperations::deleteRoomIaq(QString id)
{
    if (!_iaqLoaded)
        co_return RoomChange{{}, kLoadFail};
    if (!_iaqRooms.find(id))
        co_return RoomChange{{}, kNoRoom};
    QPointer<ApiImpl> alive(&_api);
    const QString unread = co_await readBeforeChange();
    if (!alive || !unread.isEmpty())
        co_return RoomChange{{}, alive ? unread : kSaveFail};
    // Already gone from the controller (deleted, or renamed, by another client).
    auto taken = _iaqRooms.take(id);
    if (!taken)
        co_return RoomChange{{}, kNoRoom};
    UndoGuard undo([this, alive, taken] {
        if (alive)
            _iaqRooms.putBack(taken->first, taken->second);
    });
    const bool saved = co_await saveRoomIaqData();
    if (!saved || !alive)
        co_return RoomChange{{}, kSaveFail};
    undo.dismiss();
    setRead(RoomsRead::Read, true);
    co_return RoomChange{};
}

Json RoomOperations::pointUsage(const QString& id) const
{
    const std::shared_ptr<Json> point = _api.pointData(id);
    return point ? json::field(*point, "usage") : Json();
}

} // namespace kestil
