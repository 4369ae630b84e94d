#include "KestilLib/global_access.h"
#include "KestilLib/kestil_startup.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    void tell(const QString& wordKey) override { told << wordKey; }
    QStringList told;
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

    store->values.insert("CTRL", QString::fromStdString(Json{{"aa:01", record("aa:01")}}.dump()));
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

// What the settings file and the keyring hold at a start: a registered controller is always
// reachable (the first is chosen when none is), and a file that cannot be read whole is kept
// aside, untouched, while what can be read of it stays in use and the person is told.
TEST_F(StartupFixture, RegisteredControllersStayReachableAndADamagedFileIsKeptAside)
{
    const QString file = QDir(dir.path()).filePath("settings.json");
    const QString aside = QDir(dir.path()).filePath("settings-unreadable.json");
    const Json two{{"aa:01", record("aa:01")}, {"bb:02", record("bb:02")}};
    // As the app writes it: the language first, then the choice, then a controller's favourites.
    const std::string whole =
        Json{{"kestil.LANG", "JP"},
             {"kestil.SELECTED", "bb:02"},
             {"kestil.bb:02", {{"favorite", {{"device", {"p001"}}, {"group", {}}, {"scene", {}}}}}}}
            .dump(2);
    const std::string cut = whole.substr(0, whole.find("p001"));
    struct Case
    {
        const char* label;
        std::optional<std::string> file; // the settings file's bytes, none for no file
        Json controllers;                // the keyring's list
        QString route;
        std::optional<QString> lang;
        std::optional<QString> selected;
        bool damaged;
    };
    const Case cases[] = {
        {"the choice emptied", R"({"kestil.LANG": "JP", "kestil.SELECTED": ""})", two,
         startroutes::login, "JP", "aa:01", false},
        {"no choice saved", R"({"kestil.LANG": "JP"})", two, startroutes::login, "JP", "aa:01",
         false},
        {"the choice emptied, nothing registered",
         R"({"kestil.LANG": "JP", "kestil.SELECTED": ""})", Json::object(),
         startroutes::controllerRegistration, "JP", "", false},
        // The app stopped between the two saves of a deletion: the choice outlived the record.
        {"a choice of nothing registered", R"({"kestil.LANG": "JP", "kestil.SELECTED": "cc:03"})",
         two, startroutes::login, "JP", "aa:01", false},
        {"a choice of nothing registered, none registered",
         R"({"kestil.LANG": "JP", "kestil.SELECTED": "cc:03"})", Json::object(),
         startroutes::controllerRegistration, "JP", "", false},
        {"a file cut in its last entry", cut, two, startroutes::login, "JP", "bb:02", true},
        {"an entry cut short by junk",
         R"({"kestil.LANG": "JP", "kestil.SELECTED": "bb)"
         "\x01\xff",
         two, startroutes::login, "JP", "aa:01", true},
        {"junk after the whole file", whole + "\n}junk", two, startroutes::login, "JP", "bb:02",
         true},
        {"junk only",
         "\x7f"
         "ELF\x02\x01",
         two, startroutes::languageSelection, std::nullopt, "aa:01", true},
        {"no object", R"(["kestil.LANG", "JP"])", two, startroutes::languageSelection, std::nullopt,
         "aa:01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(file);
        QFile::remove(aside);
        if (c.file) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file->data(), qint64(c.file->size()));
        }
        store->values.insert("PEM", "key");
        store->values.insert("CTRL", QString::fromStdString(c.controllers.dump()));
        navigator = {};
        {
            GlobalAccess access(dir.path(), store);
            access.createNotifiers();
            KestilStartup startup;
            ASSERT_TRUE(runTask(startup.start(access, navigator)));
            EXPECT_EQ(navigator.routes, QStringList{c.route});
            EXPECT_EQ(navigator.args.value(0).value("firsttime").toBool(),
                      c.route == startroutes::controllerRegistration);
            EXPECT_EQ(access.localSettings().lang(), c.lang);
            EXPECT_EQ(access.localSettings().selected(), c.selected);
            // A choice names a registered controller, whose record (with its stored login) the
            // login page finds.
            EXPECT_EQ(access.localSettings().selectedControllerInfo().has_value(),
                      !c.selected.value_or(QString()).isEmpty());
            EXPECT_EQ(navigator.told,
                      c.damaged ? QStringList{startroutes::settingsUnreadable} : QStringList());
            EXPECT_EQ(access.localSettings().keptAside(), c.damaged ? aside : QString());
            // Later changes are saved, never over the damaged file.
            ASSERT_TRUE(runTask(access.setTermsAndConditions(true)));
        }
        QFile kept(aside);
        EXPECT_EQ(kept.exists(), c.damaged);
        if (c.damaged) {
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll().toStdString(), *c.file);
        }
        // The next start reads what was kept and what changed since, and tells nothing.
        navigator = {};
        GlobalAccess next(dir.path(), store);
        next.createNotifiers();
        KestilStartup startup;
        ASSERT_TRUE(runTask(startup.start(next, navigator)));
        EXPECT_TRUE(navigator.told.isEmpty());
        EXPECT_EQ(next.localSettings().lang(), c.lang);
        EXPECT_EQ(next.localSettings().selected(), c.selected);
        EXPECT_TRUE(next.localSettings().termsAccepted());
    }
}

// A damaged file that cannot be set aside (every name it could take is taken, as when its folder
// cannot be written) stays as it was and is never written over; the person is told so, and that
// changes made now are not kept, and a change says it was not stored.
TEST_F(StartupFixture, ADamagedFileThatCannotBeSetAsideIsToldAsNotKept)
{
    const QDir folder(dir.path());
    const QByteArray damaged =
        R"({"kestil.LANG": "JP", "kestil.SELECTED": "bb:02", "kestil.TERMANDCOND": tr)";
    {
        QFile file(folder.filePath("settings.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    QStringList taken{folder.filePath("settings-unreadable.json")};
    for (int n = 2; n <= 1000; ++n)
        taken << folder.filePath(QStringLiteral("settings-unreadable-%1.json").arg(n));
    for (const QString& name : taken) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    store->values.insert("PEM", "key");
    store->values.insert("CTRL",
                         QString::fromStdString(
                             Json{{"aa:01", record("aa:01")}, {"bb:02", record("bb:02")}}.dump()));
    {
        GlobalAccess access(dir.path(), store);
        access.createNotifiers();
        KestilStartup startup;
        ASSERT_TRUE(runTask(startup.start(access, navigator)));
        EXPECT_EQ(navigator.routes, QStringList{startroutes::login});
        EXPECT_EQ(navigator.told, QStringList{startroutes::settingsNotKept});
        LocalSettings& settings = access.localSettings();
        EXPECT_TRUE(settings.settingsFileUnreadable());
        EXPECT_FALSE(settings.changesKept());
        EXPECT_TRUE(settings.keptAside().isEmpty());
        // What could be read is in use.
        EXPECT_EQ(settings.lang(), "JP");
        EXPECT_EQ(settings.selected(), "bb:02");
        EXPECT_EQ(runTask(access.setTermsAndConditions(true)), std::optional<bool>(false));
        EXPECT_EQ(runTask(access.setLang("EN")), std::optional<bool>(false));
    }
    QFile file(folder.filePath("settings.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
    EXPECT_EQ(QFileInfo(taken.last()).size(), 0);
}
