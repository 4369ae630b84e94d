#pragma once
// The registration page's tiles: one row per found controller, in the found order, with what its
// card shows and whether it can still be chosen.
#include "KestilLib/kestil_json.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace kestil {

class ControllerTileModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role
    {
        MacRole = Qt::UserRole + 1,
        NameRole,
        ModelNameRole, // the controller's model
        VersionRole,
        IpaddrRole,
        ActiveRole, // not registered yet: the tile can be chosen
    };
    Q_ENUM(Role)

    explicit ControllerTileModel(QObject* parent = nullptr);

    // found: {macaddr: ControllerRecord}; registered: the controller list of the settings.
    void setControllers(const Json& found, const Json& registered);

    int count() const { return static_cast<int>(_tiles.size()); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    struct Tile
    {
        QString mac;
        QString name;
        QString model;
        QString version;
        QString ipaddr;
        bool active = true;
    };
    std::vector<Tile> _tiles;
};

} // namespace kestil
