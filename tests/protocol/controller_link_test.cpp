// The controller object, its links and its login state machine against the fake controller and
// relay over loopback sockets, with millisecond timers.
#include "KestilLib/api_impl.h"
#include "KestilLib/connection_state.h"
#include "KestilLib/frame_stream.h"
#include "KestilLib/point_status.h"
#include "tests/protocol/raw_client.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/reply_outcome.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

using namespace std::chrono_literals;
using namespace kestil;
using kestil::fake::CloseStep;
using kestil::fake::FakeEndpoint;
using kestil::test::ControllerFixture;
using kestil::test::PrintCapture;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

std::vector<std::string> commandWords(const std::vector<Json>& inner)
{
    std::vector<std::string> words;
    for (const Json& frame : inner) {
        std::string word = frame[0].get<std::string>();
        if (frame.size() > 1 && frame[1].is_array() && !frame[1].empty())
            word += "/" + frame[1][0].get<std::string>();
        words.push_back(word);
    }
    return words;
}

bool statusIs(KestilController& c, const char* status)
{
    return c.loginStatus() == QLatin1String(status);
}

// How an operation ended: "true", "false", "timeout" or "lost".
QCoro::Task<std::string> howItEnded(QCoro::Task<bool> task)
{
    try {
        co_return co_await std::move(task) ? "true" : "false";
    } catch (const LinkLostError&) {
        co_return "lost";
    } catch (const ReplyTimeoutError&) {
        co_return "timeout";
    }
}

// The operations started one after the other, in this order.
template <typename... Start> std::vector<QCoro::Task<bool>> startInOrder(Start... start)
{
    std::vector<QCoro::Task<bool>> tasks;
    (tasks.push_back(start()), ...);
    return tasks;
}

class ControllerLink : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(f.start()) << f.fake.errorString().toStdString(); }
    ControllerFixture f;
};

} // namespace

TEST_F(ControllerLink, LanLoginReachesReadyWithTheFramesInOrder)
{
    PrintCapture prints;
    ASSERT_EQ(f.login(), true);
    EXPECT_EQ(f.controller->loginStatus(), QStringLiteral("login"));
    EXPECT_EQ(commandWords(f.innerFramesReceived()),
              (std::vector<std::string>{"sys_info", "login", "mplist", "group/get_groups",
                                        "scene/get_scenes"}));
    // The login frame is encrypted on the wire and carries the credentials.
    const auto& log = f.fake.receivedFrames();
    EXPECT_EQ(log[1].frame[0], "enc");
    EXPECT_FALSE(log[1].text.contains(QStringLiteral("kestil-admin")));
    EXPECT_EQ(log[1].frame[2][1]["name"], "admin");
    EXPECT_TRUE(log[1].frame[2][1]["uuid"].is_null());

    EXPECT_EQ(f.controller->accountClass(), QStringLiteral("Admin"));
    EXPECT_EQ(f.controller->pointIdList().first(), QStringLiteral("p001"));
    EXPECT_FALSE(f.controller->groupIdList().isEmpty());
    EXPECT_FALSE(f.controller->sceneIdList().isEmpty());
    EXPECT_EQ(f.host.tempUnit, QStringLiteral("C"));
    ASSERT_FALSE(f.host.dateTimes.empty());
    EXPECT_TRUE(prints.contains(QStringLiteral("Login through LAN")));
    EXPECT_TRUE(prints.contains(QStringLiteral("RCV: Scene List")));
    for (const QString& line : prints.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("kestil-admin"))) << line.toStdString();
}

TEST_F(ControllerLink, TheKeyRequestWaitsForAKeyStillInTheMaking)
{
    f.host.keyMadeLate = true;
    ASSERT_EQ(f.login(), true);
    const auto& log = f.fake.receivedFrames();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].frame[2][0], "sys_info");
    EXPECT_EQ(log[0].frame[2][1], SecureData(f.host.privateKeyPem()).publicKeyPEM());
}

TEST_F(ControllerLink, SendSyncBeforeLoginFailsAndSendsNothing)
{
    KestilController& c = f.makeController(f.record());
    EXPECT_EQ(runTask(c.sendSync(Json::array({"op", Json{{"p001", {{"stat", "on"}}}}}))),
              Json::array({"fail"}));
    EXPECT_TRUE(f.fake.receivedFrames().empty());
}

TEST_F(ControllerLink, CloudLoginOverTlsWhenTheLocalLinkIsDown)
{
    ASSERT_TRUE(f.startRelay());
    ASSERT_TRUE(f.fake.setRefuseConnections(true));
    PrintCapture prints;
    f.makeController(f.record(true));
    ASSERT_EQ(f.login(), true);
    EXPECT_TRUE(prints.contains(QStringLiteral("Login through cloud")));
    const auto login = f.relay->waitForFrame(FakeEndpoint::command("login"), 0, 2s);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->frame[0], nullptr);
    // Requests go through the relay once ready.
    const Json reply = *runTask(
        f.controller->sendSync(Json::array({"read_json", Json{{"name", "applink.json"}}})));
    EXPECT_EQ(reply[0], "read_json");
    ASSERT_EQ(f.relay->clientKeys().size(), 1);
    EXPECT_EQ(f.relay->clientKeys().first(), f.controller->hwKey());
}

