// What a word watcher reads again when the language or the unit changes.
#include "KestilLib/global_access.h"
#include "tests/support/run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;

TEST(WordWatchers, ReadTheNewLanguageAndUnitWhenTheyHear)
{
    QTemporaryDir dir;
    auto store = std::make_shared<MemorySecureStore>();
    store->values.insert("PEM", "test key");
    GlobalAccess access(dir.path(), store);
    access.createNotifiers();
    ASSERT_TRUE(runTask(access.load()));

    std::optional<QString> langSeen;
    QString unitSeen;
    double converted = 0;
    // The values are read inside the handler, so they are what a watcher gets at the moment of the
    // signal; a signal sent before the new setting is in place would leave the old ones here.
    QObject::connect(&access, &GlobalAccess::wordsChanged, [&] {
        langSeen = access.localSettings().lang();
        unitSeen = access.tempUnit();
        converted = access.tempConvert(100);
    });
    EXPECT_TRUE(runTask(access.setLang("JP")).value_or(false));
    EXPECT_EQ(langSeen, std::optional<QString>("JP"));
    EXPECT_TRUE(runTask(access.setTempUnit("F")).value_or(false));
    EXPECT_EQ(unitSeen, "F");
    EXPECT_DOUBLE_EQ(converted, access.tempConvert(100));
    // Without this the line above would also pass if both calls gave back 100 unconverted.
    EXPECT_NE(converted, 100);
}
