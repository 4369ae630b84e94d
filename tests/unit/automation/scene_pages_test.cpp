// The scene tab against the fake controller: which tiles it lists, what a run shows and what a
// delete does for each kind of answer (who may change a scene: scene_edit_pages_test.cpp).
#include "KestilLib/kestil_config.h"
#include "KestilWidget/automation/scene_page_model.h"
#include "KestilWidget/automation/scene_screen_model.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

#include <QSignalSpy>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// What the tile of that row shows, by role name.
QVariant tileShows(const SceneScreenModel& screen, int row, const QByteArray& role)
{
    SceneTileModel* tiles = screen.tiles();
    // The hash maps role numbers to names, so the number is looked up backwards from the name.
    // Without the explicit -1, a name the model does not know would give 0, which is
    // Qt::DisplayRole.
    return tiles->index(row, 0).data(tiles->roleNames().key(role, -1));
}

// The ids come in row order, so comparing with this list checks the order as well as the content.
QStringList tileIds(const SceneScreenModel& screen)
{
    QStringList ids;
    for (int row = 0; row < screen.tiles()->count(); ++row)
        ids << tileShows(screen, row, "sceneId").toString();
    return ids;
}

// The favourites mode is set before the tick, and the tests read the tiles straight after this
// returns, without a wait. The tick stays the caller's: declare it before the screen so that it is
// destroyed after it.
std::unique_ptr<SceneScreenModel> loadedScreen(IntProvider* tick, bool favorite = false)
{
    auto screen = std::make_unique<SceneScreenModel>();
    screen->setFavorite(favorite);
    screen->setReload(tick);
    return screen;
}

} // namespace

TEST(SceneScreen, TilesKeepTheControllersOrderAndMapIcons)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    IntProvider tick;
    const auto screen = loadedScreen(&tick);
    EXPECT_EQ(tileIds(*screen), live.controller->sceneIdList());
    EXPECT_EQ(tileShows(*screen, 0, "name"), "Good Morning");
    EXPECT_EQ(tileShows(*screen, 0, "iconAsset"),
              *KestilIcons::find(KestilIcons::sceneIcons(), "Wakeup.png"));
    // An icon key outside the table draws the default scene's icon.
    EXPECT_EQ(tileShows(*screen, 1, "iconAsset"),
              *KestilIcons::find(KestilIcons::sceneIcons(), "DefaultScene.png"));
}

TEST(SceneScreen, FavouritesModeListsOnlyStarredScenes)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    IntProvider tick;
    // Not const, because a second screen replaces this one once a scene is starred.
    auto favourites = loadedScreen(&tick, true);
    EXPECT_EQ(favourites->tiles()->count(), 0);

    const auto all = loadedScreen(&tick);
    // The spy is connected before the star is set, so the signal cannot slip past it.
    QSignalSpy starred(all.get(), &SceneScreenModel::starChanged);
    all->setFavoriteScene("scen003", true);
    ASSERT_TRUE(waitUntil([&] { return starred.count() == 1; }));
    EXPECT_TRUE(all->isFavorite("scen003"));

    // The first favourites list was built while nothing was starred, so a new screen is built to
    // see the star.
    favourites = loadedScreen(&tick, true);
    EXPECT_EQ(tileIds(*favourites), QStringList{"scen003"});
    // A cleared star stays listed until the list is built again.
    favourites->setFavoriteScene("scen003", false);
    // Wait until the model itself reports the star as cleared; until then the row still being
    // listed would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !favourites->isFavorite("scen003"); }));
    EXPECT_EQ(tileIds(*favourites), QStringList{"scen003"});
    bumpReloadTick(tick);
    EXPECT_EQ(favourites->tiles()->count(), 0);
}

