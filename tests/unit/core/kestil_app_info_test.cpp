/*
 * Pins the list of controller models this edition accepts, and that matching is exact: another
 * letter case, a shorter prefix, a foreign model or an empty text is refused.
 */
#include "KestilLib/kestil_app_info.h"

#include <gtest/gtest.h>

using kestil::KestilAppInfo;

TEST(KestilAppInfo, AcceptsExactlyThisEditionsModels)
{
    EXPECT_EQ(KestilAppInfo::getTargetModels(),
              QStringList({QStringLiteral("K21"), QStringLiteral("K22")}));
    const std::pair<const char*, bool> cases[] = {
        {"K21", true},  {"K22", true},  {"k21", false}, {"K2", false},
        {"P10", false}, {"Z99", false}, {"", false},
    };
    for (const auto& [model, accepted] : cases)
        EXPECT_EQ(KestilAppInfo::isTarget(QString::fromLatin1(model)), accepted) << model;
}
