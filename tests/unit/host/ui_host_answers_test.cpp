// Sheets and dialogs answered in the same event-loop turn each get their own answer.
#include "KestilWidget/shell/ui_host.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;

TEST(UiHostAnswers, TwoAnswersInOneTurnReachTheirOwnWaiters)
{
    UiHost host(nullptr);
    QList<int> ids;
    QObject::connect(&host, &UiHost::sheetRequested,
                     [&](int id, QQmlComponent*, const QVariantMap&) { ids << id; });
    QObject::connect(&host, &UiHost::dialogRequested,
                     [&](int id, const QVariantMap&) { ids << id; });
    auto first = host.showSheet(nullptr, {}, nullptr);
    auto second = host.showDialog({}, nullptr);
    auto third = host.showSheet(nullptr, {}, nullptr);
    ASSERT_EQ(ids.size(), 3);
    // Answered out of order, twice for one id, all before the loop runs.
    host.finish(ids[1], true);
    host.finish(ids[0], QStringLiteral("a"));
    host.finish(ids[1], false);
    host.finish(ids[2], QVariant());
    EXPECT_EQ(runTask(std::move(first)), std::optional<QVariant>(QStringLiteral("a")));
    EXPECT_EQ(runTask(std::move(second)), std::optional<QVariant>(true));
    const auto last = runTask(std::move(third));
    ASSERT_TRUE(last.has_value());
    EXPECT_FALSE(last->isValid());
}
