#pragma once
// The air-quality room page: a row per watched point (IaqValueInfo) with its live value and, when
// expanded, today's chart; an administrator opens the room editor from it.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>
#include <QVariantList>

namespace kestil {

class RoomIaqPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The tile's tick: the page watches and sets it.
    Q_PROPERTY(
        kestil::StateProvider* refreshTick READ refreshTick WRITE setRefreshTick NOTIFY roomChanged)
    Q_PROPERTY(QString roomID READ roomID WRITE setRoomID NOTIFY roomChanged)
    // The room's name as held now; once it is gone, the last name it had here.
    Q_PROPERTY(QString roomName READ roomName NOTIFY roomChanged)
    // The room is no longer on the controller (deleted, or renamed, elsewhere): no rows, no
    // editor, the word that says so.
    Q_PROPERTY(bool gone READ gone NOTIFY roomChanged)
    Q_PROPERTY(bool admin READ admin CONSTANT)
    // One map per point of the room, in its order: pointId, thresholds [yellow, red].
    Q_PROPERTY(QVariantList rows READ rows NOTIFY roomChanged)

public:
    explicit RoomIaqPageModel(QQuickItem* parent = nullptr);
    StateProvider* refreshTick() const { return _tick; }
    void setRefreshTick(StateProvider* tick);
    QString roomID() const { return _roomID; }
    void setRoomID(const QString& id);
    QString roomName() const;
    bool gone() const;
    bool admin() const;
    QVariantList rows() const;

    // Back: the tick set, then the main page on top.
    Q_INVOKABLE void back();
    // Opens the room editor; the rows are made again once it has gone.
    Q_INVOKABLE void _pushToEditRoom();

Q_SIGNALS:
    void roomChanged();

private:
    QCoro::Task<> waitOnEditor();

    QPointer<StateProvider> _tick;
    QString _roomID;
    QString _lastName;
};

} // namespace kestil
