// The interlock list and its editors in the app's root view on a real display (Xvfb), with the
// fixture's admin logged in to the fake controller, driven as a user does: taps on the drawn
// items and sheets, typed text and keys. Each step is saved to KESTIL_SCREENSHOT_DIR and checked
// for what it shows and for the frames the fake received.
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
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

// The drawn row of a list sheet or a tab bar whose property `property` is `value`.
QQuickItem* rowWith(QObject* from, const char* property, const QVariant& value)
{
    // An item that lacks the property gives an invalid QVariant, which equals no real value, so
    // unrelated items drop out. A C string passed as the value becomes a QString and so matches a
    // QML string property.
    return test::findItemIf(from, [&](QQuickItem* item) {
        return item->isVisible() && item->property(property) == value && item->width() > 0;
    });
}

// Collects the subtitles by asking for condition_0, condition_1 and so on until a number has no
// row. The rows must therefore be numbered without a gap, and a tab without conditions gives an
// empty list. It does not wait, so the callers first make sure that condition_0 is drawn.
QStringList subtitles(QQuickItem* tab)
{
    QStringList shown;
    for (int at = 0;; ++at) {
        QQuickItem* row = test::findItem(tab, QStringLiteral("condition_%1").arg(at));
        if (!row)
            return shown;
        shown << test::textOf(test::findItem(row, "subtitle"));
    }
}

} // namespace

using InterlockScreens = test::SignedInApp;

