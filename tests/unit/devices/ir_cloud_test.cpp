// The IR service client against the fake IR service over TLS on loopback: exact requests, the
// replies it reads, cookies, and every way an operation fails.
#include "KestilLib/ir_cloud.h"
#include "KestilLib/kestil_config.h"
#include "tests/fakes/port_hold.h"
#include "tests/support/ir_service.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

using namespace kestil;
using kestil::fake::FakeIrCloud;
using kestil::test::runTask;
using namespace std::chrono_literals;

namespace {

const Json kBlaster = Json::parse(R"({"local_name": "Living Blaster", "mac": "02:00:00:00:10:01",
    "did": "ir-0001", "cookie": "eyJwYWlya2V5IjoiazEiLCJ0IjoxfQ=="})");

template <typename T> QCoro::Task<std::optional<T>> caught(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (const IrCloudError&) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> caughtVoid(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
        co_return true;
    } catch (const IrCloudError&) {
        co_return false;
    }
}

// The fake service, trusted through its CA; the configuration is restored afterwards.
class IrCloudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ir.started) << service.errorString().toStdString();
        kestilConfig().irCloudTimeout = 2s;
    }

    // The outcome of a task: its value, or nullopt for its failure.
    template <typename T> std::optional<T> outcome(QCoro::Task<T> task)
    {
        return runTask(caught(std::move(task)), 10s).value_or(std::nullopt);
    }
    bool succeeds(QCoro::Task<void> task)
    {
        return runTask(caughtVoid(std::move(task)), 10s).value_or(false);
    }

    test::IrService ir;
    FakeIrCloud& service = ir.service;
};

} // namespace

TEST_F(IrCloudTest, EachOperationSendsItsExactRequest)
{
    IrCloud cloud(kBlaster);
    EXPECT_EQ(cloud.infoUrl, service.origin() + "/openproxy/v2/ircode/info");
    EXPECT_EQ(cloud.controlUrl, service.origin() + "/openproxy/v2/opencontrol");
    const QByteArray header =
        R"("header":{"namespace":"%1","name":"%2","messageId":"message_header_id","interfaceVersion":"2"})";
    auto info = [&](const char* name, const char* payload) {
        return QByteArray(R"({"directive":{)") +
               QByteArray(header).replace("%1", "DNA.IrcodeInfo").replace("%2", name) +
               R"(,"payload":)" + payload + "}}";
    };
    // The cookie with the code set in use first, as the later requests carry it.
    const QByteArray cookie =
        "eyJpcmNvZGUiOnsiaXJjb2RlaWQiOiIzMDAxIn0sInBhaXJrZXkiOiJrMSIsInQiOjF9";
    auto control = [&](const char* nameSpace, const char* name, const char* pid,
                       const char* payload) {
        return QByteArray(R"({"directive":{)") +
               QByteArray(header).replace("%1", nameSpace).replace("%2", name) +
               R"(,"endpoint":{"devicePairedInfo":{"did":"ir-0001","pid":")" + pid +
               R"(","mac":"02:00:00:00:10:01","cookie":")" + cookie +
               R"("},"endpointId":"ir-0001","cookie":{}},"payload":)" + payload + "}}";
    };
    struct Case
    {
        std::function<bool()> call;
        QByteArray path;
        QByteArray body;
    };
    const std::vector<Case> cases{
        {[&] { return outcome(cloud.getBrandIdList(1)).has_value(); }, "/openproxy/v2/ircode/info",
         info("getbrand", R"({"devtypeid":1})")},
        {[&] { return outcome(cloud.getIrCodeList(3, 31)).has_value(); },
         "/openproxy/v2/ircode/info",
         info("getircodetree", R"({"devtypeid":3,"brandid":31,"countrycode":"USA"})")},
        {[&] { return outcome(cloud.getIrCommandList(3, "3001")).has_value(); },
         "/openproxy/v2/ircode/info",
         info("getircodesupport", R"({"devtypeid":3,"ircodeid":"3001"})")},
        {[&] { return succeeds(cloud.sendCommand("power")); }, "/openproxy/v2/opencontrol",
         control("DNA.CustomFunctionControl", "IrcodeFunction", IrCloud::functionPid,
                 R"({"function":"power"})")},
        {[&] { return succeeds(cloud.sendAcCommand("HIGH", "COLD", "ON")); },
         "/openproxy/v2/opencontrol",
         control(
             "DNA.ACControl", "set", IrCloud::acPid,
             R"({"state":{"powerState":"ON","mode":"COLD","windSpeed":"HIGH","fixedTargetTemperature":24}})")},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        service.clearLog();
        ASSERT_TRUE(cases[i].call());
        ASSERT_EQ(service.requests().size(), 1u);
        const auto& request = service.requests()[0];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, cases[i].path);
        EXPECT_EQ(request.contentType, "application/json; charset=UTF-8");
        EXPECT_EQ(request.body, cases[i].body);
        EXPECT_EQ(request.status, 200);
    }
    // The fake's own checks passed: the blaster was asked to send.
    ASSERT_EQ(service.sent().size(), 1u);
    EXPECT_EQ(service.sent()[0]["state"]["fixedTargetTemperature"], 24);
    service.clearLog();
    ASSERT_TRUE(succeeds(cloud.sendCommand("mute")));
    ASSERT_EQ(service.sent().size(), 1u);
    EXPECT_EQ(service.sent()[0], Json::parse(R"({"did": "ir-0001", "function": "mute"})"));
}

