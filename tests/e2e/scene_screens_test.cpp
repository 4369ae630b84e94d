// The scene tab in the app's root view on a real display (Xvfb), with the fixture's admin
// logged in to the fake controller, driven as a user does: a run by its button, a star, a long
// press that opens the sheet, a delete confirmed by a tap. Each step is saved to
// KESTIL_SCREENSHOT_DIR and checked for what it shows and for the frames the fake received.
// Names that look like markup are drawn as held wherever a scene, its device or a room shows.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "KestilWidget/shell/ui_host.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QColor>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::waitUntil;

namespace {

// The app's window signed in to the fake controller, on the scene tab.
class SceneScreens : public test::SignedInApp
{
protected:
    void SetUp() override
    {
        SignedInApp::SetUp();
        if (HasFatalFailure())
            return;
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        ASSERT_TRUE(onPage("MainPage"));
        main = screen.currentPage();
        QQuickItem* tab = nullptr;
        ASSERT_TRUE(waitUntil([&] { return shown(tab = test::findItem(main, "navItem_scene")); }));
        ASSERT_TRUE(test::tap(window, tab));
    }

    QQuickItem* main = nullptr;
};

// The same as a plain user.
class UserSceneScreens : public SceneScreens
{
protected:
    UserSceneScreens()
    {
        user = QStringLiteral("user1");
        passwd = QStringLiteral("kestil-user");
    }
};

// How the login's scene and point lists came to nothing, and the word the pages say of it.
struct UnreadCase
{
    const char* name;
    // After the login that got them refused, the app's logins get no answer to them (the link
    // lost under each).
    bool lost;
    const char* word;
};

const UnreadCase unreadCases[] = {
    {"refused", false, "read_refused"},
    {"unanswered", true, "connection_timeout"},
};

// The login's scene and point lists answered with a status: neither was read.
class UnreadScenes : public SceneScreens, public ::testing::WithParamInterface<UnreadCase>
{
protected:
    UnreadScenes()
    {
        const Json status{{"result", "OK"}};
        fixture.fake.setReply("mplist", Json::array({"mplist", status}));
        fixture.fake.setReply("scene", Json::array({"scene", Json::array({"get_scenes", status})}));
    }
};

} // namespace

TEST_F(SceneScreens, ScenesRunStarAndDelete)
{
    using test::tap;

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

    // Tab leaves a tile's last stop (its run button) for the next tile; Backtab comes back.
    ASSERT_TRUE(test::activate(window));
    QMetaObject::invokeMethod(morning, "takeLastFocus");
    ASSERT_TRUE(morning->property("lastStopFocused").toBool());
    test::pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return meter->property("firstStopFocused").toBool(); }));
    test::pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] { return morning->property("lastStopFocused").toBool(); }));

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
    // Above the tab bar, which stays readable, a tab's ring whole under it.
    QQuickItem* bar = test::findItem(main, "navigationBar");
    ASSERT_TRUE(shown(bar));
    const QRectF box = message->parentItem()->mapRectToScene(message->parentItem()->boundingRect());
    EXPECT_LT(box.bottom() + 3, bar->mapToScene(QPointF(0, 0)).y())
        << box.bottom() << " over a bar at " << bar->mapToScene(QPointF(0, 0)).y();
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
    ASSERT_TRUE(test::longPress(window, meter));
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