// One long walk in which the steps build on each other: the program added here is the one refused
// and then deleted later on, and the count of programs goes from four to five and back. An ASSERT
// that fails ends the walk, as the steps after it would have nothing to work on.
TEST_F(InterlockScreens, ListEditorsAndANewProgram)
{
    // A reference into the fake's own data, not a copy, so the size checks further down see what
    // the controller holds at that moment.
    Json& programs = fixture.backend.interlock()["program"];
    using test::pressKey;
    using test::tap;
    using test::typeText;
    // Taps the row of the open sheet whose `property` is `value`, and closes the sheet.
    auto choose = [&](const char* property, const QVariant& value) {
        QQuickItem* row = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (row = rowWith(root, property, value)) != nullptr; }));
        // A tap needs a point in sight, so a row further down the list is scrolled into view
        // first.
        if (row && !shown(row)) {
            EXPECT_TRUE(test::scrollTo(window, test::findItem(root, "listArea"), row));
        }
        EXPECT_TRUE(tap(window, row));
        // Choosing a row leaves the sheet open; its own button closes it.
        QQuickItem* close = test::findItem(root, "sheetClose");
        EXPECT_TRUE(tap(window, close));
        // The search runs over the whole root, so a sheet still on its way out could offer its
        // rows to the next call.
        EXPECT_TRUE(waitUntil([&] { return !test::findItem(root, "sheetClose"); }));
    };
    // The tab is found by its modelData key, "condition" or "action", not by the word drawn on it,
    // so this also works after the language is changed below.
    auto showTab = [&](QQuickItem* editor, const char* label) {
        EXPECT_TRUE(tap(window, rowWith(test::findItem(editor, "tabs"), "modelData", label)));
    };

    // From the System menu to the list: the fixture's programs in the controller's order.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_sys")); }));
    ASSERT_TRUE(tap(window, test::findItem(main, "navItem_sys")));
    QQuickItem* entry = nullptr;
    // The item is looked up again on each try and kept in the variable, so after the wait it is
    // the very item that was seen shown.
    ASSERT_TRUE(waitUntil([&] { return shown(entry = test::findItem(main, "entry_interlock")); }));
    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(onPage("InterlockPage"));
    QQuickItem* list = screen.currentPage();
    QQuickItem* warm = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        warm = test::findItem(list, "program_ilk002");
        return shown(warm) && shown(test::findItem(list, "program_ilk004"));
    }));
    // A smaller y is higher up, so ilk001 stands above ilk002.
    EXPECT_LT(test::findItem(list, "program_ilk001")->y(), warm->y());
    EXPECT_EQ(warm->property("name"), "Warm evening");
    screen.shot(QStringLiteral("interlock-1-list.png"));

    // A program's condition tab shows every summary form; its action tab the cards.
    for (const char* id : {"ilk003", "ilk002"}) {
        ASSERT_TRUE(tap(window, test::findItem(list, QStringLiteral("program_") + id)));
        ASSERT_TRUE(onPage("EditInterlockPage"));
        QQuickItem* editor = screen.currentPage();
        ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "condition_0")); }));
        screen.shot(QStringLiteral("interlock-2-conditions-%1.png").arg(id));
        // Wrapped in a QByteArray so that the text is compared and not the two pointers.
        if (QByteArray(id) == "ilk003") {
            // Comparing whole lists also checks the count: the walk ends at condition_5, so a
            // sixth condition or a missing one fails here as well.
            EXPECT_EQ(subtitles(editor),
                      (QStringList{"   = Vacant", "   = Economy", "   = Close",
                                   "   Alert = Occurred", "   Error != Cleared"}));
            EXPECT_TRUE(shown(test::findItem(editor, "countFrame")));
        }
        showTab(editor, "action");
        ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "addAction")); }));
        screen.shot(QStringLiteral("interlock-3-actions-%1.png").arg(id));
        // Escape leaves without a word to the controller.
        const size_t from = fixture.fake.receivedFrames().size();
        pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(onPage("InterlockPage"));
        // Counting starts at the index taken just before Escape, so whatever was sent while the
        // pages opened does not matter.
        EXPECT_TRUE(fixture.innerFramesOf("interlock", from).empty());
        // Providers are looked up by name through the global ksys(), so one left behind would
        // outlast its editor. The next round of the loop opens another editor and checks the same
        // again.
        EXPECT_EQ(ksys().getProvider(QStringLiteral("conditions")), nullptr);
    }

    // A new program by "+": named, one room-temperature condition and two actions.
    ASSERT_TRUE(tap(window, test::findItem(list, "addButton")));
    ASSERT_TRUE(onPage("EditInterlockPage"));
    QQuickItem* editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "nameInput")); }));
    // A program not yet stored has nothing to delete. The button exists all the same and is merely
    // hidden, which is why it can be asked here.
    EXPECT_FALSE(test::findItem(editor, "deleteButton")->isVisible());
    // The named item is a frame around the real text input, which it hands out as its "input"
    // property; the tap goes there so that the typed text does too.
    ASSERT_TRUE(
        tap(window, test::findItem(editor, "nameInput")->property("input").value<QQuickItem*>()));
    typeText(window, QStringLiteral("Night watch"));

    // "A number of conditions" from the sheet's wheel: the number row shows, at "2".
    ASSERT_TRUE(tap(window, test::findItem(editor, "execCondition")));
    QQuickItem* wheel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(wheel = test::findItem(root, "drumWheel")); }));
    // Upwards by two fifths of the height, so a wheel 200 high is dragged by -80. The count row
    // awaited below shows that the drag ended on the right entry.
    ASSERT_TRUE(test::drag(window, wheel, QPointF(0, -2 * wheel->height() / 5)));
    // The tap takes the entry the wheel stopped at and closes the sheet.
    ASSERT_TRUE(tap(window, wheel));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "drumWheel"); }));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "countFrame")); }));
    // This is the number that the saved frame carries as "exec_condition": "2".
    EXPECT_EQ(test::textOf(test::findItem(test::findItem(editor, "countSelector"), "valueText")),
              "2");

    // Escape leaves the condition editor with the list as it was.
    ASSERT_TRUE(tap(window, test::findItem(editor, "addCondition")));
    ASSERT_TRUE(onPage("EditInterlockConditionPage"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("EditInterlockPage"));
    EXPECT_EQ(ksys().getProvider(QStringLiteral("value_provider")), nullptr);
    // No row at all, since this program has had no condition saved into it so far.
    EXPECT_EQ(test::findItem(editor, "condition_0"), nullptr);

    // The condition editor starts on the first point and its first kind: a state.
    ASSERT_TRUE(tap(window, test::findItem(editor, "addCondition")));
    ASSERT_TRUE(onPage("EditInterlockConditionPage"));
    QQuickItem* condition = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(condition, "stateToggle")); }));
    // The point is left as it is from here on, and the saved frame names it as p001.
    EXPECT_EQ(test::findItem(condition, "pointSelection")->property("faceText"), "Living AC");
    screen.shot(QStringLiteral("interlock-4-condition-state.png"));
    // The mode kind: the first offered mode.
    ASSERT_TRUE(tap(window, test::findItem(condition, "kindSelection")));
    choose("wordKey", "mode");
    // The kind decides which value control is drawn: the toggle for a state, this button for a
    // mode, and a text input for the temperature.
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(condition, "modeButton")); }));
    screen.shot(QStringLiteral("interlock-5-condition-mode.png"));
    // The room temperature: a typed value that is no number is refused, 26.5 taken.
    ASSERT_TRUE(tap(window, test::findItem(condition, "kindSelection")));
    choose("wordKey", "rt");
    QQuickItem* value = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(value = test::findItem(condition, "valueInput")); }));
    ASSERT_TRUE(tap(window, value->property("input").value<QQuickItem*>()));
    typeText(window, QStringLiteral("26,5"));
    screen.shot(QStringLiteral("interlock-6-condition-compare.png"));
    // The comma is what makes the text invalid: "26,5" is refused, while "26.5" passes below.
    ASSERT_TRUE(tap(window, test::findItem(condition, "saveButton")));
    QQuickItem* message = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(message = test::findItem(root, "dialogText")); }));
    EXPECT_EQ(test::textOf(message), ksys().getWord("invalid_input"));
    ASSERT_TRUE(tap(window, test::findItem(root, "dialogButton_ok")));
    // The field lies under the dialog, so the next tap waits until the dialog is gone.
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "dialogText"); }));
    ASSERT_TRUE(tap(window, value->property("input").value<QQuickItem*>()));
    // Selects the refused text so that typing replaces it; otherwise the new digits would join the
    // old ones.
    pressKey(window, Qt::Key_A, Qt::ControlModifier);
    typeText(window, QStringLiteral("26.5"));
    ASSERT_TRUE(tap(window, test::findItem(condition, "saveButton")));
    ASSERT_TRUE(onPage("EditInterlockPage"));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "condition_0")); }));
    // The ">" was not chosen in any step: it is what the editor starts with, and it goes out as
    // "condition": ">" with 26.5 under "fix".
    EXPECT_EQ(subtitles(editor), QStringList{"   Room temperature > 26.5°C"});

    // An action on a switch with its state included, and a scene that runs.
    showTab(editor, "action");
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "addAction")); }));
    ASSERT_TRUE(tap(window, test::findItem(editor, "addAction")));
    ASSERT_TRUE(onPage("EditInterlockActionPage"));
    QQuickItem* action = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(action, "targetSelection")); }));
    ASSERT_TRUE(tap(window, test::findItem(action, "targetSelection")));
    choose("objectName", "choice_p004");
    QQuickItem* tile = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(tile = test::findItem(action, "tile_stat")); }));
    // One tap on the switch takes the state into the action, and its value stays at "off", as the
    // frame shows with {"stat": "off"}.
    ASSERT_TRUE(tap(window, test::findItem(tile, "tileSwitch")));
    screen.shot(QStringLiteral("interlock-7-action-point.png"));
    ASSERT_TRUE(tap(window, test::findItem(action, "saveButton")));
    ASSERT_TRUE(onPage("EditInterlockPage"));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "action_p004")); }));
    ASSERT_TRUE(tap(window, test::findItem(editor, "addAction")));
    ASSERT_TRUE(onPage("EditInterlockActionPage"));
    // The second action has a page of its own, so the pointer to the closed one must not be used
    // again.
    action = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(action, "targetSelection")); }));
    ASSERT_TRUE(tap(window, test::findItem(action, "targetSelection")));
    choose("objectName", "choice_scen002");
    // A scene shows a card where a point shows tiles, and it is saved as {"exec": true} without a
    // further tap.
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(action, "sceneCard")); }));
    screen.shot(QStringLiteral("interlock-8-action-scene.png"));
    ASSERT_TRUE(tap(window, test::findItem(action, "saveButton")));
    ASSERT_TRUE(onPage("EditInterlockPage"));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "action_scen002")); }));
    screen.shot(QStringLiteral("interlock-9-new-actions.png"));

    // Saved: the frame as the controller takes it, and the new row in the list.
    size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, test::findItem(editor, "saveButton")));
    ASSERT_TRUE(onPage("InterlockPage"));
    const auto added = fixture.innerFramesOf("interlock", from);
    // More interlock frames may follow the first, so a minimum is asked for. It must be an ASSERT,
    // because the first element is read next.
    ASSERT_GE(added.size(), 1u);
    // Compared as text, which is stricter than comparing values: a duration sent as 0.0 would
    // equal 0 as a number but not in the dump. "exec" is false because no step switched the
    // program on.
    EXPECT_EQ(added[0].dump(), Json::parse(R"(["interlock", ["add_program", {"name": "Night watch",
        "exec": false, "exec_condition": "2", "duration": 0,
        "condition": [{"mp": "p001", "type": "rt", "condition": ">", "value": {"fix": 26.5}}],
        "action": [["p004", {"stat": "off"}], ["scen002", {"exec": true}]]}]])")
                                   .dump());
    ASSERT_EQ(programs.size(), 5u);
    // The id is given by the controller, so it is read from there; this relies on the added
    // program being the last entry.
    const QString newId = QString::fromStdString(std::prev(programs.end()).key());
    QQuickItem* night = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(night = test::findItem(list, "program_" + newId)); }));
    EXPECT_EQ(night->property("name"), "Night watch");
    screen.shot(QStringLiteral("interlock-10-list-saved.png"));

    // A refused save keeps the editor with its edits and says so.
    fixture.fake.setNg("interlock", "modify_program");
    ASSERT_TRUE(tap(window, night));
    ASSERT_TRUE(onPage("EditInterlockPage"));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "condition_0")); }));
    // Nothing was changed since the editor opened, yet the save is still sent and so meets the
    // refusal set above.
    ASSERT_TRUE(tap(window, test::findItem(editor, "saveButton")));
    ASSERT_TRUE(waitUntil([&] { return shown(message = test::findItem(root, "dialogText")); }));
    EXPECT_EQ(test::textOf(message), ksys().getWord("set_fail"));
    ASSERT_TRUE(tap(window, test::findItem(root, "dialogButton_ok")));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "dialogText"); }));
    EXPECT_TRUE(screen.onPage("EditInterlockPage"));
    fixture.fake.clearReplyRules();

    // Deleted from its editor after the confirmation.
    QQuickItem* del = test::findItem(editor, "deleteButton");
    ASSERT_TRUE(test::scrollTo(window, test::findItem(editor, "body"), del));
    from = fixture.fake.receivedFrames().size();
    // The index was taken before this tap and not after the confirmation, so an interlock frame
    // sent too early would come first and fail the comparison below.
    ASSERT_TRUE(tap(window, del));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    ASSERT_TRUE(onPage("InterlockPage"));
    const auto deleted = fixture.innerFramesOf("interlock", from);
    ASSERT_GE(deleted.size(), 1u);
    EXPECT_EQ(deleted[0],
              Json::array({"interlock", Json::array({"delete_program", newId.toStdString()})}));
    // The row goes a little after the page is back, so its absence is waited for.
    EXPECT_TRUE(waitUntil([&] { return !test::findItem(list, "program_" + newId); }));
    EXPECT_EQ(programs.size(), 4u);

    // Long words fit both tabs.
    QQuickItem* away = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(away = test::findItem(list, "program_ilk003")); }));
    screen.shot(QStringLiteral("interlock-11-list-deleted.png"));
    ASSERT_TRUE(tap(window, away));
    ASSERT_TRUE(onPage("EditInterlockPage"));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "condition_0")); }));
    for (const char* lang : {"VN", "THAI"}) {
        // runTask gives an optional, and value_or(false) makes a task without a result count as a
        // failure.
        ASSERT_TRUE(runTask(ksys().setLang(QString::fromLatin1(lang))).value_or(false));
        // Each language is shown on one tab, VN on the conditions and THAI on the actions; the
        // result is a picture, with no check of the words.
        showTab(editor, lang == QByteArray("VN") ? "condition" : "action");
        screen.shot(QStringLiteral("interlock-12-%1.png").arg(QString::fromLatin1(lang)));
    }
    // The language is set on the global ksys() and not on the page, so leaving the editor would
    // not undo it.
    ASSERT_TRUE(runTask(ksys().setLang(QStringLiteral("EN"))).value_or(false));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("InterlockPage"));

    // Ends the session while the fixture's fake controller is still there; a failed ASSERT above
    // returns before this line.
    controller->logout();
}