TEST_F(ControllerLink, CloudLinkRefusesAnUntrustedOrMisnamedRelay)
{
    struct Case
    {
        const char* name;
        QByteArray serverNames;
        bool trustTestCa;
    };
    const std::vector<Case> cases = {
        {"untrusted certificate", "DNS:localhost,IP:127.0.0.1", false},
        {"certificate for another host", "DNS:relay.example", true},
    };
    for (const Case& c : cases) {
        ControllerFixture fixture;
        ASSERT_TRUE(fixture.start());
        ASSERT_TRUE(fixture.startRelay(c.serverNames)) << c.name;
        if (!c.trustTestCa)
            kestilConfig().extraRelayCaFile.clear();
        ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
        fixture.makeController(fixture.record(true));
        EXPECT_EQ(fixture.login(), false) << c.name;
        // The handshake failed before any frame: the relay never saw the client's key or login.
        EXPECT_TRUE(fixture.relay->clientKeys().isEmpty()) << c.name;
        EXPECT_FALSE(fixture.relay->waitForFrame(FakeEndpoint::command("login"), 0, 100ms))
            << c.name;
    }
}

TEST_F(ControllerLink, PlainWsRelayAddressIsNeverUsed)
{
    ASSERT_TRUE(f.startRelay());
    ASSERT_TRUE(f.fake.setRefuseConnections(true));
    PrintCapture prints;
    f.makeController(f.record(true, false));
    EXPECT_EQ(f.login(), false);
    EXPECT_EQ(f.host.logoutReason, QStringLiteral("connection_timeout"));
    EXPECT_EQ(f.relay->acceptedConnections(), 0);
    EXPECT_TRUE(prints.contains(QStringLiteral("only wss://")));
}

TEST_F(ControllerLink, BothLinksRaceAndTheLoserIsDisposed)
{
    ASSERT_TRUE(f.startRelay());
    f.makeController(f.record(true));
    ASSERT_EQ(f.login(), true);
    // Exactly one link stays open, whichever won.
    EXPECT_TRUE(
        waitUntil([&] { return f.fake.openConnections() + f.relay->openConnections() == 1; }, 3s));
    EXPECT_EQ((*runTask(f.controller->sendSync(
                  Json::array({"read_json", Json{{"name", "applink.json"}}}))))[0],
              "read_json");
}

TEST_F(ControllerLink, KeyReplyFromAnotherControllerKeepsRetrying)
{
    PrintCapture prints;
    f.fake.setKeyReplyOverride(Json{{"macaddr", "02:00:00:00:00:99"}});
    KestilController& c = f.makeController(f.record());
    auto pending = std::make_shared<std::optional<bool>>();
    auto wait = [](KestilController& controller,
                   std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
        *out = co_await controller.login(QStringLiteral("admin"), QStringLiteral("kestil-admin"));
    };
    wait(c, pending);
    ASSERT_TRUE(waitUntil([&] { return f.fake.acceptedConnections() >= 3; }, 5s));
    EXPECT_FALSE(pending->has_value());
    EXPECT_TRUE(statusIs(c, "waiting"));
    EXPECT_TRUE(prints.contains(QStringLiteral("THIS IS NOT TARGET ")));
    // No login was ever sent to the wrong controller.
    for (const Json& inner : f.innerFramesReceived())
        EXPECT_NE(inner[0], "login");
    // Once the right controller answers, the waiting login completes.
    f.fake.setKeyReplyOverride(Json());
    ASSERT_TRUE(waitUntil([&] { return pending->has_value(); }, 5s));
    EXPECT_EQ(**pending, true);
}

TEST_F(ControllerLink, LoginEndsWithTheReason)
{
    struct Case
    {
        const char* name;
        std::function<void(ControllerFixture&)> setup;
        QString passwd;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"foreign model",
         [](ControllerFixture& f) {
             f.fake.setKeyReplyOverride(Json{{"model", "Z99"}});
         },
         QStringLiteral("kestil-admin"), QStringLiteral("not_target")},
        {"wrong password", [](ControllerFixture&) {}, QStringLiteral("wrong"),
         QStringLiteral("ng_passwd")},
        {"no connection", [](ControllerFixture& f) { f.fake.setRefuseConnections(true); },
         QStringLiteral("kestil-admin"), QStringLiteral("connection_timeout")},
        // Accepts the socket, never sends its key: each attempt fails after the connect timeout.
        {"silent key exchange",
         [](ControllerFixture& f) {
             f.fake.setWithholdHandshake(true);
             kestilConfig().connectTimeout = 300ms;
         },
         QStringLiteral("kestil-admin"), QStringLiteral("connection_timeout")},
        {"incomplete reply",
         [](ControllerFixture& f) {
             f.backend.setLoginReply(
                 Json::parse(R"({"result": "OK", "class": "Admin", "auth": {}, "functions": {}})"));
         },
         QStringLiteral("kestil-admin"), QStringLiteral("login_reply_incomplete")},
        {"refusal without a result",
         [](ControllerFixture& f) {
             f.backend.setLoginReply(Json::parse(R"({"class": "Admin"})"));
         },
         QStringLiteral("kestil-admin"), QStringLiteral("login_failed")},
        {"result not a text",
         [](ControllerFixture& f) { f.backend.setLoginReply(Json::parse(R"({"result": 0})")); },
         QStringLiteral("kestil-admin"), QStringLiteral("login_failed")},
    };
    for (const Case& c : cases) {
        ControllerFixture fixture;
        ASSERT_TRUE(fixture.start());
        c.setup(fixture);
        EXPECT_EQ(fixture.login(QStringLiteral("admin"), c.passwd), false) << c.name;
        EXPECT_EQ(fixture.host.logoutReason, c.reason) << c.name;
        EXPECT_EQ(fixture.controller->loginStatus(), QStringLiteral("logout")) << c.name;
    }
}

