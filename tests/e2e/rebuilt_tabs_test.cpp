// A delete question asked from a tile's "More" sheet while the controller closes the link, in the
// app's root view on a real display (Xvfb) against the fake controller, driven by taps, long
// presses and keys. The Groups tab and the dashboard's favourites make their screens anew when
// the app has logged in again by itself: an unanswered question goes with the screen that asked,
// nothing is left over the new one, nothing is deleted, and the new tab takes the next key and
// tap. The Scenes tab stays: its question stays and its Delete deletes. A deletion or a run
// already sent is told however the tab moved on, and a record whose deletion got no answer is
// usable again once the list read at the new login shows it.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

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

// One place a tile's deletion is asked from.
struct Case
{
    const char* what;
    // The main page's tab, and on the dashboard the favourites' tab (a word key).
    const char* tab;
    const char* favourites;
    // The tile whose sheet asks, and one that is still there afterwards to tap.
    const char* tile;
    const char* tapped;
    const char* deleteEntry;
    // The deletion's request.
    const char* command;
    const char* sub;
    // What the tapped tile opens.
    const char* opens;
    // The tab makes its screen anew at each login.
    bool rebuilt;
    // The sheet by the menu key and its entry by Tab and Enter, else a long press and taps.
    bool byKeys;
};

const Case cases[] = {
    {"groups tab", "group", nullptr, "groupTile_g002", "groupTile_g003", "deleteGroup", "group",
     "delete", "GroupContentsPage", true, false},
    {"favourite group", "home", "group", "groupTile_g001", "groupTile_g003", "deleteGroup", "group",
     "delete", "GroupContentsPage", true, true},
    {"favourite scene", "home", "scene", "sceneTile_scen002", "sceneTile_scen001", "deleteScene",
     "scene", "delete_scene", "SceneEditPage", true, false},
    {"scenes tab", "scene", nullptr, "sceneTile_scen003", "sceneTile_scen001", "deleteScene",
     "scene", "delete_scene", "SceneEditPage", false, true},
};

// The admin with two favourite groups and two favourite scenes.
class RebuiltTabs : public test::SignedInApp
{
protected:
    void beforeWindow() override
    {
        for (const char* id : {"g001", "g003"})
            ASSERT_TRUE(runTask(ksys().setFavoriteGroup(id, true)).value_or(false));
        for (const char* id : {"scen001", "scen002"})
            ASSERT_TRUE(runTask(ksys().setFavoriteScene(Json(id), true)).value_or(false));
    }

