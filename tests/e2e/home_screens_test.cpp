// The home pages in the app's root view on a real display (Xvfb), with the fixture's admin
// logged in to the fake controller, used as a person does: the dashboard's favourite tabs with
// live badges and taps that open the operation pages, the group tab, a group's contents, and
// the group editor (rename, members, create, delete). Each page is saved to
// KESTIL_SCREENSHOT_DIR, the dashboard also in Japanese and Vietnamese.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/ui_host.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;
using kestil::test::textItem;
using kestil::test::waitUntil;

namespace {

// The dashboard's favourites starred before it first shows.
class HomeScreens : public test::SignedInApp
{
protected:
    void beforeWindow() override
    {
        for (const QString& id : starred)
            ASSERT_TRUE(runTask(ksys().setFavoriteDevice(id.toStdString(), true)).value_or(false));
        for (const char* id : starredGroups)
            ASSERT_TRUE(runTask(ksys().setFavoriteGroup(id, true)).value_or(false));
    }

    QStringList starred{"p001", "p003", "p005", "p010", "p013", "p014", "p017", "p022", "p034"};
    std::vector<const char*> starredGroups{"g001"};
};

// One starred device, and the prints the app makes.
class HomeLink : public HomeScreens
{
protected:
    HomeLink()
    {
        starred = {"p001"};
        starredGroups.clear();
    }

    test::PrintCapture prints;
};

// The badges a tile draws, each whole within its sideways row: their values, in order. A badge
// cut at the row's edge is reported.
QStringList drawnBadges(QQuickItem* tile)
{
    QStringList values;
    QQuickItem* row = test::findItem(tile, QStringLiteral("badgeRow"));
    if (!row)
        return {QStringLiteral("no badge row")};
    QQuickItem* strip = row->parentItem()->parentItem();
    const QRectF inTile = strip->mapRectToItem(tile, strip->boundingRect());
    if (!tile->boundingRect().adjusted(-0.5, -0.5, 0.5, 0.5).contains(inTile))
        return {QStringLiteral("the row leaves its tile")};
    for (QQuickItem* badge : row->childItems()) {
        // The row's repeater is no badge.
        if (!badge->property("value").isValid() || !badge->isVisible() || badge->opacity() == 0)
            continue;
        const QRectF at = badge->mapRectToItem(strip, badge->boundingRect());
        const QString value = badge->property("value").toString();
        values << (at.left() >= -0.5 && at.right() <= strip->width() + 0.5
                       ? value
                       : QStringLiteral("cut: ") + value);
    }
    return values;
}

} // namespace

