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

#include <QColor>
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

// The app's window signed in to the fake controller as that account, on the scene tab.
struct SceneTab
{
    explicit SceneTab(const QString& user = QStringLiteral("admin"),
                      const QString& passwd = QStringLiteral("kestil-admin"))
    {
        test::prepareLook();
        ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());
        if (!fixture.start() || !test::signInAppToFixture(fixture, user, passwd))
            return;
        screen = std::make_unique<test::AppScreen>();
        if (!screen->root)
            return;
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        if (!waitUntil([&] { return screen->onPage("MainPage"); }))
            return;
        main = screen->currentPage();
        QQuickItem* tab = nullptr;
        ready =
            waitUntil([&] {
                return test::shownIn(screen->window, tab = test::findItem(main, "navItem_scene"));
            }) &&
            test::tap(screen->window, tab);
    }

    QTemporaryDir settings;
    test::ControllerFixture fixture;
    std::unique_ptr<test::AppScreen> screen;
    QQuickItem* main = nullptr;
    bool ready = false;
};

} // namespace

TEST(SceneScreens, ScenesRunStarAndDelete)
{
    SceneTab tab;
    ASSERT_TRUE(tab.ready);
    test::ControllerFixture& fixture = tab.fixture;
    test::AppScreen& screen = *tab.screen;
    QQuickWindow& window = screen.window;
    QQuickItem* root = screen.root.get();
    QQuickItem* main = tab.main;
    using test::tap;
    auto shown = [&](QQuickItem* it) { return test::shownIn(window, it); };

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

// A new scene made in the editor by taps and keys: the icon from its sheet, two actions from the
// action editor, an action opened and left with Escape, the name typed and saved with Enter.
TEST(SceneScreens, ANewSceneWithTwoActionsIsSavedFromTheEditor)
{
    SceneTab tab;
    ASSERT_TRUE(tab.ready);
    test::ControllerFixture& fixture = tab.fixture;
    test::AppScreen& screen = *tab.screen;
    QQuickWindow& window = screen.window;
    QQuickItem* root = screen.root.get();
    QQuickItem* main = tab.main;
    using test::tap;
    auto shown = [&](QQuickItem* it) { return test::shownIn(window, it); };
    auto settle = [] { waitUntil([] { return false; }, 300ms); };
    auto onPage = [&](const char* type) { return waitUntil([&] { return screen.onPage(type); }); };
    auto item = [&](const char* name) {
        QQuickItem* found = nullptr;
        waitUntil([&] { return shown(found = test::findItem(root, name)); });
        return found;
    };

    ASSERT_TRUE(tap(window, item("addScene")));
    ASSERT_TRUE(onPage("SceneEditPage"));

    // The icon sheet: a tap picks the night icon and closes it.
    ASSERT_TRUE(tap(window, item("sceneIconButton")));
    ASSERT_TRUE(item("iconChoice_Night.png"));
    settle();
    screen.shot(QStringLiteral("scene-6-icon-sheet.png"));
    ASSERT_TRUE(tap(window, item("iconChoice_Night.png")));
    EXPECT_TRUE(waitUntil([&] { return !test::findItem(root, "iconChoice_Night.png"); }));
    EXPECT_TRUE(waitUntil([&] {
        return test::findItem(screen.currentPage(), "sceneIcon")->property("asset") ==
               "assets/icons/scene_night.svg";
    }));

    // Two actions: each new one starts on the first point the scene does not hold yet, and a
    // switched-on row is what "done" stores.
    const char* firstTwo[] = {"p001", "p002"};
    for (const char* target : firstTwo) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(tap(window, item("addAction")));
        ASSERT_TRUE(onPage("EditSceneActionPage"));
        QQuickItem* stat = item("tile_stat");
        ASSERT_TRUE(stat);
        ASSERT_TRUE(tap(window, test::findItem(stat, "tileSwitch")));
        settle();
        if (target == firstTwo[0])
            screen.shot(QStringLiteral("scene-7-action-editor.png"));
        ASSERT_TRUE(tap(window, item("saveButton")));
        ASSERT_TRUE(onPage("SceneEditPage"));
        EXPECT_TRUE(item((std::string("sceneAction_") + target).c_str()));
    }
    // An action opened and left with Escape changes nothing.
    ASSERT_TRUE(tap(window, item("sceneAction_p001")));
    ASSERT_TRUE(onPage("EditSceneActionPage"));
    ASSERT_TRUE(tap(window, test::findItem(item("tile_off_timer"), "tileSwitch")));
    ASSERT_TRUE(test::activate(window));
    test::pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("SceneEditPage"));

    // The name typed, Enter saves.
    ASSERT_TRUE(tap(window, item("nameInput")));
    test::typeText(window, QStringLiteral("Evening"));
    settle();
    screen.shot(QStringLiteral("scene-8-editor.png"));
    const size_t from = fixture.fake.receivedFrames().size();
    test::pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("scene", from).empty(); }));
    EXPECT_EQ(fixture.innerFramesOf("scene", from)[0],
              Json::parse(R"(["scene", ["add_scene", {"name": "Evening", "icon": "Night.png",
                  "action": {"p001": {"stat": "off"}, "p002": {"stat": "off"}}}]])"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* added = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        added = test::findItemIf(main, [](QQuickItem* it) {
            return it->objectName() == "sceneName" && it->property("text") == "Evening";
        });
        return added != nullptr;
    }));
    screen.shot(QStringLiteral("scene-9-saved.png"));
}

