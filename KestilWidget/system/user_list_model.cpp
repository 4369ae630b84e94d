/*
 * Turns the account map of one fetch into rows for the views and the account editor. setAccounts
 * works out each account's kind and JSON text and swaps the whole set in; data, record and name
 * then only read it. A row number therefore holds only until the next setAccounts.
 */
#include "KestilWidget/system/user_list_model.h"

namespace kestil {

UserListModel::UserListModel(QObject* parent) : ResetRowsModel(parent) {}

void UserListModel::setAccounts(const Json& accounts)
{
    // Each fetch brings the whole list: the views start over.
    std::vector<Row> rows;
    if (accounts.is_object()) {
        for (const auto& [name, record] : accounts.items()) {
            const Json& cls = json::field(record, "class");
            // Dropped before the kind is chosen: as a text other than "User" it would be listed as
            // an administrator.
            if (cls == "Service")
                continue;
            // Any other text names a class of the controller's own, shown as an administrator;
            // what is no text names no class and claims no rights.
            const Kind kind = !cls.is_string() ? Kind::Unnamed
                              : cls == "User"  ? Kind::User
                                               : Kind::Admin;
            rows.push_back(
                Row{QString::fromStdString(name), kind, QString::fromStdString(record.dump())});
        }
    }
    // The count is taken before the move empties rows. record and name test against count() before
    // indexing _rows, so the two must agree.
    resetRows(int(rows.size()), [&] { _rows = std::move(rows); });
}

QString UserListModel::record(int row) const
{
    return row >= 0 && row < count() ? _rows[static_cast<size_t>(row)].record : QString();
}

QString UserListModel::name(int row) const
{
    return row >= 0 && row < count() ? _rows[static_cast<size_t>(row)].name : QString();
}

QVariant UserListModel::data(const QModelIndex& index, int role) const
{
    // The row is used below without a range test, so an index out of range or of another model has
    // to stop here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = _rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case IconRole:
        // Unnamed shares the user icon: a class of 7 gives user.svg and no subtitle, "Guest" gives
        // admin.svg and "admin".
        return row.kind == Kind::Admin ? QStringLiteral("assets/icons/admin.svg")
                                       : QStringLiteral("assets/icons/user.svg");
    case SubtitleRole:
        return row.kind == Kind::Admin  ? QStringLiteral("admin")
               : row.kind == Kind::User ? QStringLiteral("user")
                                        : QString();
    case RecordRole:
        return row.record;
    default:
        return {};
    }
}

QHash<int, QByteArray> UserListModel::roleNames() const
{
    return {
        {NameRole, "name"}, {IconRole, "icon"}, {SubtitleRole, "subtitle"}, {RecordRole, "record"}};
}

} // namespace kestil
