// What a page tells of a request's end, in the app's root view on a real display (Xvfb) against
// the fake controller, driven by taps, long presses and typed text. A request whose answer the
// closed link took (the controller carried it out, or never saw it) is told as not known
// ("outcome_unknown"), never as the page's refusal, and once the app has logged
// in again by itself the lists show what the controller holds. The same request answered "NG"
// keeps the page's refusal word. A save that cannot go out says so and keeps the page.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/room_operations.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/ir_service.h"
#include "tests/support/reply_outcome.h"
#include "tests/support/run_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::pressKey;
using kestil::test::runTask;
using kestil::test::settle;
using kestil::test::tap;
using kestil::test::textItem;
using kestil::test::textOf;
using kestil::test::waitUntil;

namespace {

// How the request's answer goes missing, or what it says.
enum class Fault
{
    // The controller carries the request out; the link closes before its answer comes.
    answerLost,
    // The link closes as the request arrives: the controller never carries it out.
    requestLost,
    // The controller answers "NG".
    refused,
};

class Outcomes;

struct Case
{
    const char* name;
    Fault fault;
    // The request the last tap of `open` sends.
    const char* command;
    const char* sub;
    // Opens the page and taps up to the request's tap, which `send` makes.
    bool (Outcomes::*open)();
    bool (Outcomes::*send)();
    // The word of the dialog that tells how the request ended.
    const char* word;
    // The page on top once the dialog is closed.
    const char* staysOn;
    // What shows after the new login (or at once for a refusal).
    void (Outcomes::*after)();
};

// The admin, with a scene "Away" of its own among its favourites.
class Outcomes : public test::SignedInApp
{
public:
    // The requests whose end the pages tell, each with the steps of its case.
    static const std::vector<Case>& cases();

protected:
    void beforeWindow() override
    {
        fixture.backend.scenes()["scen005"] =
            Json::parse(R"({"name": "Away", "icon": "Leave.png", "owner": "Admin", "action": {}})");
        ASSERT_TRUE(runTask(controller->updateScene()).value_or(false));
        for (const char* id : {"scen001", "scen005"})
            ASSERT_TRUE(runTask(ksys().setFavoriteScene(Json(id), true)).value_or(false));
    }

