#pragma once
// The administrator's list of air-quality rooms: one row per room of the controller's file, "+"
// for a new room; every close of the room editor reloads the file (ids renumber from "iaq1").

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QStringList>

namespace kestil {

class IaqSettingsPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // Set by the room editor when it closes: each change reloads the rooms.
    Q_PROPERTY(kestil::IntProvider* refresh READ refresh CONSTANT)
    Q_PROPERTY(QStringList roomIds READ roomIds NOTIFY roomsChanged)
    // The rooms' names, in the order of roomIds.
    Q_PROPERTY(QStringList roomNames READ roomNames NOTIFY roomsChanged)
    // A read of the file is under way, this page's or another's (the app's own login): the
    // list shows its spinner.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The rooms could not be read (and no read is under way): the card says so.
    Q_PROPERTY(bool unread READ unread NOTIFY unreadChanged)
public:
    // Opening on rooms not read reads them again.
    explicit IaqSettingsPageModel(QQuickItem* parent = nullptr);
    IntProvider* refresh() const { return _refresh; }
    QStringList roomIds() const { return _roomIds; }
    QStringList roomNames() const;
    bool loading() const;
    bool unread() const;

    // The room editor for a new room, or for the room at that row.
    Q_INVOKABLE void add();
    Q_INVOKABLE void open(int row);
    QCoro::Task<void> reload();

Q_SIGNALS:
    void roomsChanged();
    void loadingChanged();
    void unreadChanged();

private:
    IntProvider* _refresh;
    QStringList _roomIds;
    int _loading = 0;
};

} // namespace kestil
