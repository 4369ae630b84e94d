#pragma once
// What the global access object needs of a controller object; KestilController derives from it.

#include "KestilLib/kestil_json.h"

#include <QObject>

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
};

} // namespace kestil
