// Scripted sessions against the fake controller's local server: raw frames, the client's side
// of the crypto from SecureData.
#include "tests/fakes/fake_controller.h"
#include "tests/protocol/raw_client.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kestil::test::RawClient;
using namespace kestil::fake;

namespace {

class FakeSession : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(fake.start()) << fake.errorString().toStdString(); }

    // Opens a session and logs in; the login reply's payload, or null.
    Json login(RawClient& client, const std::string& user = "admin",
               const std::string& passwd = "kestil-admin")
    {
        // The order matters: sendEnc() needs the common key, which the client has only after a key
        // exchange whose key it could unwrap. The first step that fails ends the login with a null
        // value.
        if (!client.open(fake.wsUrl()) || !client.keyExchange() || !client.crypto().hasCommonKey())
            return Json();
        client.sendEnc({"login", {{"name", user}, {"passwd", passwd}, {"uuid", nullptr}}});
        const auto reply = client.nextDecrypted();
        // A decrypted frame is ["enc", null, [command, payload]], so [2][1] is the payload. If it
        // is null, a caller's ["result"] gives null as well, and its comparison fails instead of
        // crashing.
        return reply ? (*reply)[2][1] : Json();
    }

    // Sends a request and returns the decrypted inner frame of the next message.
    static Json request(RawClient& client, const Json& inner)
    {
        client.sendEnc(inner);
        // Takes whatever message comes next, without matching it to the request. Pushes still
        // queued must be read first, or one of them would be returned as the reply.
        const auto reply = client.nextDecrypted();
        return reply ? (*reply)[2] : Json();
    }

    // Declared before the controller, which is constructed with it; the tests also change this
    // backend directly to cause pushes.
    FakeBackend backend;
    FakeController fake{backend};
};

} // namespace

TEST_F(FakeSession, FromKeyRequestToReadyAndALivePush)
{
    RawClient client;
    ASSERT_TRUE(client.open(fake.wsUrl()));
    const auto key = client.keyExchange();
    ASSERT_TRUE(key);
    // The key reply: plain, via null, every member the link reads.
    EXPECT_TRUE((*key)[0].is_null());
    EXPECT_TRUE((*key)[1].is_null());
    const Json info = (*key)[2][1];
    EXPECT_EQ((*key)[2][0], "sys_info");
    EXPECT_EQ(info["macaddr"], "02:00:00:00:00:01");
    EXPECT_EQ(info["model"], "K21");
    // 344 characters is the base64 length of 256 bytes, the output of a 2048-bit RSA key: 86
    // groups of three bytes, the last one padded, at four characters each.
    EXPECT_EQ(info["common_key"].get<std::string>().size(), 344u);
    EXPECT_EQ(info["vdq"], false);
    ASSERT_TRUE(client.crypto().hasCommonKey());

    client.sendEnc({"login", {{"name", "admin"}, {"passwd", "kestil-admin"}, {"uuid", nullptr}}});
    // Read with next() and not nextDecrypted(), so that the envelope and the still encrypted
    // payload can be checked before decryptPacket() opens it.
    const auto login = client.next();
    ASSERT_TRUE(login);
    // Every reply after the key reply is ["enc", null, [cmd, hex]].
    EXPECT_EQ((*login)[0], "enc");
    EXPECT_TRUE((*login)[1].is_null());
    EXPECT_TRUE((*login)[2][1].is_string());
    const Json loginReply = client.crypto().decryptPacket(*login)[2][1];
    EXPECT_EQ(loginReply["result"], "OK");
    EXPECT_EQ(loginReply["class"], "Admin");

    // The fake logged the login frame decrypted, exactly as sent.
    const auto logged = fake.waitForFrame(FakeEndpoint::command("login"));
    ASSERT_TRUE(logged);
    EXPECT_EQ(
        logged->frame,
        Json::parse(
            R"(["enc",null,["login",{"name":"admin","passwd":"kestil-admin","uuid":null}]])"));

    client.sendEnc({"mplist"});
    const auto points = client.nextDecrypted();
    ASSERT_TRUE(points);
    EXPECT_EQ((*points)[2][0], "mplist");
    // The admin gets every point the backend holds; a plain user gets fewer, as
    // RefusedLoginAndUserView shows.
    EXPECT_EQ((*points)[2][1].size(), backend.points().size());
    EXPECT_EQ(fake.receivedFrames().back().frame, Json::parse(R"(["enc",null,["mplist"]])"));

    const Json groups = request(client, {"group", {"get_groups"}});
    EXPECT_EQ(groups[0], "group");
    // Commands with a sub-command nest one level deeper: [command, [sub, payload]], so the groups
    // themselves are in groups[1][1].
    EXPECT_EQ(groups[1][0], "get_groups");
    EXPECT_TRUE(groups[1][1].contains("g001"));
    const Json scenes = request(client, {"scene", {"get_scenes"}});
    EXPECT_EQ(scenes[1][0], "get_scenes");
    EXPECT_EQ(scenes[1][1].size(), 4u);

    // What the login page reads right after ready, answered in request order.
    client.sendEnc({"read_json", {{"name", "iaq_monitoring_settings.json"}}});
    client.sendEnc({"read_json", {{"name", "applink.json"}}});
    const auto rooms = client.nextDecrypted();
    const auto applink = client.nextDecrypted();
    ASSERT_TRUE(rooms && applink);
    EXPECT_TRUE((*rooms)[2][1]["data"].contains("Living"));
    EXPECT_EQ((*applink)[2], Json({"read_json", {{"data", false}}}));

    // An operation is answered, then its change is pushed.
    EXPECT_EQ(request(client, {"op", {{"p001", {{"stat", "off"}}}}}),
              Json({"op", {{"result", "OK"}}}));
    const auto cos = client.nextDecrypted();
    ASSERT_TRUE(cos);
    EXPECT_EQ((*cos)[2], Json({"cos", {{"p001", {{"stat", "off"}}}}}));

    // Sent without a request from the client, so it is simply the next message in the queue.
    backend.pushTime();
    const auto time = client.nextDecrypted();
    ASSERT_TRUE(time);
    EXPECT_EQ((*time)[2][0], "time");
    EXPECT_TRUE((*time)[2][1].contains("date"));
}

