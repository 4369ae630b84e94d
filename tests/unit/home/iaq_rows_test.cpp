// A room page row's chart: the trend it asks for by the time of day, and what it shows when the
// controller does not offer trends, never answers or refuses.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_config.h"
#include "KestilWidget/home/iaq_value_info_model.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

TEST(RoomIaqRow, TrendRangeAndFailures)
{
    struct Case
    {
        const char* what;
        QDateTime built;
        bool offered;
        bool withheld;
        const char* frame; // the get_trend arguments asked, or none
        int hours;
        QDateTime chartStart;
        bool refused = false;
        // Why no chart is drawn.
        const char* failure = "";
    };
    const QDate day(2024, 5, 1);
    const char* at1420 = R"({"fy": 2024, "fm": 5, "fd": 1, "fh": 0, "fmin": 0,
                             "ty": 2024, "tm": 5, "td": 1, "th": 15, "tmin": 20})";
    const Case cases[] = {
        // The grid runs to the last slot before 15:20; the chart to the hour after it.
        {"built at 14:20", {day, {14, 20}}, true, false, at1420, 16, {day, {0, 0}}},
        // The hour added runs into the next day; the range still starts on the day built.
        {"built at 23:30",
         {day, {23, 30}},
         true,
         false,
         R"({"fy": 2024, "fm": 5, "fd": 1, "fh": 0, "fmin": 0,
             "ty": 2024, "tm": 5, "td": 2, "th": 0, "tmin": 30})",
         25,
         {day, {0, 0}}},
        {"trend_graph not offered", {day, {14, 20}}, false, false, nullptr, 0, {}},
        {"reply withheld", {day, {14, 20}}, true, true, at1420, 0, {}, false, "connection_timeout"},
        // Not read, which is no empty chart.
        {"refused", {day, {14, 20}}, true, false, at1420, 0, {}, true, "read_refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ConfigGuard config;
        LiveSystem live(
            QStringLiteral("admin"), QStringLiteral("kestil-admin"),
            [&](ControllerFixture& f) { f.backend.functions()["trend_graph"] = c.offered; });
        ASSERT_TRUE(live.loggedIn);
        if (c.withheld) {
            live.fixture.fake.withholdReplies("data", "get_trend");
            kestilConfig().replyTimeout = 200ms;
        }
        if (c.refused)
            live.fixture.fake.setNg("data", "get_trend");
        const test::ClockGuard realClock;
        clock::setNow(c.built);
        IaqValueInfoModel row;
        row.setPointId(QStringLiteral("p005"));
        row.setThresholds({26.0, 28.0});
        const size_t from = live.fixture.fake.receivedFrames().size();
        runTask(row.expandTask(), 5s);

        const std::vector<Json> frames = live.framesOf("data", from);
        if (!c.frame) {
            EXPECT_TRUE(frames.empty());
        } else {
            ASSERT_EQ(frames.size(), 1u);
            Json asked = Json::parse(c.frame);
            asked["points"] = Json::parse(R"([["p005", "non"]])");
            EXPECT_EQ(frames[0], Json::array({"data", Json::array({"get_trend", asked})}));
        }
        // Never a spinner left behind; a chart only with an answer.
        EXPECT_FALSE(row.loading());
        EXPECT_EQ(row.hours(), c.hours);
        EXPECT_EQ(row.series()->series().size(), c.hours ? 1u : 0u);
        EXPECT_EQ(row.failureWord(), c.failure);
        if (c.chartStart.isValid()) {
            EXPECT_EQ(row.chartStart(), c.chartStart);
        }
    }
}