// The editor by taps and keys: a stored scene's rows from the tile's sheet, then a new scene with
// the icon from its sheet, two actions from the action editor, an action opened and left with
// Escape, the name typed and saved with Enter.
TEST_F(SceneScreens, ANewSceneWithTwoActionsIsSavedFromTheEditor)
{
    using test::tap;
    auto settle = [] { waitUntil([] { return false; }, 300ms); };
    // An item of the page on show, or of an open sheet when `inSheet`.
    auto item = [&](const std::string& name, bool inSheet = false) {
        QQuickItem* found = nullptr;
        const QString wanted = QString::fromStdString(name);
        waitUntil([&] {
            return shown(found = test::findItem(inSheet ? root : screen.currentPage(), wanted));
        });
        return found;
    };
    auto valueShown = [&](const char* text) {
        return test::findItemIf(screen.currentPage(), [&](QQuickItem* it) {
            return it->objectName() == "valueText" && it->property("text") == text &&
                   it->isVisible();
        });
    };

    // A stored scene from its tile's sheet, which closes first: its rows in the record's order,
    // the colour without white drawn opaque, "--" without a unit. Escape goes back to the list.
    ASSERT_TRUE(test::longPress(window, item("sceneTile_scen004")));
    ASSERT_TRUE(tap(window, item("editScene", true)));
    ASSERT_TRUE(onPage("SceneEditPage"));
    EXPECT_TRUE(waitUntil([&] { return !test::findItem(root, "editScene"); }));
    QQuickItem* light = item("sceneAction_p016");
    QQuickItem* bedroom = item("sceneAction_p013");
    ASSERT_TRUE(light && bedroom);
    EXPECT_LT(light->y(), bedroom->y());
    QQuickItem* rgbw = valueShown("0xFF0000");
    ASSERT_TRUE(rgbw);
    EXPECT_EQ(rgbw->property("color").value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(valueShown("--"));
    settle();
    screen.shot(QStringLiteral("scene-6-editor.png"));
    ASSERT_TRUE(test::activate(window));
    test::pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));

    ASSERT_TRUE(tap(window, item("addScene")));
    ASSERT_TRUE(onPage("SceneEditPage"));

    // The icon sheet: a tap picks the night icon and closes it.
    ASSERT_TRUE(tap(window, item("sceneIconButton")));
    ASSERT_TRUE(item("iconChoice_Night.png", true));
    settle();
    screen.shot(QStringLiteral("scene-7-icon-sheet.png"));
    ASSERT_TRUE(tap(window, item("iconChoice_Night.png", true)));
    EXPECT_TRUE(waitUntil([&] { return !test::findItem(root, "iconChoice_Night.png"); }));
    EXPECT_TRUE(waitUntil(
        [&] { return item("sceneIcon")->property("asset") == "assets/icons/scene_night.svg"; }));

    // Two actions: each new one starts on the first point the scene does not hold yet, and a
    // switched-on row is what "done" stores.
    for (const std::string target : {"p001", "p002"}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(tap(window, item("addAction")));
        ASSERT_TRUE(onPage("EditSceneActionPage"));
        EXPECT_EQ(test::textOf(item("targetTitle")),
                  ksys().getWord(QStringLiteral("select_device")));
        QQuickItem* stat = item("tile_stat");
        ASSERT_TRUE(stat);
        ASSERT_TRUE(tap(window, test::findItem(stat, "tileSwitch")));
        settle();
        if (target == "p001") {
            // A resize lays the rows out again and keeps what was switched on.
            window.resize(1000, 680);
            settle();
            EXPECT_TRUE(
                test::findItem(item("tile_stat"), "tileSwitch")->property("checked").toBool());
            window.resize(1280, 720);
            settle();
            screen.shot(QStringLiteral("scene-8-action-editor.png"));
        }
        ASSERT_TRUE(tap(window, item("saveButton")));
        ASSERT_TRUE(onPage("SceneEditPage"));
        EXPECT_TRUE(item("sceneAction_" + target));
    }
    // The dimmer's level typed with a comma, which English does not write for the point: "done"
    // says so and keeps the page; typed with the point it is stored.
    ASSERT_TRUE(tap(window, item("addAction")));
    ASSERT_TRUE(onPage("EditSceneActionPage"));
    ASSERT_TRUE(tap(window, item("targetSelection")));
    QQuickItem* dimmer = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return test::popupsOpened(root) &&
               shown(dimmer = test::textItem(test::findItem(root, "listArea"), "Dining Dimmer"));
    }));
    ASSERT_TRUE(tap(window, dimmer));
    ASSERT_TRUE(tap(window, item("sheetClose", true)));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "listArea"); }));
    QQuickItem* level = item("tile_av");
    ASSERT_TRUE(level);
    ASSERT_TRUE(tap(window, test::findItem(level, "tileSwitch")));
    ASSERT_TRUE(tap(window, test::findItem(level, "tileHeader")));
    settle();
    ASSERT_TRUE(test::typeInto(window, item("avInput"), QStringLiteral("50,5")));
    ASSERT_TRUE(tap(window, item("saveButton")));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(root, "dialogText")); }));
    EXPECT_EQ(test::textOf(test::findItem(root, "dialogText")), ksys().getWord("invalid_input"));
    screen.shot(QStringLiteral("scene-8b-comma-level.png"));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_ok"));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "dialogText"); }));
    EXPECT_TRUE(onPage("EditSceneActionPage"));
    ASSERT_TRUE(test::tapField(window, item("avInput")));
    test::pressKey(window, Qt::Key_A, Qt::ControlModifier);
    test::typeText(window, QStringLiteral("50.5"));
    ASSERT_TRUE(tap(window, item("saveButton")));
    ASSERT_TRUE(onPage("SceneEditPage"));
    EXPECT_TRUE(item("sceneAction_p012"));

    // An action opened and left with Escape changes nothing. Its target is fixed: titled as the
    // device it is, not as a choice to make.
    ASSERT_TRUE(tap(window, item("sceneAction_p001")));
    ASSERT_TRUE(onPage("EditSceneActionPage"));
    EXPECT_EQ(test::textOf(item("targetTitle")), ksys().getWord(QStringLiteral("dev_name")));
    ASSERT_TRUE(tap(window, test::findItem(item("tile_off_timer"), "tileSwitch")));
    ASSERT_TRUE(test::activate(window));
    test::pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("SceneEditPage"));

    // The name typed, Enter saves.
    ASSERT_TRUE(tap(window, item("nameInput")));
    test::typeText(window, QStringLiteral("Evening"));
    settle();
    screen.shot(QStringLiteral("scene-9-new-scene.png"));
    const size_t from = fixture.fake.receivedFrames().size();
    test::pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("scene", from).empty(); }));
    EXPECT_EQ(fixture.innerFramesOf("scene", from)[0],
              Json::parse(R"(["scene", ["add_scene", {"name": "Evening", "icon": "Night.png",
                  "action": {"p001": {"stat": "off"}, "p002": {"stat": "off"},
                             "p012": {"av": 50.5}}}]])"));
    ASSERT_TRUE(onPage("MainPage"));
    EXPECT_TRUE(waitUntil([&] {
        return test::findItemIf(main, [](QQuickItem* it) {
            return it->objectName() == "sceneName" && it->property("text") == "Evening";
        });
    }));
    screen.shot(QStringLiteral("scene-10-saved.png"));
}

