// FindController against the fake's discovery responder, on loopback with OS-chosen ports.
#include "KestilLib/find_controller.h"
#include "KestilLib/kestil_config.h"
#include "tests/fakes/fake_controller.h"
#include "tests/support/config_guard.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kestil::FindController;
using kestil::kestilConfig;
using namespace kestil::fake;

namespace {

// Runs a controller search against a fake controller in the same process and checks the JSON map
// it returns, keyed by MAC address. SetUp starts the fake first and then copies its ports into the
// shared kestilConfig(), so that the finder sends to it and listens where it answers. A test may
// replace the fake's answers before the search, and discover() runs one search to its end.
class Discovery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ports are read only after start() has succeeded. A fatal failure here also keeps the
        // test body from running.
        ASSERT_TRUE(fake.start()) << fake.errorString().toStdString();
        kestilConfig().broadcastAddress = QHostAddress(QStringLiteral("127.255.255.255"));
        kestilConfig().discoveryRequestPort = fake.discoveryPort();
        kestilConfig().discoveryAnswerPort = fake.answerPort();
    }

    Json discover(std::chrono::milliseconds window = 150ms)
    {
        FindController finder;
        auto result = kestil::test::runTask(finder.getList(window));
        EXPECT_TRUE(result.has_value());
        // A failed run becomes a null Json, which differs from Json::object(), so it cannot pass
        // for a search without answers.
        return result.value_or(Json());
    }

    static QByteArray answer(const Json& body) { return QByteArray::fromStdString(body.dump()); }

    // Declared before the fake, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    FakeBackend backend;
    FakeController fake{backend};

private:
    // Constructed with the fixture, so before SetUp changes the configuration.
    const kestil::test::ConfigGuard _config;
};

} // namespace

TEST_F(Discovery, FindsTheFakeOnTheLoopbackBroadcast)
{
    const Json answers = discover();
    EXPECT_EQ(answers, Json({{"02:00:00:00:00:01",
                              {{"macaddr", "02:00:00:00:00:01"},
                               {"ipaddr", "127.0.0.1"},
                               {"model", "K21"},
                               {"version", "1.0.0"},
                               {"name", "Test Home"}}}}));
    EXPECT_EQ(fake.discoveryRequests(), 1);
}

TEST_F(Discovery, NoAnswerGivesAnEmptyMap)
{
    // The fake still counts the request, which shows that the empty map comes from silence and not
    // from a request that got lost.
    fake.setDiscoveryAnswers({});
    EXPECT_EQ(discover(), Json::object());
    EXPECT_EQ(fake.discoveryRequests(), 1);
}

TEST_F(Discovery, TheLaterAnswerOfOneMacWins)
{
    // Both answers carry the same MAC; the second is delayed by 30 ms, well inside the 300 ms
    // window.
    fake.setDiscoveryAnswers(
        {fake.identityAnswer(QHostAddress(QStringLiteral("127.0.0.1"))),
         {fake.identityAnswer().payload, QHostAddress(QStringLiteral("127.0.0.2")), 30ms}});
    const Json answers = discover(300ms);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers["02:00:00:00:00:01"]["ipaddr"], "127.0.0.2");
}

TEST_F(Discovery, SkipsForeignModelsAndMalformedAnswers)
{
    const Json good = {
        {"model", "K22"}, {"version", "2.0"}, {"macaddr", "02:00:00:00:00:09"}, {"name", "Good"}};
    // Two of the nine answers survive. The good one stands after seven bad ones, so a bad answer
    // must be dropped without ending the search.
    fake.setDiscoveryAnswers({
        {answer({{"model", "Z99"},
                 {"version", "1"},
                 {"macaddr", "02:00:00:00:00:02"},
                 {"name", "Foreign"}})},
        {answer({{"model", "P10"},
                 {"version", "1"},
                 {"macaddr", "02:00:00:00:00:03"},
                 {"name", "Other edition"}})},
        {QByteArray("not json at all")},
        {answer({{"version", "1"}, {"macaddr", "02:00:00:00:00:04"}, {"name", "No model"}})},
        {answer({{"model", "K21"}, {"version", "1"}, {"name", "No mac"}})},
        {answer({{"model", "K21"}, {"macaddr", 42}, {"name", "Mac not text"}})},
        {answer(Json::array({"K21"}))},
        {answer(good)},
        {answer({{"model", "K21"}, {"macaddr", "02:00:00:00:00:05"}})}, // missing texts become ""
    });
    const Json answers = discover();
    ASSERT_EQ(answers.size(), 2u) << answers.dump();
    EXPECT_EQ(answers["02:00:00:00:00:09"]["name"], "Good");
    // The payload held no "ipaddr", so the finder has to supply it itself.
    EXPECT_EQ(answers["02:00:00:00:00:05"], Json({{"macaddr", "02:00:00:00:00:05"},
                                                  {"ipaddr", "127.0.0.1"},
                                                  {"model", "K21"},
                                                  {"version", ""},
                                                  {"name", ""}}));
}

TEST_F(Discovery, AnAnswerAfterTheWindowIsNotSeen)
{
    // The answer is due 200 ms after the 50 ms window ends; the further wait of 300 ms covers its
    // arrival.
    fake.setDiscoveryAnswers({{fake.identityAnswer().payload, QHostAddress::LocalHost, 250ms}});
    FindController finder;
    EXPECT_EQ(kestil::test::runTask(finder.getList(50ms)), Json::object());
    // The answer comes later and finds the listening socket closed.
    EXPECT_FALSE(kestil::test::waitUntil([&] { return !finder.answers().empty(); }, 300ms));
    EXPECT_EQ(fake.discoveryRequests(), 1);
}

TEST_F(Discovery, TwoDiscoveriesCanRunAtOnce)
{
    // The registration page's long discovery and a link's short one run at once and share both
    // ports: each sees every answer that came in its window, whichever request it answered.
    FindController outer;
    FindController inner;
    auto outerTask = outer.getList(1500ms);
    // Running the inner search must also let the outer one progress, since both requests are
    // counted before the outer task is run.
    const auto innerResult = kestil::test::runTask(inner.getList(500ms));
    ASSERT_TRUE(innerResult.has_value());
    // Two requests bring two answers of one MAC, which merge into one entry.
    EXPECT_EQ(innerResult->size(), 1u) << innerResult->dump();
    EXPECT_TRUE(innerResult->contains("02:00:00:00:00:01")) << innerResult->dump();
    EXPECT_EQ(fake.discoveryRequests(), 2);
    const auto outerResult = kestil::test::runTask(std::move(outerTask));
    ASSERT_TRUE(outerResult.has_value());
    EXPECT_EQ(outerResult->size(), 1u) << outerResult->dump();
    EXPECT_TRUE(outerResult->contains("02:00:00:00:00:01")) << outerResult->dump();
}
