// The lists of the System menu made while the app is not logged in (a reload that came as the link
// went): nothing is asked, the list says "Not connected" rather than showing no records, and it
// reads what the controller holds at the next login.
#include "KestilLib/kestil_config.h"
#include "KestilWidget/automation/changeover_page_model.h"
#include "KestilWidget/automation/interlock_page_model.h"
#include "KestilWidget/automation/schedule_page_model.h"
#include "KestilWidget/system/user_admin_page_model.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// What the test reads of a list page.
struct Shown
{
    QString state;
    QString failureWord;
    int rows;
};

template <typename Page> std::function<std::function<Shown()>()> maker()
{
    return [] {
        auto page = std::make_shared<Page>();
        return [page] {
            return Shown{page->listState(), page->failureWord(), int(page->rows()->count())};
        };
    };
}

} // namespace

TEST(ListsLoggedOut, SayNotConnectedAndReadAtTheNextLogin)
{
    struct Case
    {
        const char* name;
        std::string command; // what the list reads with
        std::function<std::function<Shown()>()> make;
    };
    const Case cases[] = {
        {"schedules", "schedule", maker<SchedulePageModel>()},
        {"interlocks", "interlock", maker<InterlockPageModel>()},
        {"changeovers", "changeover", maker<ChangeoverPageModel>()},
        {"accounts", "get_account_list", maker<UserAdminPageModel>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigGuard config;
        kestilConfig().readyLossRetryDelay = 50ms;
        kestilConfig().closedAttemptRetryDelay = 50ms;
        kestilConfig().failedAttemptRetryDelay = 50ms;
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        const auto loggedIn = [&] { return live.controller->loginStatus() == "login"; };
        ASSERT_TRUE(live.fixture.fake.setRefuseConnections(true));
        live.fixture.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil([&] { return !loggedIn(); }));

        const size_t from = live.fixture.fake.receivedFrames().size();
        const auto shown = c.make();
        ASSERT_TRUE(waitUntil([&] { return shown().state == "failed"; }));
        EXPECT_EQ(shown().failureWord, "disconnected");
        EXPECT_EQ(shown().rows, 0);

        ASSERT_TRUE(live.fixture.fake.setRefuseConnections(false));
        ASSERT_TRUE(waitUntil(loggedIn, 10s));
        EXPECT_TRUE(waitUntil([&] { return shown().state == "loaded" && shown().rows > 0; }));
        EXPECT_EQ(live.framesOf(c.command, from).size(), 1u);
    }
}
