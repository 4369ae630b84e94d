/*
 * Exercises the application's central object: temperature conversion, language and locale, the
 * provider registry, the shared clock and logout holders, and the making of controllers from
 * stored records. Most tests go through a fixture that fills an in-memory secure store, installs a
 * factory for fake controllers and then runs load() to its end. Asynchronous setters are driven by
 * runTask, so their effect and result are settled before the next check. Objects released with a
 * deferred delete go away only when a test flushes those events by hand.
 */
#include "KestilLib/global_access.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;

namespace {

// Stands in for a real controller: it hands back the record it was built from and counts closings
// in an int owned by the fixture, so the count can still be read after the controller itself is
// deleted.
class FakeController : public ControllerApi
{
public:
    FakeController(Json record, int* closes) : _record(std::move(record)), _closes(closes) {}
    void closeConnection(const QString&) override { ++*_closes; }
    Json controllerInfo() const override { return _record; }

private:
    Json _record;
    int* _closes;
};

// A global access object on a scratch folder and an in-memory secure store.
struct Fixture
{
    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    std::unique_ptr<GlobalAccess> access;
    int closes = 0;
    std::vector<Json> made;

    // The store is filled before load() runs, since the tests expect the loaded object to know
    // these records. An empty object leaves "CTRL" unset, which is the case of an installation
    // with no saved controllers.
    explicit Fixture(const Json& controllers = Json::object())
    {
        store->values.insert("PEM", "test key");
        if (!controllers.empty())
            store->values.insert("CTRL", QString::fromStdString(controllers.dump()));
        access = std::make_unique<GlobalAccess>(dir.path(), store);
        access->createNotifiers();
        // The factory runs inside createController. It checks that the reason and clock passed to
        // it are the very holders that createNotifiers made, and keeps each record in `made` so
        // tests can see what was handed over.
        access->setControllerFactory(
            [this](const Json& record, LogoutReason* reason, DateTimeInfo* clock) {
                EXPECT_EQ(reason, access->logoutReason());
                EXPECT_EQ(clock, access->dateTimeInfo());
                made.push_back(record);
                return std::make_unique<FakeController>(record, &closes);
            });
        EXPECT_TRUE(runTask(access->load()));
    }
};

// Builds the smallest record createController accepts; tests add or erase members to reach the
// other cases.
Json record(const std::string& mac, const std::string& name)
{
    return Json{{"macaddr", mac},
                {"ipaddr", "127.0.0.1"},
                {"name", name},
                {"model", "K1"},
                {"version", "2.0"}};
}

} // namespace

