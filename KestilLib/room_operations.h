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

    // What the rooms held are: none asked for yet, the file as last read, or none since a read
    // came to nothing (refused, another file's answer, not sent, or no answer before any read).
    // An unanswered read keeps rooms read before.
    enum class RoomsRead
    {
        NotAsked,
        Read,
        NotRead
    };

    // Rebuilds the rooms from the file: what the controller no longer lists goes.
    QCoro::Task<QStringList> loadRoomIaqData();
    RoomsRead roomsRead() const { return _read; }
    // Called once a read rebuilt the rooms held, or changed what they are: pages show them anew.
    void onRoomsShown(std::function<void()> shown) { _roomsShown = std::move(shown); }
    QStringList roomIaqList() const { return _iaqRooms.ids(); }
    // The held record itself; null when the id is not held.
    std::shared_ptr<Json> roomIaqData(const QString& id) const { return _iaqRooms.find(id); }
    // Each change says whether it was made and why not (RoomChange); an add gives the new id.
    QCoro::Task<RoomChange> addRoomIaq(QString name, Json data);
    QCoro::Task<RoomChange> modifyRoomIaq(QString id, QString name, Json data);
    QCoro::Task<RoomChange> deleteRoomIaq(QString id);
    QCoro::Task<bool> saveRoomIaqData();
    // After a room request that got no answer (a read, a save, a deletion), the rooms are read
    // again once, at the next login. Until then no change writes the file after an unanswered
    // save or deletion, which the controller may hold otherwise; an unanswered read leaves the
    // rooms as last read, and changes to them may be saved. Not after two reads in a row without
    // an answer, until a read is answered.
    QCoro::Task<void> readAgainIfDue();
    static QString iaqFileName() { return QStringLiteral("iaq_monitoring_settings.json"); }

private:
    // The "usage" of a held point; null when the point is not held.
    Json pointUsage(const QString& id) const;
    // Tells the pages when the rooms were rebuilt or `read` is news.
    void setRead(RoomsRead read, bool reloaded);

    ApiImpl& _api;
    FileOperations& _files;
    RoomIaqStore _iaqRooms;
    bool _iaqLoaded = false;
    bool _readAgain = false;
    // Reads in a row that got no answer.
    int _unansweredReads = 0;
    RoomsRead _read = RoomsRead::NotAsked;
    std::function<void()> _roomsShown;
};

} // namespace kestil