TEST_F(IrCloudTest, RepliesAreReadAsTheServiceSendsThem)
{
    IrCloud cloud(kBlaster);
    // Code-point order: upper case first; a repeated name keeps its later id.
    const auto brands = outcome(cloud.getBrandIdList(IrCloud::tvType));
    ASSERT_TRUE(brands);
    EXPECT_EQ(brands->dump(), R"({"Beta":12,"Cinema":13,"alpha":14})");
    EXPECT_EQ(outcome(cloud.getIrCodeList(1, 11)), (QStringList{"0815", "1234"}));

    EXPECT_EQ(outcome(cloud.getIrCommandList(1, "1234"))->dump(),
              R"({"general":["Input","power","volume_down","volume_up"]})");
    EXPECT_EQ(cloud.ircodeId, "1234");
    // Lists of an air conditioner as sent, a missing one empty.
    EXPECT_EQ(outcome(cloud.getIrCommandList(3, "3002"))->dump(),
              R"({"power":["ON","OFF"],"mode":["COLD","HEAT"],"fanspeed":[]})");
    EXPECT_EQ(outcome(cloud.getIrCommandList(1, "0042"))->dump(), R"({"general":[]})");

    // Another header name: no brands, no failure.
    service.setOverride({.body = R"({"event":{"header":{"name":"ErrorResponse"},"payload":{}}})"});
    EXPECT_EQ(outcome(cloud.getBrandIdList(1)), Json::object());
    // UTF-8 bytes in a text/plain reply without a charset read as Latin-1.
    service.setOverride(
        {.contentType = "text/plain",
         .body =
             R"({"event":{"header":{"name":"Response"},"payload":{"brand":[{"enbrand":"Café","brandid":5}]}}})"});
    EXPECT_EQ(outcome(cloud.getBrandIdList(1))->begin().key(), "CafÃ©");
    // The same bytes named as UTF-8 JSON read as sent.
    service.setOverride(
        {.contentType = "application/json",
         .body =
             R"({"event":{"header":{"name":"Response"},"payload":{"brand":[{"enbrand":"Café","brandid":5}]}}})"});
    EXPECT_EQ(outcome(cloud.getBrandIdList(1))->begin().key(), "Café");
    // The status is not judged: a control request answered 500 succeeds.
    service.setOverride({.status = 500});
    EXPECT_TRUE(succeeds(cloud.sendCommand("power")));
}

