// The controller's reply to a "data" report request, through the whole path: the fake
// controller on loopback answers the request with the input as its payload, and the report
// operation shapes what came. The first byte picks the request.
#include "KestilLib/kestil_config.h"
#include "KestilLib/report_operations.h"
#include "tests/fakes/fake_backend.h"
#include "tests/fakes/fake_controller.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/run_task.h"

#include <cstdlib>
#include <functional>

using namespace kestil;
using namespace std::chrono_literals;

namespace {

struct Session
{
    Session()
    {
        if (!fake.start())
            std::abort();
        KestilConfig& config = kestilConfig();
        config.broadcastAddress = QHostAddress(QStringLiteral("127.255.255.255"));
        config.localWsPort = fake.wsPort();
        config.discoveryRequestPort = fake.discoveryPort();
        config.discoveryAnswerPort = fake.answerPort();
        config.preConnectDiscoveryWindow = 0ms;
        config.replyTimeout = 5000ms;
        controller = std::make_unique<KestilController>(&host, fuzz::fixtureRecord());
        const auto loggedIn =
            test::runTask(controller->login(QString::fromStdString(backend.demoUser()),
                                            QString::fromStdString(backend.demoPassword())),
                          30s);
        if (!loggedIn || !*loggedIn)
            std::abort();
    }

    fake::FakeBackend backend;
    fake::FakeController fake{backend};
    fuzz::FuzzHost host{true};
    std::unique_ptr<KestilController> controller;
};

using Request = std::function<QCoro::Task<std::optional<Json>>(ReportOperations&)>;

const Json kPoints = Json::array({"p001", "p005", "p006"});

// (sub-command, request) for every report request.
const std::vector<std::pair<const char*, Request>>& requests()
{
    static const std::vector<std::pair<const char*, Request>> all{
        {"trend_point_list", [](ReportOperations& r) { return r.getPointListTrend(); }},
        {"get_trend",
         [](ReportOperations& r) {
             return r.getTrendData(
                 2024, 5, 1, 0, 0, 2024, 5, 8, 0, 0,
                 Json::array({Json::array({"p001", "temp"}), Json::array({"p005", "av"})}));
         }},
        {"hourly_meter",
         [](ReportOperations& r) { return r.getDailyEnergyData(2024, 5, 1, kPoints); }},
        {"daily_meter",
         [](ReportOperations& r) { return r.getMonthlyEnergyData(2024, 1, 2024, 12, kPoints); }},
        {"monthly_meter",
         [](ReportOperations& r) { return r.getYearlyEnergyData(2020, 2024, kPoints); }},
        {"total_op_time", [](ReportOperations& r) { return r.getTotalOpTime(kPoints); }},
        {"hourly_op_time",
         [](ReportOperations& r) { return r.getDailyOpReportData(2024, 5, 1, kPoints); }},
        {"daily_op_time",
         [](ReportOperations& r) { return r.getMonthlyOpReportData(2024, 1, 2024, 12, kPoints); }},
        {"monthly_op_time",
         [](ReportOperations& r) { return r.getYearlyOpReportData(2020, 2024, kPoints); }},
        {"daily_error_info",
         [](ReportOperations& r) { return r.getErrReportDailyData(2024, 5, 1); }},
        {"monthly_error_info",
         [](ReportOperations& r) { return r.getErrReportMonthlyData(2024, 1, 2024, 12); }},
        {"get_history", [](ReportOperations& r) { return r.readHistory(2024, 5, 1); }},
    };
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Deeper than a reply frame may carry it ([command, [sub, payload]]), the link drops the
    // frame and the request waits out its time-out: the frame targets cover that.
    const Json payload =
        json::parse(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), nullptr,
                    json::maxDepth - 3);
    if (payload.is_discarded())
        return 0;
    fuzz::ensureApp();
    static Session session;
    const auto& [sub, request] = requests()[data[0] % requests().size()];
    Json replies = Json::object();
    // Every sub-command this request may use answers with the input.
    for (const auto& entry : requests())
        replies[entry.first] = payload;
    session.backend.data()["replies"] = std::move(replies);
    const auto result = test::runTask(request(session.controller->reports()), 10s);
    if (!result)
        __builtin_trap(); // a reply, however malformed, must end the request
    (void)sub;
    return 0;
}