TEST(SceneScreen, EveryRunShowsItsOwnMessage)
{
    enum class Hook
    {
        None,
        Refuse,
        NoReply
    };
    struct Case
    {
        const char* label;
        Hook hook;
        const char* word;
    };
    const Case cases[] = {
        {"run", Hook::None, "scene_success"},
        {"refused", Hook::Refuse, "scene_fail"},
        {"no reply", Hook::NoReply, "outcome_unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own system, so a reply rule set for one case cannot reach the next.
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        ScriptedUiHost ui;
        IntProvider tick;
        const auto screen = loadedScreen(&tick);
        if (c.hook == Hook::Refuse)
            live.fixture.fake.setNg("scene", "exec");
        else if (c.hook == Hook::NoReply)
            live.fixture.fake.withholdReplies("scene", "exec");
        const ConfigGuard config;
        kestilConfig().replyTimeout = 200ms;
        // Frames received up to here are skipped, so only those of the two runs are counted.
        const size_t from = live.fixture.fake.receivedFrames().size();
        // Two quick presses: two requests, both out at once, two messages.
        auto first = screen->executeTask("scen001");
        auto second = screen->executeTask("scen001");
        // Both requests must arrive before either task is waited for, which shows that the second
        // run does not queue behind the first.
        ASSERT_TRUE(waitUntil([&] { return live.framesOf("scene", from).size() == 2; }));
        ASSERT_TRUE(runTask(std::move(first)));
        ASSERT_TRUE(runTask(std::move(second)));
        // Still two after both tasks ended: a refusal or a missing reply causes no second attempt.
        EXPECT_EQ(live.framesOf("scene", from).size(), 2u);
        const QString expected = ksys().getWord(c.word) + ": Good Morning";
        // The whole list is compared, so a missing, extra or merged message fails too.
        EXPECT_EQ(ui.messages, (std::vector<QString>{expected, expected}));
    }
}

TEST(SceneScreen, DeleteReloadsOnlyWhenTheControllerAgrees)
{
    struct Case
    {
        const char* label;
        QVariant confirm;
        bool refuse;
        bool noReply;
        // True when the scene has left the list, which goes together with a moved reload tick.
        bool gone;
        bool closes;        // the sheet closes
        bool changesNoMore; // the scene's editor no longer opens from this screen
        const char* error;  // "" for none
    };
    const Case cases[] = {
        {"deleted", true, false, false, true, true, true, ""},
        {"refused", true, true, false, false, false, false, "false"},
        {"cancelled", false, false, false, false, false, false, ""},
        // It may have been deleted: the sheet closes and says so, the list stays till the next
        // login reads it again.
        {"no reply", true, false, true, false, true, true, "outcome_unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        ScriptedUiHost ui;
        // This answers the confirmation, so it has to be set before the delete task starts.
        ui.answer = c.confirm;
        IntProvider tick;
        const auto screen = loadedScreen(&tick);
        if (c.refuse)
            live.fixture.fake.setNg("scene", "delete_scene");
        const ConfigGuard config;
        if (c.noReply) {
            live.fixture.fake.withholdReplies("scene", "delete_scene");
            kestilConfig().replyTimeout = 200ms;
        }
        QSignalSpy closed(screen.get(), &SceneScreenModel::sheetDone);
        ASSERT_TRUE(runTask(screen->deleteTask("scen002")));
        EXPECT_EQ(tileIds(*screen).contains("scen002"), !c.gone);
        EXPECT_EQ(tick.get() > 0, c.gone);
        EXPECT_EQ(closed.count(), c.closes ? 1 : 0);
        EXPECT_FALSE(screen->busy());
        // The id also stays recorded when no answer came, because the deletion may have happened;
        // a refusal or a cancelled confirmation leaves no record.
        EXPECT_EQ(screen->deletionsSent().contains("scen002"), c.changesNoMore);
        // The confirmation is itself a dialog, so an error makes two: "refused" gives 2,
        // "cancelled" gives 1.
        const size_t dialogs = *c.error ? 2 : 1;
        ASSERT_EQ(ui.dialogs.size(), dialogs);
        if (*c.error) {
            EXPECT_EQ(ui.dialogs.back().text, ksys().getWord(c.error));
        }
        // Holds for the "no reply" case alone: the tile is still listed, yet opening its editor
        // must leave the route stack at the main page.
        if (c.changesNoMore && !c.gone) {
            Navigator::instance().replaceAll(Routes::mainPage);
            screen->openEditor(QStringLiteral("scen002"));
            EXPECT_EQ(Navigator::instance().routes(), QStringList{Routes::mainPage});
        }
    }
}
