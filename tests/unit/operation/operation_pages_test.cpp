// The device and group operation pages against the fake controller: what each change sends,
// how the paced sender gathers moves and outlives the page, and which controls the panels and
// tabs offer.
#include "KestilLib/kestil_config.h"
#include "KestilLib/paced_sender.h"
#include "KestilLib/point_status.h"
#include "KestilWidget/operation/dev_operation_page_model.h"
#include "KestilWidget/operation/group_operation_page_model.h"
#include "KestilWidget/operation/operation_rgb_button.h"
#include "KestilWidget/shell/kestil_style.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// The pause shortened for tests, put back afterwards.
struct ShortPause
{
    // Members are initialised before the constructor body runs, so the guard below already exists
    // when the pause is shortened. Setting the pause in an initialiser placed ahead of the guard
    // would let it record the shortened value.
    ShortPause() { kestilConfig().operationPause = 30ms; }
    const ConfigGuard config;
};

// Looks the provider up by key alone, with no point or group id in the key, so the caller gets
// whatever is registered under it at that moment. Callers dereference the result straight away, so
// a page that registers the key has to be open first. They also look it up again after opening
// another page instead of keeping the old pointer.
template <typename P> P* provider(const QString& key)
{
    return ksys().getProviderAs<P>(key);
}

// The point id has to be set before setup(), which prepares the page for that point. The caller
// owns the page and decides by scope or reset() when it closes, which several tests use to close
// it while a send is still waiting.
std::unique_ptr<DevOperationPageModel> openDevice(const QString& pointId)
{
    auto page = std::make_unique<DevOperationPageModel>();
    page->setPointId(pointId);
    page->setup();
    return page;
}

// Rebuilds the navigation stack as main page plus group page, then attaches the model to the top
// entry, so the push has to come before attachToTop and a test can call back() on the page. The
// three flags go both into the route and into the page's properties, and all of them are in place
// before setup() runs.
std::unique_ptr<GroupOperationPageModel> openGroup(const QString& id, bool ac, bool apu,
                                                   bool dehumi)
{
    Navigator::instance().replaceAll(Routes::mainPage);
    Navigator::instance().push(Routes::groupOperation(id, ac, apu, dehumi));
    auto page = std::make_unique<GroupOperationPageModel>();
    attachToTop(page.get());
    page->setGroupId(id);
    page->setProperty("hasAc", ac);
    page->setProperty("hasApu", apu);
    page->setProperty("hasDehumi", dehumi);
    page->setup();
    return page;
}

// The "op" frames the fake received from `from` on, once `count` of them are there.
std::vector<Json> ops(const LiveSystem& live, size_t from, size_t count)
{
    // A failed wait is recorded with EXPECT because the ASSERT macros cannot be used in a function
    // that returns a value. After a timeout the list may be shorter than `count`, and it may also
    // be longer, so callers compare the whole result or its size and do not index into it blindly.
    EXPECT_TRUE(waitUntil([&] { return live.framesOf("op", from).size() >= count; }, 5s))
        << "expected " << count << " op frames";
    return live.framesOf("op", from);
}

// Everything paced before this call has fired once a marker paced after it arrives.
std::vector<Json> opsAfterPause(const LiveSystem& live, size_t from)
{
    // The marker has its own key and a point that no test here opens, so it cannot replace a value
    // a page has waiting. It takes the same pause as the page's sends, so it comes due after those
    // started earlier. It needs a logged-in controller, as otherwise it would not arrive and the
    // wait would fail.
    PacedSender::instance().delaySend(PacedSender::Target::Point, QStringLiteral("p020"),
                                      QStringLiteral("marker"), {{"off_duration", 5}});
    const Json marker = Json::parse(R"(["op", {"p020": {"off_duration": 5}}])");
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto frames = live.framesOf("op", from);
            return std::find(frames.begin(), frames.end(), marker) != frames.end();
        },
        5s));
    auto frames = live.framesOf("op", from);
    // With the marker taken out, the caller compares against just what the page caused, and an
    // empty list means that nothing was sent.
    std::erase(frames, marker);
    return frames;
}

// Builds a whole frame, so op(R"({"p001": {"csp": 25.0}})") gives ["op", {"p001": {"csp": 25.0}}],
// the shape in which framesOf returns what the fake received.
Json op(const char* text)
{
    return Json::array({"op", Json::parse(text)});
}

} // namespace

