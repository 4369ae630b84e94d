#pragma once
// Air-quality rooms, kept in the controller file "iaq_monitoring_settings.json".
#include "KestilLib/kestil_json.h"
#include "KestilLib/room_iaq_store.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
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

    QCoro::Task<QStringList> loadRoomIaqData();
    QStringList roomIaqList() const { return _iaqRooms.ids(); }
    // The held record itself; null when the id is not held.
    std::shared_ptr<Json> roomIaqData(const QString& id) const { return _iaqRooms.find(id); }
    // Each change says whether it was made and why not (RoomChange); an add gives the new id.
    QCoro::Task<RoomChange> addRoomIaq(QString name, Json data);
    QCoro::Task<RoomChange> modifyRoomIaq(QString id, QString name, Json data);
    QCoro::Task<RoomChange> deleteRoomIaq(QString id);
    QCoro::Task<bool> saveRoomIaqData();
    // After a room request that got no answer (a read, a save, a deletion), the rooms are read
    // again once, at the next login: true when that read was due and ended with the rooms read.
    // Until then no change writes the file, which the controller may hold otherwise. Not after
    // two reads in a row without an answer, until a read is answered.
    QCoro::Task<bool> readAgainIfDue();
    static QString iaqFileName() { return QStringLiteral("iaq_monitoring_settings.json"); }

private:
    // The "usage" of a held point; null when the point is not held.
    Json pointUsage(const QString& id) const;

    ApiImpl& _api;
    FileOperations& _files;
    RoomIaqStore _iaqRooms;
    bool _iaqLoaded = false;
    bool _readAgain = false;
    // Reads in a row that got no answer.
    int _unansweredReads = 0;
};

} // namespace kestil
