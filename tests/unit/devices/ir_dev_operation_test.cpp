// The IR device operation page against the fake controller: the air conditioner's command and
// its defaults, the shared pause of the dial, mode and fan, power at once, the TV pad's codes.
#include "KestilLib/kestil_config.h"
#include "KestilLib/paced_sender.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/devices/ir_dev_operation_page_model.h"
#include "KestilWidget/operation/operation_values.h"
#include "KestilWidget/operation/simple_setpoint_panel.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/routes.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

#include <QTest>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;
namespace irop = keys::irop;

namespace {

// Declared ahead of the LiveSystem in the tests that use it, so it is destroyed after it and the
// short pause holds for as long as the system runs. The guard is a member, so it is built before
// the constructor body changes the pause.
struct ShortPause
{
    ShortPause() { kestilConfig().operationPause = 40ms; }
    const ConfigGuard config;
};

// The page as a tile opens it, on the navigation stack above the main page.
std::unique_ptr<IrDevOperationPageModel> openIr(const QString& pointId)
{
    // The stack is reset on each call, so a test can open several pages in a row and each one sits
    // directly above the main page. The route is pushed before attachToTop, so that the top entry
    // is the one for this page, and the point id is set before setup() runs.
    Navigator::instance().replaceAll(Routes::mainPage);
    Navigator::instance().push(Routes::irDevOperation(pointId));
    auto page = std::make_unique<IrDevOperationPageModel>();
    attachToTop(page.get());
    page->setPointId(pointId);
    page->setup();
    return page;
}

// Callers dereference the result without a check, so ask for a key only while a page is open:
// after page->back() the lookup of the mode key gives null.
template <typename P> P* provider(const QString& key)
{
    return ksys().getProviderAs<P>(key);
}

Json op(const char* text)
{
    return Json::array({"op", Json::parse(text)});
}

// The index from counts all inner frames received, not just op frames; callers take it right
// before the action under test. The result may hold more than count frames, and fewer after a
// timeout, so check its size before indexing.
std::vector<Json> ops(const LiveSystem& live, size_t from, size_t count)
{
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(waitUntil([&] { return live.framesOf("op", from).size() >= count; }, 5s))
        << "expected " << count << " op frames";
    return live.framesOf("op", from);
}

// Nothing more arrives once a later paced marker was sent.
std::vector<Json> opsSettled(const LiveSystem& live, size_t from)
{
    // The marker goes through the same paced sender as the page's own sends, which lets its
    // arrival stand for the end of the wait. It names p020, a point no page here opens, so it
    // cannot be mistaken for a frame under test.
    PacedSender::instance().delaySend(PacedSender::Target::Point, QStringLiteral("p020"),
                                      QStringLiteral("marker"), {{"off_duration", 5}});
    const Json marker = op(R"({"p020": {"off_duration": 5}})");
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto frames = live.framesOf("op", from);
            return std::find(frames.begin(), frames.end(), marker) != frames.end();
        },
        5s));
    auto frames = live.framesOf("op", from);
    // Removed by value, so callers compare against the page's frames alone and an empty vector
    // means that nothing was sent.
    std::erase(frames, marker);
    return frames;
}

// Keeps the order of the entries, so comparisons also check the order in which choices are
// offered. An entry without a value shows up as an empty string instead of being skipped.
QStringList values(const QVariantList& entries)
{
    QStringList out;
    for (const QVariant& e : entries)
        out << e.toMap().value(QStringLiteral("value")).toString();
    return out;
}

} // namespace

