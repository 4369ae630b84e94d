#pragma once
// The event history page's rows, as the page worded them.
#include "KestilLib/reset_rows_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace kestil {

// One row of the event history: its four texts, made by the page (words, names, units).
struct HistoryRow
{
    QString time;
    QString title;
    QString description;
    QString chip;
    // The description holds attribute values worded by their text form ("Power: true"): values
    // as the controller sent them, not names or words of the app.
    bool valuesAsSent = false;
    bool operator==(const HistoryRow&) const = default;
};

// The rows of the event history, in the order the page shows them; each new list resets it.
class HistoryListModel : public kestil::ResetRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role
    {
        TimeRole = Qt::UserRole + 1,
        TitleRole,
        DescriptionRole,
        ChipRole,
        ValuesAsSentRole,
    };
    Q_ENUM(Role)

    explicit HistoryListModel(QObject* parent = nullptr);

    void setRows(std::vector<HistoryRow> rows);
    const std::vector<HistoryRow>& rows() const { return _rows; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<HistoryRow> _rows;
};

} // namespace kestil