TEST_F(HomeScreens, DashboardGroupsContentsAndEditor)
{
    using test::findItem;
    using test::pressKey;
    using test::tap;
    using test::typeText;
    ASSERT_TRUE(test::activate(window));

    // The dashboard opens on the favourite groups: only the starred one.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(main, "groupTile_g001")); }));
    EXPECT_FALSE(findItem(main, "groupTile_g002"));
    screen.shot(QStringLiteral("home-1-favourite-groups.png"));

    // The devices tab: the starred points with their badges, the back door lock's low battery too.
    QQuickItem* tabs = findItem(main, "favoriteTabs");
    ASSERT_TRUE(tap(window, textItem(tabs, ksys().word("dev", 0))));
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(main, "deviceTile_p034")); }));
    EXPECT_FALSE(findItem(main, "deviceTile_p004"));
    EXPECT_TRUE(test::findItemIf(findItem(main, "deviceTile_p034"), [](QQuickItem* it) {
        return it->property("icon").toString() == "assets/icons/battery_0.svg";
    }));
    screen.shot(QStringLiteral("home-2-favourite-devices.png"));

    // Tab walks the tiles in list order, Shift+Tab back.
    auto focusedTile = [&] {
        for (QQuickItem* it = window.activeFocusItem(); it; it = it->parentItem())
            if (it->objectName().startsWith("deviceTile_"))
                return it->objectName().mid(11);
        return QString();
    };
    // Each tile's star is the stop after the tile.
    auto onStar = [&] {
        return window.activeFocusItem() && window.activeFocusItem()->objectName() == "starKeys";
    };
    QMetaObject::invokeMethod(findItem(main, "deviceTile_p001"), "takeFocus");
    EXPECT_EQ(focusedTile(), "p001");
    for (qsizetype i = 1; i < starred.size(); ++i) {
        pressKey(window, Qt::Key_Tab);
        EXPECT_TRUE(onStar());
        EXPECT_EQ(focusedTile(), starred[i - 1]);
        pressKey(window, Qt::Key_Tab);
        EXPECT_EQ(focusedTile(), starred[i]);
    }
    pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedTile(), starred[starred.size() - 2]);
    QQuickItem* ac = findItem(main, "deviceTile_p001");
    EXPECT_TRUE(textItem(ac, QString::fromUtf8("27.5°C")));

    // A push changes the tile's badge at once.
    fixture.backend.push(Json::array({"cos", {{"p001", {{"temp", 24.5}}}}}));
    EXPECT_TRUE(waitUntil([&] { return textItem(ac, QString::fromUtf8("24.5°C")); }));

    // Taps: the IR point opens its page, an air conditioner the device page, a silent one and
    // a freezer nothing.
    ASSERT_TRUE(tap(window, findItem(main, "deviceTile_p014")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("IrDevOperationPage"); }));
    EXPECT_EQ(Navigator::instance().currentArgs().value("pointId"), "p014");
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    ASSERT_TRUE(tap(window, findItem(main, "deviceTile_p001")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DevOperationPage"); }));
    EXPECT_EQ(Navigator::instance().currentArgs().value("pointId"), "p001");
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    for (const char* still : {"deviceTile_p013", "deviceTile_p022"}) {
        ASSERT_TRUE(tap(window, findItem(main, still)));
        // A wait that proves nothing opened.
        QTest::qWait(100);
        EXPECT_TRUE(screen.onPage("MainPage")) << still;
    }

    // The star by keyboard: Tab from the tile, Space takes the point out and puts it back.
    QMetaObject::invokeMethod(findItem(main, "deviceTile_p005"), "takeFocus");
    pressKey(window, Qt::Key_Tab);
    ASSERT_TRUE(onStar());
    pressKey(window, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return !ksys().isFavoriteDevice("p005"); }));
    pressKey(window, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return ksys().isFavoriteDevice("p005"); }));
    // And by a tap: the point leaves the favourites, the tile stays until the next rebuild.
    ASSERT_TRUE(tap(window, findItem(findItem(main, "deviceTile_p005"), "favoriteStar")));
    EXPECT_TRUE(waitUntil([&] { return !ksys().isFavoriteDevice("p005"); }));
    EXPECT_TRUE(findItem(main, "deviceTile_p005"));

    // Long words fit the tiles.
    for (const char* lang : {"JP", "VN"}) {
        ASSERT_TRUE(runTask(ksys().setLang(QString::fromLatin1(lang))).value_or(false));
        ASSERT_TRUE(waitUntil([&] { return textItem(tabs, ksys().word("dev", 0)); }));
        screen.shot(QStringLiteral("home-3-devices-%1.png").arg(QString::fromLatin1(lang)));
        ASSERT_TRUE(tap(window, textItem(tabs, ksys().word("group", 0))));
        ASSERT_TRUE(waitUntil([&] { return shown(findItem(main, "groupTile_g001")); }));
        screen.shot(QStringLiteral("home-3-groups-%1.png").arg(QString::fromLatin1(lang)));
        ASSERT_TRUE(tap(window, textItem(tabs, ksys().word("dev", 0))));
        ASSERT_TRUE(waitUntil([&] { return shown(findItem(main, "deviceTile_p001")); }));
    }
    ASSERT_TRUE(runTask(ksys().setLang(QStringLiteral("EN"))).value_or(false));

    // The group tab lists every group; a tap opens the contents.
    ASSERT_TRUE(tap(window, findItem(main, "navItem_group")));
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(main, "groupTile_g003")); }));
    screen.shot(QStringLiteral("home-4-group-tab.png"));
    // A reload the controller refuses says so over the groups held, which stay; the next one
    // answered takes the word away.
    QQuickItem* groupTab = findItem(main, "tabBody_group");
    ASSERT_TRUE(groupTab);
    auto* groupTick = ksys().getProviderAs<IntProvider>(keys::group_screen_refresh);
    ASSERT_TRUE(groupTick);
    fixture.fake.setNg("group", "get_groups");
    bumpReloadTick(*groupTick);
    QQuickItem* notRead = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(notRead = findItem(groupTab, "timeout")); }));
    EXPECT_EQ(notRead->property("text"), ksys().word("read_refused", 0));
    QQuickItem* firstTile = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(firstTile = findItem(groupTab, "groupTile_g001")); }));
    EXPECT_LE(notRead->mapToScene(QPointF(0, notRead->height())).y(),
              firstTile->mapToScene(QPointF(0, 0)).y());
    screen.shot(QStringLiteral("home-4b-group-tab-not-read.png"));
    fixture.fake.clearReplyRules();
    bumpReloadTick(*groupTick);
    ASSERT_TRUE(waitUntil([&] {
        return !shown(findItem(groupTab, "timeout")) && shown(findItem(main, "groupTile_g003"));
    }));
    // A group tile's star is its own stop too.
    const bool g003 = ksys().isFavoriteGroup("g003");
    QMetaObject::invokeMethod(findItem(main, "groupTile_g003"), "takeFocus");
    pressKey(window, Qt::Key_Tab);
    ASSERT_TRUE(onStar());
    pressKey(window, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return ksys().isFavoriteGroup("g003") != g003; }));
    screen.shot(QStringLiteral("home-4-group-star-keys.png"));
    pressKey(window, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return ksys().isFavoriteGroup("g003") == g003; }));
    ASSERT_TRUE(tap(window, findItem(main, "groupTile_g001")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("GroupContentsPage"); }));
    QQuickItem* contents = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(contents, "deviceTile_p007")); }));
    EXPECT_EQ(findItem(contents, "groupName")->property("text"), "Living");
    screen.shot(QStringLiteral("home-5-contents.png"));
    // The air conditioner has more badges than its tile shows: those drawn are whole, "+N" at
    // the row's end counts the rest, and a drag brings the last one, the room temperature pushed
    // above, in whole.
    QQuickItem* livingAc = findItem(contents, "deviceTile_p001");
    const QStringList first = drawnBadges(livingAc);
    EXPECT_EQ(first.value(1), "26.0") << first.join(", ").toStdString();
    EXPECT_FALSE(first.join(", ").contains("cut")) << first.join(", ").toStdString();
    EXPECT_FALSE(first.contains("24.5")) << first.join(", ").toStdString();
    const int badges = findItem(livingAc, "badgeRow")->childItems().size() - 1;
    QQuickItem* more = findItem(livingAc, "moreBadges");
    ASSERT_TRUE(shown(more));
    EXPECT_EQ(more->property("value").toString(), "+" + QString::number(badges - first.size()));
    ASSERT_TRUE(test::drag(window, findItem(livingAc, "badgeRow"), QPointF(-150, 0)));
    EXPECT_TRUE(waitUntil([&] { return drawnBadges(livingAc).endsWith("24.5"); }))
        << drawnBadges(livingAc).join(", ").toStdString();
    EXPECT_FALSE(drawnBadges(livingAc).join(", ").contains("cut"))
        << drawnBadges(livingAc).join(", ").toStdString();
    screen.shot(QStringLiteral("home-5-contents-badges-dragged.png"));
    ASSERT_TRUE(shown(findItem(contents, "groupOperation")));
    ASSERT_TRUE(tap(window, findItem(contents, "groupOperation")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("GroupOperationPage"); }));
    const QVariantMap opArgs = Navigator::instance().currentArgs();
    EXPECT_EQ(opArgs.value("groupId"), "g001");
    EXPECT_EQ(opArgs.value("hasAc"), true);
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("GroupContentsPage"); }));

    // The editor from the contents: rename, add a member, save; back on the contents.
    ASSERT_TRUE(tap(window, findItem(contents, "editButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("GroupEditPage"); }));
    QQuickItem* editor = screen.currentPage();
    EXPECT_EQ(Navigator::instance().currentArgs().value("popOnce"), true);
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(editor, "member_p001")); }));
    screen.shot(QStringLiteral("home-6-editor.png"));
    ASSERT_TRUE(tap(window, findItem(editor, "nameInput")->property("input").value<QQuickItem*>()));
    pressKey(window, Qt::Key_A, Qt::ControlModifier);
    typeText(window, QStringLiteral("Lounge"));
    ASSERT_TRUE(tap(window, findItem(editor, "addMembers")));
    QQuickItem* choice = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(choice = findItem(root, "memberChoice")); }));
    ASSERT_TRUE(waitUntil([&] { return test::popupsOpened(root); }));
    screen.shot(QStringLiteral("home-7-member-sheet.png"));
    // p005 is the fifth point of the list.
    ASSERT_TRUE(tap(window, findItem(findItem(choice, "multiRow4"), "tickBox")));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !findItem(root, "memberChoice"); }));
    ASSERT_TRUE(waitUntil([&] { return findItem(editor, "member_p005"); }));
    // The new member is offered as the temperature target, and chosen.
    QQuickItem* body = findItem(editor, "editorBody");
    ASSERT_TRUE(test::scrollTo(window, body, findItem(editor, "tempTarget")));
    ASSERT_TRUE(tap(window, findItem(editor, "tempTarget")));
    QQuickItem* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(sheet = findItem(root, "listArea")); }));
    ASSERT_TRUE(waitUntil([&] { return test::popupsOpened(root); }));
    screen.shot(QStringLiteral("home-7b-target-sheet.png"));
    ASSERT_TRUE(tap(window, textItem(sheet, QStringLiteral("Living Temperature"))));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !findItem(root, "listArea"); }));
    ASSERT_TRUE(test::scrollTo(window, body, findItem(editor, "iconEdit")));
    ASSERT_TRUE(tap(window, findItem(editor, "iconEdit")));
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(root, "iconList")); }));
    ASSERT_TRUE(waitUntil([&] { return test::popupsOpened(root); }));
    screen.shot(QStringLiteral("home-8-icon-sheet.png"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !findItem(root, "iconList"); }));
    const size_t beforeSave = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, textItem(editor, ksys().word("save", 0))));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("GroupContentsPage"); }));
    const auto modify = fixture.innerFramesOf("group", beforeSave);
    ASSERT_FALSE(modify.empty());
    EXPECT_EQ(modify.front()[1][0], "modify") << modify.front().dump();
    // ["group", ["modify", [id, record]]]
    const Json& sent = modify.front()[1][1][1];
    EXPECT_EQ(modify.front()[1][1][0], "g001");
    // The members in the point list's order, whatever order the group had.
    Json members = Json::array();
    const Json held = fixture.backend.groups()["g001"]["mp"];
    for (const QString& id : controller->pointIdList())
        if (id == "p005" || std::find(held.begin(), held.end(), id.toStdString()) != held.end())
            members.push_back(id.toStdString());
    EXPECT_EQ(sent["mp"], members) << modify.front().dump();
    EXPECT_EQ(sent["temp_targ"], "p005");
    EXPECT_EQ(sent["name"], "Lounge");
    EXPECT_TRUE(
        waitUntil([&] { return findItem(contents, "groupName")->property("text") == "Lounge"; }));
    EXPECT_TRUE(waitUntil([&] { return findItem(contents, "deviceTile_p005"); }));

    screen.shot(QStringLiteral("home-5b-contents-after-edit.png"));
    // Back goes to the main page; the add button opens a new group, saved without members.
    ASSERT_TRUE(tap(window, findItem(contents, "backButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    ASSERT_TRUE(tap(window, findItem(main, "addButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("GroupEditPage"); }));
    editor = screen.currentPage();
    EXPECT_FALSE(shown(findItem(editor, "deleteButton")));
    // An empty name is refused without a frame.
    const size_t beforeEmpty = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, textItem(editor, ksys().word("save", 0))));
    QQuickItem* ok = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(ok = findItem(root, "dialogButton_ok")); }));
    EXPECT_TRUE(textItem(root, ksys().word("no_name", 0)));
    const QPointer<QQuickItem> okButton(ok);
    ASSERT_TRUE(tap(window, ok));
    // The dialog gives the focus back as it closes.
    ASSERT_TRUE(waitUntil([&] { return !okButton || !shown(okButton); }));
    // A wait that proves nothing was sent.
    QTest::qWait(400);
    EXPECT_TRUE(fixture.innerFramesOf("group", beforeEmpty).empty());
    ASSERT_TRUE(tap(window, findItem(editor, "nameInput")->property("input").value<QQuickItem*>()));
    typeText(window, QStringLiteral("Garden"));
    screen.shot(QStringLiteral("home-10-new-group.png"));
    const size_t beforeAdd = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, textItem(editor, ksys().word("save", 0))));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }))
        << Navigator::instance().currentRoute().toStdString() << " "
        << findItem(editor, "nameInput")->property("text").toString().toStdString();
    const auto add = fixture.innerFramesOf("group", beforeAdd);
    ASSERT_FALSE(add.empty());
    EXPECT_EQ(add.front()[1][0], "add") << add.front().dump();
    QQuickItem* added = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        added = test::findItemIf(main, [](QQuickItem* it) {
            return it->objectName().startsWith("groupTile_") &&
                   it->property("name").toString() == "Garden";
        });
        return added != nullptr;
    }));
    screen.shot(QStringLiteral("home-11-after-add.png"));
    const QString addedId = added->property("groupId").toString();

    // The sheet by keyboard: Tab to the tile, the menu key; delete, confirmed.
    auto focusIn = [&](QQuickItem* it) {
        for (QQuickItem* at = window.activeFocusItem(); at; at = at->parentItem())
            if (at == it)
                return true;
        return false;
    };
    for (int presses = 0; presses < 40 && !focusIn(added); ++presses)
        pressKey(window, Qt::Key_Tab);
    ASSERT_TRUE(focusIn(added));
    pressKey(window, Qt::Key_Menu);
    QQuickItem* del = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(del = findItem(root, "deleteGroup")); }));
    ASSERT_TRUE(waitUntil([&] { return test::popupsOpened(root); }));
    screen.shot(QStringLiteral("home-9-more-sheet.png"));
    ASSERT_TRUE(tap(window, del));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    ASSERT_TRUE(waitUntil([&] { return !findItem(root, "deleteGroup"); }));
    ASSERT_TRUE(waitUntil([&] { return !findItem(main, "groupTile_" + addedId); }));
    EXPECT_FALSE(fixture.backend.groups().contains(addedId.toStdString()));
}

