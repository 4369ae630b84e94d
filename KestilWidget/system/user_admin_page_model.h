#pragma once
// The controller's accounts: the list for administrators.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "KestilWidget/system/user_list_model.h"

#include <QCoroTask>

namespace kestil {

class UserAdminPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The editor writes the time into it after a change; each change fetches the list again.
    Q_PROPERTY(kestil::IntProvider* refresh READ refresh CONSTANT)
    // "loading", "failed" (not read; the rows held stay) or "loaded".
    Q_PROPERTY(QString listState READ listState NOTIFY listChanged)
    // The word of a failed list: not sent, or not read (not answered, refused or not a list of
    // accounts).
    Q_PROPERTY(QString failureWord READ failureWord NOTIFY listChanged)
    // The accounts of the last fetch that came through.
    Q_PROPERTY(kestil::UserListModel* rows READ rows CONSTANT)

public:
    explicit UserAdminPageModel(QQuickItem* parent = nullptr);

    IntProvider* refresh() const { return _refresh; }
    QString listState() const { return _state; }
    QString failureWord() const
    {
        return _readFailure.isEmpty() ? QStringLiteral("connection_timeout") : _readFailure;
    }
    UserListModel* rows() const { return _rows; }

    Q_INVOKABLE void add();
    Q_INVOKABLE void edit(int row);
    QCoro::Task<void> fetch();

Q_SIGNALS:
    void listChanged();

private:
    IntProvider* _refresh;
    QString _state = QStringLiteral("loading");
    UserListModel* _rows;
    int _generation = 0;
    // How the last fetch that ended failed to be read: "disconnected" (not sent),
    // "connection_timeout" (no answer), "read_refused" (refused or not taken) or "" (read).
    QString _readFailure;
};

} // namespace kestil
