/*
 * Turns the id lists and records held by ApiImpl into rows that Qt views can show. For points,
 * groups and scenes, a change signal runs reload(), which builds a complete new row list and hands
 * it to sync(); sync() compares it with the held rows and emits the smallest insert, remove,
 * change or reset it can express. Between reloads, a holder's own signal reaches the views through
 * the connection that watch() made. Rows, connections and the id index are kept in step by
 * position, so they change together. The program list stands apart: its owner pushes records into
 * it, and each new set resets the rows.
 */
#include "KestilLib/list_models.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/group_status.h"
#include "KestilLib/json_variant.h"
#include "KestilLib/point_status.h"

namespace kestil {

namespace {

// A member that is a text; none for one that is missing or of another type, which the views
// show alike.
QVariant textOf(const Json& record, const char* key)
{
    const Json& value = json::field(record, key);
    return value.is_string() ? QVariant(json::text(value)) : QVariant();
}

} // namespace

LiveListModel::LiveListModel(ApiImpl* api, QObject* parent) : QAbstractListModel(parent), _api(api)
{}

int LiveListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row and has no children, so only the invisible
    // root reports a count.
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

int LiveListModel::rowOf(const QString& id) const
{
    return _rowOf.value(id, -1);
}

QString LiveListModel::idAt(int row) const
{
    return row >= 0 && row < static_cast<int>(_rows.size()) ? _rows[row].id : QString();
}

const LiveListModel::Row* LiveListModel::rowAt(const QModelIndex& index) const
{
    // The range is checked as well as validity, because a view may still hold an index from before
    // rows were removed.
    if (!index.isValid() || index.parent().isValid() || index.column() != 0 || index.row() < 0 ||
        index.row() >= static_cast<int>(_rows.size()))
        return nullptr;
    return &_rows[index.row()];
}

QMetaObject::Connection LiveListModel::watch(const Row&, int)
{
    // An empty connection still fills the row's slot in _watches, which keeps positions aligned;
    // disconnecting it later does nothing.
    return {};
}

void LiveListModel::rowChanged(int row, const QList<int>& roles)
{
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, roles);
}

void LiveListModel::watchFrom(int first)
{
    // Needs _rows already filled and _watches holding exactly `first` entries, since push_back has
    // to land each connection at its row's own position.
    for (int row = first; row < static_cast<int>(_rows.size()); ++row) {
        _rowOf.insert(_rows[row].id, row);
        _watches.push_back(watch(_rows[row], row));
    }
}

void LiveListModel::unwatchFrom(int first)
{
    for (int row = static_cast<int>(_rows.size()) - 1; row >= first; --row) {
        QObject::disconnect(_watches[row]);
        // The id is read from the row, so the index entry goes before the rows are cut off below.
        _rowOf.remove(_rows[row].id);
    }
    _watches.resize(first);
    _rows.resize(first);
}

void LiveListModel::sync(std::vector<Row> rows)
{
    const size_t held = _rows.size();
    size_t common = 0;
    // Counts the leading ids both lists share. Held a, b, c against a, b, c, d gives 3, and d is
    // appended; against a, c it gives 1 with rows left on both sides, so losing a middle row means
    // a reset. An empty list on either side gives 0 and takes the insert or remove path instead.
    while (common < held && common < rows.size() && rows[common].id == _rows[common].id)
        ++common;
    if (common < held && common < rows.size()) {
        // Another order or other ids: the views start over.
        beginResetModel();
        // Must run while _rows still holds the old rows, as it looks up their ids to clear the
        // index.
        unwatchFrom(0);
        _rows = std::move(rows);
        watchFrom(0);
        endResetModel();
        return;
    }

    // A row that kept its id but shows a new object follows the new one.
    int first = -1;
    int last = -1;
    for (size_t row = 0; row < common; ++row) {
        if (rows[row].sameSource(_rows[row]))
            continue;
        // The old holder is cut off before the row is overwritten; otherwise its later signals
        // would still report changes for this row. The new connection can keep a fixed row number
        // because rows only come and go at the tail, and a reset connects them all anew.
        QObject::disconnect(_watches[row]);
        _rows[row] = std::move(rows[row]);
        _watches[row] = watch(_rows[row], static_cast<int>(row));
        first = first < 0 ? static_cast<int>(row) : first;
        last = static_cast<int>(row);
    }
    // One signal spans the first to the last replaced row: if rows 1 and 4 differ, 1 to 4 are
    // announced, including the unchanged 2 and 3. Without roles it means every role. It is sent
    // before the tail changes, while the row count is still the one the views know.
    if (first >= 0)
        Q_EMIT dataChanged(index(first), index(last));

    if (rows.size() > held) {
        // Qt takes inclusive row numbers: going from 3 rows to 5 announces 3 to 4. Rows,
        // connections and index are all complete before endInsertRows() lets the views read them.
        beginInsertRows(QModelIndex(), static_cast<int>(held), static_cast<int>(rows.size()) - 1);
        for (size_t row = held; row < rows.size(); ++row)
            _rows.push_back(std::move(rows[row]));
        watchFrom(static_cast<int>(held));
        endInsertRows();
    } else if (rows.size() < held) {
        beginRemoveRows(QModelIndex(), static_cast<int>(rows.size()), static_cast<int>(held) - 1);
        unwatchFrom(static_cast<int>(rows.size()));
        endRemoveRows();
    }
}