// A plain user opens an administrator's scene by a tap: everything shows, nothing can change.
TEST_F(UserSceneScreens, AnotherAccountsSceneIsReadOnly)
{
    QQuickItem* morning = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return shown(morning = test::findItem(main, "sceneTile_scen001")); }));
    ASSERT_TRUE(test::tap(window, test::findItem(morning, "sceneName")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("SceneEditPage"); }));
    QQuickItem* page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "sceneAction_p001")); }));
    // The action on the meter this account does not see is held unshown, and the page says so.
    EXPECT_FALSE(test::findItem(page, "sceneAction_p009"));
    EXPECT_TRUE(shown(test::findItem(page, "keptNote")));
    screen.shot(QStringLiteral("scene-11-read-only.png"));
    for (const char* control :
         {"saveButton", "addAction", "deleteButton", "iconEdit", "removeAction"})
        EXPECT_FALSE(shown(test::findItem(page, control))) << control;
    // A tap on a row or the icon opens nothing; Escape goes back to the list.
    ASSERT_TRUE(test::tap(window, test::findItem(page, "sceneAction_p001")));
    ASSERT_TRUE(test::tap(window, test::findItem(page, "sceneIconButton")));
    // A wait that proves nothing opened.
    waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(screen.onPage("SceneEditPage"));
    EXPECT_FALSE(test::findItem(screen.root.get(), "iconList"));
    ASSERT_TRUE(test::activate(window));
    test::pressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
}