TEST_F(FakeSession, RefusedLoginAndUserView)
{
    RawClient wrong;
    EXPECT_EQ(login(wrong, "admin", "nope"), Json({{"result", "ng_passwd"}}));
    // Nothing is served without a login.
    wrong.sendEnc({"mplist"});
    // Silence can only be checked for a limited time; a reply later than 100 ms would go
    // unnoticed.
    EXPECT_FALSE(wrong.next(100ms));

    RawClient user;
    EXPECT_EQ(login(user, "user1", "kestil-user")["class"], "User");
    // The user's list holds six points, not the backend's full set.
    EXPECT_EQ(request(user, {"mplist"})[1].size(), 6u);
}

TEST_F(FakeSession, KeyReplyVariants)
{
    // The override is merged into the normal reply and does not replace it: common_key is not
    // named here, yet it is still present below.
    fake.setKeyReplyOverride({{"model", "Z99"}, {"vdq", true}, {"url", "wss://localhost:1/"}});
    fake.setCommonKeyLineBreaks(true);
    RawClient variant;
    ASSERT_TRUE(variant.open(fake.wsUrl()));
    const auto key = variant.keyExchange();
    ASSERT_TRUE(key);
    EXPECT_EQ((*key)[2][1]["model"], "Z99");
    EXPECT_EQ((*key)[2][1]["url"], "wss://localhost:1/");
    EXPECT_NE((*key)[2][1]["common_key"].get<std::string>().find('\n'), std::string::npos);
    EXPECT_TRUE(variant.crypto().hasCommonKey()); // still readable once the line feeds go

    // Null removes the override. The line breaks stay switched on, but the variant client coped
    // with them, so the missing key below is due to the corruption.
    fake.setKeyReplyOverride(nullptr);
    fake.setCorruptCommonKey(true);
    RawClient corrupt;
    ASSERT_TRUE(corrupt.open(fake.wsUrl()));
    // The exchange itself still succeeds, because a reply arrives; only unwrapping the key fails.
    // That is why hasCommonKey() has to be checked separately.
    ASSERT_TRUE(corrupt.keyExchange());
    EXPECT_FALSE(corrupt.crypto().hasCommonKey());
}

TEST_F(FakeSession, ReplyHooks)
{
    RawClient client;
    ASSERT_EQ(login(client)["result"], "OK");

    // With a sub-command named, only that one is refused and the NG sits inside the nested array.
    // Without one, as for "update", it is the command's direct payload.
    fake.setNg("scene", "exec");
    fake.setNg("update");
    EXPECT_EQ(request(client, {"scene", {"exec", "scen001"}}),
              Json({"scene", {"exec", {{"result", "NG"}}}}));
    EXPECT_EQ(request(client, {"update"}), Json({"update", {{"result", "NG"}}}));
    EXPECT_EQ(request(client, {"scene", {"get_scenes"}})[1][0],
              "get_scenes"); // other subs unaffected

    // Two "data" requests answered in reverse order.
    fake.reverseNextReplies("data");
    // Both requests must be sent before anything is read, since the first answer is held back
    // until the second has gone out. The sub-command in each reply tells them apart.
    client.sendEnc({"data", {"trend_point_list"}});
    client.sendEnc({"data", {"daily_error_info", {{"year", 2024}, {"month", 5}, {"day", 1}}}});
    const auto first = client.nextDecrypted();
    const auto second = client.nextDecrypted();
    ASSERT_TRUE(first && second);
    EXPECT_EQ((*first)[2][1][0], "daily_error_info");
    EXPECT_EQ((*second)[2][1][0], "trend_point_list");

    // A withheld reply never comes; later requests are still answered.
    fake.withholdReplies("check_update");
    client.sendEnc({"check_update"});
    // request() returns the next message, so getting the read_json answer here also shows that
    // nothing came for check_update before it.
    EXPECT_EQ(request(client, {"read_json", {{"name", "applink.json"}}}),
              Json({"read_json", {{"data", false}}}));
    EXPECT_EQ(client.pending(), 0u);
    ASSERT_TRUE(fake.waitForFrame(FakeEndpoint::command("check_update")));

    // A delayed reply comes after a later one.
    fake.clearReplyRules();
    fake.delayReplies("get_account_list", {}, 80ms);
    client.sendEnc({"get_account_list"});
    client.sendEnc({"check_update"});
    const auto a = client.nextDecrypted();
    const auto b = client.nextDecrypted();
    ASSERT_TRUE(a && b);
    EXPECT_EQ((*a)[2][0], "check_update");
    EXPECT_EQ((*b)[2][0], "get_account_list");
}

