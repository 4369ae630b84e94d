// The changeover list and editor in the app's root view on a real display (Xvfb), with the
// fixture's admin logged in to the fake controller, driven as a user does: taps on the drawn
// items, drags of the picker wheels, typed text and keys. Each step is saved to
// KESTIL_SCREENSHOT_DIR and checked for what it shows and for the frames the fake received.
#include "KestilLib/global_access.h"
#include "KestilWidget/automation/program_list_page.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/ui_host.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::waitUntil;

namespace {

// Whether the switch of a list row is on.
bool switchOn(QQuickItem* row)
{
    QQuickItem* toggle = test::findItem(row, QStringLiteral("switch"));
    return toggle && toggle->property("checked").toBool();
}

} // namespace

using AutomationScreens = test::SignedInApp;

TEST_F(AutomationScreens, ChangeoverListAndEditor)
{
    Json& groups = fixture.backend.changeover();
    using test::drag;
    using test::pressKey;
    using test::scrollTo;
    using test::tap;
    using test::typeText;
    // A sheet's picker wheel turned by `rows` (up: later items) and tapped to take the item.
    auto pick = [&](QQuickItem* selector, int rows) {
        EXPECT_TRUE(tap(window, selector));
        QQuickItem* wheel = nullptr;
        EXPECT_TRUE(waitUntil([&] { return shown(wheel = test::findItem(root, "drumWheel")); }));
        const qreal row = wheel->height() / 5;
        EXPECT_TRUE(drag(window, wheel, QPointF(0, -rows * row)));
        EXPECT_TRUE(tap(window, wheel));
        EXPECT_TRUE(waitUntil([&] { return !test::findItem(root, "drumWheel"); }));
    };

    // From the System menu to the list: the fixture's groups in the controller's order, each
    // switch where the controller holds it.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_sys")); }));
    ASSERT_TRUE(tap(window, test::findItem(main, "navItem_sys")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return shown(entry = test::findItem(main, "entry_change_over")); }));
    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(onPage("ChangeoverPage"));
    QQuickItem* list = screen.currentPage();
    QQuickItem* house = nullptr;
    QQuickItem* office = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        house = test::findItem(list, "program_cog001");
        office = test::findItem(list, "program_cog002");
        return shown(house) && shown(office);
    }));
    screen.shot(QStringLiteral("changeover-1-list.png"));
    EXPECT_LT(house->y(), office->y());
    EXPECT_EQ(house->property("name"), "House changeover");
    EXPECT_TRUE(switchOn(house));
    EXPECT_FALSE(switchOn(office));
    EXPECT_FALSE(shown(test::findItem(list, "timeout")));

    // A refused switch springs back and sends nothing more; a confirmed one stays.
    fixture.fake.setNg("changeover", "enable");
    size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, test::findItem(office, "switch")));
    ASSERT_TRUE(waitUntil([&] { return fixture.innerFramesOf("changeover", from).size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return !switchOn(office); }));
    // A wait that proves the switch stays off and nothing more is sent.
    waitUntil([] { return false; }, 300ms);
    EXPECT_FALSE(switchOn(office));
    EXPECT_EQ(fixture.innerFramesOf("changeover", from).size(), 1u);
    EXPECT_FALSE(UiHost::instance().waitingVisible());
    fixture.fake.clearReplyRules();
    ASSERT_TRUE(tap(window, test::findItem(office, "switch")));
    ASSERT_TRUE(waitUntil([&] { return groups["cog002"]["enable"] == true; }));
    EXPECT_TRUE(switchOn(office));
    screen.shot(QStringLiteral("changeover-2-switched.png"));

    // The "fix" group by a tap on its row: target choice, plain member rows; Escape leaves it
    // without a word to the controller.
    ASSERT_TRUE(tap(window, office));
    ASSERT_TRUE(onPage("EditChangeoverPage"));
    QQuickItem* editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "member_p024")); }));
    screen.shot(QStringLiteral("changeover-3-edit-fix.png"));
    EXPECT_EQ(test::textOf(test::findItem(editor, "nameInput")), "Office changeover");
    EXPECT_TRUE(shown(test::findItem(editor, "targetSelection")));
    EXPECT_EQ(test::findItem(editor, "targetSelection")->property("faceText"), "Kitchen AC");
    EXPECT_FALSE(shown(test::findItem(editor, "horFrame")));
    EXPECT_TRUE(shown(test::findItem(editor, "member_p023")));
    EXPECT_EQ(test::findItem(editor, "weight_p023"), nullptr);
    EXPECT_TRUE(test::findItem(editor, "deleteButton")->isVisible());
    // Its sheet offers its own members and the free point, the master in the active colour.
    ASSERT_TRUE(tap(window, test::findItem(editor, "addMembers")));
    QQuickItem* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(sheet = test::findItem(root, "memberList")); }));
    screen.shot(QStringLiteral("changeover-3b-member-sheet.png"));
    const QVariantList offered = sheet->property("items").toList();
    ASSERT_EQ(offered.size(), 3);
    EXPECT_NE(offered[0].toMap().value("iconColor"), offered[1].toMap().value("iconColor"));
    EXPECT_TRUE(test::findItem(sheet, "multiRow0")->property("ticked").toBool());
    EXPECT_FALSE(test::findItem(sheet, "multiRow2")->property("ticked").toBool());
    ASSERT_TRUE(tap(window, test::findItem(root, "sheetClose")));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "memberList"); }));
    from = fixture.fake.receivedFrames().size();
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("ChangeoverPage"));
    EXPECT_EQ(ksys().getProvider(QStringLiteral("name_provider")), nullptr);
    EXPECT_TRUE(fixture.innerFramesOf("changeover", from).empty());

    // A new group by "+": named, given the one free air conditioner in the sheet, its weight
    // and heat override set, a look at "fix" and back, and saved.
    ASSERT_TRUE(tap(window, test::findItem(list, "addButton")));
    ASSERT_TRUE(onPage("EditChangeoverPage"));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "nameInput")); }));
    EXPECT_FALSE(test::findItem(editor, "deleteButton")->isVisible());
    ASSERT_TRUE(
        tap(window, test::findItem(editor, "nameInput")->property("input").value<QQuickItem*>()));
    typeText(window, QStringLiteral("Guest changeover"));
    ASSERT_TRUE(tap(window, test::findItem(editor, "addMembers")));
    ASSERT_TRUE(waitUntil([&] { return shown(sheet = test::findItem(root, "memberList")); }));
    screen.shot(QStringLiteral("changeover-4-member-sheet.png"));
    EXPECT_EQ(sheet->property("items").toList().size(), 1); // p025: the others are taken or hidden
    ASSERT_TRUE(tap(window, test::findItem(test::findItem(sheet, "multiRow0"), "tickBox")));
    ASSERT_TRUE(tap(window, test::findItem(root, "sheetClose")));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "memberList"); }));
    QQuickItem* weight = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(weight = test::findItem(editor, "weight_p025")); }));
    EXPECT_EQ(test::textOf(test::findItem(weight, "valueText")), "1");
    pick(weight, 2);
    EXPECT_TRUE(
        waitUntil([&] { return test::textOf(test::findItem(weight, "valueText")) == "3"; }));
    ASSERT_TRUE(tap(window, test::findItem(editor, "horSwitch")));
    EXPECT_TRUE(test::findItem(editor, "horSwitch")->property("checked").toBool());
    screen.shot(QStringLiteral("changeover-5-new-vote.png"));
    pick(test::findItem(editor, "modeSelector"), 1);
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "targetSelection")); }));
    EXPECT_FALSE(shown(test::findItem(editor, "horFrame")));
    EXPECT_EQ(test::findItem(editor, "targetSelection")->property("faceText"), "Guest Room AC");
    screen.shot(QStringLiteral("changeover-6-new-fix.png"));
    pick(test::findItem(editor, "modeSelector"), -1);
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "horFrame")); }));
    ASSERT_TRUE(waitUntil([&] { return shown(weight = test::findItem(editor, "weight_p025")); }));
    EXPECT_EQ(test::textOf(test::findItem(weight, "valueText")), "3");
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, test::findItem(editor, "saveButton")));
    ASSERT_TRUE(onPage("ChangeoverPage"));
    const auto added = fixture.innerFramesOf("changeover", from);
    ASSERT_GE(added.size(), 1u);
    EXPECT_EQ(added[0], Json::parse(R"(["changeover", ["add", {"enable": false,
        "name": "Guest changeover", "guard_timer": 15, "points": ["p025"], "mode": "vote",
        "target": "p025", "heat_override": true, "diff": 0.75, "hodiff": 2,
        "weight": {"p025": 3}}]])"));
    ASSERT_EQ(groups.size(), 3u);
    const QString newId = QString::fromStdString(std::prev(groups.end()).key());
    QQuickItem* guest = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(guest = test::findItem(list, "program_" + newId)); }));
    EXPECT_EQ(guest->property("name"), "Guest changeover");
    EXPECT_FALSE(switchOn(guest));
    screen.shot(QStringLiteral("changeover-7-list-saved.png"));

    // A refused save keeps the editor open with its edits and says so.
    fixture.fake.setNg("changeover", "modify");
    ASSERT_TRUE(tap(window, test::findItem(list, "program_cog001")));
    ASSERT_TRUE(onPage("EditChangeoverPage"));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "weight_p001")); }));
    screen.shot(QStringLiteral("changeover-8-edit-vote.png"));
    ASSERT_TRUE(tap(window, test::findItem(editor, "saveButton")));
    QQuickItem* message = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(message = test::findItem(root, "dialogText")); }));
    EXPECT_EQ(test::textOf(message), ksys().getWord("set_fail"));
    screen.shot(QStringLiteral("changeover-9-set-fail.png"));
    ASSERT_TRUE(tap(window, test::findItem(root, "dialogButton_ok")));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "dialogText"); }));
    EXPECT_TRUE(screen.onPage("EditChangeoverPage"));
    EXPECT_EQ(test::textOf(test::findItem(editor, "nameInput")), "House changeover");
    fixture.fake.clearReplyRules();
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("ChangeoverPage"));

    // The new group deleted from its editor, after the confirmation.
    ASSERT_TRUE(waitUntil([&] { return shown(guest = test::findItem(list, "program_" + newId)); }));
    ASSERT_TRUE(tap(window, guest));
    ASSERT_TRUE(onPage("EditChangeoverPage"));
    editor = screen.currentPage();
    QQuickItem* del = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (del = test::findItem(editor, "deleteButton")) != nullptr; }));
    ASSERT_TRUE(scrollTo(window, test::findItem(editor, "body"), del));
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, del));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    ASSERT_TRUE(onPage("ChangeoverPage"));
    const auto deleted = fixture.innerFramesOf("changeover", from);
    ASSERT_GE(deleted.size(), 1u);
    EXPECT_EQ(deleted[0],
              Json::array({"changeover", Json::array({"delete", newId.toStdString()})}));
    EXPECT_TRUE(waitUntil([&] {
        return !test::findItem(list, "program_" + newId) &&
               shown(test::findItem(list, "program_cog002"));
    }));
    EXPECT_EQ(groups.size(), 2u);
    screen.shot(QStringLiteral("changeover-10-list-deleted.png"));

    // A reload the controller refuses says so above the groups held, which stay.
    auto* page = qobject_cast<ProgramListPage*>(list);
    ASSERT_TRUE(page);
    fixture.fake.setNg("changeover", "get_groups");
    bumpReloadTick(*page->reload());
    QQuickItem* notRead = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(notRead = test::findItem(list, "timeout")); }));
    EXPECT_EQ(test::textOf(notRead), ksys().getWord("read_refused"));
    ASSERT_TRUE(waitUntil([&] { return shown(house = test::findItem(list, "program_cog001")); }));
    EXPECT_LE(notRead->mapToScene(QPointF(0, notRead->height())).y(),
              house->mapToScene(QPointF(0, 0)).y());
    screen.shot(QStringLiteral("changeover-11-list-not-read.png"));
    fixture.fake.clearReplyRules();

    controller->logout();
}
