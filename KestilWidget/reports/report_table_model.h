#pragma once
// The rows of the operation and error report tables.
#include "KestilLib/reset_rows_model.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace kestil {

// One row of a report table: its cells (a cell may hold several lines) and whether it sits on
// the background colour (else white).
struct ReportRow
{
    QStringList cells;
    bool shaded = false;
    bool operator==(const ReportRow&) const = default;
};

// The data rows of a report table, in the answer's order; each answer resets it.
class ReportTableModel : public kestil::ResetRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role
    {
        CellsRole = Qt::UserRole + 1,
        ShadedRole,
    };
    Q_ENUM(Role)

    explicit ReportTableModel(QObject* parent = nullptr);

    void setRows(std::vector<ReportRow> rows);
    const std::vector<ReportRow>& rows() const { return _rows; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<ReportRow> _rows;
};

} // namespace kestil
