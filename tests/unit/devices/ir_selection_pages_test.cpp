// The IR editor's brand and model pages against the fake IR service: one fetch, "done" shown at
// once or after a choice and then kept, what it writes back into the editor's providers, and
// the failures that leave everything as it was.
#include "KestilLib/kestil_config.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/devices/ir_cloud_handle.h"
#include "KestilWidget/devices/select_brand_page_model.h"
#include "KestilWidget/devices/select_model_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/support/ir_service.h"
#include "tests/support/run_task.h"
#include "tests/unit/system/live_system.h"

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// Drives each page the way the editor and navigator would. A test opens a route, which sends the
// list request, waits for loading to end, puts a key into the page's selection provider and runs
// done. The outcome is then read from the shared system's providers under the brand and model keys
// and from the navigator's current route. Overrides and fixture edits on the service act on
// requests sent after them, so their place between the steps decides which request they hit.
const Json kSelectionBlaster =
    Json::parse(R"({"local_name": "Living Blaster", "mac": "02:00:00:00:10:01",
    "did": "ir-0001", "cookie": "eyJwYWlya2V5IjoiazEiLCJ0IjoxfQ=="})");

class IrSelectionPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loadShellCore();
        ASSERT_TRUE(ir.started) << service.errorString().toStdString();
        // Shorter than the 5s and 10s waits of the tests, so a stalled request ends as the page's
        // own failure and not as an expired wait.
        kestilConfig().irCloudTimeout = 1s;
        // The client reads its service origin when it is made.
        cloud = std::make_unique<IrCloudHandle>(std::make_shared<IrCloud>(kSelectionBlaster));
        // What the editor registers and the pages write.
        ksys().setProvider(keys::brand, new MapProvider({{"brand", "Before"}, {"code", 1}}));
        // No test offers "0000" as a choice, so finding it later proves that nothing was written.
        ksys().setProvider(keys::model, new JsonProvider(Json{{"model", "0000"}}));
        // Gives the pushed page something to return to: a done that closes the page lands here.
        Navigator::instance().replaceAll(Routes::mainPage);
    }
    void TearDown() override
    {
        ksys().removeProvider(keys::brand);
        ksys().removeProvider(keys::model);
    }

    // The route is pushed first so that the page attaches to its own entry on the stack.
    // setProperty returns false for a name the page does not declare, so a misspelt route argument
    // fails the test.
    template <typename Page> std::unique_ptr<Page> open(const Route& route)
    {
        Navigator::instance().push(route);
        auto page = std::make_unique<Page>();
        attachToTop(page.get());
        for (auto it = route.args.begin(); it != route.args.end(); ++it)
            EXPECT_TRUE(page->setProperty(it.key().toUtf8().constData(), it.value()))
                << it.key().toStdString();
        // Last, because the request depends on the properties set above.
        page->load();
        return page;
    }
    // True once loading ends, whether the list came or failed; callers check which.
    static bool settle(IrSelectionPageModel& page)
    {
        return waitUntil([&] { return !page.loading(); }, 5s);
    }
    static QStringList keysOf(const IrSelectionPageModel& page)
    {
        QStringList out;
        for (const QVariant& row : page.items())
            out << row.toMap().value("key").toString();
        return out;
    }
    // What the list is given: "key=text" per row of the page's model.
    static QStringList shownOf(const IrSelectionPageModel& page)
    {
        QStringList out;
        const IrChoiceModel* rows = page.choices();
        for (int i = 0; i < rows->rowCount(); ++i) {
            const QModelIndex at = rows->index(i);
            out << rows->data(at, IrChoiceModel::KeyRole).toString() + "=" +
                       rows->data(at, IrChoiceModel::TextRole).toString();
        }
        return out;
    }
    static QVariantMap provided(const QString& key)
    {
        return ksys().getProvider(key)->value().toMap();
    }
    static Json model() { return ksys().getProviderAs<JsonProvider>(keys::model)->get(); }
    // Does not check the key against the list, so a test can select an unlisted or empty one.
    static void select(IrSelectionPageModel& page, const QString& key)
    {
        page.selectedProvider()->setValue(key);
    }

    // Must stay first: service refers into it, and as members are destroyed in reverse, the client
    // goes before the service.
    IrService ir;
    fake::FakeIrCloud& service = ir.service;
    std::unique_ptr<IrCloudHandle> cloud;
};

} // namespace

