// The schedule list, editor and time editor in the app's root view on a real display (Xvfb),
// with the fixture's admin logged in to the fake controller, driven as a user does: taps on the
// drawn items, drags of the time wheels, typed text and keys. Each step is saved to
// KESTIL_SCREENSHOT_DIR and checked for what it shows and for the frames the fake received.
#include "KestilLib/global_access.h"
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

using ScheduleScreens = test::SignedInApp;

// One long scenario: each step starts from the page the step before left open, so the order
// matters. ASSERT stands where later steps need the result, EXPECT where the walk can go on after
// a miss.
TEST_F(ScheduleScreens, ListEditorAndTimeEditor)
{
    // A reference, not a copy: the ids read after the save and the check after the delete must see
    // what the fake holds at that moment.
    Json& schedule = fixture.backend.schedule();
    using test::drag;
    using test::pressKey;
    using test::scrollTo;
    using test::tap;
    using test::typeText;
    // Waits for the dialog, then compares its text with the translated word, so the check holds in
    // whichever language is set. The lambda returns a value, which rules out ASSERT inside it; a
    // dialog that never came gives false, and the caller asserts on that.
    auto dialogSays = [&](const char* word) {
        QQuickItem* message = nullptr;
        EXPECT_TRUE(waitUntil([&] { return shown(message = test::findItem(root, "dialogText")); }));
        return message && test::textOf(message) == ksys().getWord(QString::fromLatin1(word));
    };
    // The time editor's hour turned by `rows` wheel rows (up: later hours), taken by a tap.
    auto turnHour = [&](QQuickItem* page, int rows) {
        EXPECT_TRUE(tap(window, test::findItem(page, "timeSelector")));
        QQuickItem* wheel = nullptr;
        EXPECT_TRUE(waitUntil([&] { return shown(wheel = test::findItem(root, "hourWheel")); }));
        // One row counts as a fifth of the wheel's height and upward is negative y. For 7 rows the
        // pointer travels 1.4 heights up from the middle and ends above the wheel; for -2 it goes
        // 0.4 heights down.
        EXPECT_TRUE(drag(window, wheel, QPointF(0, -rows * wheel->height() / 5)));
        EXPECT_TRUE(tap(window, wheel));
        // The wheel must have left the tree before the next tap, which could otherwise land on it
        // instead of on the page.
        EXPECT_TRUE(waitUntil([&] { return !test::findItem(root, "hourWheel"); }));
    };

    // From the System menu to the list: the fixture's programs in the controller's order.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    // The page can be current before its items are laid out, and tap() refuses an item that is not
    // drawn yet, so each tap on a new page waits first.
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_sys")); }));
    ASSERT_TRUE(tap(window, test::findItem(main, "navItem_sys")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(entry = test::findItem(main, "entry_schedule")); }));
    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(onPage("SchedulePage"));
    QQuickItem* list = screen.currentPage();
    QQuickItem* rows[3] = {};
    // Every poll looks all three rows up again, so the pointers used below come from the poll that
    // succeeded. For i = 0 the name is "program_prog001".
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < 3; ++i)
            rows[i] = test::findItem(list, QStringLiteral("program_prog00%1").arg(i + 1));
        return shown(rows[0]) && shown(rows[1]) && shown(rows[2]);
    }));
    screen.shot(QStringLiteral("schedule-1-list.png"));
    // Compares drawn positions, as the order in the item tree need not be the order on the screen.
    EXPECT_LT(rows[0]->y(), rows[1]->y());
    EXPECT_LT(rows[1]->y(), rows[2]->y());
    EXPECT_EQ(rows[1]->property("name"), "Weekend movie");

    // A point target: its times ascending, icons for mode and fan step, "--" for a setback.
    ASSERT_TRUE(tap(window, rows[2]));
    ASSERT_TRUE(onPage("EditSchedulePage"));
    QQuickItem* editor = screen.currentPage();
    QQuickItem* morning = nullptr;
    QQuickItem* night = nullptr;
    // The night line only has to exist: it may lie further down the page than the window shows,
    // and the checks below read its properties without tapping it.
    ASSERT_TRUE(waitUntil([&] {
        morning = test::findItem(editor, "action_06:30");
        night = test::findItem(editor, "action_23:00");
        return shown(morning) && night;
    }));
    screen.shot(QStringLiteral("schedule-2-edit-point.png"));
    EXPECT_LT(morning->y(), night->y());
    EXPECT_EQ(test::findItem(editor, "targetSelection")->property("faceText"), "Bedroom AC");
    EXPECT_EQ(test::textOf(test::findItem(editor, "nameInput")), "Bedroom comfort");
    // Searches only below the night line, so a "--" in another line cannot satisfy it. Visibility
    // is part of the match because a hidden item stays in the tree with its text.
    EXPECT_TRUE(test::findItemIf(night, [](QQuickItem* it) {
        return it->objectName() == "lineValue" && it->isVisible() && test::textOf(it) == "--";
    }));
    EXPECT_TRUE(test::findItemIf(
        night, [](QQuickItem* it) { return it->objectName() == "lineIcon" && it->isVisible(); }));
    // Counted before the first Escape and not moved until the new program is saved, so the check
    // after the scene editor covers leaving both editors.
    size_t from = fixture.fake.receivedFrames().size();
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("SchedulePage"));

    // A scene target: its run line.
    ASSERT_TRUE(tap(window, rows[1]));
    ASSERT_TRUE(onPage("EditSchedulePage"));
    // Opening an editor gives a new page; the pointer from the visit before belongs to the page
    // that was closed.
    editor = screen.currentPage();
    QQuickItem* run = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(run = test::findItem(editor, "action_20:00")); }));
    screen.shot(QStringLiteral("schedule-3-edit-scene.png"));
    EXPECT_EQ(test::findItem(editor, "targetSelection")->property("faceText"), "Movie Night");
    EXPECT_TRUE(test::findItemIf(run, [](QQuickItem* it) {
        return it->objectName() == "lineValue" && test::textOf(it) == ksys().getWord("execute");
    }));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("SchedulePage"));
    // Opening the scene editor and leaving either editor with Escape must send nothing about
    // schedules.
    EXPECT_TRUE(fixture.innerFramesOf("schedule", from).empty());

    // A new program: named, "+" refused until a target is chosen, then two times.
    ASSERT_TRUE(tap(window, test::findItem(list, "addButton")));
    ASSERT_TRUE(onPage("EditSchedulePage"));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "nameInput")); }));
    // A program that is not saved yet has nothing to delete.
    EXPECT_FALSE(test::findItem(editor, "deleteButton")->isVisible());
    // The named item wraps the real text input and hands it out as "input". The tap goes there to
    // give it the focus, since typed keys go to whatever item has it.
    ASSERT_TRUE(
        tap(window, test::findItem(editor, "nameInput")->property("input").value<QQuickItem*>()));
    typeText(window, QStringLiteral("Porch lights"));
    ASSERT_TRUE(tap(window, test::findItem(editor, "addAction")));
    // Without a target the tap brings up a dialog instead of the time editor; the page check after
    // closing it proves that the editor is still in front.
    ASSERT_TRUE(dialogSays("sel_device"));
    ASSERT_TRUE(tap(window, test::findItem(root, "dialogButton_ok")));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "dialogText"); }));
    EXPECT_TRUE(screen.onPage("EditSchedulePage"));
    ASSERT_TRUE(tap(window, test::findItem(editor, "targetSelection")));
    QQuickItem* choice = nullptr;
    // Existence is enough here, as the choice may be outside the visible part of the list;
    // scrollTo() brings it into view for the tap.
    ASSERT_TRUE(waitUntil([&] { return (choice = test::findItem(root, "choice_p004")); }));
    ASSERT_TRUE(scrollTo(window, test::findItem(root, "listArea"), choice));
    screen.shot(QStringLiteral("schedule-4-targets.png"));
    ASSERT_TRUE(tap(window, choice));
    ASSERT_TRUE(tap(window, test::findItem(root, "sheetClose")));
    // Waits for the sheet's content to go, so that the next taps reach the editor beneath it.
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "choice_p004"); }));
    EXPECT_EQ(test::findItem(editor, "targetSelection")->property("faceText"), "Porch Light");

    // 22:00 first, then 07:00.
    for (int hours : {-2, 7}) {
        ASSERT_TRUE(tap(window, test::findItem(editor, "addAction")));
        ASSERT_TRUE(onPage("ScheduleActionPage"));
        QQuickItem* timePage = screen.currentPage();
        ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(timePage, "timeSelector")); }));
        EXPECT_EQ(test::textOf(test::findItem(timePage, "pointName")), "Porch Light");
        EXPECT_FALSE(test::findItem(timePage, "deleteButton")->isVisible());
        // Both turns start from 00:00: two rows back pass midnight to 22:00, seven rows on give
        // 07:00.
        turnHour(timePage, hours);
        const QString time = hours < 0 ? "22:00" : "07:00";
        EXPECT_TRUE(waitUntil([&] {
            return test::textOf(test::findItem(test::findItem(timePage, "timeSelector"),
                                               "valueText")) == time;
        }));
        // The power row taken into the commands.
        QQuickItem* stat = test::findItem(timePage, "tile_stat");
        ASSERT_TRUE(stat);
        // Looked up from the tile, not the page: findItem() returns the first match, which could
        // be the switch of another tile.
        ASSERT_TRUE(tap(window, test::findItem(stat, "tileSwitch")));
        if (hours > 0)
            screen.shot(QStringLiteral("schedule-5-time-editor.png"));
        ASSERT_TRUE(tap(window, test::findItem(timePage, "saveButton")));
        ASSERT_TRUE(onPage("EditSchedulePage"));
        // Each line is named after its time, so its appearance shows that the time went from the
        // time editor into the program.
        ASSERT_TRUE(waitUntil(
            [&] { return shown(test::findItem(editor, QStringLiteral("action_") + time)); }));
    }
    // The later time was entered first, so this order can only come from sorting, not from the
    // order of entry.
    EXPECT_LT(test::findItem(editor, "action_07:00")->y(),
              test::findItem(editor, "action_22:00")->y());
    screen.shot(QStringLiteral("schedule-6-new-two-times.png"));
    // Taken just before the tap, so saved[0] is the first schedule frame that the save caused.
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, test::findItem(editor, "saveButton")));
    ASSERT_TRUE(onPage("SchedulePage"));
    const auto saved = fixture.innerFramesOf("schedule", from);
    // Guards the indexing below. A frame reads ["schedule", [command, body]], so [1][0] is the
    // command and [1][1] its body; more frames may follow the first two.
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved[0][1][0], "add_pattern");
    // The times ascending, each with its power command.
    const Json& times = saved[0][1][1]["action"];
    ASSERT_EQ(times.size(), 2u);
    // The leading zero matters: as text "07:00" comes before "22:00", while "7:00" would come
    // after it.
    EXPECT_EQ(times.begin().key(), "07:00");
    EXPECT_EQ(std::next(times.begin()).key(), "22:00");
    for (const auto& [time, commands] : times.items())
        EXPECT_TRUE(commands.contains("stat")) << time;
    // The pattern has to go first, because the program names it by the id the controller gives it.
    EXPECT_EQ(saved[1][1][0], "add_program");
    // The ids the fake gave them.
    const std::string patternId = std::prev(schedule["pattern"].end()).key();
    // Both ids are read as the last key of their object, which holds only while a new id comes
    // after those of the fixture.
    const QString programId = QString::fromStdString(std::prev(schedule["program"].end()).key());
    Json program = Json::parse(R"({"name": "Porch lights", "exec": false, "target": ["p004"]})");
    program["action"][patternId] = Json::parse(R"({"exec_dow": [0, 1, 2, 3, 4, 5, 6],
                                                   "exec_cal": []})");
    // Compares the whole object, so an extra or missing field fails too. The test chose no days,
    // so the seven in "exec_dow" and the empty "exec_cal" are what a new program starts with.
    EXPECT_EQ(saved[1][1][1], program);
    QQuickItem* added = nullptr;
    // Still the list page fetched at the start: the test relies on it staying alive beneath the
    // editors and updating itself.
    ASSERT_TRUE(
        waitUntil([&] { return shown(added = test::findItem(list, "program_" + programId)); }));
    EXPECT_EQ(added->property("name"), "Porch lights");
    screen.shot(QStringLiteral("schedule-7-list-saved.png"));

    // Deleted from its editor: the program first, then its pattern.
    ASSERT_TRUE(tap(window, added));
    ASSERT_TRUE(onPage("EditSchedulePage"));
    editor = screen.currentPage();
    QQuickItem* del = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (del = test::findItem(editor, "deleteButton")) != nullptr; }));
    // The button is at hand in the tree but may be below the visible part of the body, where tap()
    // would refuse it.
    ASSERT_TRUE(scrollTo(window, test::findItem(editor, "body"), del));
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, del));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    ASSERT_TRUE(onPage("SchedulePage"));
    const auto deleted = fixture.innerFramesOf("schedule", from);
    ASSERT_GE(deleted.size(), 2u);
    // The program refers to the pattern, so this order never leaves a program pointing at a
    // pattern that is gone.
    EXPECT_EQ(deleted[0],
              Json::array({"schedule", Json::array({"delete_program", programId.toStdString()})}));
    EXPECT_EQ(deleted[1], Json::array({"schedule", Json::array({"delete_pattern", patternId})}));
    // The row leaves the list some time after the page returns, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return !test::findItem(list, "program_" + programId); }));
    EXPECT_FALSE(schedule["pattern"].contains(patternId));
}
