/*
 * Answers one process-wide stored time while it is valid, and the system clock otherwise.
 */
#include "KestilLib/kestil_clock.h"

namespace kestil::clock {

namespace {

QDateTime& fixedTime()
{
    static QDateTime fixed;
    return fixed;
}

} // namespace

QDateTime now()
{
    const QDateTime& fixed = fixedTime();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

void setNow(const QDateTime& fixed)
{
    fixedTime() = fixed;
}

void reset()
{
    // An invalid date-time is the "not fixed" mark now() tests.
    fixedTime() = QDateTime();
}

} // namespace kestil::clock
