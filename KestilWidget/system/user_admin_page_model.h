#pragma once
// The controller's accounts: the list for administrators.

#include "kestil_json.h"
#include "shell/kestil_screen.h"
#include "state_provider.h"

#include <QCoroTask>
#include <QVariantList>

namespace kestil {

class UserAdminPageModel : public KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The editor writes the time into it after a change; each change fetches the list again.
    Q_PROPERTY(kestil::IntProvider* refresh READ refresh CONSTANT)
    // "loading", "failed" or "loaded".
    Q_PROPERTY(QString listState READ listState NOTIFY listChanged)
    // Each {"name", "icon", "subtitle", "record"} (record: the AccountRecord's JSON text).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged)

public:
    explicit UserAdminPageModel(QQuickItem* parent = nullptr);

    IntProvider* refresh() const { return _refresh; }
    QString listState() const { return _state; }
    QVariantList rows() const { return _rows; }

    // The rows of an account map in its order, without "Service" accounts.
    static QVariantList accountRows(const Json& accounts);

    Q_INVOKABLE void add();
    Q_INVOKABLE void edit(int row);
    QCoro::Task<void> fetch();

Q_SIGNALS:
    void listChanged();

private:
    IntProvider* _refresh;
    QString _state = QStringLiteral("loading");
    QVariantList _rows;
    int _generation = 0;
};

} // namespace kestil
