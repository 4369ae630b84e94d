#pragma once
// The one place the app reads today's date and the time of day, so tests can fix them.
// Timeouts and elapsed times use their own steady clocks, not this.
#include <QDateTime>

namespace kestil::clock {

// The local date-time now, or the time set by setNow.
QDateTime now();
// Tests: every later now() answers this time until reset().
void setNow(const QDateTime& fixed);
void reset();

} // namespace kestil::clock
