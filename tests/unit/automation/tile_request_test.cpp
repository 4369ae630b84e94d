// A request asked from a tile or its sheet, awaited apart from the screen that asked: what each
// ending is told as, and that the screen going meanwhile ends its overlay but not the await.
#include "KestilLib/request_channel.h"
#include "KestilWidget/automation/tile_request.h"
#include "KestilWidget/shell/ui_host.h"
#include "tests/support/expect_critical.h"
#include "tests/support/run_task.h"
#include "tests/unit/system/live_system.h"

#include <QCoroTimer>
#include <memory>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

QCoro::Task<bool> endsIn(std::function<bool()> ending)
{
    co_await QCoro::sleepFor(20ms);
    co_return ending();
}

} // namespace

TEST(TileRequest, EachEndingIsToldAsItIsAlsoWhenTheScreenWent)
{
    loadShellCore();
    UiHost host(nullptr);
    UiHost::install(&host);
    QStringList bugs;
    KestilScreen::setUnexpectedErrorHook([&](const QString& error) { bugs << error; });
    struct Case
    {
        const char* name;
        std::function<bool()> ending;
        TileOutcome outcome;
        // The word of its dialog, with "false" as the refusal (the app is logged in nowhere
        // here: a refusal reads as not sent).
        const char* word;
    };
    const Case cases[] = {
        {"done", [] { return true; }, TileOutcome::Done, nullptr},
        {"refused or not sent", [] { return false; }, TileOutcome::Refused, "disconnected"},
        {"reply timeout", []() -> bool { throw ReplyTimeoutError("no reply"); },
         TileOutcome::Unanswered, "outcome_unknown"},
        {"link lost under it", []() -> bool { throw LinkLostError("link lost"); },
         TileOutcome::Unanswered, "outcome_unknown"},
        {"a fault of the app's own", []() -> bool { throw std::logic_error("broken"); },
         TileOutcome::Fault, "fail"},
    };
    for (const Case& c : cases)
        for (const bool screenGoes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (screenGoes ? ", the screen went" : ""));
            bugs.clear();
            // The fault prints a critical on purpose.
            std::optional<ExpectCriticals> criticals;
            if (c.outcome == TileOutcome::Fault)
                criticals.emplace();
            auto screen = std::make_unique<KestilScreen>();
            auto task = awaitApart(screen.get(), endsIn(c.ending), true);
            EXPECT_TRUE(host.waitingVisible());
            EXPECT_TRUE(screen->waiting());
            if (screenGoes)
                screen.reset();
            const std::optional<TileOutcome> outcome = runTask(std::move(task));
            ASSERT_TRUE(outcome.has_value());
            EXPECT_EQ(*outcome, c.outcome);
            EXPECT_FALSE(host.waitingVisible());
            if (screen) {
                EXPECT_FALSE(screen->waiting());
            }
            EXPECT_EQ(bugs.size(), c.outcome == TileOutcome::Fault ? 1 : 0);
            if (c.word) {
                EXPECT_EQ(tileFailureWord(*outcome, QStringLiteral("false")),
                          QLatin1String(c.word));
            }
        }
    KestilScreen::setUnexpectedErrorHook(
        [](const QString& error) { ADD_FAILURE() << "page task failed: " << error.toStdString(); });
    UiHost::install(nullptr);
}