    // The main page on `tab` (and on the dashboard the favourites' tab `favourites`): the tile
    // `tile` when it is drawn there once the tile `present` is.
    QQuickItem* tileOn(const char* tab, const char* favourites, const char* present,
                       const char* tile)
    {
        if (Navigator::instance().currentRoute() != QLatin1String("MainPage"))
            Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        if (!onPage("MainPage"))
            return nullptr;
        main = screen.currentPage();
        QQuickItem* nav = nullptr;
        if (!waitUntil(
                [&] { return shown(nav = findItem(main, QStringLiteral("navItem_") + tab)); }) ||
            !tap(window, nav))
            return nullptr;
        // A tile drawn on the tab's body (found each time: the tab may make it anew), where one
        // whose list was read again may still have a copy going away.
        const auto drawn = [&](const char* name) -> QQuickItem* {
            QQuickItem* body = findItem(main, QStringLiteral("tabBody_") + tab);
            return body ? test::findItemIf(body,
                                           [&](QQuickItem* it) {
                                               return it->objectName() == QLatin1String(name) &&
                                                      shown(it);
                                           })
                        : nullptr;
        };
        const auto ready = [&] { return drawn(present) != nullptr; };
        if (favourites) {
            QQuickItem* label = nullptr;
            if (!waitUntil([&] {
                    return shown(label = textItem(findItem(main, "favoriteTabs"),
                                                  ksys().word(favourites, 0)));
                }))
                return nullptr;
            // A person taps again when a tap during the page's slide did not take.
            for (int i = 0; i < 3 && !ready(); ++i)
                if (!tap(window, label) || waitUntil(ready, 2s))
                    break;
        }
        if (!waitUntil(ready))
            return nullptr;
        settle();
        return drawn(tile);
    }
    // "Away" on the Scenes tab and among the dashboard's favourite scenes: both, or neither.
    void expectAway(bool there)
    {
        EXPECT_EQ(tileOn("scene", nullptr, "sceneTile_scen001", "sceneTile_scen005") != nullptr,
                  there)
            << "scenes tab";
        screen.shot(QStringLiteral("outcomes-%1-scenes.png").arg(shotName));
        EXPECT_EQ(tileOn("home", "scene", "sceneTile_scen001", "sceneTile_scen005") != nullptr,
                  there)
            << "favourites";
        screen.shot(QStringLiteral("outcomes-%1-favourites.png").arg(shotName));
        EXPECT_EQ(fixture.backend.scenes().contains("scen005"), there) << "the controller";
    }
    // The Scenes tab with "Away" long-pressed: its "More" sheet is up.
    bool awaySheet()
    {
        QQuickItem* away = tileOn("scene", nullptr, "sceneTile_scen001", "sceneTile_scen005");
        if (!away || !test::longPress(window, away))
            return false;
        return waitUntil(
            [&] { return shown(findItem(root, "deleteScene")) && test::popupsOpened(root); });
    }
    // The scene editor of "Away", opened by a tap on its tile, with "Away2" typed as its name.
    bool awayRenamed()
    {
        QQuickItem* away = tileOn("scene", nullptr, "sceneTile_scen001", "sceneTile_scen005");
        if (!away || !tap(window, findItem(away, "sceneName")) || !onPage("SceneEditPage"))
            return false;
        editor = screen.currentPage();
        if (!tap(window, findItem(editor, "nameInput")))
            return false;
        pressKey(window, Qt::Key_A, Qt::ControlModifier);
        test::typeText(window, QStringLiteral("Away2"));
        return textOf(findItem(editor, "nameInput")) == QLatin1String("Away2");
    }
    // A stored record's editor opened from its System menu list, its Delete tapped: the
    // question is up.
    bool deletionAsked(const char* entry, const char* list, const char* row, const char* type,
                       const char* scroller)
    {
        QQuickItem* page = openFromMenu(entry, list);
        QQuickItem* item = nullptr;
        if (!page || !waitUntil([&] { return shown(item = findItem(page, row)); }) ||
            !tap(window, item) || !onPage(type))
            return false;
        editor = screen.currentPage();
        QQuickItem* del = nullptr;
        if (!waitUntil([&] { return (del = findItem(editor, "deleteButton")) != nullptr; }) ||
            (scroller && !test::scrollTo(window, findItem(editor, scroller), del)) ||
            !tap(window, del))
            return false;
        return waitUntil([&] { return shown(findItem(root, "dialogButton_delete")); });
    }
    // Tapped and drawn: `name` inside the page on top, after the page settled.
    bool onListWith(const char* type, const char* name, bool there)
    {
        if (!onPage(type))
            return false;
        QQuickItem* page = screen.currentPage();
        settle(500ms);
        return shown(findItem(page, name)) == there;
    }

