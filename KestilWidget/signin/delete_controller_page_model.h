#pragma once
// Deleting registered controllers, one at a time after a confirmation.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QVariantList>

namespace kestil {

class DeleteControllerPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // {"mac", "name"} per registered controller, in saved order.
    Q_PROPERTY(QVariantList controllers READ controllers NOTIFY controllersChanged)

public:
    explicit DeleteControllerPageModel(QQuickItem* parent = nullptr);
    QVariantList controllers() const;
    // Asks first; true when the controller was deleted.
    QCoro::Task<bool> deleteController(QString mac);
    Q_INVOKABLE void startDelete(const QString& mac);
    // The back arrow's way out, which the back keys take too: the page took the login page's
    // place, so it is replaced, never popped.
    Q_INVOKABLE void back();

Q_SIGNALS:
    void controllersChanged();

private:
    Json _list;
};

} // namespace kestil