TEST_F(FakeSession, ClosesAtTheChosenStep)
{
    struct Case
    {
        CloseStep step;
        int repliesBeforeClose; // after the key reply: login, mplist, get_groups, get_scenes
    };
    // The replies expected are repliesBeforeClose + 1: -1 gives none, 0 the login only, 1 the
    // login and mplist, 3 all four of the script.
    for (const Case c : {Case{CloseStep::AfterHandshake, -1}, Case{CloseStep::AfterLoginOk, 0},
                         Case{CloseStep::WhilePreparing, 1}, Case{CloseStep::WhenReady, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.step));
        fake.setCloseAt(c.step);
        RawClient client;
        ASSERT_TRUE(client.open(fake.wsUrl()));
        // Must succeed in every case, AfterHandshake included: the key reply is delivered before
        // the connection closes.
        ASSERT_TRUE(client.keyExchange());
        const std::vector<Json> script = {
            {"login", {{"name", "admin"}, {"passwd", "kestil-admin"}, {"uuid", nullptr}}},
            {"mplist"},
            {"group", {"get_groups"}},
            {"scene", {"get_scenes"}}};
        int replies = 0;
        for (const Json& inner : script) {
            // Gives a close that follows the previous reply 20 ms to arrive, so the next request
            // is not sent into a connection that is already ending.
            if (client.closed() || client.waitClosed(20ms))
                break;
            client.sendEnc(inner);
            if (!client.nextDecrypted(500ms))
                break;
            ++replies;
        }
        EXPECT_TRUE(client.waitClosed());
        EXPECT_EQ(replies, c.repliesBeforeClose + 1);
    }
}

TEST_F(FakeSession, ConnectionHooks)
{
    fake.setAcceptThenClose(true);
    RawClient closing;
    // The result is not checked, since the connection is accepted first and dropped afterwards;
    // the close is what counts.
    closing.open(fake.wsUrl());
    EXPECT_TRUE(closing.waitClosed());
    EXPECT_EQ(fake.acceptedConnections(), 1);
    fake.setAcceptThenClose(false);

    ASSERT_TRUE(fake.setRefuseConnections(true));
    RawClient refused;
    EXPECT_FALSE(refused.open(fake.wsUrl()));
    // Still 1 from the closing client: the refused attempt was never accepted.
    EXPECT_EQ(fake.acceptedConnections(), 1);
    ASSERT_TRUE(fake.setRefuseConnections(false));

    // A delayed key reply still comes; a withheld one does not.
    fake.setHandshakeDelay(50ms);
    RawClient slow;
    ASSERT_TRUE(slow.open(fake.wsUrl()));
    EXPECT_TRUE(slow.keyExchange());
    fake.setWithholdHandshake(true);
    RawClient waiting;
    ASSERT_TRUE(waiting.open(fake.wsUrl()));
    // Sent by hand because this test needs only the request to go out, while keyExchange() also
    // waits for the reply.
    waiting.sendRaw(Json::array(
        {nullptr, nullptr, Json::array({"sys_info", waiting.crypto().publicKeyPEM()})}));
    EXPECT_FALSE(waiting.next(150ms));
    // The slow and waiting clients. Withholding the key reply leaves its connection open, and the
    // dropped and refused ones are not counted.
    EXPECT_EQ(fake.openConnections(), 2);

    fake.closeAllConnections();
    EXPECT_TRUE(slow.waitClosed());
    EXPECT_TRUE(waiting.waitClosed());
}

TEST_F(FakeSession, ListensOnASecondAddressForAddressChanges)
{
    // A separate backend and controller, because the fixture's own is already running with its
    // default options.
    FakeBackend other;
    FakeController::Options options;
    options.wsAddresses = {QHostAddress(QStringLiteral("127.0.0.1")),
                           QHostAddress(QStringLiteral("127.0.0.2"))};
    options.discovery = false;
    FakeController twoAddresses(other, options);
    ASSERT_TRUE(twoAddresses.start()) << twoAddresses.errorString().toStdString();
    RawClient client;
    EXPECT_TRUE(client.open(QStringLiteral("ws://127.0.0.2:%1/").arg(twoAddresses.wsPort())));
}