    // The cases' steps.
    bool sceneTabDeletion()
    {
        return awaySheet() && tap(window, findItem(root, "deleteScene")) &&
               waitUntil([&] { return shown(findItem(root, "dialogButton_delete")); });
    }
    bool interlockDeletion()
    {
        return deletionAsked("entry_interlock", "InterlockPage", "program_ilk003",
                             "EditInterlockPage", "body");
    }
    bool accountDeletion()
    {
        return deletionAsked("entry_user_admin", "UserAdminPage", "account_user1", "EditUserPage",
                             nullptr);
    }
    // Device settings' editor of "Living Temperature", its name typed over with "Lounge".
    bool deviceRenamed()
    {
        QQuickItem* list = openFromMenu("entry_dev_settings", "DeviceSettingPage");
        QQuickItem* row = nullptr;
        if (!list || !waitUntil([&] { return (row = findItem(list, "device_p005")) != nullptr; }) ||
            !test::scrollTo(window, findItem(list, "deviceList"), row) || !tap(window, row) ||
            !onPage("EditDevicePage"))
            return false;
        editor = screen.currentPage();
        if (!test::tapField(window, findItem(editor, "nameInput")))
            return false;
        pressKey(window, Qt::Key_A, Qt::ControlModifier);
        test::typeText(window, QStringLiteral("Lounge"));
        return textOf(findItem(editor, "nameInput")) == QLatin1String("Lounge");
    }
    // The editor keeps what was typed; the list under it, the record and the controller the
    // name the controller holds.
    void deviceNotRenamed()
    {
        EXPECT_EQ(textOf(findItem(editor, "nameInput")).toStdString(), "Lounge");
        EXPECT_EQ(json::text(*controller->pointData("p005"), "name"), "Living Temperature");
        EXPECT_EQ(fixture.backend.points()["p005"]["name"], "Living Temperature");
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(onPage("DeviceSettingPage"));
        QQuickItem* row = findItem(screen.currentPage(), "device_p005");
        EXPECT_TRUE(row && textItem(row, QStringLiteral("Living Temperature")));
    }
    bool confirmDelete() { return test::tapDialogButton(window, root, "dialogButton_delete"); }
    bool tapSave() { return tap(window, findItem(editor, "saveButton")); }
    void awayGone() { expectAway(false); }
    void awayKept() { expectAway(true); }
    // The scene editor keeps what was typed; back on the tab, the name the controller holds.
    void typedAndSaved() { expectTypedAndAway(QStringLiteral("Away2")); }
    void typedNotSaved() { expectTypedAndAway(QStringLiteral("Away")); }
    void expectTypedAndAway(const QString& name)
    {
        EXPECT_EQ(textOf(findItem(editor, "nameInput")).toStdString(), "Away2");
        pressKey(window, Qt::Key_Escape);
        QQuickItem* away = tileOn("scene", nullptr, "sceneTile_scen001", "sceneTile_scen005");
        ASSERT_TRUE(away);
        EXPECT_EQ(textOf(findItem(away, "sceneName")), name) << name.toStdString();
    }
    void interlockGone()
    {
        EXPECT_TRUE(onListWith("InterlockPage", "program_ilk003", false));
        EXPECT_TRUE(onListWith("InterlockPage", "program_ilk001", true));
    }
    void interlockKept()
    {
        // The refused deletion leaves its editor open: the list is under it.
        if (screen.onPage("EditInterlockPage"))
            pressKey(window, Qt::Key_Escape);
        EXPECT_TRUE(onListWith("InterlockPage", "program_ilk003", true));
    }
    void accountGone()
    {
        EXPECT_TRUE(onListWith("UserAdminPage", "account_user1", false));
        EXPECT_TRUE(onListWith("UserAdminPage", "account_admin", true));
    }
    void accountKept()
    {
        pressKey(window, Qt::Key_Escape);
        EXPECT_TRUE(onListWith("UserAdminPage", "account_user1", true));
    }

    QQuickItem* main = nullptr;
    QQuickItem* editor = nullptr;
    QString shotName;
};

const std::vector<Case>& Outcomes::cases()
{
    using O = Outcomes;
    static const std::vector<Case> all{
        {"scene-tab-deleted", Fault::answerLost, "scene", "delete_scene", &O::sceneTabDeletion,
         &O::confirmDelete, "outcome_unknown", "MainPage", &O::awayGone},
        {"scene-tab-kept", Fault::requestLost, "scene", "delete_scene", &O::sceneTabDeletion,
         &O::confirmDelete, "outcome_unknown", "MainPage", &O::awayKept},
        {"scene-tab-refused", Fault::refused, "scene", "delete_scene", &O::sceneTabDeletion,
         &O::confirmDelete, "false", "MainPage", &O::awayKept},
        {"scene-save-saved", Fault::answerLost, "scene", "modify_scene", &O::awayRenamed,
         &O::tapSave, "outcome_unknown", "SceneEditPage", &O::typedAndSaved},
        {"scene-save-kept", Fault::requestLost, "scene", "modify_scene", &O::awayRenamed,
         &O::tapSave, "outcome_unknown", "SceneEditPage", &O::typedNotSaved},
        {"scene-save-refused", Fault::refused, "scene", "modify_scene", &O::awayRenamed,
         &O::tapSave, "no_name", "SceneEditPage", &O::typedNotSaved},
        {"interlock-deleted", Fault::answerLost, "interlock", "delete_program",
         &O::interlockDeletion, &O::confirmDelete, "outcome_unknown", "InterlockPage",
         &O::interlockGone},
        {"interlock-kept", Fault::requestLost, "interlock", "delete_program", &O::interlockDeletion,
         &O::confirmDelete, "outcome_unknown", "InterlockPage", &O::interlockKept},
        {"interlock-refused", Fault::refused, "interlock", "delete_program", &O::interlockDeletion,
         &O::confirmDelete, "del_fail", "EditInterlockPage", &O::interlockKept},
        {"account-deleted", Fault::answerLost, "delete_account", "", &O::accountDeletion,
         &O::confirmDelete, "outcome_unknown", "UserAdminPage", &O::accountGone},
        {"account-refused", Fault::refused, "delete_account", "", &O::accountDeletion,
         &O::confirmDelete, "fail", "EditUserPage", &O::accountKept},
        {"device-save-refused", Fault::refused, "op", "", &O::deviceRenamed, &O::tapSave,
         "set_fail", "EditDevicePage", &O::deviceNotRenamed},
    };
    return all;
}

class LostAnswers : public Outcomes, public ::testing::WithParamInterface<Case>
{
};

} // namespace

