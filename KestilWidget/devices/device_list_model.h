#pragma once
// The device settings page's rows: one per point, with the texts its row shows.
#include "KestilLib/kestil_json.h"
#include "KestilLib/reset_rows_model.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

namespace kestil {

// The device settings list: one row per point, as taken at the last reload (the name and icon
// a save wrote show after the next reload, not before).
class DeviceListModel : public ResetRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role
    {
        PointIdRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        IconRole, // the point's icon name, as the record holds it
    };
    Q_ENUM(Role)

    struct Row
    {
        QString id;
        QString name;
        QString type;
        QString icon;
        bool operator==(const Row&) const = default;
    };

    explicit DeviceListModel(QObject* parent = nullptr);

    // The rows of these ids, from their records (an id without one shows empty texts). The same
    // ids change the rows that differ; other ids reset the model.
    void reload(const QStringList& ids,
                const std::function<std::shared_ptr<Json>(const QString&)>& record);
    const Row* row(int index) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Row> _rows;
};

} // namespace kestil