// Hostile messages from a controller after login: a reply and a push nested 100,000 deep are
// dropped and the link stays; a message one byte over the cap closes the link, the dashboard
// says so, and the app logs in again by itself. Pushes update a tile after each.
TEST_F(HomeLink, HostileMessagesLeaveTheLinkUpOrLogInAgain)
{
    using test::findItem;
    ASSERT_TRUE(test::activate(window));
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(test::tap(window, textItem(findItem(main, "favoriteTabs"), ksys().word("dev", 0))));
    QQuickItem* tile = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(tile = findItem(main, "deviceTile_p001")); }));
    QQuickItem* banner = findItem(findItem(main, "tabBody_home"), "disconnectedBanner");
    ASSERT_TRUE(banner);
    EXPECT_FALSE(shown(banner));
    const int accepted = fixture.fake.acceptedConnections();

    // A reply whose command word is the deep value, and a push whose payload is.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    fixture.fake.sendRawText(QString::fromLatin1("[\"enc\", null, [" + deep + ", \"00\"]]"));
    fixture.fake.pushRawPayload("cos", "{\"p001\": {\"temp\": " + deep + "}}");
    EXPECT_TRUE(waitUntil([&] {
        return prints.lines().filter(QStringLiteral("nested deeper than 64 levels")).size() == 2;
    }));
    fixture.backend.push(Json::array({"cos", {{"p001", {{"temp", 24.5}}}}}));
    EXPECT_TRUE(waitUntil([&] { return textItem(tile, QString::fromUtf8("24.5°C")); }));
    EXPECT_EQ(fixture.fake.acceptedConnections(), accepted);
    EXPECT_EQ(fixture.fake.openConnections(), 1);
    EXPECT_FALSE(shown(banner));

    // One byte over the cap. The fake takes no new connection until the banner was seen.
    const qint64 cap = kestilConfig().maxIncomingMessageSize;
    QByteArray big = "[null, null, [\"cos\", {\"p001\": {\"name\": \"";
    const QByteArray tail = "\"}}]]";
    big += QByteArray(cap + 1 - big.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(big.size(), cap + 1);
    ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
    fixture.fake.sendRawText(QString::fromLatin1(big));
    EXPECT_TRUE(waitUntil([&] { return shown(banner); }));
    EXPECT_EQ(banner->property("text"), ksys().word("disconnected", 0));
    screen.shot(QStringLiteral("home-hostile-disconnected.png"));
    EXPECT_TRUE(prints.contains(
        QStringLiteral("ERR: local link closed: a message over %1 bytes").arg(cap)));
    ASSERT_TRUE(fixture.fake.setRefuseConnections(false));
    EXPECT_TRUE(waitUntil([&] { return !shown(banner); }));
    EXPECT_GT(fixture.fake.acceptedConnections(), accepted);
    fixture.backend.push(Json::array({"cos", {{"p001", {{"temp", 25.5}}}}}));
    // The dashboard made its tiles anew from the lists of the new login.
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem* now = findItem(main, "deviceTile_p001");
        return now && textItem(now, QString::fromUtf8("25.5°C"));
    }));
}
