// The air-quality room list, room editor and threshold editor from the System menu, in the app's
// root view on Xvfb against the fake controller, driven by taps, typed text and keys, in °F.
// Each step is saved to KESTIL_SCREENSHOT_DIR and checked for what it shows and for the room
// file the fake holds afterwards.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/room_operations.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::waitUntil;

namespace {

QString valueOf(QQuickItem* row)
{
    return row ? row->property("value").toString() : QString();
}

} // namespace

// The living room's lower temperature bound raised to 22.3 before the dashboard shows it.
class IaqScreens : public test::SignedInApp
{
protected:
    void beforeWindow() override
    {
        iaqFile()["Living"][1]["threshold_yellow"] = 22.3;
        ASSERT_EQ(test::runTask(controller->loadRoomIaqData()).value_or(QStringList()).size(), 2);
    }
    Json& iaqFile() { return fixture.backend.files()[RoomOperations::iaqFileName().toStdString()]; }
};

TEST_F(IaqScreens, RoomListEditorsAndThresholds)
{
    Json& file = iaqFile();
    using test::pressKey;
    using test::tap;
    using test::typeText;
    QQuickItem* list = nullptr;
    // Back on the list once its reload of the room file is over.
    auto onList = [&] {
        return onPage("IaqSettingsPage") &&
               waitUntil([&] { return !list->property("loading").toBool(); });
    };
    // The error dialog's text, then its OK pressed.
    auto dialogSays = [&](const char* word) {
        QQuickItem* message = nullptr;
        EXPECT_TRUE(waitUntil([&] { return shown(message = test::findItem(root, "dialogText")); }));
        EXPECT_EQ(test::textOf(message), ksys().getWord(QString::fromLatin1(word)));
        EXPECT_TRUE(tap(window, test::findItem(root, "dialogButton_ok")));
        EXPECT_TRUE(waitUntil([&] { return !test::findItem(root, "dialogText"); }));
    };
    // Replaces the text of a field by typing.
    auto retype = [&](QQuickItem* field, const QString& text) {
        ASSERT_TRUE(tap(window, field));
        pressKey(window, Qt::Key_A, Qt::ControlModifier);
        pressKey(window, Qt::Key_Backspace);
        typeText(window, text);
    };

    // From the System menu to the list: the file's rooms in its order.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* tile = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return shown(tile = test::findItem(screen.currentPage(), "iaqTile_iaq1")); }));
    // Living: CO2 650 under 1000, 21.5 °C under its lower bound 22.3, humidity and PM2.5 within
    // theirs.
    auto boxText = [](QQuickItem* of, const char* box) {
        return test::textOf(test::findItem(test::findItem(of, box), "valueText"));
    };
    EXPECT_EQ(boxText(tile, "box_0"), "650");
    EXPECT_EQ(boxText(tile, "box_1"), "21.5");
    EXPECT_EQ(boxText(tile, "box_2"), "46");
    EXPECT_EQ(boxText(tile, "box_3"), "12");
    EXPECT_EQ(tile->property("dotColour"), "yellow");
    // Bed: its air conditioner does not communicate, its humidity is above the range.
    QQuickItem* bed = test::findItem(screen.currentPage(), "iaqTile_iaq2");
    ASSERT_TRUE(bed); // the section's second page, a swipe away
    EXPECT_EQ(boxText(bed, "box_0"), "NA");
    EXPECT_EQ(boxText(bed, "box_1"), "64");
    EXPECT_EQ(boxText(bed, "box_2"), "41.5");
    screen.shot(QStringLiteral("iaq-0-dashboard-tile.png"));
    // A status push of the CO2 sensor above its red threshold turns the dot orange.
    fixture.fake.pushToSessions(Json::parse(R"(["cos", {"p006": {"av": 1600}}])"));
    EXPECT_TRUE(waitUntil([&] { return tile->property("dotColour") == "orange"; }));
    EXPECT_EQ(boxText(tile, "box_0"), "1600");
    // The room page from the tile's header, built at 14:20: a row per point; the temperature row
    // opened by Enter charts 00:00 to 16:00 of the day (slots up to 15:15).
    clock::setNow(QDateTime(QDate(2024, 5, 1), QTime(14, 20)));
    ASSERT_TRUE(tap(window, test::findItem(tile, "tileHeader")));
    ASSERT_TRUE(onPage("RoomIaqPage"));
    QQuickItem* room = screen.currentPage();
    QQuickItem* tempRow = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(tempRow = test::findItem(room, "row_p005")); }));
    EXPECT_EQ(tempRow->property("valueText"), "21.5");
    EXPECT_EQ(tempRow->property("dotColour"), "yellow");
    EXPECT_EQ(test::findItem(room, "row_p006")->property("dotColour"), "orange");
    ASSERT_TRUE(tap(window, test::findItem(tempRow, "rowHeader")));
    ASSERT_TRUE(waitUntil([&] {
        return tempRow->property("expanded").toBool() && !tempRow->property("loading").toBool();
    }));
    EXPECT_EQ(tempRow->property("hours"), 16);
    EXPECT_EQ(tempRow->property("chartStart").toDateTime(),
              QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    QQuickItem* chart = test::findItem(tempRow, "chart");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->property("series").value<QObject*>()->property("count"), 1);
    screen.shot(QStringLiteral("iaq-0b-room-page-chart.png"));
    clock::reset();
    // Back: the main page on top, the tile's tick set.
    const qint64 tickBefore = tile->property("refreshTick").value<IntProvider*>()->get();
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
    EXPECT_NE(tile->property("refreshTick").value<IntProvider*>()->get(), tickBefore);
    // The start page set "C"; the rest runs in °F.
    ASSERT_TRUE(test::runTask(ksys().setTempUnit(QStringLiteral("F"))).value_or(false));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_sys")); }));
    ASSERT_TRUE(tap(window, test::findItem(main, "navItem_sys")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return shown(entry = test::findItem(main, "entry_iaq_room_set")); }));
    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(onPage("IaqSettingsPage"));
    list = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(list, "room_1")); }));
    EXPECT_EQ(test::findItem(list, "room_0")->property("text"), "Living");
    EXPECT_EQ(test::findItem(list, "room_1")->property("text"), "Bed");
    screen.shot(QStringLiteral("iaq-1-list.png"));

    // Living: its points in the room's order, the temperature in °F.
    ASSERT_TRUE(tap(window, test::findItem(list, "room_0")));
    ASSERT_TRUE(onPage("EditIaqRoomPage"));
    QQuickItem* editor = screen.currentPage();
    QQuickItem* temp = nullptr;
    QQuickItem* co2 = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        temp = test::findItem(editor, "entry_p005");
        co2 = test::findItem(editor, "entry_p006");
        return shown(temp) && shown(co2);
    }));
    screen.shot(QStringLiteral("iaq-2-room-editor.png"));
    EXPECT_LT(co2->y(), temp->y());
    EXPECT_EQ(test::textOf(test::findItem(editor, "nameInput")), "Living");
    EXPECT_EQ(valueOf(test::findItem(temp, "yellowRow")), "72.1°F");
    EXPECT_EQ(valueOf(test::findItem(temp, "redRow")), "82.4°F");
    EXPECT_EQ(test::findItem(temp, "redRow")->property("title"), "upper");
    EXPECT_EQ(test::findItem(co2, "redRow")->property("title"), "warning");
    EXPECT_EQ(valueOf(test::findItem(co2, "redRow")), "1500.0ppm");

    // The temperature's thresholds: a text that is no number is refused and keeps the page;
    // a number typed with Enter is written in its place.
    ASSERT_TRUE(tap(window, test::findItem(temp, "kindRow")));
    ASSERT_TRUE(onPage("EditIaqValuePage"));
    QQuickItem* values = screen.currentPage();
    QQuickItem* red = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(red = test::findItem(values, "redInput")); }));
    EXPECT_EQ(test::textOf(test::findItem(values, "yellowInput")), "72.1");
    EXPECT_EQ(test::textOf(red), "82.4");
    EXPECT_EQ(valueOf(test::findItem(values, "unitRow")), "°F");
    EXPECT_EQ(valueOf(test::findItem(values, "kindRow")), ksys().getWord("temp"));
    screen.shot(QStringLiteral("iaq-3-threshold-editor.png"));
    retype(red->property("input").value<QQuickItem*>(), QStringLiteral("26,5"));
    ASSERT_TRUE(tap(window, test::findItem(values, "saveButton")));
    dialogSays("invalid_input");
    EXPECT_TRUE(screen.onPage("EditIaqValuePage"));
    retype(red->property("input").value<QQuickItem*>(), QStringLiteral("84"));
    pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(onPage("EditIaqRoomPage"));
    ASSERT_TRUE(waitUntil([&] {
        return valueOf(test::findItem(test::findItem(editor, "entry_p005"), "redRow")) == "84.0°F";
    }));
    EXPECT_LT(test::findItem(editor, "entry_p006")->y(), test::findItem(editor, "entry_p005")->y());

    // A new point: the first free candidate, the other air conditioner, offered at 0.0; Escape
    // there leaves the room as it was, "done" appends it.
    ASSERT_TRUE(tap(window, test::findItem(editor, "addPoint")));
    ASSERT_TRUE(onPage("EditIaqValuePage"));
    values = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(values, "pointSelection")); }));
    EXPECT_EQ(test::findItem(values, "pointSelection")->property("faceText"), "Bedroom AC");
    EXPECT_EQ(test::textOf(test::findItem(values, "yellowInput")), "0.0");
    screen.shot(QStringLiteral("iaq-4-add-point.png"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("EditIaqRoomPage"));
    EXPECT_EQ(test::findItem(editor, "entry_p013"), nullptr);
    EXPECT_EQ(ksys().getProvider(QStringLiteral("yellowinput")), nullptr);
    ASSERT_TRUE(tap(window, test::findItem(editor, "addPoint")));
    ASSERT_TRUE(onPage("EditIaqValuePage"));
    values = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(values, "yellowInput")); }));
    retype(test::findItem(values, "yellowInput")->property("input").value<QQuickItem*>(),
           QString());
    retype(test::findItem(values, "redInput")->property("input").value<QQuickItem*>(),
           QStringLiteral("80.6"));
    ASSERT_TRUE(tap(window, test::findItem(values, "saveButton")));
    ASSERT_TRUE(onPage("EditIaqRoomPage"));
    ASSERT_TRUE(waitUntil([&] { return test::findItem(editor, "entry_p013"); }));
    screen.shot(QStringLiteral("iaq-5-room-edited.png"));

    // Saved: °C in the file (84 °F as 28.89; the added point's empty 0 °F and 80.6 °F as -17.78
    // and 27.0), what was not touched as stored (72.1 °F is the stored 22.3, not 22.28), the
    // room's order kept.
    ASSERT_TRUE(tap(window, test::findItem(editor, "saveButton")));
    ASSERT_TRUE(onList());
    EXPECT_EQ(file["Living"], Json::parse(R"([
        {"id": "p006", "type": "co2", "threshold_yellow": 1000, "threshold_red": 1500},
        {"id": "p005", "type": "temp", "threshold_yellow": 22.3, "threshold_red": 28.89},
        {"id": "p036", "type": "humi", "threshold_yellow": 40, "threshold_red": 60},
        {"id": "p037", "type": "pm25", "threshold_yellow": 35, "threshold_red": 75},
        {"id": "p001", "type": null, "threshold_yellow": 20, "threshold_red": 26},
        {"id": "p013", "type": "ac", "threshold_yellow": -17.78, "threshold_red": 27.0}])"))
        << file["Living"].dump();

    // A new room: no name, then a name taken, then its own name.
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(list, "room_1")); }));
    screen.shot(QStringLiteral("iaq-6-list-saved.png"));
    ASSERT_TRUE(tap(window, test::findItem(list, "addButton")));
    ASSERT_TRUE(onPage("EditIaqRoomPage"));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "nameInput")); }));
    EXPECT_FALSE(test::findItem(editor, "deleteButton")->isVisible());
    ASSERT_TRUE(tap(window, test::findItem(editor, "saveButton")));
    dialogSays("no_name");
    QQuickItem* name = test::findItem(editor, "nameInput")->property("input").value<QQuickItem*>();
    retype(name, QStringLiteral("Living"));
    ASSERT_TRUE(tap(window, test::findItem(editor, "saveButton")));
    dialogSays("same_name");
    retype(name, QStringLiteral("Study"));
    pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(onList());
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(list, "room_2")); }));
    EXPECT_EQ(test::findItem(list, "room_2")->property("text"), "Study");
    EXPECT_TRUE(file.contains("Study"));

    // A refused file write: "set_fail", the editor stays with what was typed.
    screen.shot(QStringLiteral("iaq-7-list-added.png"));
    fixture.fake.setNg("save_json");
    ASSERT_TRUE(tap(window, test::findItem(list, "room_2")));
    ASSERT_TRUE(onPage("EditIaqRoomPage"));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "nameInput")); }));
    name = test::findItem(editor, "nameInput")->property("input").value<QQuickItem*>();
    retype(name, QStringLiteral("Den"));
    ASSERT_TRUE(tap(window, test::findItem(editor, "saveButton")));
    dialogSays("set_fail");
    EXPECT_TRUE(screen.onPage("EditIaqRoomPage"));
    EXPECT_EQ(test::textOf(test::findItem(editor, "nameInput")), "Den");
    fixture.fake.clearReplyRules();

    // Deleted after the confirmation; the list shows the rooms left on the reload.
    QQuickItem* del = test::findItem(editor, "deleteButton");
    ASSERT_TRUE(del && del->isVisible());
    ASSERT_TRUE(tap(window, del));
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_delete"));
    ASSERT_TRUE(onList());
    EXPECT_TRUE(waitUntil(
        [&] { return !test::findItem(list, "room_2") && shown(test::findItem(list, "room_1")); }));
    EXPECT_FALSE(file.contains("Study"));
    EXPECT_EQ(ksys().getProvider(QStringLiteral("roomdata")), nullptr);
    screen.shot(QStringLiteral("iaq-9-list-after-delete.png"));

    // A read under way shows the spinner over the rooms held.
    fixture.fake.holdReplies("read_json");
    auto* refresh = list->property("refresh").value<IntProvider*>();
    ASSERT_TRUE(refresh);
    bumpReloadTick(*refresh);
    EXPECT_TRUE(waitUntil([&] { return shown(test::findItem(list, "loading")); }));
    EXPECT_TRUE(shown(test::findItem(list, "room_1")));
    screen.shot(QStringLiteral("iaq-10-list-reading.png"));
    fixture.fake.releaseHeldReplies();
    ASSERT_TRUE(onList());
    // Not logged in: the rooms stay under the word that says so.
    ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
    fixture.fake.closeAllConnections();
    EXPECT_TRUE(waitUntil([&] { return shown(test::findItem(list, "disconnectedBanner")); }));
    EXPECT_TRUE(shown(test::findItem(list, "room_1")));
    EXPECT_FALSE(shown(test::findItem(list, "roomsUnread")));
    screen.shot(QStringLiteral("iaq-11-list-not-connected.png"));

    controller->logout();
}

