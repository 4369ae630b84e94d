// The fake relay over ws:// and wss:// (a CA made at test time), sharing the backend with the
// fake controller.
#include "tests/fakes/fake_controller.h"
#include "tests/fakes/fake_relay.h"
#include "tests/fakes/test_pki.h"
#include "tests/protocol/raw_client.h"

#include <QFile>
#include <QSslCertificate>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kestil::test::RawClient;
using namespace kestil::fake;

namespace {

// Built on first use and kept until the process ends, so the tests share one CA and the pointer
// handed to each relay stays valid.
const TestPki& pki()
{
    static const TestPki instance;
    return instance;
}

// GoogleTest builds a new fixture object for each test, so hooks set on the relay and changes made
// to the backend don't leak into the next test.
class FakeRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pki().isValid());
        ASSERT_TRUE(relay.start()) << relay.errorString().toStdString();
    }

    static Json connectRequest(const std::string& key = "1234567890123456789")
    {
        return Json::array(
            {"client", key, Json::array({"connect", {{"model", "K21"}, {"ver", "2.2.9"}}})});
    }

    // Must stay above relay: members are built in declaration order and the relay's initialiser
    // uses the backend.
    FakeBackend backend;
    FakeRelay relay{backend, &pki()};
};

} // namespace

TEST_F(FakeRelayTest, SessionOverTlsTrustedThroughTheTestCa)
{
    // The CA file is what the client's extra-CA setting points at.
    QFile caFile(pki().caFile());
    ASSERT_TRUE(caFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QSslCertificate(caFile.readAll()), pki().caCertificate());

    RawClient client;
    ASSERT_TRUE(client.open(relay.wssUrl(), pki().clientConfiguration()));
    client.sendRaw(connectRequest());
    EXPECT_EQ(client.next(), Json::parse(R"([null,"r1",["connect","OK"]])"));
    // nlohmann turns a braced list into an object when each element is a pair starting with a
    // string, so the name/passwd/uuid list is an object, while {"login", {...}} stays an array.
    client.sendRaw({nullptr,
                    nullptr,
                    {"login", {{"name", "admin"}, {"passwd", "kestil-admin"}, {"uuid", nullptr}}}});
    const auto login = client.next();
    ASSERT_TRUE(login);
    EXPECT_EQ((*login)[1], "r1");
    EXPECT_EQ((*login)[2][0], "login");
    EXPECT_EQ((*login)[2][1]["result"], "OK");

    client.sendRaw({nullptr, nullptr, {"group", {"get_groups"}}});
    const auto groups = client.next();
    ASSERT_TRUE(groups);
    EXPECT_EQ((*groups)[2][1][0], "get_groups");
    EXPECT_EQ(relay.clientKeys(), QStringList{QStringLiteral("1234567890123456789")});
    // The groups reply has already arrived and nothing was sent after its request, so the last
    // logged frame is that request.
    EXPECT_EQ(relay.receivedFrames().back().frame,
              Json::parse(R"([null,null,["group",["get_groups"]]])"));

    relay.sendClose();
    EXPECT_EQ(client.next(), Json::parse(R"([null,"r1",["close"]])"));
}

TEST_F(FakeRelayTest, TlsWithoutTheTestCaFails)
{
    RawClient client;
    EXPECT_FALSE(client.open(relay.wssUrl()));
    // Tells a failed TLS handshake apart from a relay that could not be reached at all.
    EXPECT_TRUE(client.sslError());
    EXPECT_EQ(relay.loggedInSessions(), 0);
}

TEST_F(FakeRelayTest, PlainRelayRefusalsAndSharedPushes)
{
    RawClient badKey;
    ASSERT_TRUE(badKey.open(relay.wsUrl()));
    // One digit more than the default key's 19. The connect answer has not been overridden yet, so
    // the refusal comes from the key alone.
    badKey.sendRaw(connectRequest("12345678901234567890")); // 20 digits
    EXPECT_EQ(badKey.next(), Json::parse(R"([null,"r1",["connect","bad_client"]])"));

    relay.setConnectAnswer("offline");
    RawClient offline;
    ASSERT_TRUE(offline.open(relay.wsUrl()));
    offline.sendRaw(connectRequest());
    EXPECT_EQ(offline.next(), Json::parse(R"([null,"r1",["connect","offline"]])"));
    // The answer set above applies to later connections too; without this reset the cloud client
    // below would be refused.
    relay.setConnectAnswer("OK");

    // An operation made over the local link is pushed to the relay's logged-in session too.
    FakeController local(backend);
    ASSERT_TRUE(local.start());
    RawClient cloud;
    ASSERT_TRUE(cloud.open(relay.wsUrl()));
    cloud.sendRaw(connectRequest());
    // Replies are taken off the queue one by one here and after the login, so that the next
    // message this client reads is the push.
    ASSERT_TRUE(cloud.next());
    cloud.sendRaw({nullptr,
                   nullptr,
                   {"login", {{"name", "admin"}, {"passwd", "kestil-admin"}, {"uuid", nullptr}}}});
    ASSERT_TRUE(cloud.next());

    RawClient lan;
    ASSERT_TRUE(lan.open(local.wsUrl()));
    ASSERT_TRUE(lan.keyExchange());
    lan.sendEnc({"login", {{"name", "admin"}, {"passwd", "kestil-admin"}, {"uuid", nullptr}}});
    ASSERT_TRUE(lan.nextDecrypted());
    lan.sendEnc({"op", {{"p004", {{"stat", "on"}}}}});
    // The change made by the lan client arrives as plain JSON addressed to "r1", without the
    // encryption used on the local link.
    EXPECT_EQ(cloud.next(), Json::parse(R"([null,"r1",["cos",{"p004":{"stat":"on"}}]])"));
}

TEST_F(FakeRelayTest, DelayedConnectAnswerAndLoginHooks)
{
    relay.setHandshakeDelay(50ms);
    relay.setWithholdLoginReply(true);
    RawClient client;
    ASSERT_TRUE(client.open(relay.wsUrl()));
    client.sendRaw(connectRequest());
    EXPECT_EQ(client.next(), Json::parse(R"([null,"r1",["connect","OK"]])"));
    client.sendRaw({nullptr,
                    nullptr,
                    {"login", {{"name", "admin"}, {"passwd", "kestil-admin"}, {"uuid", "u-1"}}}});
    // A silent client could also mean a lost request, so the wait for the logged frame below shows
    // that the login did reach the relay.
    EXPECT_FALSE(client.next(150ms));
    ASSERT_TRUE(relay.waitForFrame(FakeEndpoint::command("login")));
}
