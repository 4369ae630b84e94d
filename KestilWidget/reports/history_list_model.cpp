/*
 * Hands the history page's finished row texts to a view by role; setRows() replaces the whole list
 * within one reset, and data() only looks up what is stored.
 */
#include "KestilWidget/reports/history_list_model.h"

namespace kestil {

HistoryListModel::HistoryListModel(QObject* parent) : ResetRowsModel(parent) {}

void HistoryListModel::setRows(std::vector<HistoryRow> rows)
{
    // The lambda moves from rows when resetRows() calls it, after the new size has been taken as
    // an argument.
    resetRows(int(rows.size()), [&] { _rows = std::move(rows); });
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    // An index that is out of range, has a parent or belongs to another model gets an empty value
    // and never reaches the row lookup.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HistoryRow& row = _rows[size_t(index.row())];
    switch (role) {
    case TimeRole:
        return row.time;
    case TitleRole:
    case Qt::DisplayRole:
        return row.title;
    case DescriptionRole:
        return row.description;
    case ChipRole:
        return row.chip;
    case ValuesAsSentRole:
        return row.valuesAsSent;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {{TimeRole, "time"},
            {TitleRole, "title"},
            {DescriptionRole, "description"},
            {ChipRole, "chip"},
            {ValuesAsSentRole, "valuesAsSent"}};
}

} // namespace kestil
