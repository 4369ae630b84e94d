// The login the app makes by itself after a lost link: bounded like the person's, tried again
// until the controller answers, and, when the controller ends it, ended with its reason.
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace kestil;
using kestil::fake::CloseStep;
using kestil::fake::FakeEndpoint;
using kestil::test::ControllerFixture;
using kestil::test::PrintCapture;
using kestil::test::waitUntil;

namespace {

bool statusIs(KestilController& c, const char* status)
{
    return c.loginStatus() == QLatin1String(status);
}

class Relogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.start()) << f.fake.errorString().toStdString();
        ASSERT_EQ(f.login(), true);
    }
    // Drops the link of the logged-in controller and waits until it is noticed.
    void dropLink()
    {
        f.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil([&] { return !statusIs(*f.controller, "login"); }, 10s));
    }
    ControllerFixture f;
};

} // namespace

// A controller that takes the new link and never answers (one still starting up): each attempt
// ends at the login deadline with its link closed, and the next one comes after the retry delay,
// without end, until the controller answers.
TEST_F(Relogin, AnUnansweredReloginIsClosedAndTriedAgainUntilAnswered)
{
    struct Case
    {
        const char* what;
        std::function<void(bool)> silence;
    };
    const std::vector<Case> cases{
        {"no login reply", [&](bool on) { f.fake.setWithholdLoginReply(on); }},
        {"no key reply", [&](bool on) { f.fake.setWithholdHandshake(on); }},
    };
    KestilConfig& config = kestilConfig();
    config.loginTimeout = 300ms;
    config.connectTimeout = 300ms;
    config.readyLossRetryDelay = 200ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy ended(f.controller.get(), &KestilController::loginEnded);
        const int acceptedBefore = f.fake.acceptedConnections();
        c.silence(true);
        dropLink();
        // More unanswered attempts than any counted budget allows, and still trying; never
        // more than the one link of the attempt under way left open.
        ASSERT_TRUE(
            waitUntil([&] { return f.fake.acceptedConnections() - acceptedBefore >= 6; }, 20s));
        EXPECT_LE(f.fake.openConnections(), 1);
        EXPECT_TRUE(statusIs(*f.controller, "waiting"));
        EXPECT_TRUE(f.host.logoutReason.isEmpty()) << f.host.logoutReason.toStdString();

        // The controller answers again: logged in within the deadline of the attempt under way
        // and one retry.
        QElapsedTimer clock;
        clock.start();
        c.silence(false);
        ASSERT_TRUE(waitUntil([&] { return statusIs(*f.controller, "login"); }, 10s));
        EXPECT_LT(clock.elapsed(), (config.loginTimeout + config.readyLossRetryDelay + 1s).count());
        EXPECT_EQ(ended.count(), 0);
        EXPECT_EQ(f.fake.openConnections(), 1);
    }
}

// The controller ends the re-login: the controller object says so once, with the reason; the
// person's own logout is no such end.
TEST_F(Relogin, AnEndedReloginIsToldWithItsReason)
{
    struct Case
    {
        const char* what;
        std::function<void(ControllerFixture&)> end;
        QString reason;
        int ended;
    };
    const std::vector<Case> cases{
        {"refused re-login",
         [](ControllerFixture& f) {
             f.backend.accounts()["admin"]["passwd"] = "changed-elsewhere";
             f.fake.closeAllConnections();
         },
         QStringLiteral("ng_passwd"), 1},
        {"model not accepted",
         [](ControllerFixture& f) {
             f.fake.setKeyReplyOverride(Json{{"model", "Z99"}});
             f.fake.closeAllConnections();
         },
         QStringLiteral("not_target"), 1},
        // Lost again while the lists load: the attempts after that are counted, and each one
        // the controller leaves unanswered counts.
        {"unanswered attempts after a loss while the lists loaded",
         [](ControllerFixture& f) {
             kestilConfig().loginTimeout = 200ms;
             f.fake.setCloseAt(CloseStep::WhilePreparing);
             auto closes = std::make_shared<int>(0);
             QObject::connect(&f.fake, &FakeEndpoint::connectionClosed, &f.fake, [&f, closes] {
                 if (++*closes == 2)
                     f.fake.setWithholdLoginReply(true);
             });
             f.fake.closeAllConnections();
         },
         QStringLiteral("connection_timeout"), 1},
        {"the person's logout", [](ControllerFixture& f) { f.controller->logout(); }, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerFixture fixture;
        ASSERT_TRUE(fixture.start());
        ASSERT_EQ(fixture.login(), true);
        QSignalSpy ended(fixture.controller.get(), &KestilController::loginEnded);
        c.end(fixture);
        ASSERT_TRUE(waitUntil([&] { return statusIs(*fixture.controller, "logout"); }, 10s));
        EXPECT_EQ(fixture.host.logoutReason, c.reason);
        waitUntil([] { return false; }, 200ms);
        EXPECT_EQ(ended.count(), c.ended);
        EXPECT_EQ(fixture.fake.openConnections(), 0);
    }
}