TEST_P(LostAnswers, ThePageTellsHowTheRequestEndedAndTheListsShowTheController)
{
    const Case& c = GetParam();
    shotName = QString::fromLatin1(c.name);
    ASSERT_TRUE(test::activate(window));
    ASSERT_TRUE((this->*c.open)());
    screen.shot(QStringLiteral("outcomes-%1-1-before.png").arg(shotName));

    switch (c.fault) {
    case Fault::answerLost:
        fixture.fake.holdReplies(c.command, c.sub);
        break;
    case Fault::requestLost:
        fixture.fake.dropLinkOn(c.command);
        break;
    case Fault::refused:
        fixture.fake.setNg(c.command, c.sub);
        break;
    }
    const int accepted = fixture.fake.acceptedConnections();
    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE((this->*c.send)());
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf(c.command, from).empty(); }));
    if (c.fault == Fault::answerLost)
        fixture.fake.closeAllConnections();
    if (c.fault != Fault::refused) {
        // The rule goes before the app logs in again, which asks for the scenes too.
        ASSERT_TRUE(waitUntil([&] { return controller->loginStatus() != QLatin1String("login"); }));
        fixture.fake.clearReplyRules();
    }

    // The message (the delete question before it may still be fading out).
    ASSERT_TRUE(waitUntil(
        [&] {
            return !findItem(root, "dialogButton_delete") &&
                   shown(findItem(root, "dialogButton_ok"));
        },
        5s));
    EXPECT_EQ(textOf(findItem(root, "dialogText")).toStdString(),
              ksys().getWord(QString::fromLatin1(c.word)).toStdString());
    screen.shot(QStringLiteral("outcomes-%1-2-told.png").arg(shotName));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_ok"));
    ASSERT_TRUE(waitUntil([&] { return !findItem(root, "dialogText"); }));
    EXPECT_TRUE(screen.onPage(c.staysOn)) << Navigator::instance().currentRoute().toStdString();

    if (c.fault == Fault::refused) {
        fixture.fake.clearReplyRules();
    } else {
        ASSERT_TRUE(waitUntil(
            [&] {
                return fixture.fake.acceptedConnections() > accepted &&
                       controller->loginStatus() == QLatin1String("login");
            },
            20s));
        // The lists read again after the login.
        settle(1s);
    }
    screen.shot(QStringLiteral("outcomes-%1-3-after.png").arg(shotName));
    // The scenes tab's sheet stays after a refusal: closed, it is no outcome.
    if (QQuickItem* close = findItem(root, "sheetClose"); shown(close)) {
        ASSERT_TRUE(tap(window, close));
    }
    ASSERT_TRUE(nothingOver());
    (this->*c.after)();
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Requests, LostAnswers, ::testing::ValuesIn(Outcomes::cases()),
                         test::dashedCaseName<Case>);

