#pragma once
// The registration page's tiles: one row per found controller, in the found order, with what its
// card shows and whether it can still be chosen.
#include "KestilLib/kestil_json.h"
#include "KestilLib/reset_rows_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace kestil {

class ControllerTileModel : public kestil::ResetRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS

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

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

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