// The blocks share one live system and their order matters. The last two replace the logged-in
// controller and then delete it, so a block that expects frames to arrive has to stand before
// them.
TEST(PacedSender, GathersMovesPerKeyAndOutlivesThePage)
{
    // Declared before the live system, so the short pause is in force when the system starts and
    // is put back after the system is gone, locals being destroyed in reverse order.
    ShortPause pause;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);

    {
        SCOPED_TRACE("three set-point moves send the last one");
        auto page = openDevice(QStringLiteral("p001"));
        // The count of frames received so far serves as the starting index for framesOf. It is
        // taken after the page has opened, so frames from opening it or from an earlier block do
        // not count.
        const size_t from = live.fixture.innerFramesReceived().size();
        // The three values follow each other well within the 30 ms pause. Each replaces the one
        // waiting under the same key, so 24.0 and 24.5 must not reach the controller and one frame
        // with 25.0 remains.
        for (double v : {24.0, 24.5, 25.0})
            provider<RealProvider>(keys::devop::csp)->set(v);
        EXPECT_EQ(opsAfterPause(live, from), std::vector<Json>{op(R"({"p001": {"csp": 25.0}})")});
    }
    {
        SCOPED_TRACE("different keys do not cancel each other");
        auto page = openDevice(QStringLiteral("p001"));
        const size_t from = live.fixture.innerFramesReceived().size();
        // Both changes belong to p001, so the waiting entries have to be told apart by key as well
        // as by point. If they were kept per point, the mode would replace the fan step and one
        // frame would be missing.
        provider<TextProvider>(keys::devop::fanstep)->set(QStringLiteral("H"));
        provider<TextProvider>(keys::devop::mode)->set(QStringLiteral("H"));
        EXPECT_EQ(opsAfterPause(live, from), (std::vector<Json>{op(R"({"p001": {"fanstep": "H"}})"),
                                                                op(R"({"p001": {"mode": "H"}})")}));
    }
    {
        SCOPED_TRACE("the page closed right after a move");
        auto page = openDevice(QStringLiteral("p012"));
        const size_t from = live.fixture.innerFramesReceived().size();
        provider<RealProvider>(keys::devop::av)->set(35);
        // Closes the page before the pause has run out. The frame can still arrive because the
        // waiting value is held by the sender and not by the page or its providers.
        page.reset();
        EXPECT_EQ(ops(live, from, 1), std::vector<Json>{op(R"({"p012": {"av": 35.0}})")});
    }
    {
        SCOPED_TRACE("a newer value from a new page replaces the one of the closed page");
        auto page = openDevice(QStringLiteral("p012"));
        const size_t from = live.fixture.innerFramesReceived().size();
        provider<RealProvider>(keys::devop::av)->set(20);
        // The assignment builds and sets up the new page before it destroys the old one, so for a
        // moment both exist. The old page's end must take away neither the providers the new page
        // uses nor the value set next.
        page = openDevice(QStringLiteral("p012"));
        provider<RealProvider>(keys::devop::av)->set(25);
        EXPECT_EQ(opsAfterPause(live, from), std::vector<Json>{op(R"({"p012": {"av": 25.0}})")});
    }
    {
        SCOPED_TRACE("switching the setback off drops its waiting value");
        auto page = openDevice(QStringLiteral("p001")); // sb_hsp 16: on
        const size_t from = live.fixture.innerFramesReceived().size();
        provider<RealProvider>(keys::devop::sb_hsp)->set(18);
        // Switching off sends "--" for the same field that carries the temperature. If the waiting
        // 18 were still sent, it would go out after or beside the "--" and could turn the setback
        // on again, so exactly one frame is expected.
        provider<BoolProvider>(keys::devop::sb_hsp_enable)->set(false);
        EXPECT_EQ(opsAfterPause(live, from),
                  std::vector<Json>{op(R"({"p001": {"sb_hsp": "--"}})")});
    }
    {
        SCOPED_TRACE("a value waiting for a controller that is no longer current is dropped");
        auto page = openDevice(QStringLiteral("p012"));
        const size_t from = live.fixture.innerFramesReceived().size();
        provider<RealProvider>(keys::devop::av)->set(70);
        // A QPointer becomes null if its object is destroyed, so the comparison below is not made
        // against a dangling address, whether or not the old controller survives the change.
        QPointer<KestilController> before = live.controller;
        ASSERT_TRUE(ksys().createController()); // another controller object takes over
        live.controller = qobject_cast<KestilController*>(ksys().currentController());
        ASSERT_NE(live.controller, before.data());
        // The marker of opsAfterPause would not arrive here, because the new controller is not
        // logged in. Instead a second value is paced under another key. It started later with the
        // same pause, so once it is no longer pending the 70 has had its turn too.
        PacedSender::instance().delaySend(PacedSender::Target::Point, QStringLiteral("p012"),
                                          QStringLiteral("other"), {{"av", 1}});
        EXPECT_TRUE(waitUntil([&] {
            return !PacedSender::instance().isPending(
                PacedSender::Target::Point, QStringLiteral("p012"), QStringLiteral("other"));
        }));
        // Neither was sent: the new controller is not logged in and the old one is not current.
        for (const Json& f : live.framesOf("op", from))
            EXPECT_NE(f, op(R"({"p012": {"av": 70.0}})"));
    }
    {
        SCOPED_TRACE("no controller at all: nothing goes, nothing breaks");
        // This value is paced while a controller still exists and comes due after it has been
        // deleted. The entry has to leave the waiting list all the same, which the wait at the end
        // checks.
        PacedSender::instance().delaySend(PacedSender::Target::Group, QStringLiteral("g001"),
                                          QStringLiteral("sp"), {{"sp", 20.0}});
        delete live.controller;
        // Cleared so that nothing later, the live system's own end included, works with the
        // deleted object.
        live.controller = nullptr;
        ASSERT_EQ(ksys().currentController(), nullptr);
        PacedSender::sendNow(PacedSender::Target::Point, QStringLiteral("p004"), {{"stat", "on"}});
        EXPECT_TRUE(waitUntil([] {
            return !PacedSender::instance().isPending(PacedSender::Target::Group,
                                                      QStringLiteral("g001"), QStringLiteral("sp"));
        }));
    }
}

// A set point the link dropped under: not sent before the drop (the pause still running), or
// sent with its answer lost, the controller's set point then changed at the unit while the link
// was down. Once logged in again the dial's provider holds what the controller holds (neither
// the value pressed nor the one sent), and putting it back sends nothing.
TEST(DevOperationPage, AValueTheLinkDroppedUnderShowsTheControllersAfterTheNewLogin)
{
    struct Case
    {
        const char* name;
        bool sentFirst; // the send went out, its answer held, when the link closed
    };
    for (const Case& c :
         {Case{"pressed just before the drop", false}, Case{"sent, its answer lost", true}}) {
        SCOPED_TRACE(c.name);
        const ConfigGuard config;
        // With 400 ms the link closes while the value is still waiting, and with 30 ms the value
        // is out before that. The 600 ms wait below has to stay longer than the 400 ms, so that
        // the pause really ends while the controller is logged out.
        kestilConfig().operationPause = c.sentFirst ? 30ms : 400ms;
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        auto page = openDevice(QStringLiteral("p001")); // csp 26
        auto* csp = provider<RealProvider>(keys::devop::csp);
        ASSERT_EQ(csp->get(), 26.0);
        const size_t from = live.fixture.innerFramesReceived().size();
        // The hold has to be set before the value is, otherwise the answer could come back before
        // the link closes and the case would no longer be about a lost answer.
        if (c.sentFirst)
            live.fixture.fake.holdReplies("op");
        csp->set(26.5);
        if (c.sentFirst) {
            ASSERT_EQ(ops(live, from, 1).size(), 1u);
        }
        // New connections are refused before the open ones are closed. In the other order the
        // controller could log in again at once, and the logged-out stretch the test needs might
        // not happen.
        ASSERT_TRUE(live.fixture.fake.setRefuseConnections(true));
        live.fixture.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil([&] { return live.controller->loginStatus() != "login"; }, 5s));
        // The pause ends while logged out: dropped, not sent to the next login either.
        waitUntil([] { return false; }, 600ms);
        // Holding the answer does not keep the backend from taking the value, so it has 26.5 here.
        // It is then given 25.0, which is neither the 26.0 the page opened with nor the 26.5
        // pressed, so the dial can show 25.0 only by reading the controller again.
        if (c.sentFirst) {
            ASSERT_EQ(live.fixture.backend.points()["p001"]["csp"], 26.5);
            live.fixture.backend.points()["p001"]["csp"] = 25.0;
        }
        // Marked before connections are accepted again, so an op sent right after the login is
        // counted as well.
        const size_t relogin = live.fixture.innerFramesReceived().size();
        ASSERT_TRUE(live.fixture.fake.setRefuseConnections(false));
        ASSERT_TRUE(waitUntil([&] { return live.controller->loginStatus() == "login"; }, 20s));
        const Json held = live.fixture.backend.points()["p001"]["csp"];
        ASSERT_TRUE(held.is_number());
        // Pressed just before the drop, the 26.5 never reached the controller and it still holds
        // 26.0. In the sent case it holds the 25.0 set above.
        EXPECT_EQ(held.get<double>(), c.sentFirst ? 25.0 : 26.0);
        EXPECT_TRUE(waitUntil([&] { return csp->get() == held.get<double>(); })) << csp->get();
        // Writing the controller's value into the dial's provider might itself look like a change
        // by the person. With the 30 ms pause, this wait gives such a send time to show up before
        // the frames are checked.
        waitUntil([] { return false; }, 100ms);
        EXPECT_TRUE(live.framesOf("op", relogin).empty());
        // When the value was still waiting at the drop, the whole stretch from the press onwards
        // has to be free of op frames, not just the part after the new login.
        if (!c.sentFirst) {
            EXPECT_TRUE(live.framesOf("op", from).empty());
        }
        live.fixture.fake.clearReplyRules();
    }
}

