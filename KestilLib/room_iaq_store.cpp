#include "KestilLib/room_iaq_store.h"

#include <algorithm>

namespace kestil {

namespace {

Json thresholdAt(const Json& pair, size_t index)
{
    return pair.is_array() && pair.size() > index ? pair[index] : Json();
}

} // namespace

bool RoomIaqStore::isRoomsFile(const Json& file)
{
    return file.is_object() &&
           (file.empty() || std::any_of(file.begin(), file.end(),
                                        [](const Json& room) { return room.is_array(); }));
}

void RoomIaqStore::reset()
{
    _rooms.clear();
    _counter = 1;
}

void RoomIaqStore::load(const Json& file, const QStringList& knownPoints)
{
    reset();
    if (!file.is_object())
        return;
    for (const auto& [name, entries] : file.items()) {
        Json data = Json::object();
        if (entries.is_array()) {
            for (const Json& entry : entries) {
                const std::optional<std::string> pointId = json::heldText(entry, "id");
                if (!pointId || !knownPoints.contains(QString::fromStdString(*pointId)))
                    continue;
                data[*pointId] = Json::array(
                    {json::field(entry, "threshold_yellow"), json::field(entry, "threshold_red")});
            }
        }
        add(QString::fromStdString(name), data);
    }
}

QStringList RoomIaqStore::ids() const
{
    QStringList list;
    for (const Room& room : _rooms)
        list << room.id;
    return list;
}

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
        return r.id != exceptId && json::field(*r.record, "name") == wanted;
    });
}

QString RoomIaqStore::idOf(const QString& name) const
{
    const std::string wanted = name.toStdString();
    const auto it = std::find_if(_rooms.begin(), _rooms.end(), [&](const Room& r) {
        return json::field(*r.record, "name") == wanted;
    });
    return it == _rooms.end() ? QString() : it->id;
}

QString RoomIaqStore::add(const QString& name, const Json& data)
{
    const QString id = QStringLiteral("iaq") + QString::number(_counter++);
    _rooms.push_back(
        {id, std::make_shared<Json>(Json{{"name", name.toStdString()}, {"data", data}})});
    return id;
}

std::optional<std::pair<size_t, RoomIaqStore::Room>> RoomIaqStore::take(const QString& id)
{
    const auto it =
        std::find_if(_rooms.begin(), _rooms.end(), [&](const Room& r) { return r.id == id; });
    if (it == _rooms.end())
        return std::nullopt;
    std::pair<size_t, Room> taken{static_cast<size_t>(it - _rooms.begin()), std::move(*it)};
    _rooms.erase(it);
    return taken;
}

void RoomIaqStore::putBack(size_t index, Room room)
{
    _rooms.insert(_rooms.begin() + static_cast<std::ptrdiff_t>(std::min(index, _rooms.size())),
                  std::move(room));
}

Json RoomIaqStore::toFile(const std::function<Json(const QString& pointId)>& usageOf) const
{
    Json file = Json::object();
    for (const Room& room : _rooms) {
        const std::optional<std::string> name = json::heldText(*room.record, "name");
        if (!name)
            continue;
        Json entries = Json::array();
        for (const auto& [pointId, pair] : json::object(*room.record, "data").items())
            entries.push_back(Json{{"id", pointId},
                                   {"type", usageOf(QString::fromStdString(pointId))},
                                   {"threshold_yellow", thresholdAt(pair, 0)},
                                   {"threshold_red", thresholdAt(pair, 1)}});
        file[*name] = std::move(entries);
    }
    return file;
}

} // namespace kestil