// Runs the two static steps in the order they depend on: completeLastCommand fills the gaps in the
// record, then createAcCommand translates the completed state. No page or controller is needed.
TEST(IrDevOperation, CommandsAndDefaults)
{
    struct Case
    {
        const char* name;
        // The text "null" stands for a record without the key, not for a key holding null.
        const char* last;
        const char* completed; // "last_command" after completing
        const char* command;   // "" for none
    };
    // In the row with wrong types, "on" becomes false, 3 becomes "C" and "26" becomes 24.0, while
    // the unknown key stays and the absent fan speed is added. A set point of 25.6 keeps its
    // fraction in the record and loses it only in the command, which carries 25.
    const Case cases[] = {
        {"missing", "null", R"({"stat": false, "mode": "C", "fanspeed": "L", "sp": 24.0})",
         R"({"powerState": "OFF", "model": "COLD", "windspeed": "LOW", "fixedTargetTemperature": 24})"},
        {"whole set point and power on",
         R"({"stat": true, "mode": "H", "fanspeed": "A", "sp": 25})",
         R"({"stat": true, "mode": "H", "fanspeed": "A", "sp": 25.0})",
         R"({"powerState": "ON", "model": "HEAT", "windspeed": "AUTO", "fixedTargetTemperature": 25})"},
        {"fraction dropped", R"({"stat": true, "mode": "D", "fanspeed": "M", "sp": 25.6})",
         R"({"stat": true, "mode": "D", "fanspeed": "M", "sp": 25.6})",
         R"({"powerState": "ON", "model": "DEHUMI", "windspeed": "MEDIUM", "fixedTargetTemperature": 25})"},
        {"keys of another type take their defaults",
         R"({"stat": "on", "mode": 3, "sp": "26", "extra": 1})",
         R"({"stat": false, "mode": "C", "sp": 24.0, "extra": 1, "fanspeed": "L"})",
         R"({"powerState": "OFF", "model": "COLD", "windspeed": "LOW", "fixedTargetTemperature": 24})"},
        {"a mode outside the table sends nothing",
         R"({"stat": true, "mode": "T", "fanspeed": "L", "sp": 22.0})",
         R"({"stat": true, "mode": "T", "fanspeed": "L", "sp": 22.0})", ""},
        {"a fan outside the table sends nothing",
         R"({"stat": true, "mode": "F", "fanspeed": "Q", "sp": 22.0})",
         R"({"stat": true, "mode": "F", "fanspeed": "Q", "sp": 22.0})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json record = {{"usage", "ac"}};
        const Json last = Json::parse(c.last);
        if (!last.is_null())
            record["last_command"] = last;
        IrDevOperationPageModel::completeLastCommand(record);
        EXPECT_EQ(record["last_command"], Json::parse(c.completed));
        // Checked apart from the equality above, because JSON numbers compare by value: an integer
        // 25 would equal 25.0 and hide a set point that was not turned into a float.
        EXPECT_TRUE(record["last_command"]["sp"].is_number_float());
        const auto command = IrDevOperationPageModel::createAcCommand(record["last_command"]);
        if (*c.command)
            EXPECT_EQ(command, std::optional<Json>(Json::parse(c.command)));
        else
            EXPECT_EQ(command, std::nullopt);
    }
    // The command's members in this order.
    EXPECT_EQ(
        IrDevOperationPageModel::createAcCommand(
            Json::parse(R"({"stat": true, "mode": "A", "fanspeed": "H", "sp": 30.9})"))
            ->dump(),
        R"({"powerState":"ON","model":"AUTO","windspeed":"HIGH","fixedTargetTemperature":30})");
}

// Choices come out in a fixed order whatever order the code set lists them in: HEAT, COLD gives C,
// H. Names outside the table, such as QUIET, are dropped, and a member that is absent, null or a
// plain string instead of a list gives no choices.
TEST(IrDevOperation, ChoicesFollowWhatTheCodeSetOffers)
{
    struct Case
    {
        const char* irCom;
        QStringList modes;
        QStringList fans;
    };
    const Case cases[] = {
        {R"({"mode": ["COLD", "HEAT", "VENT", "DEHUMI", "AUTO"],
             "fanspeed": ["LOW", "MEDIUM", "HIGH", "AUTO"]})",
         {"C", "H", "F", "D", "A"},
         {"L", "M", "H", "A"}},
        {R"({"mode": ["HEAT", "COLD"], "fanspeed": ["HIGH", "LOW", "QUIET"]})",
         {"C", "H"},
         {"L", "H"}},
        {R"({"power": ["ON"]})", {}, {}},
        {R"({"mode": "COLD", "fanspeed": null})", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.irCom);
        const Json irCom = Json::parse(c.irCom);
        const QVariantList modes = IrDevOperationPageModel::modeChoicesOf(irCom);
        EXPECT_EQ(values(modes), c.modes);
        EXPECT_EQ(values(IrDevOperationPageModel::fanChoicesOf(irCom)), c.fans);
        for (const QVariant& e : modes)
            EXPECT_TRUE(e.toMap().value("icon").toString().startsWith("assets/icons/"));
    }
    // The mode button's cycle over COLD and HEAT: C -> H -> C.
    const QVariantList two =
        IrDevOperationPageModel::modeChoicesOf(Json::parse(R"({"mode": ["COLD", "HEAT"]})"));
    EXPECT_EQ(operation::nextValue(two, "C"), "H");
    EXPECT_EQ(operation::nextValue(two, "H"), "C");
}

