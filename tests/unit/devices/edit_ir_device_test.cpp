// The IR device editor against the fake controller and the fake IR service: its first values,
// the reactions to type, brand and model, test sends, and the exact records it saves.
#include "KestilLib/ir_cloud.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/devices/edit_ir_device_page_model.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/support/ir_service.h"
#include "tests/unit/system/live_system.h"

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

QString textOf(const QString& key)
{
    auto* p = ksys().getProviderAs<TextProvider>(key);
    return p ? p->get() : QStringLiteral("<none>");
}

// Callers use the result unchecked, so a page must be open and its keys registered before this is
// called.
MapProvider* mapOf(const QString& key)
{
    return ksys().getProviderAs<MapProvider>(key);
}

// The chosen code set and its command lists, in the service's key order.
JsonProvider* modelProvider()
{
    return ksys().getProviderAs<JsonProvider>(QStringLiteral("model"));
}

class EditIrDevice : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without a login or
    // a started IR service.
    void SetUp() override
    {
        ASSERT_TRUE(live.loggedIn);
        ASSERT_TRUE(ir.started);
        blasters = live.fixture.backend.files()["irblaster.json"];
        Navigator::instance().replaceAll(Routes::mainPage);
    }

    // Opens the editor on the blasters as they stand now, so a test must edit them before this
    // call. An empty id opens the form for a new device. The route is pushed first because the
    // page is attached to whatever is on top, and setup comes last because it works from the
    // blasters and the id. The caller owns the page and has to leave its route.
    std::unique_ptr<EditIrDevicePageModel> open(const QString& id = {})
    {
        Navigator::instance().push(
            Routes::editIrDevice(QString::fromStdString(blasters.dump()), id));
        auto page = std::make_unique<EditIrDevicePageModel>();
        attachToTop(page.get());
        page->setBlasters(QString::fromStdString(blasters.dump()));
        page->setDeviceId(id);
        page->setup();
        return page;
    }

    LiveSystem live;
    ScriptedUiHost ui;
    IrService ir;
    // Refers into ir, so it has to stay declared after it.
    fake::FakeIrCloud& service = ir.service;
    // The blaster records, keyed by MAC address. This is the test's own copy: erasing an entry
    // changes what the next opened page is given, not the backend's file.
    Json blasters;
};

} // namespace

