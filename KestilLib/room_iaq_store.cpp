/*
 * Holds the rooms of a JSON file keyed by room name, each with yellow and red thresholds per
 * point, and turns them back into such a file. Loading keeps three things per room: the shared
 * record that callers read and change, the file value as it came, and the thresholds first shown
 * from it. Writing compares the record with those first thresholds, so untouched rooms and entries
 * go back exactly as read. Ids and records survive a reload by matching names, and a rename must
 * be announced before the load that brings the new name.
 */
#include "KestilLib/room_iaq_store.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kestil {

namespace {

// The thresholds the pages show of a room's file value: those of the entries of held points.
Json shownData(const Json& entries, const QStringList& knownPoints)
{
    Json data = Json::object();
    if (!entries.is_array())
        return data;
    for (const Json& entry : entries) {
        const std::optional<std::string> pointId = json::heldText(entry, "id");
        if (!pointId || !knownPoints.contains(QString::fromStdString(*pointId)))
            continue;
        // An entry {"id": "p1", "threshold_yellow": 800, "threshold_red": 1000} becomes "p1":
        // [800, 1000]. A repeated id overwrites the earlier pair.
        data[*pointId] = Json::array(
            {json::field(entry, "threshold_yellow"), json::field(entry, "threshold_red")});
    }
    return data;
}

// True when these four members are all the entry has, so a page showing thresholds hides nothing
// else of it.
bool isPlainEntry(const Json& entry)
{
    return entry.is_object() &&
           !json::holdsOtherMembers(entry, {"id", "type", "threshold_yellow", "threshold_red"});
}

} // namespace

const Json& RoomIaqStore::heldThreshold(const Json& pair, size_t index)
{
    // A lasting null gives the function something to refer to when the pair is no array or too
    // short: index 1 of [800] is null. Otherwise the reference points into the pair, which must
    // outlive it.
    static const Json none;
    return pair.is_array() && pair.size() > index ? pair[index] : none;
}

bool RoomIaqStore::isRoomsFile(const Json& file)
{
    // An empty object is a valid file without rooms. Otherwise one array value is enough, so {"a":
    // [], "b": 5} passes.
    return file.is_object() &&
           (file.empty() || std::any_of(file.begin(), file.end(),
                                        [](const Json& room) { return room.is_array(); }));
}

QString RoomIaqStore::nextId()
{
    // The counter only moves forward here, so the id of a removed room is not handed to another
    // one.
    return QStringLiteral("iaq") + QString::number(_counter++);
}

void RoomIaqStore::load(const Json& file, const QStringList& knownPoints)
{
    std::vector<Room> before = std::move(_rooms);
    // Emptied before the file is looked at: an expected rename counts for one load only, even when
    // that file turns out to be no object.
    const std::map<std::string, QString> renamed = std::exchange(_renamed, {});
    _rooms.clear();
    if (!file.is_object())
        return;
    const auto heldAs = [&](const auto& matches) {
        return std::find_if(before.begin(), before.end(), matches);
    };
    // Each room of the file is the room held under its name, else the one renamed to it
    // (unless the file still has that one under its own name), else a new one.
    for (const auto& [name, value] : file.items()) {
        auto held = heldAs([&](const Room& r) { return json::field(*r.record, "name") == name; });
        const auto alias = renamed.find(name);
        // With room iaq3 named "Lab" and a rename to "Office" expected, a file holding only
        // "Office" keeps iaq3. If "Lab" is still there, iaq3 stays with "Lab" and "Office" becomes
        // a new room.
        if (held == before.end() && alias != renamed.end())
            held = heldAs([&](const Room& r) {
                const std::optional<std::string> own = json::heldText(*r.record, "name");
                return r.id == alias->second && (!own || !file.contains(*own));
            });
        Json data = shownData(value, knownPoints);
        Json record{{"name", name}, {"data", data}};
        if (held != before.end()) {
            *held->record = std::move(record);
            _rooms.push_back({held->id, held->record, value, std::move(data)});
            // Taken out once matched, so one held room cannot serve two names. It must follow the
            // push above, which still reads through the iterator.
            before.erase(held);
        } else {
            _rooms.push_back(
                {nextId(), std::make_shared<Json>(std::move(record)), value, std::move(data)});
        }
    }
}

void RoomIaqStore::expectRename(const QString& id, const QString& name)
{
    // Keyed by the new name, as load looks it up; a second call for the same name replaces the
    // first.
    _renamed[name.toStdString()] = id;
}

QStringList RoomIaqStore::ids() const
{
    QStringList list;
    for (const Room& room : _rooms)
        list << room.id;
    return list;
}

// Hands out the shared record itself, so a change made through it is what toFile later writes. An
// unknown id gives null.
std::shared_ptr<Json> RoomIaqStore::find(const QString& id) const
{
    const auto it =
        std::find_if(_rooms.begin(), _rooms.end(), [&](const Room& r) { return r.id == id; });
    return it == _rooms.end() ? nullptr : it->record;
}

bool RoomIaqStore::nameTaken(const QString& name, const QString& exceptId) const
{
    const std::string wanted = name.toStdString();
    return std::any_of(_rooms.begin(), _rooms.end(), [&](const Room& r) {
        // The comparison is exact, case included. The excepted id lets a room keep its own name
        // while it is edited.
        return r.id != exceptId && json::field(*r.record, "name") == wanted;
    });
}

bool RoomIaqStore::keepsUnshown(const QString& id) const
{
    const auto it =
        std::find_if(_rooms.begin(), _rooms.end(), [&](const Room& r) { return r.id == id; });
    if (it == _rooms.end() || !it->source.is_array())
        return false;
    // Any entry with further members, without a text id or of a point that was not shown at load
    // counts. A room made by add has no file value and gives false.
    return std::any_of(it->source.begin(), it->source.end(), [&](const Json& entry) {
        const std::optional<std::string> pointId = json::heldText(entry, "id");
        return !isPlainEntry(entry) || !pointId || !it->loaded.contains(*pointId);
    });
}