PointListModel::PointListModel(ApiImpl* api, QObject* parent) : LiveListModel(api, parent)
{
    connect(api, &ApiImpl::pointsChanged, this, &PointListModel::reload);
    // The first fill has to happen here and not in the base constructor, where the virtual watch()
    // would still resolve to the base version and leave the rows unconnected.
    reload();
}

void PointListModel::reload()
{
    std::vector<Row> rows;
    // An upper bound, as points that are gone are skipped.
    rows.reserve(_api->pointMap().size());
    // A point the controller no longer lists leaves the rows.
    for (const auto& [id, point] : _api->pointMap().entries())
        if (!point->gone())
            rows.push_back(Row{point->id(), point, nullptr});
    sync(std::move(rows));
}

QMetaObject::Connection PointListModel::watch(const Row& row, int index)
{
    // One emission per push or list update. A push of status values alone, the usual one, leaves
    // the name, type and icon as they were: the views re-read only the state.
    return connect(static_cast<PointStatus*>(row.holder), &PointStatus::changed, this,
                   [this, index](bool described) {
                       if (described)
                           rowChanged(index, {NameRole, TypeRole, IconRole, StateRole});
                       else
                           rowChanged(index, {StateRole});
                   });
}

QVariant PointListModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index);
    if (!row)
        return {};
    // The cast relies on reload() storing nothing but PointStatus objects as holders in this
    // model.
    auto* point = static_cast<PointStatus*>(row->holder);
    switch (role) {
    case PointIdRole:
        return row->id;
    case Qt::DisplayRole:
    case NameRole:
        return textOf(*point->data(), "name");
    case TypeRole:
        return textOf(*point->data(), "type");
    case IconRole:
        return textOf(*point->data(), "icon");
    case StatusRole:
        return QVariant::fromValue(point);
    case StateRole:
        return point->stateMap();
    default:
        return {};
    }
}

QHash<int, QByteArray> PointListModel::roleNames() const
{
    // QML delegates refer to roles by these names, so renaming one breaks them without a compile
    // error.
    return {{PointIdRole, "pointId"}, {NameRole, "name"},     {TypeRole, "type"},
            {IconRole, "icon"},       {StatusRole, "status"}, {StateRole, "state"}};
}

GroupListModel::GroupListModel(ApiImpl* api, QObject* parent) : LiveListModel(api, parent)
{
    connect(api, &ApiImpl::groupsChanged, this, &GroupListModel::reload);
    reload();
}

void GroupListModel::reload()
{
    const QStringList ids = _api->groupIdList();
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(ids.size()));
    for (const QString& id : ids)
        rows.push_back(Row{id, _api->getGroupStatusProvider(id), nullptr});
    // Ids that stay in place but come with new holders are reconnected by sync() and announced as
    // changed, without a reset.
    sync(std::move(rows));
}

QMetaObject::Connection GroupListModel::watch(const Row& row, int index)
{
    // A group's record stays as it came; only its state follows the members.
    return connect(static_cast<GroupStatus*>(row.holder), &GroupStatus::stateChanged, this,
                   [this, index] { rowChanged(index, {StateRole}); });
}