// The dashboard's room carousel by keyboard: the first Tab stop is the first room's header with
// its ring, the next one turns the carousel to the second room, and a page opened from there
// and closed leaves it resting on that room, not between two.
TEST_F(IaqScreens, TabWalksTheRoomCarouselAndLeavesItOnARoom)
{
    using test::pressKey;
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "iaqTile_iaq1")); }));
    QQuickItem* carousel = test::findItemIf(test::findItem(main, "iaqSection"), [](QQuickItem* it) {
        return it->inherits("QQuickListView");
    });
    ASSERT_TRUE(carousel);
    const qreal page = carousel->width();
    ASSERT_GT(page, 0);
    // The keyboard focus is inside the header of that room, and its ring is drawn whole inside
    // the carousel, which clips.
    auto onHeaderOf = [&](const char* tile) {
        QQuickItem* header = test::findItem(test::findItem(main, tile), "tileHeader");
        QQuickItem* focused = window.activeFocusItem();
        if (!header || !focused || !header->isAncestorOf(focused))
            return false;
        QQuickItem* ring = test::findItem(focused, "focusRing");
        return shown(ring) && carousel->mapRectToScene(carousel->boundingRect())
                                  .contains(ring->mapRectToScene(ring->boundingRect()));
    };
    auto restsOn = [&](int index) {
        return waitUntil([&] {
            return std::abs(carousel->property("contentX").toReal() - index * page) < 0.5 &&
                   !carousel->property("moving").toBool();
        });
    };

    ASSERT_TRUE(test::activate(window));
    pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return onHeaderOf("iaqTile_iaq1"); }));
    screen.shot(QStringLiteral("iaq-tab-1-first-stop.png"));
    pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(restsOn(1)) << carousel->property("contentX").toReal();
    EXPECT_TRUE(waitUntil([&] { return onHeaderOf("iaqTile_iaq2"); }));
    screen.shot(QStringLiteral("iaq-tab-2-second-room.png"));

    pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(onPage("RoomIaqPage"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
    EXPECT_TRUE(restsOn(1)) << carousel->property("contentX").toReal();
    screen.shot(QStringLiteral("iaq-tab-3-back.png"));
}

// A room renamed from its own page: the page's title and the Home tile show the new name at once,
// and the file holds the room under it, its points as they were. Then another client deletes
// rooms while Bed's page and editor are open: the room before it, and they stay on Bed; Bed
// itself, and they say it is gone, the editor's save writing nothing.
TEST_F(IaqScreens, ARoomPageAndEditorHoldTheirRoom)
{
    using test::pressKey;
    using test::tap;
    ASSERT_TRUE(test::runTask(ksys().setTempUnit(QStringLiteral("C"))).value_or(false));
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* tile = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return shown(tile = test::findItem(screen.currentPage(), "iaqTile_iaq1")); }));
    const Json living = iaqFile()["Living"];
    ASSERT_TRUE(tap(window, test::findItem(tile, "tileHeader")));
    ASSERT_TRUE(onPage("RoomIaqPage"));
    QQuickItem* room = screen.currentPage();
    // The title bar's text.
    const auto titled = [&](const char* name) {
        return waitUntil([&] {
            return room->property("roomName") == name &&
                   shown(test::textItem(room, QString::fromUtf8(name)));
        });
    };
    ASSERT_TRUE(titled("Living"));
    ASSERT_TRUE(tap(window, test::findItem(room, "editButton")));
    ASSERT_TRUE(onPage("EditIaqRoomPage"));
    QQuickItem* editor = screen.currentPage();
    QQuickItem* name = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(name = test::findItem(editor, "nameInput")); }));
    ASSERT_TRUE(tap(window, name->property("input").value<QQuickItem*>()));
    pressKey(window, Qt::Key_A, Qt::ControlModifier);
    test::typeText(window, QStringLiteral("Lounge"));
    pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(onPage("RoomIaqPage"));
    EXPECT_TRUE(titled("Lounge"));
    EXPECT_TRUE(iaqFile().contains("Lounge"));
    EXPECT_FALSE(iaqFile().contains("Living"));
    EXPECT_EQ(iaqFile()["Lounge"], living);
    screen.shot(QStringLiteral("iaq-rename-1-room-page.png"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
    tile = test::findItem(screen.currentPage(), "iaqTile_iaq1");
    ASSERT_TRUE(tile);
    EXPECT_TRUE(waitUntil([&] { return tile->property("roomName") == "Lounge"; }));
    screen.shot(QStringLiteral("iaq-rename-2-home.png"));

    // Bed's page from its tile, its editor over it.
    QQuickItem* bedTile = test::findItem(screen.currentPage(), "iaqTile_iaq2");
    ASSERT_TRUE(bedTile);
    QMetaObject::invokeMethod(bedTile, "_pushToIaqPage");
    ASSERT_TRUE(onPage("RoomIaqPage"));
    room = screen.currentPage();
    ASSERT_TRUE(titled("Bed"));
    ASSERT_TRUE(tap(window, test::findItem(room, "editButton")));
    ASSERT_TRUE(onPage("EditIaqRoomPage"));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "nameInput")); }));
    // The rooms file changed by another client while the link is down; read at the new login.
    const auto elsewhere = [&](const char* deleted) {
        QSignalSpy read(controller, &KestilController::roomsChanged);
        iaqFile().erase(deleted);
        fixture.fake.closeAllConnections();
        return waitUntil([&] { return read.size() > 0; }, std::chrono::seconds(20));
    };
    ASSERT_TRUE(elsewhere("Lounge"));
    // The page, under the editor, still names Bed.
    EXPECT_EQ(room->property("roomName"), "Bed");
    EXPECT_FALSE(room->property("gone").toBool());
    EXPECT_FALSE(shown(test::findItem(editor, "roomGone")));
    EXPECT_EQ(test::textOf(test::findItem(editor, "nameInput")), "Bed");
    ASSERT_TRUE(elsewhere("Bed"));
    EXPECT_TRUE(waitUntil([&] { return shown(test::findItem(editor, "roomGone")); }));
    screen.shot(QStringLiteral("iaq-gone-1-editor.png"));
    const Json before = iaqFile();
    ASSERT_TRUE(tap(window, test::findItem(editor, "saveButton")));
    QQuickItem* message = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(message = test::findItem(root, "dialogText")); }));
    EXPECT_EQ(test::textOf(message), ksys().getWord(QStringLiteral("iaq_room_gone")));
    EXPECT_EQ(iaqFile(), before);
    ASSERT_TRUE(test::tapDialogButton(window, root, "dialogButton_ok"));
    ASSERT_TRUE(onPage("RoomIaqPage"));
    EXPECT_TRUE(waitUntil([&] { return shown(test::findItem(room, "roomGone")); }));
    EXPECT_TRUE(titled("Bed"));
    EXPECT_FALSE(shown(test::findItem(room, "editButton")));
    EXPECT_FALSE(test::findItem(room, "row_p038"));
    screen.shot(QStringLiteral("iaq-gone-2-room-page.png"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
    EXPECT_FALSE(test::findItem(screen.currentPage(), "iaqTile_iaq2"));
    controller->logout();
}