int failedAttempts(const PrintCapture& prints);

TEST_F(ControllerLink, LossWhileReadyReconnectsWithoutEnd)
{
    ASSERT_EQ(f.login(), true);
    ASSERT_TRUE(f.fake.setRefuseConnections(true));
    PrintCapture prints;
    f.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return statusIs(*f.controller, "waiting"); }, 10s));
    // More failed attempts than any first login or preparing stage allows, and still trying.
    ASSERT_TRUE(waitUntil([&] { return failedAttempts(prints) >= 7; }, 30s))
        << failedAttempts(prints);
    EXPECT_TRUE(statusIs(*f.controller, "waiting"));
    EXPECT_TRUE(f.host.logoutReason.isEmpty()) << f.host.logoutReason.toStdString();
    ASSERT_TRUE(f.fake.setRefuseConnections(false));
    EXPECT_TRUE(waitUntil([&] { return statusIs(*f.controller, "login"); }, 10s));
    // The lists were downloaded again.
    const auto frames = f.innerFramesReceived();
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const Json& inner) { return inner[0] == "mplist"; }),
              2);
}

int failedAttempts(const PrintCapture& prints)
{
    const QStringList lines = prints.lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("CONNECTION FAILED [null"));
    }));
}

TEST_F(ControllerLink, LossWhilePreparingGivesUpAfterFiveFailures)
{
    f.fake.setCloseAt(CloseStep::WhilePreparing);
    QObject::connect(&f.fake, &FakeEndpoint::connectionClosed, &f.fake,
                     [&] { f.fake.setRefuseConnections(true); });
    PrintCapture prints;
    EXPECT_EQ(f.login(), false);
    EXPECT_EQ(f.host.logoutReason, QStringLiteral("connection_timeout"));
    EXPECT_EQ(failedAttempts(prints), 5);
}

TEST_F(ControllerLink, AnUnansweredListRequestClosesTheLinkAndTheLoginIsRetried)
{
    struct Case
    {
        std::string command;
        std::string sub;
        QString print;
    };
    const std::vector<Case> cases = {
        {"mplist", "", QStringLiteral("ERR: [mplist]")},
        {"group", "get_groups", QStringLiteral("ERR: [group, [get_groups]]")},
        {"scene", "get_scenes", QStringLiteral("ERR: [scene, [get_scenes]]")},
    };
    for (const Case& c : cases) {
        ControllerFixture fixture;
        ASSERT_TRUE(fixture.start());
        kestilConfig().replyTimeout = 300ms;
        fixture.fake.withholdReplies(c.command, c.sub);
        PrintCapture prints;
        KestilController& controller = fixture.makeController(fixture.record());
        auto result = std::make_shared<std::optional<bool>>();
        [](KestilController& k, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            *out = co_await k.login(QStringLiteral("admin"), QStringLiteral("kestil-admin"));
        }(controller, result);
        ASSERT_TRUE(waitUntil([&] { return prints.contains(c.print); }, 10s)) << c.command;
        // The controller answers again: the retry after the closed link logs in.
        fixture.fake.clearReplyRules();
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 20s)) << c.command;
        EXPECT_EQ(**result, true) << c.command;
        EXPECT_TRUE(statusIs(controller, "login")) << c.command;
        EXPECT_GE(fixture.fake.acceptedConnections(), 2) << c.command;
    }
}

TEST_F(ControllerLink, FirstLoginGivesUpAfterThreeAttempts)
{
    ASSERT_TRUE(f.fake.setRefuseConnections(true));
    PrintCapture prints;
    EXPECT_EQ(f.login(), false);
    EXPECT_EQ(f.host.logoutReason, QStringLiteral("connection_timeout"));
    EXPECT_EQ(failedAttempts(prints), 3);
}

TEST_F(ControllerLink, AcceptThenCloseRetriesUntilTheControllerAnswers)
{
    f.fake.setAcceptThenClose(true);
    KestilController& c = f.makeController(f.record());
    auto pending = std::make_shared<std::optional<bool>>();
    auto wait = [](KestilController& controller,
                   std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
        *out = co_await controller.login(QStringLiteral("admin"), QStringLiteral("kestil-admin"));
    };
    wait(c, pending);
    ASSERT_TRUE(waitUntil([&] { return f.fake.acceptedConnections() >= 6; }, 5s));
    EXPECT_FALSE(pending->has_value());
    f.fake.setAcceptThenClose(false);
    ASSERT_TRUE(waitUntil([&] { return pending->has_value(); }, 5s));
    EXPECT_EQ(**pending, true);
}