TEST(GlobalAccess, ConversionsInFahrenheitUseFormulasOutsideAndTablesInside)
{
    Fixture f;
    ASSERT_FALSE(f.access->toF().isEmpty());
    ASSERT_FALSE(f.access->toC().isEmpty());
    runTask(f.access->setTempUnit("F"));
    ASSERT_EQ(f.access->tempUnit(), "F");
    EXPECT_EQ(f.access->getWord("DEG"), "°F");

    // Plain temperatures keep one decimal in Fahrenheit and two in Celsius: 21.3 * 1.8 + 32 =
    // 70.34 gives 70.3, and (70 - 32) / 1.8 = 21.111 gives 21.11.
    EXPECT_DOUBLE_EQ(f.access->tempConvert(21.3), 70.3);
    EXPECT_DOUBLE_EQ(f.access->tempRevConvert(70), 21.11);
    // Set points become whole Fahrenheit degrees: 36 gives 96.8, shown as 97. Both 10 and 36 lie
    // outside the table, which spans 15.0 to 35.0, so the formula answers.
    EXPECT_DOUBLE_EQ(f.access->spConvert(10), 50);
    EXPECT_DOUBLE_EQ(f.access->spConvert(36), 97);
    EXPECT_DOUBLE_EQ(f.access->spConvert(15), 59);   // "toF" key "15.0"
    EXPECT_DOUBLE_EQ(f.access->spConvert(35), 95);   // "toF" key "35.0"
    EXPECT_DOUBLE_EQ(f.access->spConvert(17.5), 64); // 63.5 degF, a tie going up
    EXPECT_DOUBLE_EQ(f.access->spConvert(18), 64);
    // One degree below the first "toC" key, so the formula's two decimals come through instead of
    // a half-degree step.
    EXPECT_DOUBLE_EQ(f.access->spRevConvert(58), 14.44);
    EXPECT_DOUBLE_EQ(f.access->spRevConvert(59), 15.0); // "toC" key "59.0"
    EXPECT_DOUBLE_EQ(f.access->spRevConvert(95), 35.0);
    EXPECT_DOUBLE_EQ(f.access->spRevConvert(72), 22.0); // 22.22 by the formula: the 0.5 grid

    // Every table entry is what the documented rule gives, and toC stays on the 0.5 grid.
    EXPECT_EQ(f.access->toF().size(), 41);
    // The sizes follow from the ranges: 15.0 to 35.0 in steps of 0.5 makes 41 keys, and 59 to 95
    // in whole degrees makes 37.
    EXPECT_EQ(f.access->toC().size(), 37);
    // A value on the half-degree grid is whole once doubled: 22.0 gives 44, while an unrounded
    // 22.22 would give 44.44 and fail.
    for (auto it = f.access->toC().cbegin(); it != f.access->toC().cend(); ++it)
        EXPECT_DOUBLE_EQ(*it * 2, std::round(*it * 2)) << it.key().toStdString();

    runTask(f.access->setTempUnit("C"));
    // In Celsius all four conversions hand the number back untouched, so the comparison is exact,
    // and the list mixes values from inside and outside both tables.
    for (double x : {21.3, 70.0, 10.0, 36.0, 15.0, 58.0, 59.0})
        for (auto fn : {&GlobalAccess::tempConvert, &GlobalAccess::tempRevConvert,
                        &GlobalAccess::spConvert, &GlobalAccess::spRevConvert})
            EXPECT_EQ(((*f.access).*fn)(x), x);
}

