#pragma once
// Air-quality rooms, kept in the controller file "iaq_monitoring_settings.json".
#include "KestilLib/kestil_json.h"
#include "KestilLib/room_iaq_store.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace kestil {

class ApiImpl;
class FileOperations;

class RoomOperations
{
public:
    RoomOperations(ApiImpl& api, FileOperations& files) : _api(api), _files(files) {}
    RoomOperations(const RoomOperations&) = delete;
    RoomOperations& operator=(const RoomOperations&) = delete;

    // What the rooms held are: none asked for yet, the file as last read, or not read since a
    // read came to nothing (refused, another file's answer, or no answer before any read). The
    // rooms read before stay on show whatever a read came to; only a read that answers with the
    // file changes them.
    enum class RoomsRead
    {
        NotAsked,
        Read,
        NotRead
    };

    // Rebuilds the rooms from the file: what the controller no longer lists goes, a room still
    // listed keeps its id. Not logged in, nothing is sent and the rooms held stay.
    QCoro::Task<QStringList> loadRoomIaqData();
    RoomsRead roomsRead() const { return _read; }
    // A read of the file is under way (a load, or the read before a change).
    bool reading() const { return _reading > 0; }
    // Called once a read rebuilt the rooms held, or changed what they are: pages show them anew.
    void onRoomsShown(std::function<void()> shown) { _roomsShown = std::move(shown); }
    // Called when reading() changes.
    void onReadingChanged(std::function<void()> changed) { _readingChanged = std::move(changed); }
    QStringList roomIaqList() const { return _iaqRooms.ids(); }
    // The held record itself; null when the id is not held.
    std::shared_ptr<Json> roomIaqData(const QString& id) const { return _iaqRooms.find(id); }
    // The room's file value holds what the pages do not show; a change keeps it.
    bool roomKeepsUnshown(const QString& id) const { return _iaqRooms.keepsUnshown(id); }
    // Each change says whether it was made and why not (RoomChange); an add gives the new id.
    // A change is built on the file as the controller holds it: it reads the file first, and
    // when another client changed it, the rooms held follow it before the change is made. The
    // room changed or deleted is the one of that id, which follows its name across reads: one
    // no longer in the file is "no_room", and nothing is written. A change writes the file as
    // read but for what it changed.
    QCoro::Task<RoomChange> addRoomIaq(QString name, Json data);
    // With `opened`, the thresholds the editor opened with, only what the person changed from
    // them is applied to the room as the file holds it now (RoomIaqStore::applyEdit).
    QCoro::Task<RoomChange> modifyRoomIaq(QString id, QString name, Json data,
                                          Json opened = Json());
    QCoro::Task<RoomChange> deleteRoomIaq(QString id);
    // Once the rooms were asked for (the person's login reads them on the login page), every
    // later login reads them again, as another client may have changed them. Until
    // a read is answered after a save or deletion without an answer, no change writes the file,
    // which the controller may hold otherwise. One login is left out: the one right after the
    // link was closed by the reply timeout of a rooms read that was the second in a row without
    // an answer, so a controller that never answers the read does not lose the link at every
    // login; the login after any other drop reads them again.
    QCoro::Task<void> readAgainIfDue();
    static QString iaqFileName() { return QStringLiteral("iaq_monitoring_settings.json"); }

private:
    // The file as the controller holds it now (null: never saved); nothing when not read
    // (refused, another command's answer, not the rooms file's shape). Throws the reply timeout
    // error without an answer, counted as such.
    QCoro::Task<std::optional<Json>> readFile();
    // Reads the file before a change: "" once the rooms held are the controller's, else why the
    // change is not made ("save_fail" when not logged in, "load_fail" when not read).
    QCoro::Task<QString> readBeforeChange();
    // Writes the rooms held, whole.
    QCoro::Task<bool> saveRoomIaqData();
    // Takes the file's rooms as the ones held.
    void takeFile(const Json& file);
    // The "usage" of a held point; null when the point is not held.
    Json pointUsage(const QString& id) const;
    // Tells the pages when the rooms were rebuilt or `read` is news.
    void setRead(RoomsRead read, bool reloaded);
    void setReading(int delta);

    ApiImpl& _api;
    FileOperations& _files;
    RoomIaqStore _iaqRooms;
    bool _iaqLoaded = false;
    // The file as last read or written here: a read that finds it so leaves the rooms held
    // (their ids and records) as they are.
    Json _file;
    // A load was asked for: the logins after it read the rooms again.
    bool _asked = false;
    // Reads in a row that got no answer.
    int _unansweredReads = 0;
    // The link was last closed by a rooms read's own reply timeout (no login since).
    bool _closedByRead = false;
    int _reading = 0;
    RoomsRead _read = RoomsRead::NotAsked;
    std::function<void()> _roomsShown;
    std::function<void()> _readingChanged;
};

} // namespace kestil