TEST_F(ControllerLink, ALoginThatNeverComesThroughEndsAtTheLoginTimeLimit)
{
    using kestil::fake::CloseStep;
    struct Case
    {
        const char* what;
        std::function<void()> fault;
    };
    const std::vector<Case> cases{
        {"accepted then closed", [&] { f.fake.setAcceptThenClose(true); }},
        {"closed after the key reply", [&] { f.fake.setCloseAt(CloseStep::AfterHandshake); }},
        {"closed while preparing", [&] { f.fake.setCloseAt(CloseStep::WhilePreparing); }},
        {"no login reply", [&] { f.fake.setWithholdLoginReply(true); }},
    };
    kestilConfig().loginTimeout = 400ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.controller.reset();
        f.host.logoutReason.clear();
        c.fault();
        EXPECT_EQ(f.login(), false);
        EXPECT_EQ(f.host.logoutReason, QStringLiteral("connection_timeout"));
        EXPECT_EQ(f.controller->loginStatus(), QStringLiteral("logout"));
        f.fake.setAcceptThenClose(false);
        f.fake.setCloseAt(CloseStep::Never);
        f.fake.setWithholdLoginReply(false);
    }
    // A login that comes through is not cut short later: the limit ends with it.
    f.controller.reset();
    ASSERT_EQ(f.login(), true);
    waitUntil([] { return false; }, 600ms);
    EXPECT_EQ(f.controller->loginStatus(), QStringLiteral("login"));
}

TEST_F(ControllerLink, RepliesAreMatchedByCommandWordInRequestOrder)
{
    ASSERT_EQ(f.login(), true);
    KestilController& c = *f.controller;
    // An unrequested reply is dropped and changes nothing.
    f.fake.pushToSessions(Json::parse(R"(["read_json", {"data": "stray"}])"));
    waitUntil([] { return false; }, 100ms);

    auto first = c.sendSync(Json::array({"read_json", Json{{"name", "applink.json"}}}));
    auto second =
        c.sendSync(Json::array({"read_json", Json{{"name", "iaq_monitoring_settings.json"}}}));
    const auto a = runTask(std::move(first));
    const auto b = runTask(std::move(second));
    ASSERT_TRUE(a && b);
    EXPECT_EQ((*a)[1]["data"], false);
    EXPECT_TRUE((*b)[1]["data"].is_object());

    // Two op requests waiting at once both complete.
    auto op1 =
        f.controller->api()->_sendCommand(Json::array({"op", Json{{"p004", {{"stat", "on"}}}}}));
    auto op2 =
        f.controller->api()->_sendCommand(Json::array({"op", Json{{"p004", {{"stat", "off"}}}}}));
    EXPECT_EQ(runTask(std::move(op1)), true);
    EXPECT_EQ(runTask(std::move(op2)), true);
}

TEST_F(ControllerLink, ReplyTimeoutReachesTheCallerAndReconnects)
{
    ASSERT_EQ(f.login(), true);
    kestilConfig().replyTimeout = 200ms;
    f.fake.withholdReplies("add_account");
    PrintCapture prints;
    auto request = [](KestilController& c, std::shared_ptr<QString> error) -> QCoro::Task<void> {
        try {
            co_await c.sendSync(
                Json::parse(R"(["add_account", {"name": "guest", "passwd": "n3w-secret"}])"));
        } catch (const ReplyTimeoutError& e) {
            *error = QString::fromStdString(e.what());
        }
    };
    auto error = std::make_shared<QString>();
    ASSERT_TRUE(runTask(request(*f.controller, error), 3s));
    EXPECT_FALSE(error->isEmpty());
    EXPECT_TRUE(prints.contains(QStringLiteral("ERR: [add_account")));
    EXPECT_FALSE(error->contains(QStringLiteral("n3w-secret")));
    for (const QString& line : prints.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("n3w-secret")));
    // The link was closed at once and a new one logs in again.
    EXPECT_TRUE(waitUntil(
        [&] { return f.fake.acceptedConnections() >= 2 && statusIs(*f.controller, "login"); }, 3s));
}