TEST_F(EditIrDevice, FirstValues)
{
    struct Case
    {
        const char* label;
        const char* id;
        // Runs before the page opens, so the page loads the changed data. An empty function means
        // nothing to change.
        std::function<void()> prepare;
        // Only the keys listed here are checked; a case leaves out those it has no interest in.
        std::map<QString, QString> texts;
        // Empty means that no blaster is selected, and then the page must have no cloud either.
        QString mac;
        QString brand;
        QString model;
    };
    // Order matters: the case without cool_mode edits p030 in the live controller and nothing puts
    // it back, so the case that expects p030 with mode C has to come before it.
    const std::vector<Case> cases{
        {"new",
         "",
         {},
         {{"name", ""},
          {"icon", "TV.png"},
          {"type", "tv"},
          {"irblaster", "Living Blaster"},
          {"power", ""},
          {"stat", ""},
          {"mode", ""},
          {"fanspeed", ""}},
         "02:00:00:00:10:01",
         "",
         ""},
        {"a TV with one key taught",
         "p014",
         {},
         {{"name", "TV"},
          {"type", "tv"},
          {"irblaster", "Living Blaster"},
          {"power", "pw"},
          {"menu", ""},
          {"stat", ""}},
         "02:00:00:00:10:01",
         "",
         ""},
        {"an air conditioner",
         "p029",
         {},
         {{"name", "Bedroom Air Con"},
          {"icon", "AC3.png"},
          {"type", "ac"},
          {"irblaster", "Bedroom Blaster"},
          {"stat", "off"},
          {"mode", "C"},
          {"fanspeed", ""}},
         "02:00:00:00:10:03",
         "Coolair",
         "3001"},
        {"on a later blaster of the same name: its own",
         "p030",
         {},
         {{"irblaster", "Living Blaster"}, {"mode", "C"}, {"fanspeed", "fL"}},
         "02:00:00:00:10:02",
         "Coolair",
         "3002"},
        {"without cool_mode",
         "p030",
         [this] { (*live.controller->pointData("p030"))["btn_assign"].erase("cool_mode"); },
         {{"mode", ""}, {"stat", "off"}},
         "02:00:00:00:10:02",
         "Coolair",
         "3002"},
        {"its blaster gone",
         "p029",
         [this] { blasters.erase("02:00:00:00:10:03"); },
         {{"irblaster", ""}},
         "",
         "Coolair",
         "3001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Loaded afresh each time round, since a case may have erased a blaster from the copy.
        blasters = live.fixture.backend.files()["irblaster.json"];
        if (c.prepare)
            c.prepare();
        auto page = open(QString::fromLatin1(c.id));
        EXPECT_EQ(page->titleWord(), *c.id ? "edit_ir_device" : "add_ir_device");
        // A name shared by two blasters is listed once: 10:01 and 10:02 are both Living Blaster,
        // so three records give two names. With 10:03 erased, only Living Blaster is left.
        const QStringList names = c.mac.isEmpty() && *c.id
                                      ? QStringList{"Living Blaster"}
                                      : QStringList{"Living Blaster", "Bedroom Blaster"};
        EXPECT_EQ(page->blasterNames(), names);
        for (const auto& [key, value] : c.texts)
            EXPECT_EQ(textOf(key), value) << key.toStdString();
        EXPECT_EQ(page->selectedMac(), c.mac);
        EXPECT_EQ(page->hasCloud(), !c.mac.isEmpty());
        EXPECT_EQ(page->brandName(), c.brand);
        EXPECT_EQ(page->codeSet(), c.model);
        // With its blaster gone the page has no cloud, yet it still keeps the saved brand and code
        // set, which are checked above.
        if (page->cloud()) {
            EXPECT_EQ(page->cloud()->ircodeId, c.model);
        }
        // Leaves the route before the page object is destroyed, so that the next case does not
        // open on top of this one.
        page->back();
    }
}

TEST_F(EditIrDevice, TeachTestAndSaveAnAirConditioner)
{
    auto page = open();
    ksys().getProviderAs<TextProvider>("name")->set("Study AC");
    ksys().getProviderAs<TextProvider>("type")->set("ac");
    EXPECT_EQ(page->usage(), "ac");
    // What the brand and model pages write.
    mapOf("brand")->set({{"brand", "Coolair"}, {"code", qint64(31)}});
    // The three values below must follow at once, with no event loop run in between. The service's
    // words become the page's short codes: COLD and HEAT turn into C and H, LOW and HIGH into fL
    // and fH.
    modelProvider()->set(Json::parse(R"({"model": "3002", "command": {"power": ["ON", "OFF"],
        "mode": ["COLD", "HEAT"], "fanspeed": ["LOW", "HIGH"]}})"));
    EXPECT_EQ(textOf("stat"), "off");
    EXPECT_EQ(textOf("mode"), "C");
    EXPECT_EQ(textOf("fanspeed"), "fL");
    EXPECT_EQ(page->modeChoices(), (QStringList{"C", "H"}));
    EXPECT_EQ(page->fanChoices(), (QStringList{"fL", "fH"}));
    // The test send: through the blaster, in the service's words.
    ksys().getProviderAs<TextProvider>("mode")->set("H");
    // Returns before the request has arrived, hence the wait. The codes are turned back on the way
    // out: H is sent as HEAT, and the untouched fL as LOW.
    page->acTest();
    ASSERT_TRUE(waitUntil([&] { return !service.sent().empty(); }, 5s));
    const Json state = service.sent()[0].value("state", Json());
    EXPECT_EQ(state.value("mode", Json()), "HEAT") << state.dump();
    EXPECT_EQ(state.value("windSpeed", Json()), "LOW") << state.dump();
    // Picking another brand clears the model; picking the same one keeps it.
    mapOf("brand")->set({{"brand", "Coolair"}, {"code", qint64(31)}});
    EXPECT_EQ(page->codeSet(), "3002");

    // Frames before this mark, such as those of the login, are left out of the count below.
    const size_t from = live.fixture.fake.receivedFrames().size();
    // Read while the page is still open, because a successful save leaves it. The saved record
    // must carry this same cookie.
    const QString cookie = page->cloud()->createEncodedCookie();
    // A QCoro task starts running when it is called, so the save is already in flight at the next
    // line. The single frame found afterwards proves that the second call sent nothing.
    QCoro::Task<void> save = page->saveTask();
    page->_saveSettings(); // ignored while the first is in flight
    ASSERT_TRUE(runTask(std::move(save), 10s));
    const auto frames = live.framesOf("add_ir_point", from);
    ASSERT_EQ(frames.size(), 1u);
    // Compared as dumped text, so the order of the keys counts too. The icon is still TV.png:
    // changing the type to ac does not change it. Each command word appears under its button, COLD
    // under cool_mode for example, while the mode H picked for the test send is not saved.
    Json expected = Json::parse(R"({"type": "Ir", "name": "Study AC", "icon": "TV.png",
        "usage": "ac", "mac": "02:00:00:00:10:01", "did": "ir-0001", "cookie": "",
        "code": "3002", "brand": {"brand": "Coolair", "code": 31},
        "ir_com": {"power": ["ON", "OFF"], "mode": ["COLD", "HEAT"], "fanspeed": ["LOW", "HIGH"]},
        "btn_assign": {"p_on": "ON", "p_off": "OFF", "cool_mode": "COLD", "heat_mode": "HEAT",
                       "fan_l": "LOW", "fan_h": "HIGH"}})");
    // The key is already there, so the assignment fills it without moving it in the order.
    expected["cookie"] = cookie.toStdString();
    EXPECT_EQ(frames[0][1].dump(), expected.dump());
    EXPECT_EQ(Navigator::instance().currentRoute(), Routes::mainPage);
    // Leaving the page after the save also removes the keys it had registered.
    EXPECT_EQ(ksys().getProvider("brand"), nullptr);
}

