// One login attempt left unanswered, on the logging-in state alone (no links): it counts as a
// failed attempt under the state's retry budget, and a reply of the closed attempt still queued
// behind the deadline logs nothing in.
#include "KestilLib/api_impl.h"
#include "KestilLib/connection_state.h"
#include "KestilLib/request_channel.h"
#include "tests/support/config_guard.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::waitUntil;

namespace {

Json loginOk()
{
    return Json::array(
        {nullptr, nullptr,
         Json::array({"login", Json::parse(R"({"result": "OK", "class": "Admin", "auth": {},
             "functions": {}, "temp_unit": "C",
             "time": {"date": "2024-05-01", "time": "08:30:00"}})")})});
}

} // namespace

TEST(LoginAttempt, AnUnansweredAttemptCountsUnderItsBudget)
{
    struct Case
    {
        const char* what;
        int retryLimit;
        // After the unanswered attempt: tried again after this delay, or the login ends.
        std::optional<Millis> retryAfter;
        int countAfter;
    };
    const test::ConfigGuard guard;
    KestilConfig& config = kestilConfig();
    config.loginTimeout = 60ms;
    config.failedAttemptRetryDelay = 300ms;
    config.readyLossRetryDelay = 600ms;
    const std::vector<Case> cases{
        {"after a loss while logged in: every 10 s, uncounted", 0, config.readyLossRetryDelay, 0},
        {"the first login: counted, again after 2 s", 3, config.failedAttemptRetryDelay, 1},
        {"the last attempt of the budget", 1, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkChannel channel;
        ApiImpl api(&channel);
        StateLoggingin state({&channel, &api, nullptr}, c.retryLimit);
        QSignalSpy attempts(&state, &ConnectionState::reconnectDue);
        QSignalSpy ended(&state, &ConnectionState::logoutRequested);
        QSignalSpy accepted(&state, &ConnectionState::loginAccepted);

        state.startAttempt();
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(attempts.count(), 1);
        // Past the deadline, before any retry: the attempt counted, and its reply still queued
        // is not heard.
        waitUntil([&] { return clock.elapsed() >= (config.loginTimeout + 30ms).count(); }, 2s);
        EXPECT_EQ(state.retryCount(), c.countAfter);
        EXPECT_EQ(state.dispatch(loginOk()), nullptr);
        EXPECT_EQ(accepted.count(), 0);
        EXPECT_EQ(attempts.count(), 1);

        if (!c.retryAfter) {
            ASSERT_EQ(ended.count(), 1);
            EXPECT_EQ(ended.at(0).at(0).toString(), QStringLiteral("connection_timeout"));
            waitUntil([] { return false; }, config.readyLossRetryDelay + 50ms);
            EXPECT_EQ(attempts.count(), 1);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return attempts.count() == 2; }, 2s));
        // Coarse timers may fire up to 5 % early.
        EXPECT_GE(clock.elapsed(), (config.loginTimeout + *c.retryAfter * 9 / 10).count());
        EXPECT_EQ(ended.count(), 0);
        // The next attempt is heard again.
        EXPECT_NE(state.dispatch(loginOk()), nullptr);
        EXPECT_EQ(accepted.count(), 1);
    }
}