    // The deletion of `c`'s tile went out since frame `from`.
    bool deleteSent(const Case& c, size_t from) const
    {
        const std::string id = QString::fromLatin1(c.tile).section('_', 1).toStdString();
        const Json wanted = Json::array({c.command, Json::array({c.sub, id})});
        for (const Json& frame : fixture.innerFramesOf(c.command, from))
            if (frame == wanted)
                return true;
        return false;
    }
    // The tile named `name` on the case's tab body, when drawn (a list read again may still have
    // a copy going away).
    QQuickItem* tileOn(const Case& c, const char* name)
    {
        QQuickItem* body = main ? findItem(main, QStringLiteral("tabBody_") + c.tab) : nullptr;
        return body ? test::findItemIf(body,
                                       [&](QQuickItem* it) {
                                           return it->objectName() == QLatin1String(name) &&
                                                  shown(it);
                                       })
                    : nullptr;
    }
    // The main page anew, on the case's tab, with its tile drawn.
    QQuickItem* openTab(const Case& c)
    {
        main = freshMain();
        if (!main)
            return nullptr;
        QQuickItem* nav = nullptr;
        if (!waitUntil(
                [&] { return shown(nav = findItem(main, QStringLiteral("navItem_") + c.tab)); }) ||
            !tap(window, nav))
            return nullptr;
        if (c.favourites) {
            QQuickItem* label = nullptr;
            if (!waitUntil([&] {
                    return shown(label = textItem(findItem(main, "favoriteTabs"),
                                                  ksys().word(c.favourites, 0)));
                }) ||
                !tap(window, label))
                return nullptr;
        }
        QQuickItem* tile = nullptr;
        waitUntil([&] { return (tile = tileOn(c, c.tile)) != nullptr; });
        return tile;
    }
    // The tile's "More" sheet, then its entry `entry` pressed, when it takes the press.
    bool pressOnSheet(const Case& c, QQuickItem* tile, const QString& entryName)
    {
        if (c.byKeys) {
            if (!test::tabTo(window, tile, 40))
                return false;
            pressKey(window, Qt::Key_Menu);
        } else if (!test::longPress(window, tile)) {
            return false;
        }
        QQuickItem* entry = nullptr;
        if (!waitUntil([&] {
                return shown(entry = findItem(root, entryName)) && test::popupsOpened(root);
            }) ||
            !entry->isEnabled())
            return false;
        if (c.byKeys) {
            if (!test::tabTo(window, entry))
                return false;
            pressKey(window, Qt::Key_Return);
            return true;
        }
        return tap(window, entry);
    }
    // The tile's "More" sheet, then its Delete: the question is up.
    bool askDelete(const Case& c, QQuickItem* tile)
    {
        return pressOnSheet(c, tile, QLatin1String(c.deleteEntry)) && waitUntil([&] {
                   return shown(findItem(root, "dialogButton_delete")) && test::popupsOpened(root);
               });
    }
    // The sheet's entry that opens the record's editor.
    static QString editEntry(const Case& c)
    {
        return c.deleteEntry == std::string("deleteGroup") ? QStringLiteral("editGroup")
                                                           : QStringLiteral("editScene");
    }
    // Closes every link and waits until the app has logged in again by itself and the case's tab
    // shows its tiles again (from a new screen when it is made anew).
    bool linkClosedAndBack(const Case& c, QQuickItem* oldTile)
    {
        QPointer<QQuickItem> old(oldTile);
        const int accepted = fixture.fake.acceptedConnections();
        fixture.fake.closeAllConnections();
        return waitUntil(
            [&] {
                return fixture.fake.acceptedConnections() > accepted &&
                       controller->loginStatus() == QLatin1String("login") && tileOn(c, c.tapped) &&
                       (!c.rebuilt || !old);
            },
            20s);
    }
    // Tab walks the page again, and a tap on a tile opens its page.
    void tabAndTap(const Case& c)
    {
        pressKey(window, Qt::Key_Tab);
        EXPECT_TRUE(waitUntil([&] { return test::focusIn(window, main); }));
        QQuickItem* tile = tileOn(c, c.tapped);
        ASSERT_TRUE(tile);
        QQuickItem* name = findItem(tile, "sceneName");
        ASSERT_TRUE(tap(window, name ? name : tile));
        EXPECT_TRUE(onPage(c.opens));
    }
    // Answers what is shown as a person would: a question by its Delete, a message by its ok, a
    // sheet by its close button.
    void answerShown()
    {
        for (const char* name : {"dialogButton_delete", "dialogButton_ok", "sheetClose"}) {
            QQuickItem* button = findItem(root, name);
            if (shown(button) && tap(window, button))
                settle();
        }
    }
    // A file name for the screenshot of `step` in case `c`.
    static QString shotName(const char* run, const Case& c, const char* step)
    {
        return QStringLiteral("rebuilt-%1-%2-%3.png")
            .arg(QLatin1String(run), QString::fromLatin1(c.what).replace(' ', '-'),
                 QLatin1String(step));
    }

    QQuickItem* main = nullptr;
};

} // namespace

// The question unanswered when the link closes.
TEST_F(RebuiltTabs, AQuestionGoesWithTheTabThatIsMadeAnew)
{
    ASSERT_TRUE(test::activate(window));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* tile = openTab(c);
        ASSERT_TRUE(tile);
        const size_t from = fixture.fake.receivedFrames().size();
        ASSERT_TRUE(askDelete(c, tile));
        screen.shot(shotName("open", c, "1-question"));

        ASSERT_TRUE(linkClosedAndBack(c, tile));
        settle();
        screen.shot(shotName("open", c, "2-logged-in-again"));
        ASSERT_TRUE(screen.onPage("MainPage"));
        if (c.rebuilt) {
            // Nothing left over the new screen; were the question still there, its Delete
            // pressed as a person would must send nothing either.
            const bool clear = nothingOver();
            EXPECT_FALSE(findItem(root, "dialogText"));
            if (!clear) {
                answerShown();
                settle();
            }
            EXPECT_FALSE(deleteSent(c, from));
            ASSERT_TRUE(clear);
        } else {
            // The tab that asked is still there, and so is its question.
            ASSERT_TRUE(shown(findItem(root, "dialogText")));
            ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
            EXPECT_TRUE(waitUntil([&] { return deleteSent(c, from); }));
            EXPECT_TRUE(waitUntil([&] { return !tileOn(c, c.tile); }));
            ASSERT_TRUE(nothingOver());
            screen.shot(shotName("open", c, "3-deleted"));
        }
        tabAndTap(c);
    }
    controller->logout();
}

