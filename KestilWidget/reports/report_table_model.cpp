/*
 * Serves report rows to a view through two named roles and swaps the whole set at once.
 */
#include "KestilWidget/reports/report_table_model.h"

namespace kestil {

ReportTableModel::ReportTableModel(QObject* parent) : ResetRowsModel(parent) {}

void ReportTableModel::setRows(std::vector<ReportRow> rows)
{
    // The count is taken before the lambda runs and moves the rows away.
    resetRows(int(rows.size()), [&] { _rows = std::move(rows); });
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    // Past this check the index is valid and has no parent, so its row can index _rows directly.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReportRow& row = _rows[size_t(index.row())];
    switch (role) {
    case CellsRole:
    case Qt::DisplayRole:
        return row.cells;
    case ShadedRole:
        return row.shaded;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReportTableModel::roleNames() const
{
    return {{CellsRole, "cells"}, {ShadedRole, "shaded"}};
}

} // namespace kestil