// How a waiting request ends: with the controller's answer (a refusal is one too), or without
// it, told apart as the link closed under it, the controller gone under it, or no reply in
// time. Only the timeout prints "ERR:" and closes the link itself; both unanswered ends are told
// by command word, so the lists of those records are read again.
TEST_F(ControllerLink, AWaitingRequestEndsWithItsAnswerOrWithoutOne)
{
    ASSERT_EQ(f.login(), true);
    kestilConfig().replyTimeout = 400ms;
    const auto endOf = [](QCoro::Task<Json> request) -> QCoro::Task<std::string> {
        try {
            const Json reply = co_await std::move(request);
            co_return "reply " + reply.dump();
        } catch (const LinkLostError&) {
            co_return "lost";
        } catch (const ReplyTimeoutError&) {
            co_return "timeout";
        }
    };
    struct Case
    {
        const char* name;
        // How the fake takes the request, and what befalls it once it went out.
        std::function<void()> rule;
        std::function<void()> fault;
        std::string ends;
        bool told;
        bool errPrinted;
    };
    const Json request = Json::parse(R"(["scene", ["delete_scene", "scen009"]])");
    const auto withhold = [&] { f.fake.withholdReplies("scene"); };
    // No request waits for its answer.
    const auto idle = [&] { return f.controller->channel().waitingRequests().isEmpty(); };
    const std::vector<Case> cases{
        {"answered",
         [&] {
             f.fake.setReply("scene",
                             Json::parse(R"(["scene", ["delete_scene", {"result": "OK"}]])"));
         },
         [] {}, R"(reply ["scene",["delete_scene",{"result":"OK"}]])", false, false},
        {"refused", [&] { f.fake.setNg("scene", "delete_scene"); }, [] {},
         R"(reply ["scene",["delete_scene",{"result":"NG"}]])", false, false},
        {"link closed", withhold, [&] { f.fake.closeAllConnections(); }, "lost", true, false},
        {"logout", withhold, [&] { f.controller->logout(); }, "lost", true, false},
        {"no reply", withhold, [] {}, "timeout", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (statusIs(*f.controller, "logout")) {
            ASSERT_EQ(f.login(), true);
        }
        ASSERT_TRUE(waitUntil([&] { return statusIs(*f.controller, "login"); }, 10s));
        ASSERT_TRUE(idle());
        c.rule();
        QSignalSpy told(f.controller.get(), &KestilController::requestUnanswered);
        PrintCapture prints;
        const size_t from = f.fake.receivedFrames().size();
        auto ended = endOf(f.controller->sendSync(request));
        ASSERT_TRUE(f.fake.waitForFrame(FakeEndpoint::command("scene"), from, 2s));
        c.fault();
        // The request is in: the next login's own requests are answered.
        f.fake.clearReplyRules();
        // A lost link ends the request at once, well within the reply timeout.
        const auto ends = runTask(std::move(ended), c.errPrinted ? 3s : 300ms);
        EXPECT_EQ(ends, std::optional<std::string>(c.ends));
        EXPECT_EQ(prints.contains(QStringLiteral("ERR: [scene, [delete_scene")), c.errPrinted);
        ASSERT_EQ(told.size(), c.told ? 1 : 0);
        if (c.told) {
            EXPECT_EQ(told.front().front().toString(), QStringLiteral("scene"));
        }
        EXPECT_TRUE(idle());
        // Either unanswered end leaves the login state: the next case waits for the next login.
        if (c.told) {
            EXPECT_TRUE(waitUntil([&] { return !statusIs(*f.controller, "login"); }, 2s));
        }
    }

    // The controller goes while its request waits: the request ends without an answer too.
    ASSERT_TRUE(waitUntil([&] { return statusIs(*f.controller, "login") && idle(); }, 10s));
    f.fake.withholdReplies("scene");
    auto orphan = endOf(f.controller->sendSync(request));
    f.controller.reset();
    EXPECT_EQ(runTask(std::move(orphan), 300ms), std::optional<std::string>("lost"));
}

// The operations keep their values for the controller's answers and pass the missing answer on.
TEST_F(ControllerLink, OperationsGiveARefusalAsTheirValueAndALostLinkAsTheError)
{
    ASSERT_EQ(f.login(), true);
    f.fake.setNg("scene", "delete_scene");
    EXPECT_EQ(runTask(f.controller->deleteScene(QStringLiteral("scen001")), 3s),
              std::optional<bool>(false));
    f.fake.clearReplyRules();
    f.fake.dropLinkOn("scene");
    EXPECT_EQ(
        runTask(kestil::test::outcome(f.controller->deleteScene(QStringLiteral("scen001"))), 3s),
        std::optional<std::string>("lost"));
    // Not logged in: nothing is sent, and that is the operation's refusal value.
    EXPECT_EQ(runTask(f.controller->deleteScene(QStringLiteral("scen001")), 3s),
              std::optional<bool>(false));
}

TEST_F(ControllerLink, ClassCheckedRequestOfAUserSendsNothing)
{
    ASSERT_EQ(f.login(QStringLiteral("user1"), QStringLiteral("kestil-user")), true);
    const size_t before = f.fake.receivedFrames().size();
    EXPECT_EQ(runTask(f.controller->api()->_requestFuncData(
                  Json::parse(R"(["schedule", ["get_program"]])"), true)),
              Json::object());
    EXPECT_EQ(runTask(f.controller->api()->_sendFuncCommand(
                  Json::parse(R"(["group", ["delete", "g001"]])"), true)),
              false);
    EXPECT_EQ(f.fake.receivedFrames().size(), before);
}

TEST_F(ControllerLink, ARefusedReplyGivesTheFailureResult)
{
    ASSERT_EQ(f.login(), true);
    f.fake.setNg("scene", "exec");
    EXPECT_EQ(runTask(f.controller->api()->_sendFuncCommand(
                  Json::parse(R"(["scene", ["exec", "scen001"]])"))),
              false);
}

// Every request goes out when it is made, whatever else of its kind waits: nothing is held back
// behind a request without an answer, and nothing is lost without its caller hearing of it.
TEST_F(ControllerLink, EveryRequestGoesOutWhenItIsMade)
{
    ASSERT_EQ(f.login(), true);
    KestilController& c = *f.controller;
    const auto lamp = [&] { return c.operate(QStringLiteral("p001"), Json{{"stat", "off"}}); };
    const auto door = [&] { return c.operate(QStringLiteral("p004"), Json{{"stat", "on"}}); };
    // g001's three members each get their "op".
    const auto group = [&] {
        return c.groupOperate(QStringLiteral("g001"), Json{{"stat", "off"}});
    };
    struct Case
    {
        const char* name;
        // The controller holds its answers (released in order) or never gives them (the link
        // then drops).
        bool answered;
        std::function<std::vector<QCoro::Task<bool>>()> start;
        size_t ops;
        // What each caller hears: true, or "lost".
        std::string ends;
    };
    const std::vector<Case> cases{
        {"two devices", true, [&] { return startInOrder(lamp, door); }, 2, "true"},
        {"a group's three members", true, [&] { return startInOrder(group); }, 3, "true"},
        {"a device after one without an answer", false, [&] { return startInOrder(lamp, door); }, 2,
         "lost"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(waitUntil([&] { return statusIs(c, "login"); }, 10s));
        f.fake.clearReplyRules();
        if (row.answered)
            f.fake.holdReplies("op");
        else
            f.fake.withholdReplies("op");
        const size_t from = f.fake.receivedFrames().size();
        std::vector<QCoro::Task<std::string>> ends;
        for (QCoro::Task<bool>& task : row.start())
            ends.push_back(howItEnded(std::move(task)));
        // All are out before any answer comes.
        ASSERT_TRUE(waitUntil([&] { return f.innerFramesOf("op", from).size() == row.ops; }, 2s))
            << f.innerFramesOf("op", from).size() << " sent";
        if (row.answered)
            f.fake.releaseHeldReplies();
        else
            f.fake.closeAllConnections();
        for (QCoro::Task<std::string>& end : ends)
            EXPECT_EQ(runTask(std::move(end), 3s), std::optional<std::string>(row.ends));
        ASSERT_TRUE(waitUntil([&] { return c.channel().waitingRequests().isEmpty(); }, 3s))
            << c.channel().waitingRequests().join(", ").toStdString();
    }
    f.fake.clearReplyRules();
}

// The controller answers one command word in the order of the requests: a reply goes to the
// oldest request waiting for its command word and sub-command word, so requests of other
// sub-commands may be answered in any order. A reply whose sub-command no request waits for is
// dropped: it fails no request and the one waiting gets its own answer.
TEST_F(ControllerLink, EachReplyReachesTheOldestRequestOfItsSubCommand)
{
    ASSERT_EQ(f.login(), true);
    ApiImpl& api = *f.controller->api();
    const Json opTimeP1 = Json::parse(R"(["data", ["total_op_time", {"points": ["p001"]}]])");
    const Json opTimeP2 = Json::parse(R"(["data", ["total_op_time", {"points": ["p002"]}]])");
    const Json errors = Json::parse(R"(["data", ["daily_error_info", {"points": ["p001"]}]])");
    const auto ask = [&](const Json& request) { return api._requestFuncData(request); };
    // Each request's own answer, asked alone.
    std::map<std::string, Json> own;
    for (const Json* request : {&opTimeP1, &opTimeP2, &errors})
        own[request->dump()] = runTask(ask(*request)).value_or(Json());
    for (const auto& [request, answer] : own)
        ASSERT_FALSE(answer.empty()) << request;
    ASSERT_NE(own[opTimeP1.dump()], own[opTimeP2.dump()]);
    ASSERT_NE(own[opTimeP1.dump()], own[errors.dump()]);

    // How a request ends: its own answer, or "timeout" or "lost" without one.
    const auto endOf = [&](const Json& request) -> QCoro::Task<Json> {
        try {
            co_return co_await ask(request);
        } catch (const LinkLostError&) {
            co_return "lost";
        } catch (const ReplyTimeoutError&) {
            co_return "timeout";
        }
    };
    struct Case
    {
        const char* name;
        Json first, second;
        std::function<void()> rule;
        // Once both are out: a stray reply, or nothing.
        std::function<void()> meanwhile;
        // How each ends when not with its own answer.
        Json firstEnds = nullptr;
        Json secondEnds = nullptr;
        // The reply timeout, and the time between the two requests.
        Millis timeout = 10s;
        Millis apart = 0ms;
    };
    const auto inReverse = [this] { f.fake.reverseNextReplies("data", 2, 2s); };
    const auto held = [this] { f.fake.holdReplies("data"); };
    const auto withheld = [this] { f.fake.withholdReplies("data"); };
    const auto stray = [this] {
        f.fake.pushToSessions(Json::parse(R"(["data", ["monthly_error_info", {"data": {}}]])"));
    };
    QElapsedTimer sinceFirst;
    const Millis late = 1200ms;
    // The first's answer (the only one the controller gives) has been read behind a push, and the
    // app is busy across the first's deadline: the answer waits in the link's frames, ahead of
    // the link's end that the deadline brings. The push is made to take longer than the run of
    // frames the link hands on in one go, so the answer is still queued when the deadline fires,
    // whatever the build and the machine's speed.
    const auto answerQueuedAtTheDeadline = [&] {
        FrameStream* stream = nullptr;
        for (FrameStream* each : f.controller->findChildren<FrameStream*>())
            if (!each->isClosed())
                stream = each;
        ASSERT_NE(stream, nullptr);
        PointStatus* point = f.controller->getPointStatusProvider(QStringLiteral("p001"));
        ASSERT_NE(point, nullptr);
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(point, &PointStatus::changed, point, [once] {
            QObject::disconnect(*once);
            // Far longer than such a run, which is well under a frame of the screen.
            QThread::msleep(100);
        });
        const Json temp = json::field(*point->data(), "temp");
        const double changed = temp.is_number() ? temp.get<double>() + 1 : 20;
        stream->push(
            Json::array({"enc", nullptr, Json::array({"cos", {{"p001", {{"temp", changed}}}}})}));
        stream->push(Json::array(
            {"enc", nullptr,
             Json::array({"data", Json::array({"total_op_time", own[opTimeP1.dump()]})})}));
        // Busy, not waiting, until the first's deadline is due (a coarse timer may come 5 % late):
        // nothing of the event loop runs meanwhile.
        QThread::msleep(std::max<qint64>(0, (late + late / 10).count() - sinceFirst.elapsed()));
    };
    const std::vector<Case> cases{
        {"other sub-commands, answered in reverse", opTimeP1, errors, inReverse, [] {}},
        {"one sub-command, answered in order", opTimeP1, opTimeP2, held, [] {}},
        {"a reply of a sub-command no request waits for", opTimeP1, errors, held, stray},
        // The second ends with the link, never with the first's answer.
        {"one sub-command, the first's deadline passes with its answer queued", opTimeP1, opTimeP2,
         withheld, answerQueuedAtTheDeadline, "timeout", "lost", late, late / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitUntil([&] { return statusIs(*f.controller, "login"); }, 10s));
        f.fake.clearReplyRules();
        kestilConfig().replyTimeout = c.timeout;
        c.rule();
        PrintCapture prints;
        const size_t from = f.fake.receivedFrames().size();
        sinceFirst.start();
        auto first = endOf(c.first);
        ASSERT_TRUE(waitUntil([&] { return f.innerFramesReceived(from).size() == 1; }, 2s));
        waitUntil([&] { return sinceFirst.elapsed() >= c.apart.count(); }, c.apart + 1s);
        auto second = endOf(c.second);
        ASSERT_TRUE(waitUntil([&] { return f.innerFramesReceived(from).size() == 2; }, 2s));
        c.meanwhile();
        f.fake.releaseHeldReplies();
        const auto ends = [&](const Json& request, const Json& otherwise) {
            return otherwise.is_null() ? own[request.dump()] : otherwise;
        };
        EXPECT_EQ(runTask(std::move(first), 3s), ends(c.first, c.firstEnds));
        EXPECT_EQ(runTask(std::move(second), 3s), ends(c.second, c.secondEnds));
        EXPECT_FALSE(prints.contains(QStringLiteral("Return command mismatch")));
        EXPECT_TRUE(f.controller->channel().waitingRequests().isEmpty());
    }
    f.fake.clearReplyRules();
}

// A stray "group"/"modify" reply while the group list is read is dropped: the list gets its own
// answer, and the groups the controller holds stay.
TEST_F(ControllerLink, AStrayReplyLeavesTheListItsOwnAnswer)
{
    ASSERT_EQ(f.login(), true);
    KestilController& c = *f.controller;
    const QStringList groups = c.groupIdList();
    ASSERT_FALSE(groups.isEmpty());
    f.fake.holdReplies("group", "get_groups");
    const size_t from = f.fake.receivedFrames().size();
    auto reload = c.updateGroup();
    ASSERT_TRUE(f.fake.waitForFrame(FakeEndpoint::command("group"), from, 2s));
    // On the same link ahead of the held answer, so the app reads it first.
    f.fake.pushToSessions(Json::parse(R"(["group", ["modify", {"result": "OK"}]])"));
    f.fake.releaseHeldReplies();
    EXPECT_EQ(runTask(std::move(reload), 3s), std::optional<bool>(true));
    EXPECT_EQ(c.groupIdList(), groups);
    f.fake.clearReplyRules();
}

TEST_F(ControllerLink, LogoutSendsLogoutFirst)
{
    ASSERT_EQ(f.login(), true);
    const size_t before = f.fake.receivedFrames().size();
    f.controller->logout();
    EXPECT_EQ(f.controller->loginStatus(), QStringLiteral("logout"));
    EXPECT_EQ(f.host.logoutReason, QString());
    ASSERT_TRUE(f.fake.waitForFrame(FakeEndpoint::command("logout"), before, 2s));
    EXPECT_TRUE(waitUntil([&] { return f.fake.openConnections() == 0; }, 2s));
}

TEST_F(ControllerLink, AddressChangeFoundByDiscoveryIsUsedAndStored)
{
    fake::FakeBackend backend;
    fake::FakeController::Options options;
    options.wsAddresses = {QHostAddress(QStringLiteral("127.0.0.2"))};
    options.wsPort = f.fake.wsPort();
    options.discovery = false;
    fake::FakeController moved(f.backend, options);
    ASSERT_TRUE(moved.start()) << moved.errorString().toStdString();
    f.fake.setDiscoveryAnswers({f.fake.identityAnswer(QHostAddress(QStringLiteral("127.0.0.2")))});
    // The controller left 127.0.0.1.
    ASSERT_TRUE(f.fake.setRefuseConnections(true));
    ASSERT_EQ(f.login(), true);
    EXPECT_GE(moved.acceptedConnections(), 1);
    EXPECT_EQ(f.controller->controllerInfo()["ipaddr"], "127.0.0.2");
    ASSERT_FALSE(f.host.records.empty());
    EXPECT_TRUE(std::any_of(f.host.records.begin(), f.host.records.end(),
                            [](const Json& r) { return r["ipaddr"] == "127.0.0.2"; }));
}

TEST_F(ControllerLink, RepliesWithoutResultAreAcceptedButCarryNothing)
{
    ASSERT_EQ(f.login(), true);
    ApiImpl* api = f.controller->api();
    // The fake holds its own replies back; the test answers in their place.
    f.fake.withholdReplies("delete_account");
    const auto answer = [&](const Json& reply) -> std::function<void()> {
        const size_t from = f.fake.receivedFrames().size();
        return [this, reply, from] {
            f.fake.waitForFrame(FakeEndpoint::command("delete_account"), from, 2s);
            f.fake.pushToSessions(reply);
        };
    };
    struct Case
    {
        Json reply;
        bool accepted;
        Json data;
    };
    const Case cases[] = {
        {Json::parse(R"(["delete_account", {}])"), true, Json::object()},
        {Json::parse(R"(["delete_account"])"), true, Json::object()},
        {Json::parse(R"(["delete_account", {"result": "OK"}])"), true, Json{{"result", "OK"}}},
        {Json::parse(R"(["delete_account", {"result": "NG"}])"), false, Json::object()},
    };
    for (const Case& c : cases) {
        std::function<void()> push = answer(c.reply);
        auto sent = api->_sendCommand(Json::parse(R"(["delete_account", {"name": "guest"}])"));
        push();
        EXPECT_EQ(runTask(std::move(sent)), c.accepted) << c.reply.dump();
        push = answer(c.reply);
        auto data = api->_requestData(Json::parse(R"(["delete_account", {"name": "guest"}])"));
        push();
        EXPECT_EQ(runTask(std::move(data)), c.data) << c.reply.dump();
    }
    // An account operation reads a reply without a result text as a failure, not as "OK".
    std::function<void()> push = answer(Json::parse(R"(["delete_account", {}])"));
    auto result = f.controller->deleteAccount(QStringLiteral("guest"));
    push();
    EXPECT_EQ(runTask(std::move(result)), QStringLiteral("fail"));
}

TEST_F(ControllerLink, IncomingMessageCapHoldsTheLargestRepliesFourTimesOver)
{
    // The largest replies the app asks for: the point list of a 500-point controller and a 7-day
    // trend of the most points the trend page selects (4), measured on the wire.
    f.backend.scale(500, 50, 50);
    kestil::test::RawClient client;
    ASSERT_TRUE(client.open(f.fake.wsUrl()));
    ASSERT_TRUE(client.keyExchange());
    client.sendEnc({"login", {{"name", "admin"}, {"passwd", "kestil-admin"}, {"uuid", nullptr}}});
    ASSERT_TRUE(client.nextDecrypted());
    client.sendEnc({"mplist"});
    const auto points = client.nextDecrypted();
    ASSERT_TRUE(points);
    ASSERT_EQ((*points)[2][1].size(), 500u);
    const qsizetype pointList = client.largestMessage();

    Json pairs = Json::array();
    for (const auto& [id, point] : f.backend.points().items()) {
        if (pairs.size() == 4)
            break;
        pairs.push_back(Json::array({id, "temp"}));
    }
    client.sendEnc({"data",
                    {"get_trend",
                     {{"fy", 2024},
                      {"fm", 5},
                      {"fd", 1},
                      {"fh", 0},
                      {"fmin", 0},
                      {"ty", 2024},
                      {"tm", 5},
                      {"td", 8},
                      {"th", 0},
                      {"tmin", 0},
                      {"points", pairs}}}});
    const auto trend = client.nextDecrypted();
    ASSERT_TRUE(trend);
    const Json& rows = (*trend)[2][1][1]["data"];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.begin()->begin()->size(), 7u * 24 * 12);
    const qsizetype largest = client.largestMessage();
    std::cout << "largest replies: point list " << pointList << " bytes, 7-day trend of 4 points "
              << largest << " bytes; cap " << kestilConfig().maxIncomingMessageSize << " bytes\n";
    EXPECT_GE(kestilConfig().maxIncomingMessageSize, 4 * std::max(pointList, largest));
}

TEST_F(ControllerLink, AMessageOverTheCapClosesTheLinkAndTheRequestFails)
{
    ASSERT_EQ(f.login(), true);
    kestilConfig().maxIncomingMessageSize = 64 * 1024;
    // A new link takes the cap when it opens: drop the current one and wait for the next.
    f.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return statusIs(*f.controller, "waiting"); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return statusIs(*f.controller, "login"); }, 10s));
    f.fake.setReply("read_json",
                    Json::array({"read_json", {{"data", std::string(200 * 1024, 'x')}}}));
    const auto reply = runTask(kestil::test::outcome(f.controller->sendSync(
                                   Json::array({"read_json", Json{{"name", "big.json"}}}))),
                               10s);
    EXPECT_EQ(reply, std::optional<std::string>("lost"));
    EXPECT_TRUE(waitUntil([&] { return !statusIs(*f.controller, "login"); }, 10s));
}
