#pragma once
// The air-quality room editor: the room's name and, per watched point, its two thresholds
// ("roomdata", in the room's order, temperatures in the display unit); the threshold editor
// adds or changes one point at a time. Nothing is sent before "save"; the room is sent whole.

#include "KestilLib/kestil_json.h"
#include "KestilLib/room_iaq_store.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

namespace kestil {

class EditIaqRoomPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The opener's reload tick, set whenever the page closes.
    Q_PROPERTY(kestil::StateProvider* refreshTick READ refreshTick WRITE setRefreshTick NOTIFY
                   setupChanged)
    // The room to edit; empty: a new room.
    Q_PROPERTY(QString roomID READ roomID WRITE setRoomID NOTIFY setupChanged)
    Q_PROPERTY(bool hideDelete READ hideDelete WRITE setHideDelete NOTIFY setupChanged)
    Q_PROPERTY(bool newRoom READ newRoom NOTIFY setupChanged)
    Q_PROPERTY(QString initialName READ initialName NOTIFY setupChanged)
    // One map per point of "roomdata", in its order: id, name, kind, unitKey, range (bool),
    // yellow and red (threshold texts).
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    // The room's file holds entries the page does not show (points not held, members it does
    // not read); a save keeps them as they are.
    Q_PROPERTY(bool keepsUnshown READ keepsUnshown NOTIFY roomChanged)
    // The room opened is no longer on the controller (deleted or renamed elsewhere): nothing of
    // it can be saved.
    Q_PROPERTY(bool gone READ gone NOTIFY roomChanged)

public:
    explicit EditIaqRoomPageModel(QQuickItem* parent = nullptr);

    StateProvider* refreshTick() const { return _tick; }
    void setRefreshTick(StateProvider* tick);
    QString roomID() const { return _roomID; }
    void setRoomID(const QString& id);
    bool hideDelete() const { return _hideDelete; }
    void setHideDelete(bool hide);
    bool newRoom() const { return _roomID.isEmpty(); }
    QString initialName() const { return _initialName; }
    QVariantList entries() const;
    bool keepsUnshown() const;
    bool gone() const;

    // Registers "roomname" and "roomdata" from the room; called once the arguments are set.
    void setup();
    // The points the threshold editor offers: "Value" sensors of the air-quality usages and
    // air conditioners that are not hidden, in the controller's order.
    QStringList candidates(bool adding) const;

    // The threshold editor for a new point, or for the point of that id.
    Q_INVOKABLE void addEntry();
    Q_INVOKABLE void editEntry(const QString& pointId);
    // Asks, then takes the point out of "roomdata".
    Q_INVOKABLE void deleteEntry(const QString& pointId);
    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();
    // The back arrow and the back keys: nothing is sent.
    Q_INVOKABLE void back();
    QCoro::Task<void> saveTask();
    QCoro::Task<void> removeTask();
    QCoro::Task<void> deleteEntryTask(QString pointId);

Q_SIGNALS:
    void setupChanged();
    void entriesChanged();
    void roomChanged();

protected:
    void componentComplete() override;

private:
    Json pointRecord(const QString& id) const;
    // "roomdata" with the temperatures in °C, as the controller keeps them; a threshold left as
    // shown goes as held, without a trip through the display unit.
    Json dataToSend() const;
    QCoro::Task<void> finishChange(std::optional<RoomChange> change, QString refusalWord);
    // Removes the keys, sets the tick and pops.
    void _popPage();

    QPointer<StateProvider> _tick;
    QString _roomID;
    bool _hideDelete = false;
    bool _setUp = false;
    QString _initialName;
    // The room's thresholds as held when the page opened, and as "roomdata" first showed them.
    Json _opened = Json::object();
    Json _openedShown = Json::object();
    QPointer<TextProvider> _name;
    QPointer<JsonProvider> _data;
};

} // namespace kestil