// The Scenes tab: "Good Morning" run while the controller is slow to answer it, then "Away"
// deleted; the deletion (and the reload after it) is answered first. Each request gets its own
// answer: the deletion is told as done and "Away" goes, the run is told as run.
TEST_F(Outcomes, ADeletionAnsweredWhileARunWaitsAndTheRunEachGetTheirOwnAnswer)
{
    shotName = QStringLiteral("deletion-under-run");
    ASSERT_TRUE(test::activate(window));
    fixture.fake.holdReplies("scene", "exec");
    const size_t from = fixture.fake.receivedFrames().size();
    QQuickItem* morning = tileOn("scene", nullptr, "sceneTile_scen001", "sceneTile_scen001");
    ASSERT_TRUE(morning);
    ASSERT_TRUE(tap(window, findItem(morning, "runButton")));
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("scene", from).empty(); }));
    screen.shot(QStringLiteral("outcomes-%1-0-running.png").arg(shotName));

    ASSERT_TRUE(sceneTabDeletion());
    ASSERT_TRUE(confirmDelete());
    // No word of a refusal; "Away" is gone from the tab, the sheet with it.
    ASSERT_TRUE(waitUntil(
        [&] { return !tileOn("scene", nullptr, "sceneTile_scen001", "sceneTile_scen005"); }));
    EXPECT_FALSE(fixture.backend.scenes().contains("scen005"));
    settle();
    EXPECT_FALSE(findItem(root, "dialogText"));
    EXPECT_TRUE(nothingOver());
    screen.shot(QStringLiteral("outcomes-%1-1-deleted.png").arg(shotName));

    fixture.fake.releaseHeldReplies();
    QQuickItem* message = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(message = findItem(root, "messageText")); }));
    EXPECT_EQ(message->property("text").toString().toStdString(),
              (ksys().getWord("scene_success") + QStringLiteral(": Good Morning")).toStdString());
    screen.shot(QStringLiteral("outcomes-%1-2-run.png").arg(shotName));
    EXPECT_EQ(controller->loginStatus().toStdString(), "login");
    controller->logout();
}

// The IR device editor's Save with the blaster's cookie that does not decode: it says so, sends
// nothing and keeps the page with what was typed.
TEST_F(Outcomes, AnIrSaveWithAnUnreadableBlasterSaysSoAndStays)
{
    test::IrService ir;
    ASSERT_TRUE(ir.started);
    fixture.backend.files()["irblaster.json"]["02:00:00:00:10:03"]["cookie"] = "%%not base64%%";
    ASSERT_TRUE(test::activate(window));
    QQuickItem* page = openStoredIrEditor(QStringLiteral("Den AC"));
    ASSERT_TRUE(page);

    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, findItem(page, "saveButton")));
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(root, "dialogButton_ok")); }));
    EXPECT_EQ(textOf(findItem(root, "dialogText")).toStdString(),
              ksys().getWord(QStringLiteral("irblaster_unreadable")).toStdString());
    screen.shot(QStringLiteral("outcomes-ir-unreadable-blaster.png"));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_ok"));
    ASSERT_TRUE(nothingOver());
    EXPECT_EQ(screen.currentPage(), page);
    EXPECT_EQ(textOf(findItem(page, "nameInput")).toStdString(), "Den AC");
    settle();
    EXPECT_TRUE(fixture.innerFramesOf("modify_ir_point", from).empty());
    controller->logout();
}

namespace {

// The air-quality rooms on the Home tab when a room request's answer goes missing: once the app
// has logged in again by itself, the tiles show what the controller holds.
class LostRoomAnswers : public test::SignedInApp
{
protected:
    // The dashboard on top; the tile of `room` once drawn, else null.
    QQuickItem* roomTile(const char* room)
    {
        if (Navigator::instance().currentRoute() != QLatin1String("MainPage"))
            Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        if (!onPage("MainPage"))
            return nullptr;
        QQuickItem* tile = nullptr;
        waitUntil([&] {
            return shown(tile = findItem(screen.currentPage(), QStringLiteral("iaqTile_") + room));
        });
        return shown(tile) ? tile : nullptr;
    }
    // The tile of `room` draws `name` in its header.
    bool tileDraws(const char* room, const char* name)
    {
        QQuickItem* tile = roomTile(room);
        return tile && shown(textItem(findItem(tile, "tileHeader"), QString::fromUtf8(name)));
    }
    // Logged in again by itself after the link closed under the request.
    bool backAfterTheDrop(int accepted)
    {
        return waitUntil(
            [&] {
                return fixture.fake.acceptedConnections() > accepted &&
                       controller->loginStatus() == QLatin1String("login");
            },
            20s);
    }
    Json& roomFile()
    {
        return fixture.backend.files()[RoomOperations::iaqFileName().toStdString()];
    }
};

// The read of the rooms at sign-in gets no answer: the link closes under it.
class SignInRoomsLost : public LostRoomAnswers
{
protected:
    void beforeWindow() override
    {
        fixture.fake.holdReplies("read_json");
        const size_t from = fixture.fake.receivedFrames().size();
        // As the login page reads them once signed in.
        signInRead.emplace(test::outcome(controller->loadRoomIaqData()));
        ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("read_json", from).empty(); }));
    }
    std::optional<QCoro::Task<std::string>> signInRead;
};

} // namespace