// The blocks share one system and build on each other, so their order matters. The state of p030
// goes from the defaults to 28.6 with high fan, then to heating and on, then to cooling, and each
// block expects what the one before it left behind.
TEST(IrDevOperation, AirConditionerSends)
{
    ShortPause pause;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    {
        SCOPED_TRACE("first visit: the default is written into the held record");
        // A precondition: with a last command already in the fixture, the check below would not
        // show that opening the page wrote the default.
        ASSERT_FALSE(live.controller->pointData("p030")->contains("last_command"));
        auto page = openIr(QStringLiteral("p030"));
        EXPECT_EQ((*live.controller->pointData("p030"))["last_command"],
                  Json::parse(R"({"stat": false, "mode": "C", "fanspeed": "L", "sp": 24.0})"));
        EXPECT_EQ(provider<RealProvider>(irop::sp)->get(), 24.0);
        EXPECT_FALSE(provider<BoolProvider>(irop::stat)->get());
        EXPECT_EQ(values(page->modeChoices()), (QStringList{"C", "H"}));
        EXPECT_EQ(values(page->fanChoices()), (QStringList{"L", "H"}));
        EXPECT_EQ(page->name(), "Study Air Con");
    }
    {
        // Written before the page opens, since the page takes its starting state from the held
        // record. The fraction is there to show that it survives in the record while the command
        // is cut to a whole degree.
        SCOPED_TRACE("three presses of + within the pause: one command, 3 higher, truncated");
        (*live.controller->pointData("p030"))["last_command"]["sp"] = 25.6;
        auto page = openIr(QStringLiteral("p030"));
        const size_t from = live.fixture.innerFramesReceived().size();
        SimpleSetpointPanel dial;
        for (int i = 0; i < 3; ++i) {
            // The dial is given the current value before each press so that the presses add up:
            // 25.6, 26.6, 27.6, 28.6. The fan change that follows falls within the same pause and
            // joins the same command.
            dial.setCelsius(provider<RealProvider>(irop::sp)->get());
            provider<RealProvider>(irop::sp)->set(dial.plus());
        }
        provider<TextProvider>(irop::fanspeed)->set(QStringLiteral("H"));
        EXPECT_EQ(opsSettled(live, from),
                  std::vector<Json>{op(R"({"p030": {"ir": {"powerState": "OFF", "model": "COLD",
                      "windspeed": "HIGH", "fixedTargetTemperature": 28}}})")});
        EXPECT_EQ((*live.controller->pointData("p030"))["last_command"]["sp"], 28.6);
    }
    {
        SCOPED_TRACE("power goes at once; the pending send follows with power changed");
        auto page = openIr(QStringLiteral("p030"));
        const size_t from = live.fixture.innerFramesReceived().size();
        provider<TextProvider>(irop::mode)->set(QStringLiteral("H"));
        provider<BoolProvider>(irop::stat)->set(true);
        const auto frames = ops(live, from, 2);
        // Fatal, because both frames are indexed below.
        ASSERT_EQ(frames.size(), 2u);
        const Json on = op(R"({"p030": {"ir": {"powerState": "ON", "model": "HEAT",
            "windspeed": "HIGH", "fixedTargetTemperature": 28}}})");
        // The frame sent at once already says HEAT although the mode change was still waiting: a
        // command is built from the whole held state, not from the one value that changed. The
        // paced send then repeats the same state.
        EXPECT_EQ(frames[0], on);
        EXPECT_EQ(frames[1], on);
    }
    {
        SCOPED_TRACE("leaving within the pause still sends");
        auto page = openIr(QStringLiteral("p030"));
        const size_t from = live.fixture.innerFramesReceived().size();
        provider<TextProvider>(irop::mode)->set(QStringLiteral("C"));
        page->back();
        // Going back takes the providers away while the page object still exists.
        EXPECT_EQ(ksys().getProvider(irop::mode), nullptr);
        // Destroyed before the wait, so the frame has to come from a send that outlives the page.
        page.reset();
        EXPECT_EQ(ops(live, from, 1),
                  std::vector<Json>{op(R"({"p030": {"ir": {"powerState": "ON", "model": "COLD",
                      "windspeed": "HIGH", "fixedTargetTemperature": 28}}})")});
    }
    {
        SCOPED_TRACE("the next visit starts from the last state; 25 reads as 25.0");
        auto page = openIr(QStringLiteral("p029"));
        EXPECT_EQ(provider<RealProvider>(irop::sp)->get(), 25.0);
        EXPECT_TRUE(provider<BoolProvider>(irop::stat)->get());
        EXPECT_EQ(provider<TextProvider>(irop::mode)->get(), "H");
        EXPECT_EQ(provider<TextProvider>(irop::fanspeed)->get(), "M");
        // The new page is built before the assignment destroys the one for p029, so the providers
        // read below must still be there after the old page is gone.
        page = openIr(QStringLiteral("p030"));
        EXPECT_EQ(provider<TextProvider>(irop::mode)->get(), "C");
        EXPECT_TRUE(provider<BoolProvider>(irop::stat)->get());
    }
    {
        SCOPED_TRACE("a pending send for a controller no longer current is dropped");
        auto page = openIr(QStringLiteral("p030"));
        const size_t from = live.fixture.innerFramesReceived().size();
        provider<TextProvider>(irop::fanspeed)->set(QStringLiteral("L"));
        page.reset();
        // Replaces the current controller while the fan change is still waiting in the paced
        // sender.
        ASSERT_TRUE(ksys().createController());
        EXPECT_TRUE(waitUntil([] {
            return !PacedSender::instance().isPending(PacedSender::Target::Point,
                                                      QStringLiteral("p030"), QStringLiteral("ir"));
        }));
        // A frame that must not come cannot be waited for. Once the send is no longer pending,
        // this leaves time for a wrongly sent one to arrive before the check.
        QTest::qWait(50);
        EXPECT_TRUE(live.framesOf("op", from).empty());
    }
}

