#pragma once
// The dashboard card of one air-quality room: its name, a value box per watched point coloured
// by the room's thresholds, and a dot in the room's worst colour. It rebuilds when a point it
// watched publishes, when its own refresh tick changes and when the rooms were read again.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/frame_batch.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>

namespace kestil {

class IaqTileModel : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString roomID READ roomID WRITE setRoomID NOTIFY roomChanged)
    // Set by the room page; any change rebuilds the tile.
    Q_PROPERTY(kestil::IntProvider* refreshTick READ refreshTick CONSTANT)
    Q_PROPERTY(QString roomName READ roomName NOTIFY contentChanged)
    // "green", "yellow" or "orange": a KestilColors name.
    Q_PROPERTY(QString dotColour READ dotColour NOTIFY contentChanged)
    // One map per point in the room's order: colour (a KestilColors name), kindKey, unitKey, text.
    Q_PROPERTY(QVariantList boxes READ boxes NOTIFY contentChanged)

public:
    explicit IaqTileModel(QQuickItem* parent = nullptr);

    QString roomID() const { return _roomID; }
    void setRoomID(const QString& id);
    IntProvider* refreshTick() const { return _refreshTick; }
    QString roomName() const { return _name; }
    QString dotColour() const { return _dot; }
    QVariantList boxes() const { return _boxes; }

    // The room's record read again and every box classified.
    void rebuild();
    // Opens the room page with this tile's tick, and rebuilds once that page has gone.
    Q_INVOKABLE void _pushToIaqPage();

    // The rooms the dashboard shows a tile for: none unless "iaq_mon" is offered, else every
    // held room with at least one point, in the store's order.
    static QStringList tileRooms();

Q_SIGNALS:
    void roomChanged();
    void contentChanged();

private:
    QCoro::Task<> waitOnRoomPage();
    // Watches the publications of the room's points as the room holds them now.
    void watchRoom();

    QString _roomID;
    IntProvider* _refreshTick;
    QString _name;
    QString _dot = QStringLiteral("green");
    QVariantList _boxes;
    QList<QMetaObject::Connection> _watches;
    // The watched points' publications rebuild the tile once a frame.
    FrameBatch _published{[this] { rebuild(); }};
};

// The dashboard's hook: the room ids that get a tile (see IaqTileModel::tileRooms), read again
// by reload(), whenever the rooms were read and at each login.
class IaqTileRooms : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList roomIds READ roomIds NOTIFY roomIdsChanged)
    // "iaq_mon" is offered and the rooms could not be read: the section says so.
    Q_PROPERTY(bool unread READ unread NOTIFY roomIdsChanged)
public:
    explicit IaqTileRooms(QObject* parent = nullptr);
    QStringList roomIds() const { return _ids; }
    bool unread() const { return _unread; }
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void roomIdsChanged();

private:
    // Whether the dashboard says the rooms could not be read (see unread).
    static bool roomsUnread();

    QStringList _ids;
    bool _unread = false;
};

} // namespace kestil
