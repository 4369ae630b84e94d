#pragma once
// The air-quality rooms held in memory: {room id: IaqRoomRecord} in load and add order, the
// ids "iaq1", "iaq2"... given from a counter, and the controller file's form of them.
#include "KestilLib/kestil_json.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestil {

// The outcome of a room change, with why it was not made: "same_name", "no_room", "load_fail"
// (no successful load yet: changes are refused) or "save_fail" (undone).
struct RoomChange
{
    QString id; // the new room's id, after an add
    QString error;
    bool ok() const { return error.isEmpty(); }
};

class RoomIaqStore
{
public:
    // A room held: the record {"name", "data": {point id: [yellow, red]}} is shared with pages.
    struct Room
    {
        QString id;
        std::shared_ptr<Json> record;
    };

    // Whether a file's value has the rooms file's shape: an object of room names, each a list of
    // entries, or no rooms at all. Another file's value has not: a list, a number, or an object
    // with no room's list in it (the blaster file's object of objects). Inside, each member is
    // read on its own: a room of another type holds no points, an entry naming no held point is
    // passed over.
    static bool isRoomsFile(const Json& file);

    // Empties the store and restarts the count at 1.
    void reset();
    // Rebuilds the rooms from the file's value {room name: [{"id", "threshold_yellow",
    // "threshold_red"}, ...]}; entries of points outside knownPoints are dropped.
    void load(const Json& file, const QStringList& knownPoints);

    QStringList ids() const;
    std::shared_ptr<Json> find(const QString& id) const;
    // True when a room other than exceptId has exactly this name.
    bool nameTaken(const QString& name, const QString& exceptId = {}) const;
    // The id of the room of exactly this name; empty when none has it.
    QString idOf(const QString& name) const;
    int counter() const { return _counter; }

    // Stores a new room under the next id and returns the id.
    QString add(const QString& name, const Json& data);
    // Takes a room out, with its place, so that it can be put back.
    std::optional<std::pair<size_t, Room>> take(const QString& id);
    void putBack(size_t index, Room room);

    // The file's value; usageOf gives a point's "usage" (null when the point is not held).
    Json toFile(const std::function<Json(const QString& pointId)>& usageOf) const;

private:
    std::vector<Room> _rooms;
    int _counter = 0;
};

} // namespace kestil