TEST_F(IrCloudTest, FailuresFailTheOperation)
{
    IrCloud cloud(kBlaster);
    struct Case
    {
        const char* what;
        FakeIrCloud::Override override;
    };
    const std::vector<Case> cases{
        {"not JSON", {.body = "<html>busy</html>"}},
        {"a missing member", {.body = R"({"event":{"header":{"name":"Response"},"payload":{}}})"}},
        {"a member of another type",
         {.body =
              R"({"event":{"header":{"name":"Response"},"payload":{"brand":[{"enbrand":"a","brandid":"7"}]}}})"}},
        {"an unknown charset", {.contentType = "application/json; charset=x-unknown"}},
        {"a stall", {.stall = true}},
        {"a closed connection", {.close = true}},
    };
    kestilConfig().irCloudTimeout = 300ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.setOverride(c.override);
        EXPECT_FALSE(outcome(cloud.getBrandIdList(1)));
    }
    service.clearOverride();
    // The code set is taken even when its request fails.
    service.setOverride({.close = true});
    EXPECT_FALSE(outcome(cloud.getIrCommandList(3, "3001")));
    EXPECT_EQ(cloud.ircodeId, "3001");
    service.clearOverride();

    // A reply is read up to its cap as it arrives: at the cap it counts, one byte more fails
    // like a failed request.
    kestilConfig().maxIrReplySize = 64 * 1024;
    const QByteArray brands =
        R"({"event":{"header":{"name":"Response"},"payload":{"brand":[{"enbrand":"Acme","brandid":7}]}}})";
    for (const qint64 size : {kestilConfig().maxIrReplySize, kestilConfig().maxIrReplySize + 1}) {
        SCOPED_TRACE(size);
        service.setOverride({.body = brands + QByteArray(size - brands.size(), ' ')});
        const auto listed = outcome(cloud.getBrandIdList(1));
        EXPECT_EQ(listed.has_value(), size == kestilConfig().maxIrReplySize);
    }
    service.clearOverride();

    // Missing texts of an air-conditioner state: nothing is sent.
    service.clearLog();
    EXPECT_FALSE(succeeds(cloud.sendAcCommand("", "COLD", "ON")));
    EXPECT_TRUE(service.requests().empty());

    // A server whose certificate comes from a CA the client does not trust, or names another
    // host, and a port where nobody listens.
    FakeIrCloud untrusted;
    FakeIrCloud misnamed(FakeIrCloud::defaultFixture(), "DNS:service.example");
    ASSERT_TRUE(untrusted.start() && misnamed.start());
    kestilConfig().irCloudOrigin = untrusted.origin();
    EXPECT_FALSE(outcome(IrCloud(kBlaster).getBrandIdList(1)));
    EXPECT_TRUE(untrusted.requests().empty());
    kestilConfig().irCloudOrigin = misnamed.origin();
    kestilConfig().extraIrCloudCaFile = misnamed.caFile();
    EXPECT_FALSE(outcome(IrCloud(kBlaster).getBrandIdList(1)));
    EXPECT_TRUE(misnamed.requests().empty());
    service.clearLog();
    fake::PortHold closed; // refused, and no other test's server takes the port meanwhile
    ASSERT_TRUE(closed.take(QHostAddress(QHostAddress::LocalHost)));
    const quint16 port = closed.port();
    kestilConfig().irCloudOrigin = QStringLiteral("https://127.0.0.1:%1").arg(port);
    EXPECT_FALSE(outcome(IrCloud(kBlaster).getBrandIdList(1)));

    // No usable origin: nothing is sent at all.
    for (const char* origin : {"", "http://127.0.0.1:1", "https://127.0.0.1:1/path", "nonsense"}) {
        kestilConfig().irCloudOrigin = QString::fromLatin1(origin);
        IrCloud unset(kBlaster);
        EXPECT_TRUE(unset.infoUrl.isEmpty()) << origin;
        EXPECT_FALSE(outcome(unset.getBrandIdList(1))) << origin;
        EXPECT_FALSE(succeeds(unset.sendCommand("power"))) << origin;
    }
    EXPECT_TRUE(service.requests().empty());
}

TEST(IrCloudCookie, EncodedCookies)
{
    struct Case
    {
        const char* cookie;
        const char* ircodeId;
        std::optional<QString> encoded; // none: a failure
    };
    const auto base64 = [](const char* text) {
        return QString::fromLatin1(QByteArray(text).toBase64());
    };
    const std::vector<Case> cases{
        {"eyJwYWlya2V5IjoiazEiLCJ0IjoxfQ==", "1234",
         QStringLiteral("eyJpcmNvZGUiOnsiaXJjb2RlaWQiOiIxMjM0In0sInBhaXJrZXkiOiJrMSIsInQiOjF9")},
        {"", "1234", QString()},
        // A decoded "ircode" wins over the code set in use, in the first place.
        {"eyJ0IjoxLCJpcmNvZGUiOnsiaXJjb2RlaWQiOiI5In19", "1234",
         base64(R"({"ircode":{"ircodeid":"9"},"t":1})")},
        {"not base64!", "1", std::nullopt},
        {"eyJwYWlya2V5IjoiazEiLCJ0IjoxfQ", "1", std::nullopt}, // padding left off
        {"WzEsMl0=", "1", std::nullopt},                       // [1,2]
        {"/w==", "1", std::nullopt},                           // a byte that is no UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cookie);
        Json blaster = kBlaster;
        blaster["cookie"] = c.cookie;
        IrCloud cloud(blaster);
        cloud.ircodeId = QString::fromLatin1(c.ircodeId);
        std::optional<QString> encoded;
        try {
            encoded = cloud.createEncodedCookie();
        } catch (const IrCloudError&) {
        }
        EXPECT_EQ(encoded, c.encoded);
    }
    // An empty cookie travels as an empty text beside the endpoint's empty object.
    Json blaster = kBlaster;
    blaster["cookie"] = "";
    const Json body = IrCloud(blaster)._getCommandBody(Json{{"function", "power"}});
    EXPECT_EQ(body["directive"]["endpoint"]["devicePairedInfo"]["cookie"], "");
    EXPECT_EQ(body["directive"]["endpoint"]["cookie"], Json::object());
    EXPECT_TRUE(IrCloud::isUsableBlaster(kBlaster));
    for (const char* broken : {R"({"mac": "m", "did": "d", "cookie": ""})",
                               R"({"local_name": "n", "mac": "m", "did": 1, "cookie": ""})", "[]"})
        EXPECT_FALSE(IrCloud::isUsableBlaster(Json::parse(broken))) << broken;
}
