/*
 * Exercises LocalSettings against a temporary directory and an in-memory secure store, both of
 * which outlive the settings objects built on them. A test changes settings through one object,
 * then starts another on the same directory and store to see what was really saved. Plain settings
 * are looked for in settings.json, while the client key, the controller list and the camera
 * settings are looked for in the secure store under PEM, CTRL and the controller's address. Other
 * tests make secure reads fail or damage the stored text, and check that nothing still stored gets
 * overwritten. The setters are tasks, so each goes through runTask before its effect is checked.
 */
#include "KestilLib/local_settings.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;

namespace {

Json record(const std::string& mac, const std::string& name, const std::string& ip = "127.0.0.1")
{
    return Json{
        {"macaddr", mac}, {"ipaddr", ip}, {"name", name}, {"model", "K1"}, {"version", "2.0"}};
}

// What stays the same across restarts. The directory is deleted with the fixture, so no test sees
// the files of another.
struct Fixture
{
    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();

    // With a key already stored, a start has none to make; the first-start test clears this entry
    // to get the other path.
    Fixture() { store->values.insert("PEM", "stored key"); }

    // A fresh settings object, as after a restart of the app.
    std::unique_ptr<LocalSettings> start()
    {
        auto settings = std::make_unique<LocalSettings>(dir.path(), store);
        // The getters are used only after init() has run, so a failure here explains the later
        // ones in the same test.
        EXPECT_TRUE(runTask(settings->init()));
        return settings;
    }