TEST(GlobalAccess, SetPointsComeFromTheTablesAndFallBackToTheFormula)
{
    Fixture f;
    QTemporaryDir assets;
    QFile file(assets.filePath("tempConversion.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The entries differ from the formula on purpose, 68.5 against 68 and 21.0 against 21.11, so a
    // result shows which path produced it.
    file.write(R"({"toC": {"70.0": 21.0}, "toF": {"20.0": 68.5}})");
    file.close();
    GlobalAccess custom(f.dir.path(), f.store);
    // The folder must be set before load(), which is when the tables are read. The fixture lends
    // only its scratch folder and store here.
    custom.setAssetFolder(assets.path());
    runTask(custom.load());
    runTask(custom.setTempUnit("F"));
    EXPECT_DOUBLE_EQ(custom.spConvert(20), 68.5);    // the table, not the formula's 68
    // 20.5 * 1.8 + 32 = 68.9, rounded to 69; a missing key is neither interpolated nor taken from
    // a neighbouring entry.
    EXPECT_DOUBLE_EQ(custom.spConvert(20.5), 69);    // a key the table lacks: the formula
    EXPECT_DOUBLE_EQ(custom.spRevConvert(70), 21.0); // the table, not 21.11
    EXPECT_DOUBLE_EQ(custom.spRevConvert(71), 21.67);
    EXPECT_EQ(custom.getWord("ok"), "ok"); // no word table there

    // A broken asset leaves both tables empty; the app goes on with the formulas.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"toC": {"70.0": "x"}})");
    file.close();
    GlobalAccess broken(f.dir.path(), f.store);
    broken.setAssetFolder(assets.path());
    runTask(broken.load());
    EXPECT_TRUE(broken.toC().isEmpty());
    EXPECT_TRUE(broken.toF().isEmpty());
    runTask(broken.setTempUnit("F"));
    EXPECT_DOUBLE_EQ(broken.spConvert(22.5), 73); // 72.5 rounded away from zero
    // With the normal tables 72 gives 22.0; without them the formula's 22.22 is no longer pulled
    // onto the half-degree grid.
    EXPECT_DOUBLE_EQ(broken.spRevConvert(72), 22.22);
}

TEST(GlobalAccess, LocaleFollowsTheSavedLanguage)
{
    Fixture f;
    // With no language saved, the locale is British English.
    EXPECT_EQ(f.access->locale(), "en_GB");
    runTask(f.access->setLang("THAI"));
    EXPECT_EQ(f.access->locale(), "th");
    // The lower-case code "zh" is normalised to "CH" before it is used or saved, so the string
    // table and the settings agree on one spelling.
    runTask(f.access->setLang("zh"));
    EXPECT_EQ(f.access->stringTable().lang(), "CH");
    EXPECT_EQ(f.access->localSettings().lang(), "CH");
    EXPECT_EQ(f.access->locale(), "zh_CN");
}

TEST(GlobalAccess, TypedNumbersTakeACommaWhereTheLanguageWritesItSo)
{
    Fixture f;
    // The second value is what " 50,5 " must read as: 50.5 where the comma is the decimal sign,
    // nothing where a comma makes the text no number.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"EN", std::nullopt},   {"BR", 50.5},         {"ES", 50.5},         {"VN", 50.5},
        {"THAI", std::nullopt}, {"BAH", 50.5},        {"CH", std::nullopt}, {"TW", std::nullopt},
        {"HK", std::nullopt},   {"JP", std::nullopt},
    };
    for (const auto& [lang, comma] : cases) {
        runTask(f.access->setLang(QString::fromLatin1(lang)));
        EXPECT_EQ(f.access->typedNumber(QStringLiteral(" 50,5 ")), comma) << lang;
        // The point stands in every language, blanks around the number too.
        EXPECT_EQ(f.access->typedNumber(QStringLiteral(" 50.5")), 50.5) << lang;
        // A thousand with a grouping dot is no number where the comma is the point.
        EXPECT_EQ(f.access->typedNumber(QStringLiteral("1.000")),
                  comma ? std::nullopt : std::optional<double>(1.0))
            << lang;
    }
}

TEST(GlobalAccess, LanguageAndUnitChangeAtOnceAndBumpTheWordRevision)
{
    Fixture f;
    const int before = f.access->wordRevision();
    QSignalSpy spy(f.access.get(), &GlobalAccess::wordsChanged);
    // The new language and the signal must be there as soon as setLang returns; the task's own
    // result is checked last. The spy is set up first, or it would miss this emission.
    auto task = f.access->setLang("JP"); // not awaited yet
    EXPECT_EQ(f.access->stringTable().lang(), "JP");
    EXPECT_GT(f.access->wordRevision(), before);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(runTask(std::move(task)).value_or(false));
}

TEST(GlobalAccess, RegistryReplacesRemovesAndForgetsDestroyedProviders)
{
    GlobalAccess access;
    EXPECT_EQ(access.getProvider("sel"), nullptr);

    // Declared after `access`, so it is destroyed first and takes its child providers with it
    // while the registry still exists.
    QObject page;
    auto* first = new IntProvider(1, &page);
    auto* second = new TextProvider("b", &page);
    access.setProvider("sel", first);
    access.setProvider("sel", second);
    EXPECT_EQ(access.getProvider("sel"), second);
    // Asking for the wrong type gives null, not a miscast pointer, even though a provider is
    // registered under that name.
    EXPECT_EQ(access.getProviderAs<IntProvider>("sel"), nullptr);
    EXPECT_EQ(access.getProviderAs<TextProvider>("sel"), second);
    access.removeProvider("sel");
    EXPECT_EQ(access.getProvider("sel"), nullptr);
    access.removeProvider("never"); // nothing happens

    // Being replaced earlier did not delete `first`, because its parent is `page`; only the
    // explicit delete ends it, and the registry entry must then read as null.
    access.setProvider("gone", first);
    delete first;
    EXPECT_EQ(access.getProvider("gone"), nullptr);

    // A provider without a parent is kept by the registry and released when replaced.
    QPointer<IntProvider> orphan = new IntProvider(5);
    access.setProvider("orphan", orphan);
    EXPECT_EQ(orphan->parent(), &access);
    access.setProvider("orphan", second);
    // A deferred delete waits for the event loop, which does not run here, so the pending
    // deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(orphan.isNull());
    EXPECT_EQ(second->parent(), &page);
}

TEST(GlobalAccess, NotifierProvidersAreTheSharedHolders)
{
    GlobalAccess access;
    access.createNotifiers();
    EXPECT_EQ(access.logoutReasonProvider(), access.logoutReason());
    EXPECT_EQ(access.dateTimeProvider(), access.dateTimeInfo());
    EXPECT_EQ(access.logoutReason()->get(), "");

    QSignalSpy spy(access.dateTimeProvider(), &StateProvider::valueChanged);
    // The clock takes its date and time as a Qt map or as JSON; both forms are covered, and the
    // result is in local time.
    EXPECT_TRUE(
        access.dateTimeInfo()->set(QVariantMap{{"date", "2024-05-01"}, {"time", "08:30:00"}}));
    EXPECT_EQ(access.dateTimeInfo()->get(), QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0)));
    EXPECT_EQ(access.dateTimeInfo()->get().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(spy.count(), 1);

    // What the controller never sends leaves the clock as it was.
    EXPECT_FALSE(access.dateTimeInfo()->set(Json{{"date", "2024-13-01"}, {"time", "08:30:00"}}));
    EXPECT_FALSE(access.dateTimeInfo()->set(Json{{"date", "2024-05-01"}}));
    EXPECT_EQ(access.dateTimeInfo()->get(), QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0)));
    EXPECT_TRUE(access.dateTimeInfo()->set(Json{{"date", "2024-05-02"}, {"time", "23:59:59"}}));
    EXPECT_EQ(spy.count(), 2);
}

