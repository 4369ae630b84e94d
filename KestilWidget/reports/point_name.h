#pragma once
// How the reports and the history name a point: its "name", else its id.

#include "KestilLib/kestil_json.h"

#include <QString>

namespace kestil {

// The "name" of the point's record; the id when the record has none (a point the controller
// does not hold has an empty record).
QString pointNameIn(const Json& record, const QString& id);
// The name of the point on the current controller; the id without one.
QString checkPointName(const QString& id);

} // namespace kestil