TEST_F(SignInRoomsLost, TheRoomsComeBackOnTheHomeTabAfterTheNewLogin)
{
    ASSERT_TRUE(test::activate(window));
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(main, "navItem_home")); }));
    settle();
    // Not read: no air-quality section.
    EXPECT_FALSE(shown(findItem(main, "iaqSection")));
    screen.shot(QStringLiteral("outcomes-rooms-signin-1-unread.png"));

    const int accepted = fixture.fake.acceptedConnections();
    fixture.fake.closeAllConnections();
    fixture.fake.clearReplyRules();
    EXPECT_EQ(runTask(std::move(*signInRead), 5s), std::optional<std::string>("lost"));
    ASSERT_TRUE(backAfterTheDrop(accepted));
    EXPECT_TRUE(tileDraws("iaq1", "Living"));
    EXPECT_TRUE(shown(findItem(main, "iaqSection")));
    screen.shot(QStringLiteral("outcomes-rooms-signin-2-read-again.png"));
    controller->logout();
}

// A new room saved while the rooms are not read: the editor says so and writes nothing over the
// controller's rooms (in English and in a long language).
TEST_F(SignInRoomsLost, ANewRoomBeforeTheRoomsAreReadSaysSoAndWritesNothing)
{
    ASSERT_TRUE(test::activate(window));
    QQuickItem* list = openFromMenu("entry_iaq_room_set", "IaqSettingsPage");
    ASSERT_TRUE(list);
    for (const char* lang : {"EN", "ES"}) {
        ASSERT_TRUE(runTask(ksys().setLang(QString::fromLatin1(lang))).value_or(false));
        ASSERT_TRUE(waitUntil([&] { return shown(findItem(list, "addButton")); }));
        ASSERT_TRUE(tap(window, findItem(list, "addButton")));
        ASSERT_TRUE(onPage("EditIaqRoomPage"));
        QQuickItem* editor = screen.currentPage();
        QQuickItem* name = nullptr;
        ASSERT_TRUE(waitUntil([&] { return shown(name = findItem(editor, "nameInput")); }));
        ASSERT_TRUE(tap(window, name->property("input").value<QQuickItem*>()));
        test::typeText(window, QStringLiteral("Hall"));
        const size_t from = fixture.fake.receivedFrames().size();
        ASSERT_TRUE(tap(window, findItem(editor, "saveButton")));
        ASSERT_TRUE(waitUntil([&] { return shown(findItem(root, "dialogButton_ok")); }, 5s));
        EXPECT_EQ(textOf(findItem(root, "dialogText")).toStdString(),
                  ksys().getWord(QStringLiteral("iaq_not_read")).toStdString());
        screen.shot(QStringLiteral("outcomes-rooms-unread-save-%1.png").arg(QLatin1String(lang)));
        ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_ok"));
        ASSERT_TRUE(nothingOver());
        EXPECT_TRUE(screen.onPage("EditIaqRoomPage"));
        settle();
        EXPECT_TRUE(fixture.innerFramesOf("save_json", from).empty());
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(onPage("IaqSettingsPage"));
    }
    ASSERT_TRUE(runTask(ksys().setLang(QStringLiteral("EN"))).value_or(false));
    controller->logout();
}

