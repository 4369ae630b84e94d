/*
 * Holds one row of texts per device id and serves them to views by role. `reload` builds the
 * complete new list first and then compares ids: a changed list resets the model, while changed
 * texts alone are reported row by row, so views can keep their delegates and scroll position.
 */
#include "KestilWidget/devices/device_list_model.h"

namespace kestil {

DeviceListModel::DeviceListModel(QObject* parent) : ResetRowsModel(parent) {}

void DeviceListModel::reload(const QStringList& ids,
                             const std::function<std::shared_ptr<Json>(const QString&)>& record)
{
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(ids.size()));
    for (const QString& id : ids) {
        const std::shared_ptr<Json> held = record ? record(id) : nullptr;
        rows.push_back(
            Row{id, json::text(held, "name"), json::text(held, "type"), json::text(held, "icon")});
    }
    // The sizes are compared first because `std::equal` reads as many old rows as there are new
    // ones. Order counts: [a, b] turning into [b, a] is a reset.
    const bool sameIds = rows.size() == _rows.size() &&
                         std::equal(rows.begin(), rows.end(), _rows.begin(),
                                    [](const Row& a, const Row& b) { return a.id == b.id; });
    if (!sameIds) {
        resetRows(int(rows.size()), [&] { _rows = std::move(rows); });
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == _rows[i])
            continue;
        _rows[i] = std::move(rows[i]);
        // The id role is not listed because the ids are known to be equal here.
        Q_EMIT dataChanged(index(int(i)), index(int(i)), {NameRole, TypeRole, IconRole});
    }
}

const DeviceListModel::Row* DeviceListModel::row(int at) const
{
    // The pointer refers into `_rows`, so it must not be kept across a `reload`.
    return at >= 0 && at < count() ? &_rows[size_t(at)] : nullptr;
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const
{
    const Row* r = index.isValid() ? row(index.row()) : nullptr;
    if (!r)
        return {};
    switch (role) {
    case PointIdRole:
        return r->id;
    case Qt::DisplayRole:
    case NameRole:
        return r->name;
    case TypeRole:
        return r->type;
    case IconRole:
        return r->icon;
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    return {{PointIdRole, "pointId"}, {NameRole, "name"}, {TypeRole, "type"}, {IconRole, "icon"}};
}

} // namespace kestil