// The question answered Delete, its reply held back, then the link closed: the reply never
// comes. While it waits the sheet offers no change of the record; once the link is gone the page
// on top says the controller could not be reached, also when the tab that asked was made anew,
// and the record the controller deleted is gone after the new login.
TEST_F(RebuiltTabs, AnAnsweredDeleteTheLinkTookSaysSoOverTheTabMadeAnew)
{
    ASSERT_TRUE(test::activate(window));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* tile = openTab(c);
        ASSERT_TRUE(tile);
        const size_t from = fixture.fake.receivedFrames().size();
        fixture.fake.holdReplies(c.command, c.sub);
        ASSERT_TRUE(askDelete(c, tile));
        ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
        ASSERT_TRUE(waitUntil([&] { return deleteSent(c, from); }));
        // The sheet under the overlay: its edit entry is held with its delete.
        QQuickItem* entry = findItem(root, editEntry(c));
        ASSERT_TRUE(shown(entry));
        EXPECT_FALSE(entry->isEnabled());
        EXPECT_FALSE(findItem(root, c.deleteEntry)->isEnabled());
        screen.shot(shotName("held", c, "1-answered"));

        ASSERT_TRUE(linkClosedAndBack(c, tile));
        fixture.fake.clearReplyRules();
        // Long enough for a late message to open and slide in.
        settle(1s);
        screen.shot(shotName("held", c, "2-logged-in-again"));
        ASSERT_TRUE(screen.onPage("MainPage"));
        // Not refused: it may well have been carried out.
        QQuickItem* said = findItem(root, "dialogText");
        ASSERT_TRUE(shown(said));
        EXPECT_EQ(test::textOf(said), ksys().getWord(QStringLiteral("outcome_unknown")));
        // The sheet went: only the message is over the page.
        EXPECT_EQ(test::popupsShown(root), QStringList{QStringLiteral("confDialog")});
        ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_ok"));
        // A tap while the message fades out would land on its dim.
        ASSERT_TRUE(waitUntil([&] { return !findItem(root, "dialogText"); }));
        settle();
        // The controller carried the deletion out: the list read again after the login no
        // longer holds the record.
        EXPECT_TRUE(waitUntil([&] { return !tileOn(c, c.tile); }));
        ASSERT_TRUE(nothingOver());
        tabAndTap(c);
    }
    controller->logout();
}

// The question answered Delete, and the link closed as the deletion arrives: the controller
// never carried it out, and lists the record again after the new login. The page on top says the
// controller could not be reached; then the record is no longer held as being deleted, on the
// tab that stayed (the Scenes tab) as on those made anew: its tile opens its page, its sheet's
// edit opens its editor, and its sheet's Delete deletes it.
TEST_F(RebuiltTabs, ARecordListedAgainAfterAnUnansweredDeleteIsUsable)
{
    ASSERT_TRUE(test::activate(window));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<QQuickItem> tile = openTab(c);
        ASSERT_TRUE(tile);
        const std::string id = QString::fromLatin1(c.tile).section('_', 1).toStdString();
        const int accepted = fixture.fake.acceptedConnections();
        size_t from = fixture.fake.receivedFrames().size();
        fixture.fake.dropLinkOn(c.command);
        ASSERT_TRUE(askDelete(c, tile));
        ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
        ASSERT_TRUE(waitUntil([&] { return controller->loginStatus() != QLatin1String("login"); }));
        // The rule goes before the app logs in again, which reads the list.
        fixture.fake.clearReplyRules();
        ASSERT_TRUE(deleteSent(c, from));
        ASSERT_TRUE(waitUntil(
            [&] {
                return fixture.fake.acceptedConnections() > accepted &&
                       controller->loginStatus() == QLatin1String("login") && tileOn(c, c.tile) &&
                       (!c.rebuilt || !tile);
            },
            20s));
        // The message (the question before it may still be fading out).
        ASSERT_TRUE(waitUntil([&] {
            return !findItem(root, "dialogButton_delete") &&
                   shown(findItem(root, "dialogButton_ok"));
        }));
        EXPECT_EQ(test::textOf(findItem(root, "dialogText")).toStdString(),
                  ksys().getWord(QStringLiteral("outcome_unknown")).toStdString());
        ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_ok"));
        ASSERT_TRUE(waitUntil([&] { return !findItem(root, "dialogText"); }));
        ASSERT_TRUE(nothingOver());
        EXPECT_TRUE(fixture.backend.scenes().contains(id) || fixture.backend.groups().contains(id));
        screen.shot(shotName("unanswered", c, "1-listed-again"));

        // A tap opens its page.
        tile = tileOn(c, c.tile);
        ASSERT_TRUE(tile);
        QQuickItem* name = findItem(tile, "sceneName");
        ASSERT_TRUE(tap(window, name ? name : tile.data()));
        ASSERT_TRUE(onPage(c.opens));
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(onPage("MainPage"));
        ASSERT_TRUE(nothingOver());

        // Its sheet's edit opens the editor.
        ASSERT_TRUE(waitUntil([&] { return (tile = tileOn(c, c.tile)) != nullptr; }));
        ASSERT_TRUE(pressOnSheet(c, tile, editEntry(c)));
        ASSERT_TRUE(onPage(c.deleteEntry == std::string("deleteGroup") ? "GroupEditPage"
                                                                       : "SceneEditPage"));
        screen.shot(shotName("unanswered", c, "2-editor"));
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(onPage("MainPage"));
        ASSERT_TRUE(nothingOver());

        // Its sheet's Delete deletes it.
        ASSERT_TRUE(waitUntil([&] { return (tile = tileOn(c, c.tile)) != nullptr; }));
        from = fixture.fake.receivedFrames().size();
        ASSERT_TRUE(askDelete(c, tile));
        ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
        EXPECT_TRUE(waitUntil([&] { return deleteSent(c, from); }));
        EXPECT_TRUE(waitUntil([&] { return !tileOn(c, c.tile); }));
        ASSERT_TRUE(nothingOver());
        EXPECT_FALSE(fixture.backend.scenes().contains(id) ||
                     fixture.backend.groups().contains(id));
    }
    controller->logout();
}