namespace {

// An HTTP server on loopback that answers every request "404" at once and keeps the paths asked
// for: what the app would fetch for an image named in a text.
class FetchListener
{
public:
    FetchListener()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray request = socket->property("request").toByteArray();
                    request += socket->readAll();
                    socket->setProperty("request", request);
                    if (!request.contains("\r\n\r\n"))
                        return;
                    paths << QString::fromLatin1(
                        request.left(request.indexOf("\r\n")).split(' ').value(1));
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // An image tag whose source is this server's `path`.
    std::string image(const char* path) const
    {
        return QStringLiteral(R"(<img src="http://127.0.0.1:%1%2">)")
            .arg(server.serverPort())
            .arg(QLatin1String(path))
            .toStdString();
    }

    QTcpServer server;
    QStringList paths;
};

// The admin's household whose names look like markup, each with an image from the listener: a
// scene (a favourite too), the point its first action acts on and an air-quality room.
class MarkupNames : public test::SignedInApp
{
protected:
    MarkupNames()
    {
        fixture.backend.scenes()["scen001"]["name"] =
            "<b>Bold</b> %1 &amp; <font size=\"7\" color=\"red\">Away</font> A " +
            fetches.image("/scene.png") + " B";
        fixture.backend.points()["p001"]["name"] = "<i>Lamp</i> " + fetches.image("/dev.png");
        // The room "Living" renamed, in its place.
        Json& file = fixture.backend.files()["iaq_monitoring_settings.json"];
        Json renamed = Json::object();
        for (const auto& [room, points] : file.items())
            renamed[room == "Living" ? "<i>x</i> " + fetches.image("/room.png") : room] = points;
        file = renamed;
    }
    void beforeWindow() override
    {
        ASSERT_TRUE(fetches.server.isListening());
        ASSERT_TRUE(test::runTask(ksys().setFavoriteScene(Json("scen001"), true)).value_or(false));
        test::runTask(controller->loadRoomIaqData());
    }
    QString held(const Json& name) const { return QString::fromStdString(name.get<std::string>()); }
    // A fresh main page on the tab of that bar item, once the scene's tile is drawn there.
    QQuickItem* sceneTileOn(const char* navItem, const char* favourites = nullptr)
    {
        QQuickItem* main = freshMain();
        QQuickItem* nav = main ? drawn(main, navItem) : nullptr;
        if (!nav || !test::tap(window, nav))
            return nullptr;
        if (favourites) {
            QQuickItem* label = nullptr;
            if (!waitUntil([&] {
                    return shown(label = test::textItem(test::findItem(main, "favoriteTabs"),
                                                        ksys().word(favourites, 0)));
                }) ||
                !test::tap(window, label))
                return nullptr;
        }
        QQuickItem* tile = nullptr;
        waitUntil([&] {
            return shown(tile = test::findItemIf(main, [this](QQuickItem* it) {
                             return it->objectName() == QLatin1String("sceneTile_scen001") &&
                                    shown(it);
                         }));
        });
        return tile;
    }

    FetchListener fetches;
    IntProvider tick;
};

// Every text drawn under `from` that holds `part`.
void textsHolding(QQuickItem* from, const QString& part, QList<QQuickItem*>& out)
{
    if (!from || !from->isVisible())
        return;
    if (from->inherits("QQuickText") && test::textOf(from).contains(part))
        out << from;
    for (QQuickItem* child : from->childItems())
        textsHolding(child, part, out);
}

} // namespace

// A name is drawn as the controller holds it, wherever it shows: never read as markup that
// styles it or dresses it as another, and no image it names is fetched.
TEST_F(MarkupNames, AreDrawnAsTypedAndFetchNothing)
{
    const QString scene = held(fixture.backend.scenes()["scen001"]["name"]);
    const QString device = held(fixture.backend.points()["p001"]["name"]);
    const QString room =
        controller->roomIaqList().isEmpty()
            ? QString()
            : held(json::field(*controller->roomIaqData(controller->roomIaqList()[0]), "name"));
    ASSERT_TRUE(room.startsWith(QStringLiteral("<i>x</i>"))) << room.toStdString();
    struct Place
    {
        const char* what;
        // Brings the place on show; false when a step failed.
        std::function<bool()> open;
        // The text drawn there.
        QString drawn;
    };
    const Place places[] = {
        {"the Scenes tab", [&] { return sceneTileOn("navItem_scene") != nullptr; }, scene},
        {"Home's favourite scenes", [&] { return sceneTileOn("navItem_home", "scene") != nullptr; },
         scene},
        {"a scene's action row",
         [&] {
             QQuickItem* page = pushed(Routes::sceneEdit(&tick, QStringLiteral("scen001")));
             return page && drawn(page, "sceneAction_p001");
         },
         device},
        {"the title of a device's icon sheet",
         [&] {
             QQuickItem* page = pushed(Routes::editDevice(QStringLiteral("p001")));
             return page && test::tap(window, drawn(page, "iconTile")) && drawn(root, "iconList");
         },
         device},
        {"a room's page title",
         [&] { return pushed(Routes::roomIaq(&tick, controller->roomIaqList()[0])) != nullptr; },
         room},
        {"the message after the scene ran",
         [&] {
             QQuickItem* tile = sceneTileOn("navItem_scene");
             if (!tile || !test::tap(window, test::findItem(tile, "runButton")))
                 return false;
             return waitUntil([&] {
                 QQuickItem* message = test::findItem(root, "messageText");
                 return shown(message) && test::textOf(message).endsWith(scene);
             });
         },
         ksys().getWord(QStringLiteral("scene_success")) + QStringLiteral(": ") + scene},
    };
    int shot = 0;
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        ASSERT_TRUE(place.open());
        // The window's whole content: sheets and the message bar lie over the root view.
        QList<QQuickItem*> texts;
        textsHolding(window.contentItem(), QStringLiteral("<img"), texts);
        EXPECT_TRUE(
            std::any_of(texts.begin(), texts.end(),
                        [&](QQuickItem* text) { return test::textOf(text) == place.drawn; }))
            << "not drawn: " << place.drawn.toStdString();
        for (QQuickItem* text : texts)
            EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText))
                << text->metaObject()->className() << " reads " << test::textOf(text).toStdString();
        screen.shot(QStringLiteral("markup-names-%1.png").arg(++shot));
        // Out of the place (a sheet closes, a page goes back).
        test::pressKey(window, Qt::Key_Escape);
    }
    // A text of the test's own that is read as markup fetches its image: once that request came,
    // any the app's texts made before it would have come too.
    QQmlComponent probe(&screen.engine);
    probe.setData(QStringLiteral("import QtQuick\nText { textFormat: Text.RichText; text: '%1' }")
                      .arg(QString::fromStdString(fetches.image("/probe.png")))
                      .toUtf8(),
                  QUrl());
    std::unique_ptr<QObject> made(probe.create());
    ASSERT_TRUE(made) << probe.errorString().toStdString();
    qobject_cast<QQuickItem*>(made.get())->setParentItem(root);
    ASSERT_TRUE(waitUntil([&] { return fetches.paths.contains(QStringLiteral("/probe.png")); }));
    EXPECT_EQ(fetches.paths.join(QStringLiteral(", ")).toStdString(), "/probe.png");
}

