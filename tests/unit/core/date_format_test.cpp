/*
 * Checks that once prepareDateFormats has accepted a list of locales, formatDate writes month and
 * weekday names in the asked language, keeps Gregorian years and pattern literals such as 年, and
 * turns an invalid date into an empty text.
 */
#include "KestilLib/date_format.h"

#include <gtest/gtest.h>

using namespace kestil;

TEST(DateFormat, LocalesWriteGregorianDates)
{
    const QDateTime when(QDate(2024, 5, 1), QTime(8, 30));
    EXPECT_TRUE(prepareDateFormats(
        {"en_GB", "es_ES", "pt_BR", "zh_CN", "zh_TW", "zh_HK", "vi_VN", "th", "id", "ja_JP"}));
    EXPECT_EQ(formatDate(when, "yyyy/MM/dd HH:mm", "en_GB"), "2024/05/01 08:30");
    EXPECT_EQ(formatDate(when, "EEEE d MMMM", "en_GB"), "Wednesday 1 May");
    // Thai would count Buddhist years (2567) on its own calendar.
    EXPECT_TRUE(formatDate(when, "yyyy MMMM", "th").startsWith("2024 "));
    EXPECT_NE(formatDate(when, "MMMM", "th"), "May");
    EXPECT_EQ(formatDate(when, "yyyy年M月", "ja_JP"), "2024年5月");
    EXPECT_EQ(formatDate(QDateTime(), "yyyy", "en_GB"), "");
}
