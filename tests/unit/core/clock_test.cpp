#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"

#include <gtest/gtest.h>

using namespace kestil;

// The controller clock starts at the app's now: a fixed clock is what it starts at, and after a
// reset it starts at the real time again.
TEST(Clock, DateReadersSeeTheFixedTimeUntilReset)
{
    const QDateTime fixed(QDate(2031, 2, 3), QTime(4, 5, 6));
    clock::setNow(fixed);
    DateTimeInfo fixedInfo;
    DateProvider fixedDefault;
    clock::reset();
    EXPECT_EQ(fixedInfo.get(), fixed);
    EXPECT_EQ(fixedDefault.get(), fixed);

    const QDateTime before = QDateTime::currentDateTime();
    DateTimeInfo realInfo;
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_GE(realInfo.get(), before);
    EXPECT_LE(realInfo.get(), after);
}