namespace {

struct RoomSaveCase
{
    const char* name;
    // The controller carries the save out and its answer is lost (else the link closes as the
    // save arrives, and the controller never carries it out).
    bool carriedOut;
    // The name the tile shows after the new login.
    const char* shows;
    // What the other room's tile shows then: another member renamed it on the controller while
    // the link was down, when it is not "Bed" (and only a new read shows it), and the id of that
    // tile: a room held by another name is a room of its own.
    const char* otherShows = "Bed";
    const char* otherId = "iaq2";
};

class LostRoomSave : public LostRoomAnswers, public ::testing::WithParamInterface<RoomSaveCase>
{
protected:
    void beforeWindow() override
    {
        ASSERT_EQ(runTask(controller->loadRoomIaqData()).value_or(QStringList()).size(), 2);
    }
};

void PrintTo(const RoomSaveCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string roomCaseName(const ::testing::TestParamInfo<RoomSaveCase>& info)
{
    return info.param.name;
}

} // namespace

// Living renamed Lounge from the Home tab: its tile, its room page, Edit, the name, Save.
TEST_P(LostRoomSave, TheTileShowsWhatTheControllerHoldsAfterTheNewLogin)
{
    const RoomSaveCase& c = GetParam();
    ASSERT_TRUE(test::activate(window));
    QQuickItem* tile = roomTile("iaq1");
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tap(window, findItem(tile, "tileHeader")));
    ASSERT_TRUE(onPage("RoomIaqPage"));
    QQuickItem* room = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(room, "editButton")); }));
    ASSERT_TRUE(tap(window, findItem(room, "editButton")));
    ASSERT_TRUE(onPage("EditIaqRoomPage"));
    QQuickItem* editor = screen.currentPage();
    QQuickItem* name = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(name = findItem(editor, "nameInput")); }));
    ASSERT_TRUE(tap(window, name->property("input").value<QQuickItem*>()));
    pressKey(window, Qt::Key_A, Qt::ControlModifier);
    pressKey(window, Qt::Key_Backspace);
    test::typeText(window, QStringLiteral("Lounge"));
    ASSERT_EQ(textOf(name).toStdString(), "Lounge");

    if (c.carriedOut)
        fixture.fake.holdReplies("save_json");
    else
        fixture.fake.dropLinkOn("save_json");
    const int accepted = fixture.fake.acceptedConnections();
    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, findItem(editor, "saveButton")));
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("save_json", from).empty(); }));
    if (c.carriedOut)
        fixture.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return controller->loginStatus() != QLatin1String("login"); }));
    fixture.fake.clearReplyRules();
    EXPECT_EQ(roomFile().contains("Lounge"), c.carriedOut);
    if (std::string(c.otherShows) != "Bed") {
        Json renamed = Json::object();
        for (const auto& [room, entries] : roomFile().items())
            renamed[room == "Bed" ? c.otherShows : room] = entries;
        roomFile() = renamed;
    }

    ASSERT_TRUE(waitUntil([&] { return shown(findItem(root, "dialogButton_ok")); }, 5s));
    EXPECT_EQ(textOf(findItem(root, "dialogText")).toStdString(),
              ksys().getWord(QStringLiteral("outcome_unknown")).toStdString());
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_ok"));
    ASSERT_TRUE(nothingOver());
    // Back from the editor and the room page, as a person would.
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("RoomIaqPage"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));

    ASSERT_TRUE(backAfterTheDrop(accepted));
    const auto named = [&](const char* room) {
        const QQuickItem* tile = findItem(screen.currentPage(), QStringLiteral("iaqTile_") + room);
        return tile ? tile->property("roomName").toString().toStdString() : std::string();
    };
    EXPECT_TRUE(waitUntil([&] { return tileDraws("iaq1", c.shows); })) << named("iaq1");
    screen.shot(QStringLiteral("outcomes-room-save-%1.png").arg(QLatin1String(c.name)));
    // The room page from the tile shows the same room.
    ASSERT_TRUE(tap(window, findItem(roomTile("iaq1"), "tileHeader")));
    ASSERT_TRUE(onPage("RoomIaqPage"));
    EXPECT_EQ(screen.currentPage()->property("roomName").toString().toStdString(), c.shows);
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
    // The other room, a swipe away.
    QQuickItem* first = roomTile("iaq1");
    ASSERT_TRUE(first);
    ASSERT_TRUE(test::drag(window, first, QPointF(-first->width() * 0.6, 0)));
    EXPECT_TRUE(waitUntil([&] { return tileDraws(c.otherId, c.otherShows); })) << named(c.otherId);
    screen.shot(QStringLiteral("outcomes-room-save-%1-other.png").arg(QLatin1String(c.name)));
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Rooms, LostRoomSave,
                         ::testing::Values(RoomSaveCase{"saved", true, "Lounge"},
                                           RoomSaveCase{"kept", false, "Living", "Guest", "iaq3"}),
                         roomCaseName);