TEST_F(EditIrDevice, ModifyATvAndTheErrorsInOrder)
{
    {
        SCOPED_TRACE("errors, the first that applies");
        struct Case
        {
            const char* label;
            std::function<void()> change;
            const char* word;
        };
        // Both cases run with no blasters at all, so the first has a missing name and a missing
        // blaster together and must report the name.
        const std::vector<Case> cases{
            {"no name", [] {}, "no_name"},
            {"no blaster", [] { ksys().getProviderAs<TextProvider>("name")->set("X"); },
             "no_irblaster"},
        };
        blasters.erase("02:00:00:00:10:01");
        blasters.erase("02:00:00:00:10:02");
        blasters.erase("02:00:00:00:10:03");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            ui.dialogs.clear();
            auto page = open();
            c.change();
            ASSERT_TRUE(runTask(page->saveTask()));
            ASSERT_EQ(ui.dialogs.size(), 1u);
            EXPECT_EQ(ui.dialogs[0].text, ConfDialog::errorSpec(c.word).text);
            page->back();
        }
        // With the blasters back, a new page selects one by itself, so the checks get as far as
        // the brand and the model.
        blasters = live.fixture.backend.files()["irblaster.json"];
        // The flag says whether a brand is set: without one the brand is reported, and with one
        // only the model is still missing.
        for (const auto& [word, brand] :
             {std::pair{"no_brand", false}, std::pair{"no_model", true}}) {
            SCOPED_TRACE(word);
            ui.dialogs.clear();
            auto page = open();
            ksys().getProviderAs<TextProvider>("name")->set("X");
            if (brand)
                mapOf("brand")->set({{"brand", "alpha"}, {"code", qint64(11)}});
            ASSERT_TRUE(runTask(page->saveTask()));
            ASSERT_EQ(ui.dialogs.size(), 1u);
            EXPECT_EQ(ui.dialogs[0].text, ConfDialog::errorSpec(word).text);
            EXPECT_EQ(Navigator::instance().currentRoute(), Routes::editIrDevicePage);
            page->back();
        }
    }
    {
        SCOPED_TRACE("a TV: the code set's functions on their buttons, a test send, the save");
        ui.dialogs.clear();
        auto page = open("p014");
        mapOf("brand")->set({{"brand", "alpha"}, {"code", qint64(11)}});
        EXPECT_EQ(page->codeSet(), "");
        // Functions land on the buttons of the same name, so power replaces the pw taught before.
        // Input matches no button: it is offered in the list but leaves menu empty until it is
        // assigned by hand.
        modelProvider()->set(Json::parse(
            R"({"model": "1234", "command": {"general": ["Input", "power", "volume_up"]}})"));
        EXPECT_EQ(textOf("power"), "power");
        EXPECT_EQ(textOf("volume_up"), "volume_up");
        EXPECT_EQ(textOf("menu"), "");
        EXPECT_EQ(page->functions(), (QStringList{"Input", "power", "volume_up"}));
        ksys().getProviderAs<TextProvider>("menu")->set("Input");
        service.clearLog();
        // What goes out is the function assigned to the button, Input, and not the button's own
        // name.
        page->testButton("menu");
        ASSERT_TRUE(waitUntil([&] { return !service.sent().empty(); }, 5s));
        EXPECT_EQ(service.sent()[0].value("function", Json()), "Input");
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page->saveTask(), 10s));
        const auto frames = live.framesOf("modify_ir_point", from);
        ASSERT_EQ(frames.size(), 1u);
        // A modify message keys the record by device id, whereas an add message carries the record
        // itself.
        const Json& record = frames[0][1]["p014"];
        // All nine buttons are saved in a fixed order, those without a function as empty strings.
        EXPECT_EQ(record["btn_assign"].dump(),
                  R"({"power":"power","volume_up":"volume_up","volume_down":"","channel_up":"",)"
                  R"("channel_down":"","up":"","down":"","menu":"Input","ok":""})");
        EXPECT_EQ(record["code"], "1234");
        EXPECT_EQ(record["brand"], Json::parse(R"({"brand": "alpha", "code": 11})"));
        EXPECT_TRUE(ui.dialogs.empty());
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::mainPage);
    }
}

