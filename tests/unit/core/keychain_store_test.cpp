/*
 * Runs the keychain-backed store through a full round: an unknown key reads as absent, not as an
 * error, and a second write replaces the first, non-ASCII characters and braces included.
 */
#include "KestilLib/secure_store.h"
#include "tests/support/run_task.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;

// Against the real secret service of the private keyring session that scripts/test starts;
// never against a user's own keyring.
TEST(KeychainSecureStore, WritesReadsAndReportsAbsentKeys)
{
    if (qEnvironmentVariable("KESTIL_PRIVATE_KEYRING") != QLatin1String("1"))
        GTEST_SKIP() << "needs the private keyring session of scripts/test";

    KeychainSecureStore store(QStringLiteral("KestilHubTest"));
    // A fresh random key makes the first read certain to find nothing, even if an earlier run left
    // its entry in the keyring.
    const QString key = QStringLiteral("k-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    const auto absent = runTask(store.read(key));
    ASSERT_TRUE(absent);
    EXPECT_TRUE(absent->absent()) << absent->error.toStdString();

    ASSERT_TRUE(runTask(store.write(key, QStringLiteral("first"))).value_or(false));
    ASSERT_TRUE(runTask(store.write(key, QStringLiteral("sëcond {json}"))).value_or(false));
    const auto found = runTask(store.read(key));
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->found()) << found->error.toStdString();
    EXPECT_EQ(found->value, QStringLiteral("sëcond {json}"));
}