QVariant GroupListModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index);
    if (!row)
        return {};
    auto* group = static_cast<GroupStatus*>(row->holder);
    switch (role) {
    case GroupIdRole:
        return row->id;
    case Qt::DisplayRole:
    case NameRole:
        return textOf(group->record(), "name");
    case IconRole:
        return textOf(group->record(), "icon");
    case StatusRole:
        return QVariant::fromValue(group);
    case StateRole:
        return group->stateMap();
    default:
        return {};
    }
}

QHash<int, QByteArray> GroupListModel::roleNames() const
{
    return {{GroupIdRole, "groupId"},
            {NameRole, "name"},
            {IconRole, "icon"},
            {StatusRole, "status"},
            {StateRole, "state"}};
}

SceneListModel::SceneListModel(ApiImpl* api, QObject* parent) : LiveListModel(api, parent)
{
    connect(api, &ApiImpl::scenesChanged, this, &SceneListModel::reload);
    reload();
}

void SceneListModel::reload()
{
    const QStringList ids = _api->sceneIdList();
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(ids.size()));
    for (const QString& id : ids)
        rows.push_back(Row{id, nullptr, _api->sceneData(id)});
    // No holder is set, so sync() tells a changed scene by its record pointer alone; equal content
    // in a new record still counts as a change.
    sync(std::move(rows));
}

QVariant SceneListModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case SceneIdRole:
        return row->id;
    case Qt::DisplayRole:
    case NameRole:
        // A missing name gives an empty text here, whereas points and groups return an invalid
        // variant.
        return json::text(*row->record, "name");
    case IconRole:
        return json::text(*row->record, "icon");
    case OwnerRole:
        // As the scene editor writes it, so tile and editor grant the same rights: an owner
        // that is no text counts as none.
        if (const Json& owner = json::field(*row->record, "owner"); owner.is_string())
            return json::text(owner);
        // Writes out a JSON null, so the role yields the text "null" and not an empty value.
        return json::written(Json());
    default:
        return {};
    }
}

QHash<int, QByteArray> SceneListModel::roleNames() const
{
    return {{SceneIdRole, "sceneId"}, {NameRole, "name"}, {IconRole, "icon"}, {OwnerRole, "owner"}};
}

// ---- Programs

ProgramListModel::ProgramListModel(QObject* parent) : ResetRowsModel(parent) {}

void ProgramListModel::setRecords(const Json& records, const std::string& enableField)
{
    // Stays empty when records is no object, so the reset below then clears the list.
    std::vector<Row> rows;
    if (records.is_object())
        for (const auto& [id, record] : records.items()) {
            Row row{QString::fromStdString(id), {}, false};
            row.name = json::text(record, "name");
            // With enableField "exec", a record {"name": "A", "exec": true} becomes an enabled row
            // named A.
            row.enabled = json::flag(record, enableField.c_str());
            rows.push_back(std::move(row));
        }
    // The size is evaluated as an argument, before the lambda can move the rows away.
    resetRows(int(rows.size()), [&] { _rows = std::move(rows); });
}

void ProgramListModel::setEnabled(int row, bool enabled)
{
    // Setting the value a row already has emits nothing. The range tests come first so that the
    // row is only read when it exists.
    if (row < 0 || row >= count() || _rows[size_t(row)].enabled == enabled)
        return;
    _rows[size_t(row)].enabled = enabled;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {EnabledRole});
}

QString ProgramListModel::idAt(int row) const
{
    return row >= 0 && row < count() ? _rows[size_t(row)].id : QString();
}

bool ProgramListModel::enabledAt(int row) const
{
    return row >= 0 && row < count() && _rows[size_t(row)].enabled;
}

int ProgramListModel::rowOf(const QString& id) const
{
    // A linear search, so there is no index to maintain when the rows are replaced; ids are the
    // keys of a JSON object and cannot repeat.
    for (int row = 0; row < count(); ++row)
        if (_rows[size_t(row)].id == id)
            return row;
    return -1;
}

QVariant ProgramListModel::data(const QModelIndex& index, int role) const
{
    // Also rejects an index that belongs to another model, which a plain range test would let
    // through.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = _rows[size_t(index.row())];
    switch (role) {
    case ProgramIdRole:
        return row.id;
    case NameRole:
    case Qt::DisplayRole:
        return row.name;
    case EnabledRole:
        return row.enabled;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProgramListModel::roleNames() const
{
    return {
        {ProgramIdRole, "programId"}, {NameRole, "programName"}, {EnabledRole, "programEnabled"}};
}

} // namespace kestil
