/*
 * Fills the inherited dial fields with constants: the step and decimal once at construction, the
 * unit, colour and 18 to 30 range at each GetPointData.
 */
#include "KestilWidget/operation/simple_setpoint_panel.h"

#include "KestilWidget/shell/kestil_colors.h"

namespace kestil {

SimpleSetpointPanel::SimpleSetpointPanel(const GlobalAccess& access) : SetpointDial(access)
{
    _step = 1;
    _decimalShown = false;
    _colour = colors::green;
}

void SimpleSetpointPanel::GetPointData(const QString& pointId)
{
    Q_UNUSED(pointId)
    _unit = _access->getWord(QStringLiteral("DEG"));
    _colour = colors::green;
    _minC = 18;
    _maxC = 30;
}

} // namespace kestil