// Scenes the controller did not give at the login are said so on the Scenes tab and on Home's
// favourite scenes, never as no scenes; the device settings say the same of the points. A read
// refused and one that got no answer have each their word, and an open page follows the latest.
TEST_P(UnreadScenes, TheTabHomeAndDeviceSettingsSayWhyNoneIsKnown)
{
    using test::textItem;
    const QString said = ksys().getWord(QString::fromLatin1(GetParam().word));
    // Opened while signed in: the menu offers it only then.
    QQuickItem* settings = openFromMenu("entry_dev_settings", "DeviceSettingPage");
    ASSERT_TRUE(settings);
    if (GetParam().lost) {
        fixture.fake.dropLinkOn("mplist");
        fixture.fake.closeAllConnections();
    }
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* word = test::findItem(settings, "pointsUnread");
        return shown(word) && test::textOf(word) == said;
    }));
    screen.shot(QStringLiteral("scene-unread-%1-device-settings.png").arg(GetParam().name));

    main = mainOn("navItem_scene");
    ASSERT_TRUE(main);
    // The Scenes tab's own empty view, not a word elsewhere on the main page.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* empty = test::findItem(main, "noScene");
        return empty && shown(textItem(empty, said));
    }));
    EXPECT_FALSE(shown(textItem(main, ksys().getWord(QStringLiteral("no_scene")))));
    screen.shot(QStringLiteral("scene-unread-%1-tab.png").arg(GetParam().name));

    ASSERT_TRUE(test::tap(window, drawn(main, "navItem_home")));
    QQuickItem* tabs = drawn(main, "favoriteTabs");
    ASSERT_TRUE(tabs);
    // No point list was read: the favourite devices are not known to be none.
    ASSERT_TRUE(test::tap(window, textItem(tabs, ksys().getWord(QStringLiteral("dev")))));
    // The empty view of the tab on show, once it says that word.
    const auto emptyView = [&](const char* screenType) {
        QQuickItem* favourites = test::findItem(main, "favoriteContent");
        QQuickItem* empty = favourites ? test::findItem(favourites, "emptyList") : nullptr;
        return empty && empty->parentItem()->inherits(screenType) ? empty : nullptr;
    };
    QQuickItem* empty = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return shown(empty = emptyView("kestil::DeviceScreenModel")) &&
               shown(textItem(empty, said));
    }));
    EXPECT_FALSE(textItem(empty, ksys().getWord(QStringLiteral("no_fav_dev"))));
    screen.shot(QStringLiteral("scene-unread-%1-home-devices.png").arg(GetParam().name));

    ASSERT_TRUE(test::tap(window, textItem(tabs, ksys().getWord(QStringLiteral("scene")))));
    ASSERT_TRUE(waitUntil([&] {
        return shown(empty = emptyView("kestil::SceneScreenModel")) && shown(textItem(empty, said));
    }));
    EXPECT_FALSE(textItem(empty, ksys().getWord(QStringLiteral("no_fav_scene"))));
    screen.shot(QStringLiteral("scene-unread-%1-home.png").arg(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Reads, UnreadScenes, ::testing::ValuesIn(unreadCases),
                         test::dashedCaseName<UnreadCase>);
