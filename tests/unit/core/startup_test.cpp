#include "KestilLib/global_access.h"
#include "KestilLib/kestil_startup.h"
#include "tests/support/run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;

namespace {

struct RecordingNavigator : StartupNavigator
{
    QStringList routes;
    QList<QVariantMap> args;
    QStringList errors;
    void replace(const QString& routeName, const QVariantMap& a) override
    {
        routes << routeName;
        args << a;
    }
    void showError(const QString& wordKey) override { errors << wordKey; }
};

Json record(const std::string& mac)
{
    return Json{{"macaddr", mac},
                {"ipaddr", "127.0.0.1"},
                {"name", "A"},
                {"model", "K1"},
                {"version", "2.0"}};
}

} // namespace

TEST(StartRoute, DependsOnTheSavedLanguageAndSelection)
{
    using O = std::optional<QString>;
    struct Case
    {
        O lang;
        O selected;
        QString route;
        bool firsttime;
    };
    const Case cases[] = {
        {O(), O(), startroutes::languageSelection, false},
        {O(), O("aa:01"), startroutes::languageSelection, false},
        {O("EN"), O(), startroutes::controllerRegistration, true},
        {O("EN"), O(""), startroutes::controllerRegistration, true},
        {O("JP"), O("aa:01"), startroutes::login, false},
    };
    for (const Case& c : cases) {
        const StartRoute route = decideStartRoute(c.lang, c.selected, true);
        EXPECT_EQ(route.routeName, c.route);
        EXPECT_TRUE(route.errorWord.isEmpty());
        EXPECT_EQ(route.args.value("firsttime").toBool(), c.firsttime) << c.route.toStdString();
    }
    const StartRoute blocked = decideStartRoute(O("EN"), O("aa:01"), false);
    EXPECT_TRUE(blocked.routeName.isEmpty());
    EXPECT_EQ(blocked.errorWord, "secure_store_unavailable");
}

struct StartupFixture : ::testing::Test
{
    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    RecordingNavigator navigator;

    // One run of the routine on a fresh process: a new global access object on the same storage.
    void run()
    {
        GlobalAccess access(dir.path(), store);
        access.createNotifiers();
        KestilStartup startup;
        ASSERT_TRUE(runTask(startup.start(access, navigator)));
        // A second call neither loads again nor routes again.
        ASSERT_TRUE(runTask(startup.start(access, navigator)));
        lang = access.stringTable().lang();
        unitLetter = access.stringTable().unit();
        savedUnit = access.localSettings().unit();
        // The routine does not wait for the key of a first start; the link's key request does.
        ASSERT_TRUE(runTask(access.localSettings().clientKeyReady()));
        pem = access.localSettings().pem();
    }
    QString lang, unitLetter, pem;
    std::optional<QString> savedUnit;
};

TEST_F(StartupFixture, FirstStartOpensTheLanguagePageWithAKeyAndCelsius)
{
    run();
    EXPECT_EQ(navigator.routes, QStringList{startroutes::languageSelection});
    EXPECT_TRUE(navigator.errors.isEmpty());
    EXPECT_TRUE(pem.startsWith("-----BEGIN"));
    EXPECT_EQ(store->values.value("PEM"), pem);
    EXPECT_EQ(savedUnit, "C");
}

TEST_F(StartupFixture, SavedLanguageIsAppliedAndAnEarlierFahrenheitBecomesCelsius)
{
    store->values.insert("PEM", "key");
    store->values.insert("CTRL", QString::fromStdString(Json{{"aa:01", record("aa:01")}}.dump()));
    {
        GlobalAccess earlier(dir.path(), store);
        runTask(earlier.load());
        runTask(earlier.setLang("JP"));
        runTask(earlier.setTempUnit("F"));
    }
    run();
    EXPECT_EQ(navigator.routes, QStringList{startroutes::controllerRegistration});
    EXPECT_EQ(navigator.args.value(0).value("firsttime"), QVariant(true));
    EXPECT_EQ(lang, "JP");
    EXPECT_EQ(unitLetter, "C");
    EXPECT_EQ(savedUnit, "C");

    {
        GlobalAccess earlier(dir.path(), store);
        runTask(earlier.load());
        runTask(earlier.selectController("aa:01"));
    }
    navigator.routes.clear();
    run();
    EXPECT_EQ(navigator.routes, QStringList{startroutes::login});
    EXPECT_EQ(lang, "JP");
}

TEST_F(StartupFixture, AnUnreadableSecureStoreIsReportedInsteadOfRouting)
{
    store->failingReads = {"PEM"};
    run();
    EXPECT_TRUE(navigator.routes.isEmpty());
    EXPECT_EQ(navigator.errors, QStringList{"secure_store_unavailable"});
    EXPECT_TRUE(pem.isEmpty());
    EXPECT_FALSE(store->values.contains("PEM"));
}