TEST(DevOperationPage, StatusPushesChangeOnlyWhatTheyTouch)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    auto page = openDevice(QStringLiteral("p001"));
    // A copy of the list as it was before any push, compared further down to show that the content
    // stayed the same, and not merely that no signal came.
    const QVariantList buttons = page->buttons();
    int mainChanges = 0;
    int buttonChanges = 0;
    QObject::connect(page.get(), &DevOperationPageModel::mainRowsChanged, [&] { ++mainChanges; });
    QObject::connect(page.get(), &DevOperationPageModel::buttonsChanged, [&] { ++buttonChanges; });
    // Reads the rows afresh on each call, so it can serve as the condition of a wait.
    auto hasFilterRow = [&] {
        for (const QVariant& row : page->mainRows())
            if (row.toMap().value("kind") == QStringLiteral("filter"))
                return true;
        return false;
    };
    ASSERT_FALSE(hasFilterRow());
    live.fixture.backend.push(Json::parse(R"(["cos", {"p001": {"filter": "on"}}])"));
    EXPECT_TRUE(waitUntil(hasFilterRow));
    EXPECT_EQ(mainChanges, 1);
    // A power push turns the centre grey and leaves the rows and buttons as they are.
    live.fixture.backend.push(Json::parse(R"(["cos", {"p001": {"stat": "off"}}])"));
    // Waiting for the centre to go grey proves that the power push has been handled. Without this
    // the counters below could be read too early and would match for the wrong reason.
    EXPECT_TRUE(waitUntil([&] { return !page->centreOn(); }));
    EXPECT_EQ(mainChanges, 1);
    EXPECT_EQ(buttonChanges, 0);
    EXPECT_EQ(page->buttons(), buttons);
    live.fixture.backend.push(Json::parse(R"(["cos", {"p001": {"filter": "off"}}])"));
    EXPECT_TRUE(waitUntil([&] { return !hasFilterRow(); }));
}

// While the page is open its controls follow what the controller pushes for the point, and
// nothing is sent for it; its title follows a rename, and a device that stops answering is
// drawn so. A control whose own send waits for its answer keeps the person's value until then.
TEST(DevOperationPage, ControlsFollowWhatTheControllerPushes)
{
    ShortPause pause;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    using Check = std::function<bool(const DevOperationPageModel&)>;
    // The provider is looked up when the check runs, not when the table is built, because no page
    // is open at that point and each case opens its own. A missing provider counts as not shown,
    // and key and value are captured by copy so that they outlive the call.
    auto holds = [](const QString& key, QVariant value) -> Check {
        return [key, value](const DevOperationPageModel&) {
            const StateProvider* p = ksys().getProvider(key);
            return p && p->value() == value;
        };
    };
    struct Case
    {
        const char* label;
        const char* point;
        const char* changes; // the push for the point
        Check shown;
    };
    // The cases run in order on one system and their pushes add up, so "and answers again" starts
    // from the state the case before it left behind. Some values change form on the way: the
    // number 0 shows as the text "0" for the flap, and 90 minutes show as "01:30".
    const Case cases[] = {
        {"power", "p001", R"({"stat": "off"})", holds(keys::devop::stat, false)},
        {"mode", "p001", R"({"mode": "H"})", holds(keys::devop::mode, QStringLiteral("H"))},
        {"fan step", "p001", R"({"fanstep": "H"})",
         holds(keys::devop::fanstep, QStringLiteral("H"))},
        {"a flap as a number", "p001", R"({"flap": 0})",
         holds(keys::devop::flap, QStringLiteral("0"))},
        {"cooling set point", "p001", R"({"csp": 23.5})", holds(keys::devop::csp, 23.5)},
        {"the off timer, outside the status keys", "p001", R"({"off_timer": "on"})",
         holds(keys::devop::off_timer, true)},
        {"the off-timer duration", "p001", R"({"off_duration": 90})",
         holds(keys::devop::off_duration, QStringLiteral("01:30"))},
        {"a prohibition", "p001", R"({"rop_proh": true})", holds(keys::devop::rop_proh, true)},
        {"a cooling limit pair", "p001", R"({"csp_limit": [21, 27]})",
         holds(keys::devop::csp_limit, QVariantMap{{"start", 21.0}, {"end", 27.0}})},
        {"the heating setback switched off", "p001", R"({"sb_hsp": "--"})",
         holds(keys::devop::sb_hsp_enable, false)},
        {"the colour", "p016", R"({"rgbw": 4278190335})",
         holds(keys::devop::rgb, KestilStyle::convRgbw(std::optional<quint32>(4278190335u)))},
        {"the lock opened", "p010", R"({"lock": "open"})", holds(keys::devop::lock, true)},
        {"a rename reaches the title", "p004", R"({"name": "Front Porch"})",
         [](const DevOperationPageModel& page) { return page.name() == "Front Porch"; }},
        {"a device that stops answering", "p004", R"({"comm_stat": false, "error": {"E01": true}})",
         [](const DevOperationPageModel& page) { return !page.answering(); }},
        {"and answers again", "p004", R"({"comm_stat": true, "error": {"E01": false}})",
         [](const DevOperationPageModel& page) { return page.answering(); }},
    };
    // Taken once before the loop, so the single check after it covers every case.
    const size_t from = live.fixture.innerFramesReceived().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto page = openDevice(QString::fromLatin1(c.point));
        // The check has to fail before the push. Otherwise a value that was already there would
        // pass the case without the push having done anything.
        ASSERT_FALSE(c.shown(*page));
        Json push = Json::array({"cos", Json::object()});
        push[1][c.point] = Json::parse(c.changes);
        live.fixture.backend.push(push);
        EXPECT_TRUE(waitUntil([&] { return c.shown(*page); }));
    }
    // Setting a provider is also how a person's change gets sent, so a pushed value written into
    // one could be echoed to the controller. Waiting out the pause catches such an echo even when
    // it is paced.
    EXPECT_EQ(opsAfterPause(live, from), std::vector<Json>{});

    SCOPED_TRACE("a push while the person's own mode waits for its answer");
    auto page = openDevice(QStringLiteral("p001"));
    auto* mode = provider<TextProvider>(keys::devop::mode);
    const size_t sent = live.fixture.innerFramesReceived().size();
    live.fixture.fake.holdReplies("op");
    mode->set(QStringLiteral("F"));
    ASSERT_EQ(ops(live, sent, 1), std::vector<Json>{op(R"({"p001": {"mode": "F"}})")});
    // The point's status is watched alongside the control. The control is meant to stay on "F", so
    // it cannot tell when the push of "A" has arrived, whereas the status can.
    PointStatus* status = live.controller->getPointStatusProvider(QStringLiteral("p001"));
    live.fixture.backend.push(Json::parse(R"(["cos", {"p001": {"mode": "A"}}])"));
    ASSERT_TRUE(waitUntil([&] { return status->state()["mode"] == "A"; }));
    EXPECT_EQ(mode->get(), "F");
    // Its answer, then the controller's push of the mode it took.
    live.fixture.fake.releaseHeldReplies();
    // The status held "A" until now, so reading "F" here shows that the controller's own push
    // after the answer has come in.
    ASSERT_TRUE(waitUntil([&] { return status->state()["mode"] == "F"; }));
    EXPECT_EQ(mode->get(), "F");
    live.fixture.fake.clearReplyRules();
}

