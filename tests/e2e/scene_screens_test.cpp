// The scene tab in the app's root view on a real display (Xvfb), with the fixture's admin
// logged in to the fake controller, driven as a user does: a run by its button, a star, a long
// press that opens the sheet, a delete confirmed by a tap. Each step is saved to
// KESTIL_SCREENSHOT_DIR and checked for what it shows and for the frames the fake received.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/ui_host.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::waitUntil;

namespace {

// Press and hold on the middle of `it` until the hold counts.
bool longPress(QQuickWindow& window, QQuickItem* it)
{
    if (!test::shownIn(window, it))
        return false;
    const QPoint middle = it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, middle);
    waitUntil([] { return false; }, 800ms);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, middle);
    waitUntil([] { return false; }, 50ms);
    return true;
}

} // namespace

TEST(SceneScreens, ScenesRunStarAndDelete)
{
    test::prepareLook();
    QTemporaryDir settings;
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());

    test::ControllerFixture fixture;
    ASSERT_TRUE(fixture.start());
    KestilController* controller = test::signInAppToFixture(fixture);
    ASSERT_TRUE(controller);

    test::AppScreen screen;
    ASSERT_TRUE(screen.root);
    QQuickWindow& window = screen.window;
    QQuickItem* root = screen.root.get();
    using test::tap;
    auto shown = [&](QQuickItem* it) { return test::shownIn(window, it); };

    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_scene")); }));
    ASSERT_TRUE(tap(window, test::findItem(main, "navItem_scene")));

    // The fixture's scenes in the controller's order, each with its name.
    QQuickItem* morning = nullptr;
    QQuickItem* meter = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        morning = test::findItem(main, "sceneTile_scen001");
        meter = test::findItem(main, "sceneTile_scen002");
        return shown(morning) && shown(meter);
    }));
    screen.shot(QStringLiteral("scene-1-tab.png"));
    EXPECT_LT(morning->y(), meter->y());
    EXPECT_EQ(test::findItem(morning, "sceneName")->property("text"), "Good Morning");

    // Two quick runs: two requests, two messages in turn at the window's foot.
    size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, test::findItem(morning, "runButton")));
    ASSERT_TRUE(tap(window, test::findItem(morning, "runButton")));
    ASSERT_TRUE(waitUntil([&] { return fixture.innerFramesOf("scene", from).size() == 2; }));
    EXPECT_EQ(fixture.innerFramesOf("scene", from)[0],
              Json::parse(R"(["scene", ["exec", "scen001"]])"));
    QQuickItem* message = nullptr;
    const QString ran = ksys().getWord("scene_success") + ": Good Morning";
    ASSERT_TRUE(waitUntil([&] { return shown(message = test::findItem(root, "messageText")); }));
    EXPECT_EQ(message->property("text"), ran);
    screen.shot(QStringLiteral("scene-2-run-message.png"));

    // The star: stored at once, only this tile changes.
    EXPECT_FALSE(ksys().isFavoriteScene(Json("scen002")));
    ASSERT_TRUE(tap(window, test::findItem(meter, "star")));
    ASSERT_TRUE(waitUntil([&] { return ksys().isFavoriteScene(Json("scen002")); }));
    EXPECT_TRUE(waitUntil([&] {
        return test::findItem(meter, "star")->property("asset") ==
               "assets/icons/favorite_filled.svg";
    }));
    EXPECT_EQ(test::findItem(morning, "star")->property("asset"),
              "assets/icons/favorite_default.svg");

    // A long press opens the sheet; delete asks first, and the confirmed delete closes the
    // sheet and drops the tile.
    ASSERT_TRUE(longPress(window, meter));
    QQuickItem* deleteEntry = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return shown(deleteEntry = test::findItem(root, "deleteScene")); }));
    screen.shot(QStringLiteral("scene-3-sheet.png"));
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, deleteEntry));
    QQuickItem* confirm = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return shown(confirm = test::findItem(root, "dialogButton_delete")); }));
    screen.shot(QStringLiteral("scene-4-confirm.png"));
    ASSERT_TRUE(tap(window, confirm));
    ASSERT_TRUE(waitUntil([&] { return !fixture.backend.scenes().contains("scen002"); }));
    EXPECT_EQ(fixture.innerFramesOf("scene", from).at(0),
              Json::parse(R"(["scene", ["delete_scene", "scen002"]])"));
    EXPECT_TRUE(waitUntil([&] { return !test::findItem(root, "deleteScene"); }));
    EXPECT_TRUE(waitUntil([&] { return !test::findItem(main, "sceneTile_scen002"); }));
    EXPECT_TRUE(shown(test::findItem(main, "sceneTile_scen001")));
    screen.shot(QStringLiteral("scene-5-deleted.png"));
}