    QByteArray file() const
    {
        QFile f(QDir(dir.path()).filePath("settings.json"));
        // A missing file reads as empty, and then any check that some text is absent passes by
        // itself; a test that relies on such a check should first make sure the file has content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST(LocalSettings, FirstStartMakesAndSavesAKeyPairAndLeavesTheRestUnset)
{
    Fixture f;
    f.store->values.clear();
    auto s = f.start();
    EXPECT_TRUE(s->initialized());
    // The key is made on a worker; its first user waits for it.
    EXPECT_TRUE(runTask(s->clientKeyReady()));
    EXPECT_TRUE(s->secureStoreAvailable());
    EXPECT_TRUE(s->pem().startsWith("-----BEGIN"));
    EXPECT_EQ(f.store->values.value("PEM"), s->pem());
    EXPECT_FALSE(s->lang());
    EXPECT_FALSE(s->selected());
    EXPECT_FALSE(s->uuid());
    EXPECT_FALSE(s->unit());
    EXPECT_FALSE(s->termsAccepted());
    EXPECT_TRUE(s->controllers().empty());
    // tempUnit() falls back to C although unit() above still reports that nothing was chosen.
    EXPECT_EQ(s->tempUnit(), "C");

    // The next start takes the saved key.
    const QString pem = s->pem();
    EXPECT_EQ(f.start()->pem(), pem);
}

TEST(LocalSettings, PersistsAcrossARestartWithSecretsOnlyInTheSecureStore)
{
    Fixture f;
    {
        auto s = f.start();
        runTask(s->setLang("JP"));
        // Registering the controller also selects it. The login and camera settings below are
        // given without an address and end up with the selected controller, so this has to come
        // first.
        runTask(s->updateControllerInfo(record("aa:01", "Alpha")));
        runTask(s->updateLoginInfo("admin", "s3cret-Pass"));
        runTask(s->setTempUnit("F"));
        runTask(s->setTermsAndConditions(true));
        runTask(s->setFavorite(7, true, "device"));
        runTask(s->setSecureSettings(Json{{"url", "rtsp://cam"}, {"passwd", "cam-Secret"}}));
    }
    // The first object is gone by now, so the values below can come only from the file and the
    // secure store.
    auto s = f.start();
    EXPECT_EQ(s->lang(), "JP");
    EXPECT_EQ(s->selected(), "aa:01");
    EXPECT_EQ(s->tempUnit(), "F");
    EXPECT_TRUE(s->termsAccepted());
    ASSERT_TRUE(s->selectedControllerInfo());
    EXPECT_EQ((*s->selectedControllerInfo())["user"], "admin");
    EXPECT_EQ((*s->selectedControllerInfo())["passwd"], "s3cret-Pass");
    EXPECT_EQ(s->getSecureSettings(), (Json{{"url", "rtsp://cam"}, {"passwd", "cam-Secret"}}));
    // Favourites are read back only after this call, unlike the settings above, which init()
    // already provides.
    runTask(s->loadControllerSettings());
    EXPECT_TRUE(s->isFavorite(7, "device"));

    const QByteArray file = f.file();
    ASSERT_FALSE(file.isEmpty());
    // Besides the secret values, the field name passwd and the camera address must stay out of the
    // plain file too.
    for (const char* secret :
         {"s3cret-Pass", "cam-Secret", "stored key", "passwd", "BEGIN", "rtsp://cam"})
        EXPECT_FALSE(file.contains(secret)) << secret << " leaked into " << file.constData();
    // Logins are part of the controller list under CTRL, while camera settings have an entry of
    // their own under the controller's address.
    EXPECT_TRUE(f.store->values.value("CTRL").contains("s3cret-Pass"));
    EXPECT_TRUE(f.store->values.value("aa:01").contains("cam-Secret"));
}

TEST(LocalSettings, UpdateControllerInfoStoresMergesAndSelects)
{
    Fixture f;
    auto s = f.start();
    Json first = record("aa:01", "Alpha");
    // The update below does not mention appVer, so its survival shows that records are merged and
    // not replaced.
    first["appVer"] = "1.0";
    runTask(s->updateControllerInfo(first));
    EXPECT_EQ(s->selected(), "aa:01");

    // Moves the selection away, so that the update has to bring it back to aa:01 for the check to
    // pass.
    runTask(s->setCurrentController("other"));
    const int writes = f.store->writeCount;
    runTask(s->updateControllerInfo(Json{{"macaddr", "aa:01"},
                                         {"ipaddr", "127.0.0.9"},
                                         {"name", ""},
                                         {"model", ""},
                                         {"version", ""}}));
    EXPECT_EQ(f.store->writeCount, writes + 1);
    EXPECT_EQ(s->selected(), "aa:01");
    const Json stored = s->controllers()["aa:01"];
    EXPECT_EQ(stored["ipaddr"], "127.0.0.9");
    EXPECT_EQ(stored["name"], "Alpha");
    EXPECT_EQ(stored["appVer"], "1.0");

    // Nothing to apply: nothing saved, selection kept.
    runTask(s->setCurrentController("other"));
    runTask(s->updateControllerInfo(Json{{"macaddr", "aa:01"},
                                         {"ipaddr", ""},
                                         {"name", ""},
                                         {"model", ""},
                                         {"version", ""},
                                         {"url", ""}}));
    EXPECT_EQ(f.store->writeCount, writes + 1);
    EXPECT_EQ(s->selected(), "other");

    runTask(
        s->updateControllerInfo(Json{{"macaddr", "aa:01"}, {"cloud", true}, {"url", "wss://r"}}));
    EXPECT_EQ(s->controllers()["aa:01"]["cloud"], true);
    EXPECT_EQ(s->controllers()["aa:01"]["url"], "wss://r");

    Json local = record("bb:02", "Beta");
    local["localname"] = "Cellar";
    runTask(s->updateControllerInfo(local));
    // A localname takes the place of the name in the list, so bb:02 shows as Cellar and not Beta.
    EXPECT_EQ(s->controllerList(), (Json{{"aa:01", "Alpha"}, {"bb:02", "Cellar"}}));
}

TEST(LocalSettings, DeletingTheSelectedControllerSelectsTheFirstRemaining)
{
    Fixture f;
    {
        auto s = f.start();
        for (const auto& [mac, name] : {std::pair{"aa:01", "A"}, {"bb:02", "B"}, {"cc:03", "C"}})
            runTask(s->updateControllerInfo(record(mac, name)));
        // Each update selected its own controller, so the last one registered is selected here.
        ASSERT_EQ(s->selected(), "cc:03");
        runTask(s->deleteController("cc:03"));
        EXPECT_EQ(s->selected(), "aa:01");
        runTask(s->deleteController("bb:02")); // not the selected one
        EXPECT_EQ(s->selected(), "aa:01");
    }
    auto s = f.start();
    EXPECT_EQ(s->selected(), "aa:01");
    EXPECT_EQ(s->controllerList(), (Json{{"aa:01", "A"}}));
    runTask(s->deleteController("aa:01"));
    EXPECT_FALSE(s->selected());
    EXPECT_TRUE(f.file().contains(R"("kestil.SELECTED": "")"));
    // The cleared selection is saved as an empty entry. After a restart selected() therefore holds
    // an empty text, whereas the running object above reported no value at all.
    EXPECT_EQ(f.start()->selected(), "");
}

TEST(LocalSettings, TempUnitIsCelsiusUnlessFahrenheit)
{
    Fixture f;
    auto s = f.start();
    // Only the exact text F gives Fahrenheit. K and the lower case f both turn into C, and unit()
    // shows that the converted value is kept, not the input.
    for (const auto& [in, out] : {std::pair{"F", "F"}, {"K", "C"}, {"C", "C"}, {"f", "C"}}) {
        runTask(s->setTempUnit(in));
        EXPECT_EQ(s->unit(), out);
        EXPECT_EQ(s->tempUnit(), out);
    }
}

TEST(LocalSettings, AFailedSecureReadNeitherReplacesTheKeyNorOverwritesTheControllers)
{
    Fixture f;
    f.store->values.insert("CTRL",
                           QString::fromStdString(Json{{"aa:01", record("aa:01", "A")}}.dump()));
    f.store->failingReads = {"PEM", "CTRL"};
    // Taken before the start, so that a write by init() itself would show up in the comparison as
    // well.
    const auto before = f.store->values;

    auto s = f.start();
    EXPECT_FALSE(s->secureStoreAvailable());
    // A start with an unreadable secure store still completes; the trouble is reported through
    // secureStoreAvailable() alone.
    EXPECT_TRUE(s->initialized());
    // No key is being made in the background either: waiting for it ends at once, with none.
    EXPECT_TRUE(runTask(s->clientKeyReady()));
    // Lets pool work finish and delivers the events it posted, so a key made by mistake would have
    // arrived before the checks below.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(s->pem().isEmpty());
    EXPECT_EQ(f.store->writeCount, 0);

    // value_or(true) makes a task without a result fail this check too: the setter has to finish
    // and answer false.
    EXPECT_FALSE(runTask(s->updateControllerInfo(record("bb:02", "B"))).value_or(true));
    EXPECT_FALSE(runTask(s->setPrivateKey("new key")).value_or(true));
    EXPECT_FALSE(runTask(s->deleteController("aa:01")).value_or(true));
    EXPECT_EQ(f.store->values, before);
    EXPECT_EQ(f.store->writeCount, 0);

    // Only the controller list failing is enough to keep it safe.
    f.store->failingReads = {"CTRL"};
    auto t = f.start();
    EXPECT_FALSE(t->secureStoreAvailable());
    // The key could be read this time and is usable, yet the store still counts as unavailable
    // because of the list.
    EXPECT_EQ(t->pem(), "stored key");
    runTask(t->updateControllerInfo(record("bb:02", "B")));
    EXPECT_EQ(f.store->values, before);

    // A controller list that is stored but unreadable is not empty either.
    f.store->failingReads.clear();
    // This read succeeds but its text does not parse. Taking it for an empty list would let the
    // next update replace it with bb:02 alone.
    f.store->values.insert("CTRL", "{not json");
    auto u = f.start();
    EXPECT_FALSE(u->secureStoreAvailable());
    runTask(u->updateControllerInfo(record("bb:02", "B")));
    EXPECT_EQ(f.store->values.value("CTRL"), "{not json");
}

TEST(LocalSettings, AFailedCameraSettingsReadIsNotOverwritten)
{
    Fixture f;
    f.store->values.insert("CTRL",
                           QString::fromStdString(Json{{"aa:01", record("aa:01", "A")}}.dump()));
    f.store->values.insert("aa:01", R"({"ipcam": {"passwd": "x"}})");
    // The controller list stays readable here, so only the entry with the camera settings is
    // affected.
    f.store->failingReads = {"aa:01"};
    auto s = f.start();
    runTask(s->setCurrentController("aa:01"));
    // The failed read looks like empty settings to the caller, so it is the refused write below
    // that keeps the stored password.
    EXPECT_EQ(s->getSecureSettings(), Json::object());
    EXPECT_FALSE(runTask(s->setSecureSettings(Json{{"passwd", "y"}})).value_or(true));
    EXPECT_EQ(f.store->values.value("aa:01"), R"({"ipcam": {"passwd": "x"}})");
}

TEST(LocalSettings, FavouritesTrendAndEnergySections)
{
    Fixture f;
    {
        auto s = f.start();
        runTask(s->updateControllerInfo(record("aa:01", "A")));
        runTask(s->loadControllerSettings());
        EXPECT_EQ(
            s->favoriteList(),
            (Json{{"device", Json::array()}, {"group", Json::array()}, {"scene", Json::array()}}));

        // Removing an id that is not listed saves nothing.
        runTask(s->setFavorite(3, false, "device"));
        EXPECT_FALSE(f.file().contains("favorite"));

        EXPECT_TRUE(s->energyChartSettings("W").isEmpty());
        // Asking for W alone has created both sections in memory, each as an empty list.
        EXPECT_EQ((*s->controllerSettings())["energy"],
                  (Json{{"E", Json::array()}, {"W", Json::array()}}));
        EXPECT_FALSE(f.file().contains("energy")); // saved with the next setter

        runTask(s->setFavorite("g1", true, "group"));
        runTask(s->setTrendChartSettings("temp", Json{1, 2}));
        runTask(s->setEnergyChartSettings("E", {"m1", "m2"}));
        // Added and removed again before the restart, so the check below fails if the removal was
        // not saved.
        runTask(s->setFavorite("g1", false, "group"));
    }
    auto s = f.start();
    runTask(s->loadControllerSettings());
    EXPECT_FALSE(s->isFavorite("g1", "group"));
    EXPECT_EQ(s->trendChartSettings(), (Json{{"temp", Json{1, 2}}}));
    EXPECT_EQ(s->energyChartSettings("E"), (QStringList{"m1", "m2"}));
    EXPECT_TRUE(s->energyChartSettings("W").isEmpty());
}

TEST(LocalSettings, AStoredControllerThatIsNotAMapIsSkippedNotThrown)
{
    Fixture f;
    // The list as a whole is valid JSON; only single entries have the wrong type: a text, a
    // number, an array and a null.
    f.store->values.insert("CTRL", QString::fromStdString(Json{
                                       {"aa:01", record("aa:01", "A")},
                                       {"bb:02", "just text"},
                                       {"cc:03", 7},
                                       {"dd:04", Json::array({1, 2})},
                                       {"ee:05", nullptr}}.dump()));
    auto s = f.start();
    EXPECT_EQ(s->controllerList(), (Json{{"aa:01", "A"}}));
    // Registering one of them again replaces the damaged entry with the new record.
    EXPECT_TRUE(runTask(s->updateControllerInfo(record("bb:02", "B"))).value_or(false));
    EXPECT_EQ(s->controllerList(), (Json{{"aa:01", "A"}, {"bb:02", "B"}}));
}

TEST(LocalSettings, EachDamagedFileIsKeptAsideUnderANameOfItsOwn)
{
    Fixture f;
    const QDir dir(f.dir.path());
    // Both texts break off inside their second entry, the first within the text "F and the second
    // within the word true, which leaves kestil.LANG as the only whole entry.
    const struct
    {
        QByteArray text;
        const char* lang; // the whole entry before the damage
        QString aside;
    } damages[] = {
        {R"({"kestil.LANG": "JP", "kestil.TEMPUNIT": "F)", "JP", "settings-unreadable.json"},
        {R"({"kestil.LANG": "BR", "kestil.TERMANDCOND": tr)", "BR", "settings-unreadable-2.json"},
    };
    for (const auto& damaged : damages) {
        // In the second round this overwrites the file the first start wrote anew. The name
        // settings-unreadable.json is taken by then, so the copy gets the ending -2.
        QFile file(dir.filePath("settings.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged.text);
        file.close();
        auto s = f.start();
        EXPECT_TRUE(s->settingsFileUnreadable());
        EXPECT_EQ(s->keptAside(), dir.filePath(damaged.aside));
        // The whole entries before the damage are read and written anew at once.
        EXPECT_EQ(s->lang(), damaged.lang);
        // The broken second entry is dropped, not guessed: the new file holds the language and
        // nothing else.
        EXPECT_EQ(Json::parse(f.file()), Json({{"kestil.LANG", damaged.lang}}));
    }
    // Neither was written over by the other.
    for (const auto& damaged : damages) {
        QFile kept(dir.filePath(damaged.aside));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << damaged.aside.toStdString();
        EXPECT_EQ(kept.readAll(), damaged.text);
    }
    // The file written anew parses, so one more start has nothing to report.
    EXPECT_FALSE(f.start()->settingsFileUnreadable());
}