TEST(GlobalAccess, CreateControllerNamesByLocalnameAndFillsDefaults)
{
    // The first record has a "localname" but no "cloud" or "url", the second the reverse, so
    // together they cover naming and defaults.
    Json a = record("aa:01", "Alpha");
    a["localname"] = "Home";
    Json b = record("bb:02", "Beta");
    b["cloud"] = true;
    b["url"] = "wss://relay.invalid/x";
    Fixture f(Json{{"aa:01", a}, {"bb:02", b}});

    EXPECT_FALSE(f.access->createController()); // nothing selected
    EXPECT_EQ(f.access->currentController(), nullptr);

    runTask(f.access->selectController("aa:01"));
    ASSERT_TRUE(f.access->createController());
    ASSERT_EQ(f.made.size(), 1u);
    // "localname" replaces "name" and is not passed on itself; the absent "cloud" becomes false
    // and "url" an empty text.
    EXPECT_EQ(f.made[0], (Json{{"macaddr", "aa:01"},
                               {"ipaddr", "127.0.0.1"},
                               {"model", "K1"},
                               {"version", "2.0"},
                               {"name", "Home"},
                               {"cloud", false},
                               {"url", ""}}));
    QPointer<ControllerApi> first = f.access->currentController();
    ASSERT_TRUE(first);

    // A second controller replaces the first, which is closed and goes away.
    runTask(f.access->selectController("bb:02"));
    // Watching starts after the first controller exists, so a count of one means that the swap is
    // announced once, with no separate signal for dropping the old one.
    QSignalSpy spy(f.access.get(), &GlobalAccess::currentControllerChanged);
    ASSERT_TRUE(f.access->createController());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(f.made[1]["name"], "Beta");
    EXPECT_EQ(f.made[1]["cloud"], true);
    EXPECT_EQ(f.made[1]["url"], "wss://relay.invalid/x");
    EXPECT_NE(f.access->currentController(), first.data());
    EXPECT_EQ(f.closes, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(f.access->currentController()->controllerInfo()["macaddr"], "bb:02");
}

TEST(GlobalAccess, CreateControllerRefusesARecordWithoutItsTexts)
{
    Json broken = record("cc:03", "Gamma");
    broken.erase("ipaddr");
    Fixture f(Json{{"cc:03", broken}});
    runTask(f.access->selectController("cc:03"));
    EXPECT_FALSE(f.access->createController());
    // The missing "ipaddr" is noticed before the factory is called, so no half-described
    // controller is ever built.
    EXPECT_TRUE(f.made.empty());
}
