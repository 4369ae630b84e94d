#pragma once
// The administrator's list of all points: the page exists with its provider; the list comes
// later.

#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

// Registers "updateDeviceList", whose change reloads the list.
class DeviceSettingPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DeviceSettingPageModel(QQuickItem* parent = nullptr);
};

} // namespace kestil