TEST_F(IrSelectionPages, BrandDoneWritesTheIntegerIdForAListedName)
{
    {
        SCOPED_TRACE("nothing chosen before: done appears with the first tap, and stays");
        auto page =
            open<SelectBrandPageModel>(Routes::selectBrand(IrCloud::acType, cloud.get(), {}));
        EXPECT_TRUE(page->loading());
        EXPECT_FALSE(page->doneShown());
        select(*page, "Coolair"); // not listed yet: done does nothing
        EXPECT_TRUE(page->doneShown());
        page->done();
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::selectBrandPage);
        ASSERT_TRUE(settle(*page));
        EXPECT_EQ(keysOf(*page), (QStringList{"Coolair", "breeze"}));
        EXPECT_EQ(shownOf(*page), (QStringList{"Coolair=Coolair", "breeze=breeze"}));
        select(*page, "");
        EXPECT_TRUE(page->doneShown());
        page->done(); // nothing selected
        EXPECT_EQ(provided(keys::brand).value("brand"), "Before");
        select(*page, "Coolair");
        page->done();
        EXPECT_EQ(provided(keys::brand), (QVariantMap{{"brand", "Coolair"}, {"code", qint64(31)}}));
        // QVariant compares numbers by value across types, so the map comparison alone would also
        // accept an int or a double 31.
        EXPECT_EQ(provided(keys::brand).value("code").typeId(), QMetaType::LongLong);
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::mainPage);
        // Counts since the fixture was made: the choices and all three done calls added nothing to
        // the list fetch.
        EXPECT_EQ(service.requests().size(), 1u);
    }
    {
        SCOPED_TRACE("a brand chosen before: done at once; a failed list leaves it inert");
        // Set before the page opens, since opening sends the request.
        service.setOverride({.status = 500, .body = QByteArray("no")});
        auto page = open<SelectBrandPageModel>(
            Routes::selectBrand(IrCloud::acType, cloud.get(), "Coolair"));
        EXPECT_TRUE(page->doneShown());
        EXPECT_EQ(page->selected(), "Coolair");
        ASSERT_TRUE(settle(*page));
        service.clearOverride();
        EXPECT_TRUE(page->failed());
        EXPECT_TRUE(page->items().isEmpty());
        EXPECT_EQ(page->choices()->rowCount(), 0);
        // The provider still holds Coolair from the block above, so a wrong second write of
        // Coolair would go unnoticed without this change.
        ksys().getProvider(keys::brand)->setValue(QVariantMap{{"brand", "Kept"}});
        page->done();
        EXPECT_EQ(provided(keys::brand), (QVariantMap{{"brand", "Kept"}}));
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::selectBrandPage);
    }
}

TEST_F(IrSelectionPages, ModelKeepsTheServiceOrderAndWritesWhatTheCodeSetOffers)
{
    // Sorted neither as numbers (900, 3001, 3002) nor as text (3001, 3002, 900), so any sorting on
    // the way shows.
    service.fixture()["codesets"]["31"] = Json::array({"3002", "900", "3001"});
    auto page =
        open<SelectModelPageModel>(Routes::selectModel(IrCloud::acType, 31, cloud.get(), {}));
    EXPECT_FALSE(page->doneShown());
    ASSERT_TRUE(settle(*page));
    EXPECT_EQ(keysOf(*page), (QStringList{"3002", "900", "3001"}));
    EXPECT_EQ(shownOf(*page), (QStringList{"3002=3002", "900=900", "3001=3001"}));
    EXPECT_FALSE(page->doneShown());
    select(*page, "3002");
    ASSERT_TRUE(page->doneShown());
    ASSERT_TRUE(runTask(page->doneTask(), 10s));
    EXPECT_EQ(model()["model"], "3002");
    // The command lists in the order the service gave them.
    const Json chosen = model();
    std::vector<std::string> order;
    // items() only refers to its object, so the loop needs the named copy; a temporary from
    // model() would already be gone.
    for (const auto& [key, list] : chosen["command"].items())
        order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"power", "mode", "fanspeed"}));
    EXPECT_EQ(model()["command"]["mode"], Json::parse(R"(["COLD", "HEAT"])"));
    EXPECT_EQ(model()["command"]["power"], Json::parse(R"(["ON", "OFF"])"));
    EXPECT_EQ(cloud->client->ircodeId, "3002");
    EXPECT_EQ(Navigator::instance().currentRoute(), Routes::mainPage);
    EXPECT_FALSE(page->waiting());
}

TEST_F(IrSelectionPages, ModelDoneOnAStallClosesTheOverlayAndKeepsTheModel)
{
    auto page =
        open<SelectModelPageModel>(Routes::selectModel(IrCloud::tvType, 11, cloud.get(), "1234"));
    EXPECT_TRUE(page->doneShown());
    ASSERT_TRUE(settle(*page));
    EXPECT_EQ(keysOf(*page), (QStringList{"0815", "1234"}));
    // Set after the list has loaded, so only the request made by done stalls.
    service.setOverride({.stall = true});
    // A QCoro task runs at once up to its first suspension, so the overlay can be checked before
    // the event loop lets the request time out.
    QCoro::Task<void> done = page->doneTask();
    EXPECT_TRUE(page->waiting());
    ASSERT_TRUE(runTask(std::move(done), 10s));
    service.clearOverride();
    EXPECT_FALSE(page->waiting());
    // Compares the whole value, so a command list added without a new model would fail too.
    EXPECT_EQ(model(), Json({{"model", "0000"}}));
    EXPECT_EQ(Navigator::instance().currentRoute(), Routes::selectModelPage);
    // Usable again: the next done goes through.
    ASSERT_TRUE(runTask(page->doneTask(), 10s));
    // Nothing was selected again: the choice from the route survived the failure.
    EXPECT_EQ(model()["model"], "1234");
    EXPECT_EQ(model()["command"]["general"],
              Json::parse(R"(["Input", "power", "volume_down", "volume_up"])"));
}
