#pragma once
// The set-point dial of an infrared air conditioner: such an appliance reports no range, step or
// state, so the dial works on 18 to 30 °C in whole display degrees, always green, without a room
// temperature or a decimal. Its view is SimpleSetpointPanel.qml on the provider "sp".

#include "KestilWidget/operation/setpoint_dial.h"

namespace kestil {

class SimpleSetpointPanel : public SetpointDial
{
public:
    explicit SimpleSetpointPanel(const GlobalAccess& access = ksys());
    // The point id takes no part: the range and colour are fixed, the unit is the user's.
    void GetPointData(const QString& pointId);
};

} // namespace kestil
