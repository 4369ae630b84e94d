#pragma once
// The gallery's °C / °F switch: sets the user's temperature unit, as the language page does, so
// every dial shows the other unit.

#include "KestilLib/global_access.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class GalleryUnits : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // "C" or "F"; the dials follow through the word revision.
    Q_INVOKABLE void setTempUnit(const QString& unit) { ksys().setTempUnit(unit); }
    Q_INVOKABLE QString tempUnit() const { return ksys().tempUnit(); }
};

} // namespace kestil