// A plain user opens another account's scene by a tap: everything shows, nothing can change.
TEST(SceneScreens, AnotherAccountsSceneIsReadOnly)
{
    test::prepareLook();
    QTemporaryDir settings;
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());
    test::ControllerFixture fixture;
    ASSERT_TRUE(fixture.start());
    ASSERT_TRUE(
        test::signInAppToFixture(fixture, QStringLiteral("user1"), QStringLiteral("kestil-user")));

    test::AppScreen screen;
    ASSERT_TRUE(screen.root);
    QQuickWindow& window = screen.window;
    auto shown = [&](QQuickItem* it) { return test::shownIn(window, it); };
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_scene")); }));
    ASSERT_TRUE(test::tap(window, test::findItem(main, "navItem_scene")));
    QQuickItem* movie = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return shown(movie = test::findItem(main, "sceneTile_scen004")); }));
    ASSERT_TRUE(test::tap(window, test::findItem(movie, "sceneName")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("SceneEditPage"); }));
    QQuickItem* page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "sceneAction_p013")); }));
    waitUntil([] { return false; }, 300ms);
    screen.shot(QStringLiteral("scene-10-read-only.png"));
    for (const char* control :
         {"saveButton", "addAction", "deleteButton", "iconEdit", "removeAction"})
        EXPECT_FALSE(shown(test::findItem(page, control))) << control;
    // The rows show the stored commands: the colour without white drawn opaque, "--" as it is.
    QQuickItem* rgbw = test::findItemIf(page, [](QQuickItem* it) {
        return it->objectName() == "valueText" && it->property("text") == "0xFF0000";
    });
    ASSERT_TRUE(rgbw);
    EXPECT_EQ(rgbw->property("color").value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(test::findItemIf(page, [](QQuickItem* it) {
        return it->objectName() == "valueText" && it->property("text") == "--";
    }));
    // A tap on a row or the icon opens nothing.
    ASSERT_TRUE(test::tap(window, test::findItem(page, "sceneAction_p013")));
    ASSERT_TRUE(test::tap(window, test::findItem(page, "sceneIconButton")));
    waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(screen.onPage("SceneEditPage"));
    EXPECT_FALSE(test::findItem(screen.root.get(), "iconList"));
    // Escape goes back to the list.
    ASSERT_TRUE(test::activate(window));
    test::pressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
}