QString RoomIaqStore::add(const QString& name, const Json& data)
{
    const QString id = nextId();
    // The null file value marks a room that was never read. Without that mark a room with empty
    // data would equal its empty loaded thresholds and be written as null.
    _rooms.push_back({id,
                      std::make_shared<Json>(Json{{"name", name.toStdString()}, {"data", data}}),
                      Json(), Json::object()});
    return id;
}

std::optional<std::pair<size_t, RoomIaqStore::Room>> RoomIaqStore::take(const QString& id)
{
    const auto it =
        std::find_if(_rooms.begin(), _rooms.end(), [&](const Room& r) { return r.id == id; });
    if (it == _rooms.end())
        return std::nullopt;
    // Position and content are taken before the erase, which invalidates the iterator. The
    // position lets putBack restore the order.
    std::pair<size_t, Room> taken{static_cast<size_t>(it - _rooms.begin()), std::move(*it)};
    _rooms.erase(it);
    return taken;
}

void RoomIaqStore::putBack(size_t index, Room room)
{
    // Rooms may have gone meanwhile, so the index is capped: 5 with three rooms left appends at
    // the end instead of inserting past it.
    _rooms.insert(_rooms.begin() + static_cast<std::ptrdiff_t>(std::min(index, _rooms.size())),
                  std::move(room));
}

Json RoomIaqStore::applyEdit(const Json& current, const Json& opened, const Json& edited)
{
    // Without a usable opening state there is nothing to compare with, so the edited data is taken
    // whole, or {} when it is no object either.
    if (!opened.is_object() || !edited.is_object())
        return edited.is_object() ? edited : Json::object();
    const Json held = current.is_object() ? current : Json::object();
    // Per threshold: the person's where it differs from what the editor opened with.
    const auto merged = [&](const std::string& id, const Json& now) {
        // The lookup on a const object needs the key to exist; merged is called only for ids that
        // edited contains.
        const Json& mine = edited[id];
        if (!opened.contains(id))
            return mine;
        const Json& was = opened[id];
        Json pair = Json::array();
        // Opened with [800, 1000], edited to [900, 1000] while the current pair became [800,
        // 1200], this gives [900, 1200]. Each threshold is decided on its own.
        for (size_t i = 0; i < 2; ++i)
            pair.push_back(heldThreshold(mine, i) == heldThreshold(was, i)
                               ? heldThreshold(now, i)
                               : heldThreshold(mine, i));
        return pair;
    };
    Json result = Json::object();
    for (const auto& [id, pair] : held.items()) {
        if (edited.contains(id))
            result[id] = merged(id, pair);
        else if (!opened.contains(id))
            result[id] = pair; // added elsewhere meanwhile
        // else removed by the person
    }
    for (const auto& [id, pair] : edited.items()) {
        if (result.contains(id))
            continue;
        // Kept untouched by the person but gone from the controller's room: it stays gone.
        if (opened.contains(id) && pair == opened[id])
            continue;
        // Reached by points the person added, and by those they changed although the current room
        // no longer has them: these come back with the edited pair.
        result[id] = pair;
    }
    return result;
}

Json RoomIaqStore::toFile(const std::function<Json(const QString& pointId)>& usageOf) const
{
    const auto entryOf = [&](const std::string& pointId, const Json& pair, Json entry) {
        // Starts from the entry as read, so members other than the four set below survive a
        // changed threshold.
        if (!entry.is_object())
            entry = Json::object();
        entry["id"] = pointId;
        entry["type"] = usageOf(QString::fromStdString(pointId));
        entry["threshold_yellow"] = heldThreshold(pair, 0);
        entry["threshold_red"] = heldThreshold(pair, 1);
        return entry;
    };
    Json file = Json::object();
    for (const Room& room : _rooms) {
        const std::optional<std::string> name = json::heldText(*room.record, "name");
        if (!name)
            continue;
        const Json& data = json::object(*room.record, "data");
        // An unchanged room goes back as it was read, including parts that are not shown. The null
        // check leaves out rooms made by add.
        if (!room.source.is_null() && data == room.loaded) {
            file[*name] = room.source;
            continue;
        }
        Json entries = Json::array();
        std::set<std::string> written;
        // In the order read: entries of points not shown stay as they are, in their place.
        if (room.source.is_array())
            for (const Json& entry : room.source) {
                const std::optional<std::string> pointId = json::heldText(entry, "id");
                if (pointId && data.contains(*pointId)) {
                    // A point is written once; a later entry with the same id is skipped.
                    if (!written.insert(*pointId).second)
                        continue;
                    const Json& pair = data[*pointId];
                    const auto was = room.loaded.find(*pointId);
                    // An entry whose pair did not change is kept whole, so its "type" is not asked
                    // for again either.
                    entries.push_back(was != room.loaded.end() && *was == pair
                                          ? entry
                                          : entryOf(*pointId, pair, entry));
                } else if (!pointId || !room.loaded.contains(*pointId)) {
                    // Only entries that were never shown arrive here. One that was loaded but is
                    // missing from the data was removed, and falls through both branches.
                    entries.push_back(entry);
                }
            }
        // Points without an entry in the file value follow after those kept in place.
        for (const auto& [pointId, pair] : data.items())
            if (!written.count(pointId))
                entries.push_back(entryOf(pointId, pair, Json::object()));
        file[*name] = std::move(entries);
    }
    return file;
}

} // namespace kestil