TEST_F(EditIrDevice, ARefusedSaveKeepsThePageAPageLeftDuringTheWaitOnlyReloads)
{
    // A counter for the last part of the test, where a rise shows that the device list was told to
    // reload.
    ksys().setProvider(keys::updateDeviceList, new IntProvider(0));
    // Supplies what the save checks ask for, apart from the blaster, which the page selects
    // itself. The brand is set before the model, as on the real pages.
    auto fill = [] {
        ksys().getProviderAs<TextProvider>("name")->set("Kept");
        mapOf("brand")->set({{"brand", "alpha"}, {"code", qint64(11)}});
        modelProvider()->set(
            Json::parse(R"({"model": "1234", "command": {"general": ["power"]}})"));
    };
    struct Case
    {
        const char* label;
        const char* id;
        const char* command;
    };
    for (const Case& c :
         {Case{"add", "", "add_ir_point"}, Case{"modify", "p030", "modify_ir_point"}}) {
        SCOPED_TRACE(c.label);
        ui.dialogs.clear();
        // The refusal stays in force for this command until the reply rules are cleared, just
        // before the second try.
        live.fixture.fake.setNg(c.command);
        auto page = open(QString::fromLatin1(c.id));
        fill();
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page->saveTask(), 10s));
        EXPECT_EQ(live.framesOf(c.command, from).size(), 1u);
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, ConfDialog::errorSpec("set_fail").text);
        // The page, its input and its keys stay; saving works again.
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::editIrDevicePage);
        EXPECT_EQ(textOf("name"), "Kept");
        EXPECT_EQ(page->brandName(), "alpha");
        EXPECT_EQ(page->codeSet(), "1234");
        // A page still marked busy would ignore the retry below.
        EXPECT_FALSE(page->busy());
        live.fixture.fake.clearReplyRules();
        ASSERT_TRUE(runTask(page->saveTask(), 10s));
        // Counted from the same mark as before: the refused request and the accepted one make two.
        // The dialog count stays at one, so the retry reported no error.
        EXPECT_EQ(live.framesOf(c.command, from).size(), 2u);
        EXPECT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::mainPage);
    }
    {
        SCOPED_TRACE("the page left while the reply is awaited");
        ui.dialogs.clear();
        // The delay leaves time to replace the pages while the request is still unanswered.
        live.fixture.fake.delayReplies("add_ir_point", "", 400ms);
        auto* list = ksys().getProviderAs<IntProvider>(keys::updateDeviceList);
        // The saves above may have raised the counter, and the wait below must see only the rise
        // from this one.
        list->set(0);
        auto page = open();
        fill();
        const size_t from = live.fixture.fake.receivedFrames().size();
        // Runs up to its wait for the reply before returning, so the page is busy without any
        // event loop run.
        QCoro::Task<void> save = page->saveTask();
        // Held under the waiting overlay: its back does nothing.
        ASSERT_TRUE(page->busy());
        EXPECT_TRUE(ui.waitingVisible());
        page->back();
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::editIrDevicePage);
        // The app replaces the pages (a logout does): the page is left all the same.
        Navigator::instance().replaceAll(Routes::mainPage);
        EXPECT_FALSE(ui.waitingVisible());
        // A newer page under the same keys: the late reply must leave it alone.
        Navigator::instance().push(
            Routes::editIrDevice(QString::fromStdString(blasters.dump()), {}));
        // Only the route was pushed, with no page model behind it, so the key is registered by
        // hand. If the late reply cleaned up the old page's keys, this text would be lost.
        ksys().setProvider(QStringLiteral("name"), new TextProvider("newer"));
        const QStringList routes = Navigator::instance().routes();
        // The rise marks that the late reply was handled. Only then is it meaningful to check that
        // no dialog, route or key has changed.
        ASSERT_TRUE(waitUntil([&] { return list->get() > 0; }, 5s));
        (void)runTask(std::move(save), 5s);
        EXPECT_EQ(live.framesOf("add_ir_point", from).size(), 1u);
        EXPECT_TRUE(ui.dialogs.empty());
        EXPECT_EQ(Navigator::instance().routes(), routes);
        EXPECT_EQ(textOf("name"), "newer");
        live.fixture.fake.clearReplyRules();
        // Registered by hand above, so it is removed by hand too, before its route goes.
        ksys().removeProvider(QStringLiteral("name"));
        Navigator::instance().pop();
    }
}