// A send the controller took, with its key pushed meanwhile: once answered, the control shows
// the controller's last word, unless that was one of the person's own values coming back (a dial
// pressed again after its first value went). Without a push the person's value stays. The
// controller here answers "OK" and pushes nothing of its own.
TEST(DevOperationPage, AnAnsweredSendEndsOnWhatTheControllerPushedMeanwhile)
{
    ShortPause pause;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    struct Case
    {
        const char* label;
        QString key;
        std::vector<QVariant> chosen;    // each sent before the next is chosen
        std::vector<const char*> pushes; // while the sends wait
        QVariant shown;
    };
    // In the power case the first push, "off", is the person's own value coming back and the
    // second, "on", is not, so the control ends on true. In the third case the pushed 22.5 equals
    // the first value sent, and following it would make the dial jump back from the newer 23.0.
    const Case cases[] = {
        {"the dial, another client's set point",
         keys::devop::csp,
         {22.5},
         {R"({"csp": 20.0})"},
         20.0},
        {"power off taken, then the unit on again at its switch",
         keys::devop::stat,
         {false},
         {R"({"stat": "off"})", R"({"stat": "on"})"},
         true},
        {"the dial pressed twice, the first value coming back",
         keys::devop::csp,
         {22.5, 23.0},
         {R"({"csp": 22.5})"},
         23.0},
        {"no push: the person's fan step",
         keys::devop::fanstep,
         {QStringLiteral("H")},
         {},
         QStringLiteral("H")},
    };
    PointStatus* status = live.controller->getPointStatusProvider(QStringLiteral("p001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto page = openDevice(QStringLiteral("p001"));
        StateProvider* p = ksys().getProvider(c.key);
        // A fixed reply stands in for the fake's usual handling of op, so no push of its own
        // follows and the pushes listed in the case are all that the control hears. The rules are
        // cleared at the end of each case.
        live.fixture.fake.setReply("op", Json::parse(R"(["op", {"result": "OK"}])"));
        live.fixture.fake.holdReplies("op");
        const size_t from = live.fixture.innerFramesReceived().size();
        for (const QVariant& value : c.chosen) {
            // Counts the frames before each choice and waits for one more. The second value is
            // therefore chosen after the first has left; set within the same pause, 23.0 would
            // replace 22.5 and the first would not be sent.
            const size_t before = live.framesOf("op", from).size();
            p->setValue(value);
            ASSERT_EQ(ops(live, from, before + 1).size(), before + 1);
        }
        for (const char* changes : c.pushes) {
            bool heard = false;
            // Connected anew for each push and disconnected after it, because the lambda refers to
            // a flag that lives for one turn of the loop. The wait shows that the push was handled
            // before the next one or the answer follows.
            const QMetaObject::Connection watch =
                QObject::connect(status, &PointStatus::changed, [&heard] { heard = true; });
            live.fixture.backend.push(Json::array({"cos", {{"p001", Json::parse(changes)}}}));
            ASSERT_TRUE(waitUntil([&] { return heard; }));
            QObject::disconnect(watch);
        }
        // Still the person's while the answer waits.
        EXPECT_EQ(p->value(), c.chosen.back());
        live.fixture.fake.releaseHeldReplies();
        EXPECT_TRUE(waitUntil([&] {
            // The provider's key is also the key under which the sender tracks the value. Once it
            // no longer waits, the answer has been handled and the value shown is final.
            return !PacedSender::instance().isWaiting(PacedSender::Target::Point,
                                                      QStringLiteral("p001"), c.key);
        }));
        EXPECT_EQ(p->value(), c.shown) << p->value().toString().toStdString();
        live.fixture.fake.clearReplyRules();
    }
}

// A change the controller refused goes back at once to what it holds: a status value, a value
// the record alone holds (the operation writes it there before the answer), a paced one, and the
// purifier's mode, which the page itself writes into the record for its fan button. A later
// push of something else leaves it there; a push of the value refused, once the controller takes
// it after all, moves it.
TEST(DevOperationPage, ARefusedChangeGoesBackToWhatTheControllerHolds)
{
    ShortPause pause;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    // From here on the fake refuses every op, so each case has its change sent, then rejected. The
    // value taken later reaches the page by a push alone.
    live.fixture.fake.setNg("op");
    struct Case
    {
        const char* label;
        const char* point;
        QString key;
        QVariant chosen, held;
        const char* taken; // the push once the controller takes the chosen value
    };
    // Held is what the controller has before the change and chosen is what it refuses. For the
    // paced fan step that means "H" is shown, sent after the pause, refused, and "M" comes back.
    const Case cases[] = {
        {"power", "p004", keys::devop::stat, true, false, R"({"stat": "on"})"},
        {"the off timer, in the record alone", "p001", keys::devop::off_timer, true, false,
         R"({"off_timer": "on"})"},
        {"a paced fan step", "p001", keys::devop::fanstep, QStringLiteral("H"), QStringLiteral("M"),
         R"({"fanstep": "H"})"},
        {"the purifier's mode", "p003", keys::devop::apu_mode, QStringLiteral("AA"),
         QStringLiteral("MA"), R"({"apu_mode": "AA"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString id = QString::fromLatin1(c.point);
        auto page = openDevice(id);
        StateProvider* p = ksys().getProvider(c.key);
        ASSERT_EQ(p->value(), c.held);
        const size_t from = live.fixture.innerFramesReceived().size();
        p->setValue(c.chosen);
        ASSERT_EQ(ops(live, from, 1).size(), 1u);
        EXPECT_TRUE(waitUntil([&] { return p->value() == c.held; }))
            << p->value().toString().toStdString();
        // The purifier offers its fan button in "MA" and not in "AA". Going back to "MA" therefore
        // has to bring the button back too, which fails if the page restores the provider but
        // leaves its own write in the record.
        if (c.key == keys::devop::apu_mode) {
            const QVariantList buttons = page->buttons();
            EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](const QVariant& b) {
                return b.toMap().value("key") == keys::devop::fanstep;
            }));
        }
        // A pushed map is always news: the point tells its listeners.
        PointStatus* status = live.controller->getPointStatusProvider(id);
        bool told = false;
        const QMetaObject::Connection heard =
            QObject::connect(status, &PointStatus::changed, [&told] { told = true; });
        Json push = Json::array({"cos", Json::object()});
        // An empty error map touches neither the refused key nor anything shown for it, yet it
        // makes the status announce a change. It lets the test see that an unrelated push was
        // handled before checking that the old value is still there.
        push[1][c.point] = {{"error", Json::object()}};
        live.fixture.backend.push(push);
        EXPECT_TRUE(waitUntil([&] { return told; }));
        QObject::disconnect(heard);
        EXPECT_EQ(p->value(), c.held);
        push[1][c.point] = Json::parse(c.taken);
        live.fixture.backend.push(push);
        EXPECT_TRUE(waitUntil([&] { return p->value() == c.chosen; }));
        // One frame in all: neither going back to the held value nor following the later push may
        // send anything.
        EXPECT_EQ(live.framesOf("op", from).size(), 1u);
    }
    live.fixture.fake.clearReplyRules();
}