// A favourite scene's Run, and one on the Scenes tab, whose answer the closed link took: the
// message bar says the controller could not be reached, also when the tab that asked was made
// anew meanwhile.
TEST_F(RebuiltTabs, ARunTheLinkTookSaysSo)
{
    ASSERT_TRUE(test::activate(window));
    const Case runs[] = {cases[2], cases[3]};
    for (const Case& c : runs) {
        SCOPED_TRACE(c.what);
        QQuickItem* tile = openTab(c);
        ASSERT_TRUE(tile);
        const QString name = textOf(findItem(tile, "sceneName"));
        ASSERT_FALSE(name.isEmpty());
        const size_t from = fixture.fake.receivedFrames().size();
        fixture.fake.holdReplies("scene", "exec");
        ASSERT_TRUE(tap(window, findItem(tile, "runButton")));
        ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("scene", from).empty(); }));
        ASSERT_TRUE(linkClosedAndBack(c, tile));
        fixture.fake.clearReplyRules();
        const QString told =
            ksys().getWord(QStringLiteral("outcome_unknown")) + QStringLiteral(": ") + name;
        QQuickItem* message = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            return shown(message = findItem(root, "messageText")) && textOf(message) == told;
        })) << (message ? textOf(message).toStdString() : std::string("no message"));
        screen.shot(shotName("run", c, "told"));
        // Gone by itself, the tab takes keys and taps again.
        ASSERT_TRUE(waitUntil([&] { return !shown(findItem(root, "messageText")); }, 10s));
        tabAndTap(c);
    }
    controller->logout();
}

// While the link is down the Groups tab and the favourite groups keep showing the groups the
// app holds, under the banner; after the new login they show them read again.
TEST_F(RebuiltTabs, GroupsStayOnShowWhileTheLinkIsDown)
{
    ASSERT_TRUE(test::activate(window));
    const Case groups[] = {cases[0], cases[1]};
    for (const Case& c : groups) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openTab(c));
        QQuickItem* body = findItem(main, QStringLiteral("tabBody_") + c.tab);
        ASSERT_TRUE(body);
        ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
        fixture.fake.closeAllConnections();
        QQuickItem* banner = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            banner = test::findItemIf(body, [&](QQuickItem* it) {
                return it->objectName() == QLatin1String("disconnectedBanner") && shown(it);
            });
            return banner != nullptr;
        }));
        // The screen made anew at the change has had its time to load.
        settle(500ms);
        screen.shot(shotName("down", c, "banner"));
        EXPECT_EQ(textOf(banner), ksys().getWord(QStringLiteral("disconnected")));
        EXPECT_TRUE(tileOn(c, c.tile));
        EXPECT_TRUE(tileOn(c, c.tapped));
        for (const char* empty : {"no_group", "no_fav_group", "connection_timeout", "read_refused"})
            EXPECT_FALSE(shown(textItem(body, ksys().getWord(QLatin1String(empty))))) << empty;
        ASSERT_TRUE(fixture.fake.setRefuseConnections(false));
        ASSERT_TRUE(
            waitUntil([&] { return controller->loginStatus() == QLatin1String("login"); }, 20s));
        EXPECT_TRUE(waitUntil([&] { return !shown(banner) && tileOn(c, c.tapped); }));
        tabAndTap(c);
    }
    controller->logout();
}
