#pragma once
// The account list's rows: the controller's accounts in its order, without its own "Service"
// accounts, each with what its row shows and the record the editor opens with.
#include "KestilLib/kestil_json.h"
#include "KestilLib/reset_rows_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace kestil {

class UserListModel : public kestil::ResetRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        NameRole = Qt::UserRole + 1,
        IconRole,
        SubtitleRole, // the word key of the account class; empty for a class that is no text
        RecordRole,   // the AccountRecord's JSON text
    };
    Q_ENUM(Role)

    explicit UserListModel(QObject* parent = nullptr);

    // accounts: {name: AccountRecord}; anything else empties the list.
    void setAccounts(const Json& accounts);
    // The AccountRecord's JSON text of a row; empty for a row not held.
    QString record(int row) const;
    // The name the list holds a row's record under; empty for a row not held.
    QString name(int row) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    enum class Kind
    {
        Admin,   // "Admin", or any text but "User"
        User,    // "User"
        Unnamed, // a class that is no text: no class word
    };
    struct Row
    {
        QString name;
        Kind kind = Kind::Unnamed;
        QString record;
    };
    std::vector<Row> _rows;
};

} // namespace kestil
