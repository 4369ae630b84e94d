/*
 * Holds the last known record and status of a point and tells views by signal what changed. Point
 * lists, local writes and pushes come in through update(), writeAttr() and cos(), which change the
 * data, mark the cached QVariantMaps stale and then emit. A publication comes from cos() alone,
 * which setGone() uses too. After a mark, stateMap() and recordMap() convert again on the next
 * read. The provider finds a holder by point id and falls back to one shared empty holder.
 */
#include "KestilLib/point_status.h"

#include "KestilLib/json_variant.h"

#include <string_view>
#include <unordered_set>
#include <utility>

namespace kestil {

// The set holds views of string literals, which live as long as the program. The match is exact
// and case-sensitive.
bool isStatusKey(const std::string& key)
{
    static const std::unordered_set<std::string_view> keys{
        "comm_stat", "error", "alert",       "bat",     "stat",    "sb_stat", "av",
        "rgbw",      "meter", "value",       "shutter", "lock",    "mstat",   "ch_master",
        "filter",    "foff",  "fthoff",      "defrost", "thermo",  "heater",  "fan",
        "mode",      "mode2", "actual_mode", "sp",      "csp",     "hsp",     "fanstep",
        "flap",      "flap2", "bvent",       "hum",     "pwfl",    "eco",     "stream",
        "msens",     "temp",  "ext_stat",    "vmode",   "vamount", "freshup", "hum_sp"};
    return keys.count(key) > 0;
}

// {"name":"A","temp":21,"error":null} gives {"temp":21,"comm_stat":true,"error":{},"alert":{}}.
// Anything but a map gives an empty map without these defaults.
Json pointStateOf(const Json& record)
{
    Json state = Json::object();
    if (!record.is_object())
        return state;
    for (auto it = record.begin(); it != record.end(); ++it)
        if (isStatusKey(it.key()))
            state[it.key()] = it.value();
    const auto fillIn = [&state](const char* key, Json value) {
        const auto it = state.find(key);
        if (it == state.end())
            state[key] = std::move(value);
        else if (it->is_null())
            *it = std::move(value);
    };
    fillIn("comm_stat", true);
    fillIn("error", Json::object());
    fillIn("alert", Json::object());
    return state;
}

bool sameScalar(const Json& a, const Json& b)
{
    if (a.is_structured() || b.is_structured())
        return false;
    return a == b;
}

PointStatus::PointStatus(std::string id, std::shared_ptr<Json> record, Json state, QObject* parent)
    : QObject(parent), _id(std::move(id)), _data(std::move(record)), _state(std::move(state))
{
    // The other methods dereference _data without a test, so it must not stay null.
    if (!_data)
        _data = std::make_shared<Json>(Json::object());
}

void PointStatus::update(Json record, Json state)
{
    if (json::field(*_data, "type") != json::field(record, "type"))
        return;
    *_data = std::move(record);
    _state = std::move(state);
    _gone = false;
    // Both marks come before the signals, so a slot that reads a map at once gets the new data.
    _recordStale = true;
    _stateStale = true;
    Q_EMIT recordChanged();
    Q_EMIT stateChanged();
    Q_EMIT changed(true);
}

void PointStatus::setGone()
{
    // Until update() clears the flag, further calls do nothing.
    if (std::exchange(_gone, true))
        return;
    cos(Json{{"comm_stat", false}});
}

void PointStatus::updateAttr(const Json& command)
{
    writeAttr(command, false);
}

void PointStatus::takeAccepted(const Json& command)
{
    writeAttr(command, true);
}

void PointStatus::writeAttr(const Json& command, bool accepted)
{
    if (!command.is_object())
        return;
    bool written = false;
    for (auto it = command.begin(); it != command.end(); ++it) {
        // A value the status holds waits for the controller's push. Once the controller took
        // the change, only live status values do: a name or an icon a push once brought is
        // written now, as the controller need not push back a change it took.
        const auto held = _state.find(it.key());
        // A local write is held back by any non-null status value, an accepted one only by that of
        // a status key. With a pushed name in the status, updateAttr() skips "name" but
        // takeAccepted() writes it.
        if ((!accepted || isStatusKey(it.key())) && held != _state.end() && !held->is_null())
            continue;
        const auto field = _data->find(it.key());
        if (field == _data->end() || field->is_null())
            continue;
        if (!sameScalar(*field, it.value())) {
            *field = it.value();
            written = true;
        }
    }
    if (written) {
        _recordStale = true;
        Q_EMIT recordChanged();
        Q_EMIT changed(true);
    }
}

void PointStatus::cos(const Json& changes)
{
    if (!changes.is_object())
        return;
    Json& record = *_data;
    bool statusChanged = false;
    bool written = false;
    bool described = false;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();

        // Record and status are compared separately, as writeAttr() moves only the record. With
        // fan 2 in the record and null in the status, a push of fan 2 leaves the record alone but
        // still publishes.
        const auto field = record.find(key);
        bool keyWritten = true;
        if (field == record.end())
            record[key] = value;
        else if (!sameScalar(*field, value))
            *field = value;
        else
            keyWritten = false;
        written = written || keyWritten;
        described = described || (keyWritten && !isStatusKey(key));

        const auto held = _state.find(key);
        if (held != _state.end() && sameScalar(*held, value))
            continue;
        // A point that is not a "Value" keeps its last status when the controller sends null.
        if (value.is_null() && json::field(record, "type") != "Value")
            continue;
        // Pushed keys enter the status even if isStatusKey() rejects them, such as a name.
        if (held == _state.end())
            _state[key] = value;
        else
            *held = value;
        statusChanged = true;
    }
    // Both caches are stale before anyone hears of the change, publication listeners included.
    _recordStale = _recordStale || written;
    _stateStale = _stateStale || statusChanged;
    if (written)
        Q_EMIT recordChanged();
    if (statusChanged) {
        // Groups connected directly recompute before QML hears of the new state.
        Q_EMIT published();
        Q_EMIT stateChanged();
    }
    if (written || statusChanged)
        Q_EMIT changed(described);
}

int PointStatus::subscriberCount() const
{
    // Qt counts connections here, so a listener connected twice counts as two.
    return receivers(SIGNAL(published()));
}

QVariantMap PointStatus::stateMap() const
{
    if (_stateStale) {
        _stateVariant = jsonToVariantMap(_state);
        _stateStale = false;
    }
    return _stateVariant;
}

QVariantMap PointStatus::recordMap() const
{
    if (_recordStale) {
        _recordVariant = jsonToVariantMap(*_data);
        _recordStale = false;
    }
    return _recordVariant;
}

PointStatusProvider::PointStatusProvider(QObject* parent) : QObject(parent) {}

void PointStatusProvider::add(PointStatus* point)
{
    // The map only watches the point and does not own it; a second point with the same id replaces
    // the first.
    if (point)
        _providers[point->pointId()] = point;
}

PointStatus* PointStatusProvider::get(const std::string& id)
{
    const auto it = _providers.find(id);
    // A QPointer turns null when its point is destroyed, so an entry left behind also leads to the
    // default.
    return it == _providers.end() || !it->second ? defaultProvider() : it->second.data();
}

PointStatus* PointStatusProvider::defaultProvider()
{
    if (!_default)
        _default =
            new PointStatus("non", std::make_shared<Json>(Json::object()), Json::object(), this);
    return _default;
}

} // namespace kestil
