/*
 * Turns the found controllers into rows for QML. setControllers builds a complete new tile list
 * and swaps it in through resetRows, and data() then reads single fields by role.
 */
#include "KestilWidget/signin/controller_tile_model.h"

#include "KestilWidget/signin/signin_shared.h"

namespace kestil {

ControllerTileModel::ControllerTileModel(QObject* parent) : ResetRowsModel(parent) {}

void ControllerTileModel::setControllers(const Json& found, const Json& registered)
{
    // The found map is replaced whole (a search, a QR import): the views start over.
    std::vector<Tile> tiles;
    if (found.is_object()) {
        // With A and B found and only A registered, tile A gets active false and tile B true. When
        // registered is not an object, every tile is active.
        for (const auto& [mac, record] : found.items())
            tiles.push_back(Tile{QString::fromStdString(mac), json::text(record, "name"),
                                 json::text(record, "model"), json::text(record, "version"),
                                 json::text(record, "ipaddr"),
                                 !(registered.is_object() && registered.contains(mac))});
    }
    // The count is taken before the callback moves the vector away. A found value that is not an
    // object resets to zero rows.
    resetRows(int(tiles.size()), [&] { _tiles = std::move(tiles); });
}

QVariant ControllerTileModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or one with a parent gets an empty value before _tiles is touched.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Tile& tile = _tiles[static_cast<size_t>(index.row())];
    switch (role) {
    case MacRole:
        return tile.mac;
    case Qt::DisplayRole:
    case NameRole:
        return tile.name;
    case ModelNameRole:
        return tile.model;
    case VersionRole:
        return tile.version;
    case IpaddrRole:
        return tile.ipaddr;
    case ActiveRole:
        return tile.active;
    default:
        return {};
    }
}

QHash<int, QByteArray> ControllerTileModel::roleNames() const
{
    // The model text goes out as "modelName", since QML delegates already use "model" for the row
    // data.
    return {{MacRole, "mac"},         {NameRole, "name"},     {ModelNameRole, "modelName"},
            {VersionRole, "version"}, {IpaddrRole, "ipaddr"}, {ActiveRole, "active"}};
}

} // namespace kestil
