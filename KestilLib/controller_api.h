#pragma once
// What the global access object needs of a controller object; KestilController derives from it.

#include "KestilLib/kestil_json.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace kestil {

class ControllerApi : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ControllerApi() override = default;

    // Disposes both links and stops the controller's timers.
    virtual void closeConnection(const QString& message = {}) = 0;
    // The ControllerRecord as the object knows it now.
    virtual Json controllerInfo() const = 0;

Q_SIGNALS:
    // A whole list of the kind ("group", "scene"), a login's or a reload's, named these
    // records; the controller holds no others of it.
    void recordsListed(const QString& kind, const QStringList& ids);
    // The controller deleted the record of that kind at the app's request.
    void recordDeleted(const QString& kind, const QString& id);
};

} // namespace kestil