// An account whose rights forbid set-point and mode changes gets the air conditioner's icon
// in place of the dial and no mode button, as on the device page; a value written to either
// anyway goes back and nothing is sent for it. Power and fan still go, with the held state.
TEST(IrDevOperation, AnAccountWithoutSetPointAndModeRightsChangesNeither)
{
    ShortPause pause;
    LiveSystem live(QStringLiteral("user1"), QStringLiteral("kestil-user"),
                    [](ControllerFixture& f) {
                        // The rights are changed in the callback given to the constructor, because
                        // the login is already over when the constructor returns. The account is
                        // also given p029, the point the test opens.
                        Json& auth = f.backend.accounts()["user1"]["record"]["auth"];
                        auth["sp_proh"] = true;
                        auth["mode_proh"] = true;
                        auth["points"]["p029"] = true;
                    });
    ASSERT_TRUE(live.loggedIn);
    ASSERT_FALSE(live.controller->allowSpOp() || live.controller->allowModeOp());
    auto page = openIr(QStringLiteral("p029")); // held: on, heating, medium fan, 25
    EXPECT_FALSE(page->spAllowed());
    EXPECT_FALSE(page->modeAllowed());
    const size_t from = live.fixture.innerFramesReceived().size();
    // Both writes are undone by the time set() returns, with no waiting in between: 28.0 reads as
    // 25.0 again and C as H.
    provider<RealProvider>(irop::sp)->set(28.0);
    provider<TextProvider>(irop::mode)->set(QStringLiteral("C"));
    EXPECT_EQ(provider<RealProvider>(irop::sp)->get(), 25.0);
    EXPECT_EQ(provider<TextProvider>(irop::mode)->get(), "H");
    EXPECT_EQ(opsSettled(live, from), std::vector<Json>{});
    // A new index is needed here. With the old one, the second opsSettled would find the marker of
    // the first call and return before the fan change was sent.
    const size_t fan = live.fixture.innerFramesReceived().size();
    provider<TextProvider>(irop::fanspeed)->set(QStringLiteral("H"));
    provider<BoolProvider>(irop::stat)->set(false);
    // Two equal frames: power goes at once and already carries the new fan speed, then the paced
    // fan change follows with power off. Mode and set point keep their held values, HEAT and 25.
    EXPECT_EQ(opsSettled(live, fan),
              (std::vector<Json>{op(R"({"p029": {"ir": {"powerState": "OFF", "model": "HEAT",
                                     "windspeed": "HIGH", "fixedTargetTemperature": 25}}})"),
                                 op(R"({"p029": {"ir": {"powerState": "OFF", "model": "HEAT",
                                     "windspeed": "HIGH", "fixedTargetTemperature": 25}}})")}));
    EXPECT_EQ((*live.controller->pointData("p029"))["last_command"],
              Json::parse(R"({"stat": false, "mode": "H", "fanspeed": "H", "sp": 25.0})"));
}