TEST(DevOperationPage, EachChangeSendsItsCommand)
{
    ShortPause pause;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    struct Case
    {
        const char* label;
        const char* point;
        std::function<void(Json&)> record; // changes to the point's record before the page opens
        std::function<void()> change;
        std::vector<Json> sent;
    };
    // Returns an action for later instead of setting the value now, since the providers exist only
    // once the case has opened its page.
    auto set = [](const QString& key, QVariant v) {
        return [key, v] { ksys().getProvider(key)->setValue(v); };
    };
    // The colour shows how the channels are packed. The QColor 0x10FF8000 has its alpha byte 0x10
    // in front, and the command carries red, green, blue and then that byte, 0xFF800010, which is
    // 4286578704. The duration "01:30" goes as 90, that is 1 times 60 plus 30 minutes.
    const Case cases[] = {
        {"the lock opened",
         "p010",
         {},
         set(keys::devop::lock, true),
         {op(R"({"p010": {"lock": "open"}})")}},
        {"an off-timer duration",
         "p001",
         {},
         set(keys::devop::off_duration, QStringLiteral("01:30")),
         {op(R"({"p001": {"off_duration": 90}})")}},
        {"flap S as the letter",
         "p001",
         {},
         set(keys::devop::flap, QStringLiteral("S")),
         {op(R"({"p001": {"flap": "S"}})")}},
        {"flap 0 as a number",
         "p001",
         {},
         set(keys::devop::flap, QStringLiteral("0")),
         {op(R"({"p001": {"flap": 0}})")}},
        {"heating dial on a fan unit in auto goes as sp",
         "p001",
         [](Json& r) {
             // The unit is set to auto but actually runs as a fan. The heating dial still edits
             // the hsp provider, while the command has to name the field sp.
             r["actual_mode"] = "F";
             r["mode"] = "A";
         },
         set(keys::devop::hsp, 22.5),
         {op(R"({"p001": {"sp": 22.5}})")}},
        {"heating dial while heating goes as hsp",
         "p001",
         [](Json& r) {
             // The same dial and value as in the case before, with a unit that is actually
             // heating. The actual mode, not the set mode "A", decides that the command names hsp.
             r["actual_mode"] = "H";
             r["mode"] = "A";
         },
         set(keys::devop::hsp, 22.5),
         {op(R"({"p001": {"hsp": 22.5}})")}},
        {"a colour as one rgbw integer",
         "p016",
         {},
         [] { provider<ColorProvider>(keys::devop::rgb)->set(QColor::fromRgba(0x10FF8000)); },
         {op(R"({"p016": {"rgbw": 4286578704}})")}},
        {"a setback slider moved while off sends only when switched on",
         "p001",
         {},
         [] {
             // While the setback is off, moving its slider must send nothing. Switching it on then
             // sends the value chosen, so the two changes give one frame with 30.0 rather than
             // two.
             provider<RealProvider>(keys::devop::sb_csp)->set(30);
             provider<BoolProvider>(keys::devop::sb_csp_enable)->set(true);
         },
         {op(R"({"p001": {"sb_csp": 30.0}})")}},
        {"the power button",
         "p004",
         {},
         set(keys::devop::stat, true),
         {op(R"({"p004": {"stat": "on"}})")}},
        {"a cooling limit pair",
         "p001",
         {},
         [] { provider<RangeProvider>(keys::devop::csp_limit)->set(19, 29); },
         {op(R"({"p001": {"csp_limit": [19.0, 29.0]}})")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString id = QString::fromLatin1(c.point);
        const auto record = live.controller->pointData(id);
        ASSERT_TRUE(record);
        // The record belongs to the controller and is shared by the cases, several of which use
        // p001. A copy is kept and written back at the end, so that a changed mode does not leak
        // into the next case.
        const Json saved = *record;
        // An empty std::function tests as false, so the cases that give {} leave the record as it
        // is.
        if (c.record)
            c.record(*record);
        auto page = openDevice(id);
        const size_t from = live.fixture.innerFramesReceived().size();
        c.change();
        EXPECT_EQ(opsAfterPause(live, from), c.sent);
        // Closes the page before the record is put back, so no open page sees the record change
        // under it.
        page.reset();
        *record = saved;
    }
}

TEST(DevOperationPage, ApuModeShowsTheFanButtonAtOnceAndShutterAndFilterSendAtTheTap)
{
    ShortPause pause;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    // Takes the page as a parameter and reads its buttons at the call. The checks below follow
    // each change directly, without a wait, so the list has to be right as soon as set() returns.
    auto hasFan = [](const DevOperationPageModel& page) {
        for (const QVariant& b : page.buttons())
            if (b.toMap().value("key") == QStringLiteral("fanstep"))
                return true;
        return false;
    };
    auto page = openDevice(QStringLiteral("p003")); // apu_mode "MA"
    EXPECT_TRUE(hasFan(*page));
    provider<TextProvider>(keys::devop::apu_mode)->set(QStringLiteral("AA"));
    EXPECT_FALSE(hasFan(*page));
    provider<TextProvider>(keys::devop::apu_mode)->set(QStringLiteral("MA"));
    EXPECT_TRUE(hasFan(*page));

    // The purifier's page stays open beside this one. The two calls below must go to p011 and
    // p003, so each page has to keep its own point id and not use that of the page opened last.
    auto shutter = openDevice(QStringLiteral("p011"));
    const size_t from = live.fixture.innerFramesReceived().size();
    shutter->sendShutter(QStringLiteral("close"));
    page->cleanFilter();
    EXPECT_EQ(ops(live, from, 2), (std::vector<Json>{op(R"({"p011": {"shutter": "close"}})"),
                                                     op(R"({"p003": {"cl_filter": "on"}})")}));
}

namespace {

// Turns each entry into "kind:key", or just the kind when there is no key, so a mode button gives
// "value:mode" and the timer row gives "timer". Comparing the lists then checks the order as well
// as the content.
QStringList kindsAndKeys(const QVariantList& list)
{
    QStringList out;
    for (const QVariant& v : list) {
        const QVariantMap m = v.toMap();
        const QString key = m.value("key").toString();
        out << m.value("kind").toString() + (key.isEmpty() ? QString() : ":" + key);
    }
    return out;
}

} // namespace

TEST(DevOperationPanel, ControlsFollowRecordAccountAndFunctions)
{
    using Account = DevOperationPageModel::Account;
    // The flags go by position. The first is the administrator, the second and third allow
    // changing the mode and the set point, and the last three are the offered functions behind the
    // prohibition, limit and setback rows. True means allowed or offered.
    const Account admin{true, true, true, true, true, true};
    const Account user{false, true, true, true, true, true};
    const Account modeProh{false, false, true, true, true, true};
    const Account spProh{false, true, false, true, true, true};
    // An air conditioner with every capability the table needs. The cases take it whole or change
    // a few keys, so a difference in the result can be traced to the key changed.
    const Json fullAc = Json::parse(R"({"type": "Ac", "icon": "AC1.png", "mode": "C",
        "actual_mode": "C", "sp_cap": true, "ch_master": true,
        "mode_cap": {"C": true, "H": true, "F": true},
        "mode2_cap": {"RD": true}, "fanstep_cap": {"S": 3},
        "flap_cap": {"D": 2, "S": true}, "flap2_cap": {"D": 0},
        "vent_cap": {"AV": true}, "bvent_cap": true, "hum_cap": true,
        "opt_cap": {"P": true, "E": true, "S": true}, "rc_proh_cap": true,
        "csp_range": [18, 32], "hsp_range": [16, 30]})");
    // Takes the record by value, so fullAc stays as it is for the other cases. The patch replaces
    // whole top-level keys: {"fanstep_cap": {"S": 3.5}} puts a new object in place of the old one
    // and does not merge into it.
    auto with = [](Json r, const char* patch) {
        r.update(Json::parse(patch));
        return r;
    };
    struct Case
    {
        const char* label;
        Json record;
        Json state;
        Account account;
        QStringList buttons, main, advanced;
        QString centre; // "icon" or the dial's key
        bool on;
    };
    const QStringList acButtons{"state:stat", "value:mode", "value:mode2", "value:fanstep",
                                "value:flap", "value:vent", "value:bvent", "value:hum",
                                "state:pwfl", "state:eco",  "state:stream"};
    const QStringList acAdvanced{"duration",        "proh:rop_proh",  "proh:rsp_proh",
                                 "proh:rmode_proh", "proh:rfan_proh", "limit:csp_limit",
                                 "limit:hsp_limit", "setback:sb_csp", "setback:sb_hsp"};
    // The same list without the mode button, shared by the two cases that lose it for different
    // reasons: the account's prohibition and the record's hide_mode.
    QStringList noMode = acButtons;
    noMode.removeAll("value:mode");
    // For an air conditioner the centre depends on the account, the answer and the mode. With mode
    // "A" and actual mode "C" it is the csp dial, with "A" and "F" the hsp dial, and with the mode
    // itself "F" the icon. A unit that does not answer shows the icon and counts as off even with
    // stat "on".
    const Case cases[] = {
        {"an administrator's full air conditioner",
         fullAc,
         {{"stat", "on"}, {"filter", "on"}},
         admin,
         acButtons,
         {"filter", "timer"},
         acAdvanced,
         "csp",
         true},
        {"a user sees no rows and no sheet",
         fullAc,
         {{"stat", "off"}},
         user,
         acButtons,
         {},
         {},
         "csp",
         false},
        {"mode_proh hides the mode button only",
         fullAc,
         {},
         modeProh,
         noMode,
         {},
         {},
         "csp",
         false},
        {"sp_proh shows the icon", fullAc, {}, spProh, acButtons, {}, {}, "icon", false},
        {"a unit that does not answer shows its icon, not its last set point and state",
         fullAc,
         {{"comm_stat", false}, {"stat", "on"}, {"error", {{"E01", true}}}},
         admin,
         acButtons,
         {"timer"},
         acAdvanced,
         "icon",
         false},
        {"a whole step count written as a real is that count",
         with(fullAc, R"({"fanstep_cap": {"S": 3.0}})"),
         {},
         user,
         acButtons,
         {},
         {},
         "csp",
         false},
        {"a step count that is not whole offers no fan button",
         with(fullAc, R"({"fanstep_cap": {"S": 3.5}})"),
         {},
         user,
         [&] {
             // A lambda called on the spot builds the expected list inside the table. A count of
             // 3.5 names no set of fan steps, so that button goes and the others keep their order,
             // while 3.0 in the case above still counts as 3.
             QStringList buttons = acButtons;
             buttons.removeAll("value:fanstep");
             return buttons;
         }(),
         {},
         {},
         "csp",
         false},
        {"fan mode shows the icon",
         with(fullAc, R"({"mode": "F", "actual_mode": "F"})"),
         {},
         user,
         acButtons,
         {},
         {},
         "icon",
         false},
        {"auto while cooling shows the cooling dial",
         with(fullAc, R"({"mode": "A"})"),
         {},
         user,
         acButtons,
         {},
         {},
         "csp",
         false},
        {"auto on a fan unit edits hsp",
         with(fullAc, R"({"mode": "A", "actual_mode": "F"})"),
         {},
         user,
         acButtons,
         {},
         {},
         "hsp",
         false},
        {"hide_mode: no mode, limits or setbacks, the dial stays",
         with(fullAc, R"({"hide_mode": true})"),
         {},
         admin,
         noMode,
         {"timer"},
         {"duration", "proh:rop_proh", "proh:rsp_proh", "proh:rmode_proh", "proh:rfan_proh"},
         "csp",
         false},
        {"without the offered functions only the duration",
         fullAc,
         {},
         Account{true, true, true, false, false, false},
         acButtons,
         {"timer"},
         {"duration"},
         "csp",
         false},
        {"a purifier outside MA has no fan button",
         Json::parse(
             R"({"type": "Apu", "apu_mode": "AA", "apu_mode_cap": {"MA": true, "AA": true}, "fanstep_cap": {"S": 3}})"),
         {{"stat", "on"}},
         admin,
         {"state:stat", "value:apu_mode"},
         {"timer"},
         {"duration"},
         "icon",
         true},
        {"a ventilator offers only rop_proh",
         Json::parse(R"({"type": "Hrv", "rc_proh_cap": true})"),
         {},
         admin,
         {"state:stat", "value:vmode", "value:vamount"},
         {"timer"},
         {"duration", "proh:rop_proh"},
         "icon",
         false},
        {"a level has no timer, its slider from limit",
         Json::parse(R"({"type": "Level", "limit": [0, 100], "ndp": 0, "unit": "%"})"),
         {{"av", 10}},
         admin,
         {},
         {"slider:av"},
         {},
         "icon",
         true},
        {"a level without limit uses range",
         Json::parse(R"({"type": "Level", "range": [5, 50]})"),
         {},
         admin,
         {},
         {"slider:av"},
         {},
         "icon",
         false},
        {"a level with neither has no slider",
         Json::parse(R"({"type": "Level"})"),
         {},
         admin,
         {},
         {},
         {},
         "icon",
         false},
        {"a lock: one button, on while open",
         Json::parse(R"({"type": "Lock"})"),
         {{"lock", "open"}},
         admin,
         {"state:lock"},
         {},
         {},
         "icon",
         true},
        {"a shutter: two buttons",
         Json::parse(R"({"type": "Shutter"})"),
         {},
         admin,
         {"shutter", "shutter"},
         {},
         {},
         "icon",
         false},
        {"a colour light",
         Json::parse(R"({"type": "Rgbw"})"),
         {},
         admin,
         {"state:stat", "rgb:rgb"},
         {"timer"},
         {"duration"},
         "icon",
         false},
        {"a dehumidifier with an empty fan set has no fan button",
         Json::parse(R"({"type": "Dehumi", "fanstep_cap": {"S": 4}})"),
         {},
         admin,
         {"state:stat"},
         {"slider:hum_sp", "timer"},
         {"duration"},
         "icon",
         false},
        {"any other type: nothing",
         Json::parse(R"({"type": "Meter"})"),
         {},
         admin,
         {},
         {},
         {},
         "icon",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The panel is worked out from the record, the state and the account alone, without a page
        // or a live controller, which is why the table can use made-up records.
        const auto panel =
            DevOperationPageModel::_createOperationPanel(c.record, c.state, c.account);
        EXPECT_EQ(kindsAndKeys(panel.buttons), c.buttons);
        EXPECT_EQ(kindsAndKeys(panel.main), c.main);
        EXPECT_EQ(kindsAndKeys(panel.advanced), c.advanced);
        const QVariantMap centre = panel.centre;
        // Reduces the centre to one word for the table: the dial's key when it is a dial,
        // otherwise "icon". A dial with the wrong key fails just as an icon in place of a dial
        // does.
        EXPECT_EQ(centre.value("kind") == "dial" ? centre.value("key").toString()
                                                 : QStringLiteral("icon"),
                  c.centre);
        EXPECT_EQ(panel.centreOn, c.on);
    }
    // The lock's words are inverted: the open lock offers "close".
    const auto lock =
        DevOperationPageModel::_createOperationPanel(Json::parse(R"({"type": "Lock"})"), {}, admin);
    EXPECT_EQ(lock.buttons[0].toMap().value("on"), QStringLiteral("close"));
    EXPECT_EQ(lock.buttons[0].toMap().value("off"), QStringLiteral("open"));

    // A level's slider carries the point's unit, except a temperature's, which the slider shows
    // converted to the user's unit and so names by that unit's word.
    for (const auto& [usage, unit, shown] :
         {std::tuple{"temp", "°C", "DEG"}, std::tuple{"", "%", "%"}}) {
        Json level = Json::parse(R"({"type": "Level", "range": [10, 30], "ndp": 1})");
        level["usage"] = usage;
        level["unit"] = unit;
        const auto panel = DevOperationPageModel::_createOperationPanel(level, {}, admin);
        // Stops here if the slider is missing, since the lines below read the first entry.
        ASSERT_EQ(panel.main.size(), 1) << unit;
        EXPECT_EQ(panel.main[0].toMap().value("unit").toString(), QString::fromUtf8(shown));
        EXPECT_EQ(panel.main[0].toMap().value("usage").toString(), QString::fromUtf8(usage));
    }
}

namespace {

// Like kindsAndKeys, but it also lists the choices a row offers, in order. A mode row with five
// choices becomes "icons:mode=C,H,F,D,A", so a missing, extra or misplaced choice shows up in the
// comparison.
QStringList rowKinds(const QVariantList& rows)
{
    QStringList out;
    for (const QVariant& v : rows) {
        const QVariantMap m = v.toMap();
        QString s = m.value("kind").toString();
        if (m.contains("key"))
            s += ":" + m.value("key").toString();
        if (m.contains("values")) {
            QStringList values;
            for (const QVariant& e : m.value("values").toList())
                values << e.toMap().value("value").toString();
            s += "=" + values.join(',');
        }
        out << s;
    }
    return out;
}

} // namespace

TEST(GroupOperationPage, TabsAndRowsFollowTheGroup)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    {
        SCOPED_TRACE("two air conditioners, administrator, sp_range and setback offered");
        auto page = openGroup(QStringLiteral("g005"), true, false, false);
        EXPECT_EQ(page->tabs(), (QStringList{"general", "ac", "advanced"}));
        EXPECT_EQ(rowKinds(page->rowsOf("advanced")),
                  (QStringList{"duration", "setback:sb_csp", "setback:sb_hsp", "limit:csp_limit",
                               "limit:hsp_limit"}));
        EXPECT_EQ(rowKinds(page->rowsOf("ac")),
                  (QStringList{"sp", "icons:mode=C,H,F,D,A", "icons:fanstep=L,M,H,A"}));
        EXPECT_EQ(rowKinds(page->rowsOf("general")),
                  (QStringList{"onoff:stat", "onoff:off_timer"}));
    }
    {
        SCOPED_TRACE("a dehumidifier alone");
        auto page = openGroup(QStringLiteral("g004"), false, false, true);
        // The tab keeps the name "ac" even though the group has no air conditioner. What it holds
        // follows the members, here a humidity row and the fan steps.
        EXPECT_EQ(page->tabs(), (QStringList{"general", "ac", "advanced"}));
        EXPECT_EQ(rowKinds(page->rowsOf("ac")), (QStringList{"hum", "icons:fanstep=L,M,H,A"}));
    }
    {
        SCOPED_TRACE("an air conditioner and a purifier: the fan row ends A, Q");
        auto page = openGroup(QStringLiteral("g001"), true, true, false);
        // The fan and purifier rows are looked for by content, not by position, so the other rows
        // of this mixed group are left open here.
        const QStringList ac = rowKinds(page->rowsOf("ac"));
        EXPECT_TRUE(ac.contains("icons:fanstep=L,M,H,A,Q")) << ac.join(' ').toStdString();
        EXPECT_TRUE(ac.contains("icons:apu_mode=MA,AA,ECO,PET,CRC")) << ac.join(' ').toStdString();
        // A tab index outside the list shows the first tab.
        provider<IntProvider>(keys::grpop::tabs)->set(9);
        EXPECT_EQ(page->rows(), page->rowsOf("general"));
    }
    {
        SCOPED_TRACE("a group not held: no tabs, no rows");
        auto page = openGroup(QStringLiteral("g999"), false, false, false);
        EXPECT_TRUE(page->tabs().isEmpty());
        EXPECT_TRUE(page->rows().isEmpty());
    }
}

TEST(GroupOperationPage, SlidersSendPerMemberAndBackRemovesTheKeys)
{
    ShortPause pause;
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    auto page = openGroup(QStringLiteral("g005"), true, false, false);
    const QString id = QStringLiteral("g005");
    // The two members of g005 are p023 and p024. A command for the group goes out as one frame for
    // each, in this order, so every expected list is built from such pairs.
    auto perMember = [](const char* command) {
        return std::vector<Json>{op((std::string(R"({"p023": )") + command + "}").c_str()),
                                 op((std::string(R"({"p024": )") + command + "}").c_str())};
    };
    {
        SCOPED_TRACE("a drag sends its last value once per member");
        const size_t from = live.fixture.innerFramesReceived().size();
        // The moves are gathered for the group before being split among the members. Three moves
        // therefore give two frames with 23.0, not six.
        for (double v : {22.0, 22.5, 23.0})
            provider<RealProvider>(keys::grpop::sp)->set(v);
        EXPECT_EQ(opsAfterPause(live, from), perMember(R"({"sp": 23.0})"));
    }
    {
        SCOPED_TRACE("the limit range with its flag first, reals as reals");
        const size_t from = live.fixture.innerFramesReceived().size();
        provider<RangeProvider>(keys::grpop::sp_range_c)->set(18, 28);
        const auto sent = opsAfterPause(live, from);
        EXPECT_EQ(sent, perMember(R"({"csp_limit_valid": true, "csp_limit": [18.0, 28.0]})"));
        ASSERT_FALSE(sent.empty());
        // The text is compared too, because it pins what a comparison of values may let pass: the
        // flag stands before the pair, and the whole degrees 18 and 28, set as integers, are
        // written with ".0".
        EXPECT_EQ(sent[0].dump(),
                  R"(["op",{"p023":{"csp_limit_valid":true,"csp_limit":[18.0,28.0]}}])");
    }
    {
        SCOPED_TRACE("disable drops the row's waiting value");
        const size_t from = live.fixture.innerFramesReceived().size();
        provider<RangeProvider>(keys::grpop::sp_range_c)->set(20, 26);
        // Called while the range is still waiting. If 20 to 26 went out afterwards it would carry
        // csp_limit_valid true and switch the limit on again, so the waiting value has to go. The
        // setback row below follows the same rule with its "--".
        page->disableLimit(QStringLiteral("C"));
        provider<RealProvider>(keys::grpop::setback_h)->set(15);
        page->disableSetback(QStringLiteral("H"));
        // Asked right after the calls, before any wait, so the entry must have been removed by
        // disableLimit itself and not by the pause running out.
        EXPECT_FALSE(PacedSender::instance().isPending(PacedSender::Target::Group, id,
                                                       keys::grpop::sp_range_c));
        const auto sent = opsAfterPause(live, from);
        // Four frames are expected, the limit's pair and then the setback's, with no trace of the
        // waiting 20 to 26 or of the 15.
        auto expected = perMember(R"({"csp_limit_valid": false})");
        const auto setback = perMember(R"({"sb_hsp": "--"})");
        expected.insert(expected.end(), setback.begin(), setback.end());
        EXPECT_EQ(sent, expected);
    }
    {
        SCOPED_TRACE("the duration and the buttons send at once");
        const size_t from = live.fixture.innerFramesReceived().size();
        provider<TextProvider>(keys::grpop::duration)->set(QStringLiteral("01:30"));
        page->send(QStringLiteral("mode"), QStringLiteral("H"));
        page->send(QStringLiteral("rop_proh"), true);
        auto expected = perMember(R"({"off_duration": 90})");
        for (const char* c : {R"({"mode": "H"})", R"({"rop_proh": true})"}) {
            const auto more = perMember(c);
            expected.insert(expected.end(), more.begin(), more.end());
        }
        // Three commands to two members make six frames, in the order of the calls. They are
        // awaited without a marker because none of them goes through the pause.
        EXPECT_EQ(ops(live, from, 6), expected);
    }
    {
        SCOPED_TRACE("back removes the eight keys; a new page starts afresh");
        // Moves to another tab first, so the 0 found on the new page below shows a fresh start and
        // not a value that had never changed.
        provider<IntProvider>(keys::grpop::tabs)->set(2);
        page->back();
        // The providers have to be gone as soon as back() returns, while the page object still
        // exists. A key left behind would hand its old value to the next group page.
        for (const QString& key : keys::grpop::all)
            EXPECT_EQ(ksys().getProvider(key), nullptr) << key.toStdString();
        page = openGroup(id, true, false, false);
        EXPECT_EQ(provider<IntProvider>(keys::grpop::tabs)->get(), 0);
        // The slider was dragged to 23.0 earlier in this test, so 24.0 shows that the old page's
        // value was not carried over.
        EXPECT_EQ(provider<RealProvider>(keys::grpop::sp)->get(), 24.0);
    }
}
