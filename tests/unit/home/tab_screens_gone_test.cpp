// A tab's list screen made anew (the Home and Groups tabs are, when the link drops and the app logs
// in again) while its delete question is open, or while the deletion it confirmed waits for its
// reply: the question goes with the screen, and however it is answered afterwards nothing is sent,
// no dialog opens and nothing runs on in the dead screen. The sanitizer tree reads any of that as
// a use after free.
#include "KestilLib/global_access.h"
#include "KestilWidget/automation/scene_screen_model.h"
#include "KestilWidget/home/home_tiles.h"
#include "KestilWidget/shell/ui_host.h"
#include "tests/unit/system/live_system.h"

#include <QCoreApplication>
#include <memory>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// The screen of a tab, loaded, and how it asks to delete one of its items.
struct TabScreen
{
    std::unique_ptr<KestilScreen> screen;
    std::function<void()> askDelete;
    std::string command; // the fake's command that carries the deletion
    std::string sub;
};

TabScreen groupScreen(bool favorite)
{
    auto screen = std::make_unique<GroupScreenModel>();
    screen->setFavorite(favorite);
    screen->load();
    GroupScreenModel* groups = screen.get();
    EXPECT_TRUE(waitUntil([&] { return !groups->loading() && groups->tiles(); }));
    return {std::move(screen),
            [groups] { groups->deleteFromSheet(QStringLiteral("g001"), nullptr); }, "group",
            "delete"};
}

TabScreen sceneScreen(bool favorite)
{
    auto screen = std::make_unique<SceneScreenModel>();
    screen->setFavorite(favorite);
    SceneScreenModel* scenes = screen.get();
    return {std::move(screen), [scenes] { scenes->deleteCallback(QStringLiteral("scen001")); },
            "scene", "delete_scene"};
}

// The deletions the fake received from frame `from` on.
size_t deletions(const LiveSystem& live, const TabScreen& tab, size_t from)
{
    size_t found = 0;
    for (const Json& frame : live.framesOf(tab.command, from))
        if (frame.size() > 1 && frame[1].is_array() && !frame[1].empty() && frame[1][0] == tab.sub)
            ++found;
    return found;
}

} // namespace

TEST(TabScreenGone, ItsQuestionGoesWithItAndNothingRunsOn)
{
    UiHost host(nullptr);
    UiHost::install(&host);
    QList<int> asked;
    QObject::connect(&host, &UiHost::dialogRequested,
                     [&](int id, const QVariantMap&) { asked << id; });
    enum class When
    {
        AfterItWent,
        JustBefore,
        ReplyHeld
    };
    struct Case
    {
        const char* name;
        bool scene;
        QVariant answer; // true: delete, false: cancel, null: a tap outside
        When when;
    };
    const Case cases[] = {
        {"group, delete after", false, true, When::AfterItWent},
        {"group, cancel after", false, false, When::AfterItWent},
        {"group, dismissed after", false, QVariant(), When::AfterItWent},
        {"group, delete just before", false, true, When::JustBefore},
        {"group, reply held", false, true, When::ReplyHeld},
        {"scene, delete after", true, true, When::AfterItWent},
        {"scene, cancel after", true, false, When::AfterItWent},
        {"scene, dismissed after", true, QVariant(), When::AfterItWent},
        {"scene, cancel just before", true, false, When::JustBefore},
        {"scene, reply held", true, true, When::ReplyHeld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        ASSERT_TRUE(runTask(ksys().setFavoriteGroup("g001", true)).value_or(false));
        TabScreen tab = c.scene ? sceneScreen(true) : groupScreen(true);
        ASSERT_TRUE(tab.screen);
        asked.clear();
        const size_t from = live.fixture.fake.receivedFrames().size();
        tab.askDelete();
        ASSERT_EQ(asked.size(), 1);

        if (c.when == When::ReplyHeld) {
            live.fixture.fake.holdReplies(tab.command, tab.sub);
            host.finish(asked[0], c.answer);
            ASSERT_TRUE(waitUntil([&] { return deletions(live, tab, from) == 1; }));
        } else if (c.when == When::JustBefore) {
            // Answered, its await not yet resumed by the event loop.
            host.finish(asked[0], c.answer);
        }
        tab.screen.reset();
        if (c.when == When::AfterItWent)
            host.finish(asked[0], c.answer);
        live.fixture.fake.releaseHeldReplies();
        waitUntil([] { return false; }, 300ms);

        // Sent only when the deletion went out before the screen went; no result told anyone.
        EXPECT_EQ(deletions(live, tab, from), c.when == When::ReplyHeld ? 1u : 0u);
        EXPECT_EQ(asked.size(), 1);
        EXPECT_FALSE(host.waitingVisible());
    }
    UiHost::install(nullptr);
}