TEST(IrDevOperation, TvPadSendsTheTaughtCodes)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    auto page = openIr(QStringLiteral("p014"));
    EXPECT_EQ(page->usage(), "tv");
    EXPECT_TRUE(page->modeChoices().isEmpty());
    // The four providers are there for every usage.
    for (const QString& key : irop::all)
        EXPECT_NE(ksys().getProvider(key), nullptr) << key.toStdString();
    const size_t from = live.fixture.innerFramesReceived().size();
    // The pad sends the code taught for a key, here "pw" for power, rather than the key's name. A
    // key without a code still sends a frame, with null in its place, so two frames are expected.
    page->sendTvKey(QStringLiteral("power"));
    page->sendTvKey(QStringLiteral("menu")); // never taught
    EXPECT_EQ(ops(live, from, 2),
              (std::vector<Json>{op(R"({"p014": {"ir": {"general": "pw"}}})"),
                                 op(R"({"p014": {"ir": {"general": null}}})")}));
    // The fake takes them, and refuses infrared commands where they do not belong.
    EXPECT_EQ(
        runTask(live.controller->operate("p014", Json::parse(R"({"ir": {"general": "pw"}})"))),
        std::optional<bool>(true));
    // Each row breaks one rule: a point that takes no infrared, a code that is not text, a second
    // member beside the command, a fractional temperature, and a mode name outside the table (COOL
    // for COLD). The expected value is a false answer, which differs from an empty optional, where
    // there is no answer at all.
    for (const auto& [id, command] :
         {std::pair{"p001", R"({"ir": {"general": "pw"}})"},
          std::pair{"p014", R"({"ir": {"general": 3}})"},
          std::pair{"p014", R"({"ir": {"general": "pw"}, "name": "x"})"},
          std::pair{"p030", R"({"ir": {"powerState": "ON", "model": "COLD", "windspeed": "LOW",
                               "fixedTargetTemperature": 24.5}})"},
          std::pair{"p030", R"({"ir": {"powerState": "ON", "model": "COOL", "windspeed": "LOW",
                               "fixedTargetTemperature": 24}})"}}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(runTask(live.controller->operate(id, Json::parse(command))),
                  std::optional<bool>(false));
    }
}
