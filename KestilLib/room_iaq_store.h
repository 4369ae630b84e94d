#pragma once
// The air-quality rooms held in memory: {room id: IaqRoomRecord} in the file's and add order,
// the ids "iaq1", "iaq2"... given from a counter, and the controller file's form of them.
#include "KestilLib/kestil_json.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kestil {

// The outcome of a room change, with why it was not made: "same_name", "no_room" (not held, or
// gone from the controller's file), "load_fail" (the rooms are not read: changes are refused) or
// "save_fail" (undone).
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
        // The room's value in the file as last read or written here (null: added here since),
        // and the thresholds then taken from it: what is still so goes back as read.
        Json source;
        Json loaded = Json::object();
    };

    // Whether a file's value has the rooms file's shape: an object of room names, each a list of
    // entries, or no rooms at all. Another file's value has not: a list, a number, or an object
    // with no room's list in it (the blaster file's object of objects). Inside, each member is
    // read on its own: a room of another type holds no points, an entry naming no held point is
    // passed over.
    static bool isRoomsFile(const Json& file);
    // A threshold of a room's [yellow, red] pair as held, whatever it is (null when missing).
    static const Json& heldThreshold(const Json& pair, size_t index);

    // Takes the rooms of the file's value {room name: [{"id", "threshold_yellow",
    // "threshold_red"}, ...]}; entries of points outside knownPoints are not shown (they are
    // kept in the file). A room held under the same name keeps its id and record object, so
    // a page, an editor or a tile holding the id stays on that room whatever another client
    // added or removed before it; a new name gets the next id, and an id is never given again.
    void load(const Json& file, const QStringList& knownPoints);
    // A rename whose save got no answer: the controller may hold the room under either name, so
    // the next load finds the room under the new name too, when the old one is not in the file.
    void expectRename(const QString& id, const QString& name);

    QStringList ids() const;
    std::shared_ptr<Json> find(const QString& id) const;
    // True when a room other than exceptId has exactly this name.
    bool nameTaken(const QString& name, const QString& exceptId = {}) const;
    // The room's value in the file holds what no page shows (entries of points not held, entries
    // or members the app does not read), which a change keeps as it is.
    bool keepsUnshown(const QString& id) const;

    // Stores a new room under the next id and returns the id.
    QString add(const QString& name, const Json& data);
    // Takes a room out, with its place, so that it can be put back.
    std::optional<std::pair<size_t, Room>> take(const QString& id);
    void putBack(size_t index, Room room);

    // The thresholds of a room after a person's edit: `edited` as the editor left them, `opened`
    // as it opened with them (null: `edited` is the room whole). A point or threshold left as
    // opened stays as `current` holds it, and one the person removed goes.
    static Json applyEdit(const Json& current, const Json& opened, const Json& edited);

    // The file's value; usageOf gives a point's "usage" (null when the point is not held). Each
    // room goes back as read but where its name or thresholds changed here: an entry changed
    // takes the new thresholds and its point's usage, keeping its other members.
    Json toFile(const std::function<Json(const QString& pointId)>& usageOf) const;

private:
    QString nextId();

    std::vector<Room> _rooms;
    int _counter = 1;
    // Renames that may have been saved: {new name: id}, until the next load.
    std::map<std::string, QString> _renamed;
};

} // namespace kestil
