// The words a page draws when the controller's answer never came, or a request could not go out
// because the app was not logged in, in the app's root view on a real display (Xvfb) against the
// fake controller, driven by taps: no "No data found", failure or refusal where the truth is "no
// answer" or "not sent", no switch put back without a word, and once the app has logged in again
// the reads show what the controller holds.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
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
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::runTask;
using kestil::test::settle;
using kestil::test::tap;
using kestil::test::textOf;
using kestil::test::waitUntil;

namespace {

QString w(const char* key)
{
    return ksys().getWord(QString::fromLatin1(key));
}

class PageWords;

struct Case
{
    const char* name;
    // The request whose answer the link takes with it: the link drops once it went out. Null:
    // the link is down first, and `send` asks while the app is not logged in.
    const char* command;
    const char* sub;
    // Brings the app to where `send` starts.
    bool (PageWords::*open)();
    // The taps that send the request (or would, logged in).
    bool (PageWords::*send)();
    // Waits for the outcome and gives the text drawn for it.
    QString (PageWords::*told)();
    // The word the page draws (the scene's run adds the scene's name).
    const char* word;
    // After the new login: the page shows what the controller holds. Null: nothing to read.
    bool (PageWords::*after)();
};

// The admin, with its own scene "Away"; the app logs in again soon after a lost link.
class PageWords : public test::SignedInApp
{
public:
    static const std::vector<Case>& cases();

protected:
    void beforeWindow() override
    {
        fixture.backend.scenes()["scen005"] =
            Json::parse(R"({"name": "Away", "icon": "Leave.png", "owner": "Admin", "action": {}})");
        ASSERT_TRUE(runTask(controller->updateScene()).value_or(false));
        fixture.backend.setUpdateAvailable(true);
        if (readRooms) {
            ASSERT_FALSE(runTask(controller->loadRoomIaqData()).value_or(QStringList()).isEmpty());
        }
        kestilConfig().readyLossRetryDelay = 500ms;
        kestilConfig().closedAttemptRetryDelay = 500ms;
        kestilConfig().failedAttemptRetryDelay = 500ms;
    }

    // The Report tab's entry `entry`, opened by taps from the main page, is page `type`.
    bool openReport(const char* entry, const char* type)
    {
        return (page = SignedInApp::openReport(entry, type)) != nullptr;
    }
    bool openMenu(const char* entry, const char* type)
    {
        return (page = openFromMenu(entry, type)) != nullptr;
    }
    // Drawn: the text of `name` on the page on top, once it shows.
    QString drawn(const char* name)
    {
        QQuickItem* item = nullptr;
        if (!waitUntil([&] { return shown(item = findItem(screen.currentPage(), name)); }, 5s))
            return QStringLiteral("(no %1 drawn)").arg(QLatin1String(name));
        return textOf(item);
    }
    // The text of the dialog that opened.
    QString dialog()
    {
        // A delete question before it may still be fading out.
        if (!waitUntil(
                [&] {
                    return !findItem(root, "dialogButton_delete") &&
                           shown(findItem(root, "dialogButton_ok"));
                },
                5s))
            return QStringLiteral("(no dialog)");
        const QString text = textOf(findItem(root, "dialogText"));
        screen.shot(QStringLiteral("words-%1-dialog.png").arg(shotName));
        if (!test::tapDialogButton(window, root, "dialogButton_ok") ||
            !waitUntil([&] { return !findItem(root, "dialogText"); }))
            return QStringLiteral("(the dialog stays)");
        return text;
    }

public:
    // The steps of the cases.
    bool nothing() { return true; }
    bool versionInfo() { return openMenu("entry_ver_info", "VersionInfoPage"); }
    bool update()
    {
        return tap(window, findItem(page, "checkUpdate")) &&
               test::tapDialogButton(window, root, "dialogButton_update");
    }
    QString updateResult() { return drawn("result"); }
    bool trend() { return openReport("entry_trend_graph", "TrendGraphPage"); }
    bool history() { return openMenu("entry_history", "HistoryPage"); }
    bool energy() { return openReport("entry_energy_man", "EnergyManagementPage"); }
    QString readFailure() { return drawn("failure"); }
    bool chartDrawn()
    {
        return waitUntil([&] { return shown(findItem(page, "chart")); }, 5s);
    }
    bool historyDrawn()
    {
        return waitUntil([&] { return shown(findItem(page, "historyRow_0")); }, 5s);
    }
    bool deviceSettings() { return openMenu("entry_dev_settings", "DeviceSettingPage"); }
    // The stored IR air conditioner's row.
    bool tapIrRow()
    {
        QQuickItem* row = nullptr;
        return waitUntil([&] { return (row = findItem(page, "device_p029")) != nullptr; }) &&
               test::scrollTo(window, findItem(page, "deviceList"), row) && tap(window, row);
    }
    QString irRowTapped() { return tapIrRow() ? dialog() : QStringLiteral("(no row)"); }
    bool irEditorOpens() { return tapIrRow() && onPage("EditIrDevicePage"); }
    // The scene editor of "Away", opened by a tap on its tile on the Scenes tab.
    bool sceneTab()
    {
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        if (!onPage("MainPage"))
            return false;
        QQuickItem* main = screen.currentPage();
        return waitUntil([&] { return shown(findItem(main, "navItem_scene")); }) &&
               tap(window, findItem(main, "navItem_scene")) &&
               waitUntil([&] { return shown(tile = findItem(main, "sceneTile_scen005")); });
    }
    bool sceneEditor()
    {
        return sceneTab() && tap(window, findItem(tile, "sceneName")) && onPage("SceneEditPage") &&
               (page = screen.currentPage());
    }
    // The page's Delete (scrolled to where the page scrolls), confirmed.
    bool deleteOnPage()
    {
        QQuickItem* del = nullptr;
        QQuickItem* body = findItem(page, "body");
        return waitUntil([&] { return (del = findItem(page, "deleteButton")) != nullptr; }) &&
               (!body || test::scrollTo(window, body, del)) && tap(window, del) &&
               test::tapDialogButton(window, root, "dialogButton_delete");
    }
    // The editor of a stored record, from its list on the System menu.
    bool editorFrom(const char* entry, const char* list, const char* row, const char* type)
    {
        QQuickItem* item = nullptr;
        return openMenu(entry, list) &&
               waitUntil([&] { return shown(item = findItem(page, row)); }) && tap(window, item) &&
               onPage(type) && (page = screen.currentPage());
    }
    bool roomEditor()
    {
        return editorFrom("entry_iaq_room_set", "IaqSettingsPage", "room_1", "EditIaqRoomPage");
    }
    bool interlockEditor()
    {
        return editorFrom("entry_interlock", "InterlockPage", "program_ilk003",
                          "EditInterlockPage");
    }
    bool accountEditor()
    {
        return editorFrom("entry_user_admin", "UserAdminPage", "account_user1", "EditUserPage");
    }
    bool saveOnPage() { return tap(window, findItem(page, "saveButton")); }
    // Device settings' editor of "Living Temperature", its name typed over with "Lounge".
    bool deviceRenamed()
    {
        QQuickItem* row = nullptr;
        if (!deviceSettings() ||
            !waitUntil([&] { return (row = findItem(page, "device_p005")) != nullptr; }) ||
            !test::scrollTo(window, findItem(page, "deviceList"), row) || !tap(window, row) ||
            !onPage("EditDevicePage"))
            return false;
        page = screen.currentPage();
        if (!test::tapField(window, findItem(page, "nameInput")))
            return false;
        test::pressKey(window, Qt::Key_A, Qt::ControlModifier);
        test::typeText(window, QStringLiteral("Lounge"));
        return textOf(findItem(page, "nameInput")) == QLatin1String("Lounge");
    }
    // The editor kept what was typed, and the list under it the name the controller holds.
    bool deviceNameKept()
    {
        if (!screen.onPage("EditDevicePage") ||
            textOf(findItem(page, "nameInput")) != QLatin1String("Lounge"))
            return false;
        test::pressKey(window, Qt::Key_Escape);
        QQuickItem* row = nullptr;
        return onPage("DeviceSettingPage") && waitUntil([&] {
                   return (row = findItem(screen.currentPage(), "device_p005")) &&
                          test::textItem(row, QStringLiteral("Living Temperature"));
               });
    }
    bool runScene() { return tap(window, findItem(tile, "runButton")); }
    QString message()
    {
        QQuickItem* bar = nullptr;
        if (!waitUntil([&] { return shown(bar = findItem(root, "messageText")); }, 5s))
            return QStringLiteral("(no message)");
        return textOf(bar);
    }
    bool awayHeld() { return fixture.backend.scenes().contains("scen005"); }
    // A program list from the System menu with the rows of `ids` drawn, the first switched off;
    // `held` reads whether the controller holds a program enabled.
    bool programList(const char* entry, const char* type, std::vector<std::string> ids,
                     std::function<bool(const std::string&)> held)
    {
        programs = std::move(ids);
        programHeld = std::move(held);
        return openMenu(entry, type) && waitUntil([&] {
                   return std::all_of(programs.begin(), programs.end(),
                                      [&](const auto& id) { return shown(programRow(id)); });
               }) &&
               !switchOn(programs.front());
    }
    bool schedules()
    {
        return programList("entry_schedule", "SchedulePage", {"prog002", "prog001"},
                           [this](const std::string& id) {
                               return json::flag(fixture.backend.schedule()["program"][id], "exec");
                           });
    }
    // One schedule's switch: logged out, its word opens at once.
    bool oneSchedule()
    {
        if (!schedules())
            return false;
        programs.resize(1);
        return true;
    }
    bool interlocks()
    {
        return programList("entry_interlock", "InterlockPage", {"ilk001", "ilk002"},
                           [this](const std::string& id) {
                               return json::flag(fixture.backend.interlock()["program"][id],
                                                 "exec");
                           });
    }
    bool changeovers()
    {
        return programList("entry_change_over", "ChangeoverPage", {"cog002", "cog001"},
                           [this](const std::string& id) {
                               return json::flag(fixture.backend.changeover()[id], "enable");
                           });
    }
    QQuickItem* programRow(const std::string& id)
    {
        return findItem(page, QString::fromStdString("program_" + id));
    }
    bool switchOn(const std::string& id)
    {
        QQuickItem* toggle = findItem(programRow(id), "switch");
        return toggle && toggle->property("checked").toBool();
    }
    // Each row's switch turned over, one after the other.
    bool switchPrograms()
    {
        switchedFrom.clear();
        for (const std::string& id : programs) {
            switchedFrom.push_back(switchOn(id));
            if (!tap(window, findItem(programRow(id), "switch")))
                return false;
        }
        return true;
    }
    // Every switch went back, and one word tells of them all.
    QString switchesBack()
    {
        const auto back = [&] {
            for (size_t i = 0; i < programs.size(); ++i)
                if (switchOn(programs[i]) != switchedFrom[i])
                    return false;
            return true;
        };
        if (!waitUntil(back, 5s))
            return QStringLiteral("(a switch stays where it was put)");
        return dialog();
    }
    // The list read again shows each switch where the controller holds it, the first one
    // switched as the person asked (the controller carried it out).
    bool switchesShowTheController()
    {
        return programHeld(programs.front()) != switchedFrom.front() && waitUntil([&] {
                   return std::all_of(programs.begin(), programs.end(), [&](const auto& id) {
                       return shown(programRow(id)) && switchOn(id) == programHeld(id);
                   });
               });
    }
    // The air-quality room "Living", from its dashboard tile.
    bool roomPage()
    {
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        QQuickItem* roomTile = nullptr;
        return onPage("MainPage") && waitUntil([&] {
                   return shown(roomTile = findItem(screen.currentPage(), "iaqTile_iaq1"));
               }) &&
               tap(window, findItem(roomTile, "tileHeader")) && onPage("RoomIaqPage") &&
               (page = screen.currentPage()) &&
               waitUntil([&] { return shown(findItem(page, "row_p006")); });
    }
    // Opens the CO2 row, which reads its day.
    bool co2Row() { return tap(window, findItem(findItem(page, "row_p006"), "rowHeader")); }
    QString rowFailure()
    {
        QQuickItem* row = findItem(page, "row_p006");
        QQuickItem* failure = nullptr;
        if (!waitUntil([&] { return shown(failure = findItem(row, "failure")); }, 5s))
            return QStringLiteral("(no word in the row)");
        // No empty chart box under the word.
        if (shown(findItem(row, "chart")))
            return QStringLiteral("(a chart beside the word)");
        return textOf(failure);
    }
    // Read again by itself at the new login, untouched.
    bool co2Charted()
    {
        QQuickItem* row = findItem(page, "row_p006");
        return waitUntil([&] { return shown(findItem(row, "chart")); }, 5s) &&
               !shown(findItem(row, "failure"));
    }
    // What a person does to read a page again: another day, or the row closed and opened.
    bool nextDay()
    {
        QQuickItem* arrow = findItem(page, "forwardArrow");
        return shown(arrow) && tap(window, arrow);
    }
    bool co2Again() { return co2Row() && co2Row(); }

    // The link lost under the request that went out last, as its reply timeout would lose it,
    // and the app logged in again by itself.
    bool lostAndBack()
    {
        const int accepted = fixture.fake.acceptedConnections();
        fixture.fake.closeAllConnections();
        return waitUntil(
            [&] {
                return fixture.fake.acceptedConnections() > accepted &&
                       controller->loginStatus() == QLatin1String("login");
            },
            20s);
    }
    // Whatever the app sent by itself at its login has reached the fake: a request made now goes
    // out after it, and is answered.
    bool allSent() { return runTask(controller->checkUpdate(), 10s).has_value(); }

protected:
    // The rooms read at sign-in, as the login page reads them.
    bool readRooms = true;
    QQuickItem* page = nullptr;
    QQuickItem* tile = nullptr;
    // The programs of a list whose switches the case turns, and where they were.
    std::vector<std::string> programs;
    std::vector<bool> switchedFrom;
    std::function<bool(const std::string&)> programHeld;
    QString shotName;
    const test::IrService ir;
};

const std::vector<Case>& PageWords::cases()
{
    using P = PageWords;
    static const std::vector<Case> all{
        {"update-answer-lost", "update", "", &P::versionInfo, &P::update, &P::updateResult,
         "update_unknown", nullptr},
        {"trend-unanswered", "data", "get_trend", &P::nothing, &P::trend, &P::readFailure,
         "connection_timeout", &P::chartDrawn},
        {"history-unanswered", "data", "get_history", &P::nothing, &P::history, &P::readFailure,
         "connection_timeout", &P::historyDrawn},
        {"energy-unanswered", "data", "hourly_meter", &P::nothing, &P::energy, &P::readFailure,
         "connection_timeout", &P::chartDrawn},
        {"ir-row-after-unanswered-blaster-read", "read_json", "", &P::nothing, &P::deviceSettings,
         &P::irRowTapped, "connection_timeout", &P::irEditorOpens},
        {"iaq-row-unanswered", "data", "get_trend", &P::roomPage, &P::co2Row, &P::rowFailure,
         "connection_timeout", &P::co2Charted},
        {"iaq-row-logged-out", nullptr, nullptr, &P::roomPage, &P::co2Row, &P::rowFailure,
         "disconnected", &P::co2Charted},
        {"scene-deletion-logged-out", nullptr, nullptr, &P::sceneEditor, &P::deleteOnPage,
         &P::dialog, "disconnected", &P::awayHeld},
        {"room-deletion-logged-out", nullptr, nullptr, &P::roomEditor, &P::deleteOnPage, &P::dialog,
         "disconnected", nullptr},
        {"interlock-deletion-logged-out", nullptr, nullptr, &P::interlockEditor, &P::deleteOnPage,
         &P::dialog, "disconnected", nullptr},
        {"scene-run-logged-out", nullptr, nullptr, &P::sceneTab, &P::runScene, &P::message,
         "disconnected", &P::awayHeld},
        {"account-save-logged-out", nullptr, nullptr, &P::accountEditor, &P::saveOnPage, &P::dialog,
         "disconnected", nullptr},
        {"device-save-logged-out", nullptr, nullptr, &P::deviceRenamed, &P::saveOnPage, &P::dialog,
         "disconnected", &P::deviceNameKept},
        {"account-deletion-logged-out", nullptr, nullptr, &P::accountEditor, &P::deleteOnPage,
         &P::dialog, "disconnected", nullptr},
        {"account-save-unanswered", "modify_account", "", &P::accountEditor, &P::saveOnPage,
         &P::dialog, "outcome_unknown", nullptr},
        {"schedule-switches-unanswered", "schedule", "enable", &P::schedules, &P::switchPrograms,
         &P::switchesBack, "outcome_unknown", &P::switchesShowTheController},
        {"interlock-switches-unanswered", "interlock", "enable", &P::interlocks, &P::switchPrograms,
         &P::switchesBack, "outcome_unknown", &P::switchesShowTheController},
        {"changeover-switches-unanswered", "changeover", "enable", &P::changeovers,
         &P::switchPrograms, &P::switchesBack, "outcome_unknown", &P::switchesShowTheController},
        {"schedule-switch-logged-out", nullptr, nullptr, &P::oneSchedule, &P::switchPrograms,
         &P::switchesBack, "disconnected", nullptr},
    };
    return all;
}

class Words : public PageWords, public ::testing::WithParamInterface<Case>
{
};

} // namespace

TEST_P(Words, ThePageSaysWhatHappenedAndShowsTheControllerAfterTheNewLogin)
{
    const Case& c = GetParam();
    shotName = QString::fromLatin1(c.name);
    ASSERT_TRUE(test::activate(window));
    ASSERT_TRUE(ir.started);
    ASSERT_TRUE((this->*c.open)());
    const auto loggedIn = [&] { return controller->loginStatus() == QLatin1String("login"); };
    const auto dropLink = [&] {
        ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
        fixture.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil([&] { return !loggedIn(); }));
    };

    const size_t from = fixture.fake.receivedFrames().size();
    if (c.command) {
        fixture.fake.holdReplies(c.command, c.sub);
        ASSERT_TRUE((this->*c.send)());
        ASSERT_TRUE(
            waitUntil([&] { return !fixture.innerFramesOf(c.command, c.sub, from).empty(); }));
        dropLink();
        fixture.fake.clearReplyRules();
    } else {
        dropLink();
        ASSERT_TRUE((this->*c.send)());
    }

    QString expected = w(c.word);
    if (c.told == &PageWords::message)
        expected += QStringLiteral(": Away");
    EXPECT_EQ((this->*c.told)().toStdString(), expected.toStdString());
    // No answer, or none asked for, is never an empty answer.
    EXPECT_FALSE(shown(test::textItem(screen.currentPage(), w("no_data_found"))));
    screen.shot(QStringLiteral("words-%1-1-told.png").arg(shotName));

    ASSERT_TRUE(fixture.fake.setRefuseConnections(false));
    ASSERT_TRUE(waitUntil(loggedIn, 20s));
    if (c.after) {
        EXPECT_TRUE((this->*c.after)()) << "after the new login";
    }
    screen.shot(QStringLiteral("words-%1-2-after.png").arg(shotName));
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Words, ::testing::ValuesIn(PageWords::cases()),
                         test::dashedCaseName<Case>);

namespace {

// A read the controller never answers.
struct NeverAnswered
{
    const char* name;
    const char* command;
    const char* sub;
    // Brings the app to where `read` starts.
    bool (PageWords::*open)();
    // The person's read.
    bool (PageWords::*read)();
    // What the page says meanwhile (null: it draws nothing of it); the person reads again.
    QString (PageWords::*told)();
    bool (PageWords::*ask)();
    // The controller file the read names; the app's own logins read the rooms file too.
    const char* file = nullptr;
};

using P = PageWords;
const NeverAnswered neverAnswered[] = {
    {"energy", "data", "hourly_meter", &P::nothing, &P::energy, &P::readFailure, &P::nextDay},
    {"trend", "data", "get_trend", &P::nothing, &P::trend, &P::readFailure, &P::nextDay},
    {"history", "data", "get_history", &P::nothing, &P::history, &P::readFailure, &P::nextDay},
    {"iaq-row", "data", "get_trend", &P::roomPage, &P::co2Row, &P::rowFailure, &P::co2Again},
    // The blaster read of device settings: an IR row's tap asks.
    {"blaster-read", "read_json", "", &P::nothing, &P::deviceSettings, nullptr, &P::tapIrRow,
     "irblaster.json"},
};

void PrintTo(const NeverAnswered& c, std::ostream* out)
{
    *out << c.name;
}

class UnansweredTwice : public PageWords, public ::testing::WithParamInterface<NeverAnswered>
{
};

} // namespace

// A read the controller never answers: its link is lost under it (as its reply timeout loses
// it) and the new login reads again; that read gets no answer either. It is not sent a third time
// by itself, however the link comes back, so the link is not lost at every timeout. The page
// still says so, and the person's next read goes out. Every step waits on what the app and the
// fake do, so a slower build comes to the same verdict.
TEST_P(UnansweredTwice, IsNotSentAThirdTimeByItselfButWhenThePersonAsks)
{
    const NeverAnswered& c = GetParam();
    ASSERT_TRUE(test::activate(window));
    ASSERT_TRUE((this->*c.open)());
    fixture.fake.withholdReplies(c.command, c.sub);
    const size_t from = fixture.fake.receivedFrames().size();
    const auto asked = [&] {
        const std::vector<Json> frames = fixture.innerFramesOf(c.command, c.sub, from);
        return size_t(std::count_if(frames.begin(), frames.end(), [&](const Json& frame) {
            return !c.file || (frame.size() > 1 && json::stdText(frame[1], "name") == c.file);
        }));
    };
    const auto sent = [&](size_t reads) {
        return waitUntil([&] { return asked() == reads; }, 10s);
    };

    ASSERT_TRUE((this->*c.read)());
    ASSERT_TRUE(sent(1)) << asked() << " sent";
    ASSERT_TRUE(lostAndBack());
    // Read again at the new login, and lost with the link once more.
    ASSERT_TRUE(sent(2)) << asked() << " sent";
    ASSERT_TRUE(lostAndBack());
    ASSERT_TRUE(allSent());
    EXPECT_EQ(asked(), 2u);
    if (c.told) {
        EXPECT_EQ((this->*c.told)().toStdString(), w("connection_timeout").toStdString());
    }
    screen.shot(QStringLiteral("words-unanswered-twice-%1.png").arg(QLatin1String(c.name)));

    ASSERT_TRUE((this->*c.ask)());
    EXPECT_TRUE(sent(3)) << asked() << " sent";
    fixture.fake.clearReplyRules();
    controller->logout();
}

INSTANTIATE_TEST_SUITE_P(Reads, UnansweredTwice, ::testing::ValuesIn(neverAnswered),
                         test::dashedCaseName<NeverAnswered>);

namespace {

// The rooms not read at sign-in: the login page's read of them gets no answer, and neither does
// the one the app makes itself at the next login.
class RoomsUnanswered : public PageWords
{
public:
    RoomsUnanswered() { readRooms = false; }
};

} // namespace

// Rooms that could not be read are said so on the Home tab and on the rooms list, where both
// showed nothing. Every login reads them again, also after two reads without an answer (the
// link went under them, not by their timeout); the list opened reads them again, and shows them
// once answered.
TEST_F(RoomsUnanswered, TheHomeTabAndTheRoomListSaySoAndTheListReadsThemAgain)
{
    ASSERT_TRUE(test::activate(window));
    fixture.fake.withholdReplies("read_json");
    const size_t from = fixture.fake.receivedFrames().size();
    const auto asked = [&] { return fixture.innerFramesOf("read_json", from).size(); };
    const auto sent = [&](size_t reads) {
        return waitUntil([&] { return asked() == reads; }, 10s);
    };
    // As the login page reads them once signed in; the link is lost under that read and under
    // the one made at the next login, and the login after reads them once more.
    auto signInRead = test::outcome(controller->loadRoomIaqData());
    ASSERT_TRUE(sent(1));
    ASSERT_TRUE(lostAndBack());
    EXPECT_EQ(runTask(std::move(signInRead), 5s), std::optional<std::string>("lost"));
    ASSERT_TRUE(sent(2));
    ASSERT_TRUE(lostAndBack());
    ASSERT_TRUE(sent(3));
    // The controller refuses them from now on: the link lost under that third read, the next
    // login's read is refused.
    fixture.fake.clearReplyRules();
    fixture.fake.setNg("read_json");
    ASSERT_TRUE(lostAndBack());
    ASSERT_TRUE(sent(4));
    ASSERT_TRUE(allSent());

    QQuickItem* main = freshMain();
    ASSERT_TRUE(main);
    EXPECT_EQ(drawn("roomsUnread").toStdString(), w("iaq_unread").toStdString());
    EXPECT_FALSE(findItem(main, "iaqTile_iaq1"));
    screen.shot(QStringLiteral("words-rooms-unread-1-home.png"));

    // Opened, the list reads them again; that read is refused too.
    ASSERT_TRUE(openMenu("entry_iaq_room_set", "IaqSettingsPage"));
    ASSERT_TRUE(sent(5));
    EXPECT_EQ(drawn("roomsUnread").toStdString(), w("iaq_unread").toStdString());
    EXPECT_FALSE(findItem(page, "room_0"));
    screen.shot(QStringLiteral("words-rooms-unread-2-list.png"));

    // Answered: the list opened again shows the rooms, and so does the Home tab.
    fixture.fake.clearReplyRules();
    ASSERT_TRUE(openMenu("entry_iaq_room_set", "IaqSettingsPage"));
    ASSERT_TRUE(sent(6));
    QQuickItem* bed = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(bed = findItem(page, "room_1")); }, 5s));
    EXPECT_EQ(bed->property("text").toString().toStdString(), "Bed");
    EXPECT_FALSE(shown(findItem(page, "roomsUnread")));
    main = freshMain();
    ASSERT_TRUE(main);
    EXPECT_TRUE(waitUntil([&] { return shown(findItem(main, "iaqTile_iaq1")); }));
    EXPECT_FALSE(shown(findItem(main, "roomsUnread")));
    screen.shot(QStringLiteral("words-rooms-unread-3-read.png"));

    // Refused once the rooms are on show: they stay, on the list and on Home, under the word.
    fixture.fake.setNg("read_json");
    ASSERT_TRUE(openMenu("entry_iaq_room_set", "IaqSettingsPage"));
    auto* refresh = page->property("refresh").value<IntProvider*>();
    ASSERT_TRUE(refresh);
    bumpReloadTick(*refresh);
    ASSERT_TRUE(sent(7));
    EXPECT_EQ(drawn("roomsUnreadNote").toStdString(), w("iaq_unread").toStdString());
    EXPECT_TRUE(shown(findItem(page, "room_1")));
    EXPECT_FALSE(shown(findItem(page, "roomsUnread")));
    screen.shot(QStringLiteral("words-rooms-unread-4-list-kept.png"));
    main = freshMain();
    ASSERT_TRUE(main);
    EXPECT_EQ(drawn("roomsUnread").toStdString(), w("iaq_unread").toStdString());
    EXPECT_TRUE(shown(findItem(main, "iaqTile_iaq1")));
    screen.shot(QStringLiteral("words-rooms-unread-5-home-kept.png"));
    fixture.fake.clearReplyRules();
    controller->logout();
}

// The room page's values at the window sizes the app meets: each drawn whole inside its row,
// the CO2 value with its four digits too.
TEST_F(PageWords, TheRoomPageDrawsItsValuesWhole)
{
    fixture.fake.pushToSessions(Json::parse(R"(["cos", {"p006": {"av": 1655}}])"));
    ASSERT_TRUE(roomPage());
    // Its chart open too: the chart is drawn inside the row at every size.
    ASSERT_TRUE(co2Row());
    QQuickItem* chart = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(chart = findItem(page, "chart")); }, 5s));
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(640, 480)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window.resize(size);
        ASSERT_TRUE(waitUntil([&] { return window.size() == size; }));
        settle();
        screen.shot(
            QStringLiteral("words-room-values-%1x%2.png").arg(size.width()).arg(size.height()));
        QQuickItem* co2 = findItem(findItem(page, "row_p006"), "valueText");
        ASSERT_TRUE(co2);
        EXPECT_EQ(textOf(co2).toStdString(), "1655");
        QQuickItem* co2Card = findItem(page, "row_p006");
        const QRectF chartRect =
            co2Card->mapRectFromItem(chart, QRectF(0, 0, chart->width(), chart->height()));
        EXPECT_TRUE(QRectF(0, 0, co2Card->width(), co2Card->height()).contains(chartRect))
            << "chart at " << chartRect.x() << ".." << chartRect.right() << " in a row of "
            << co2Card->width();
        const QVariantList rows = page->property("rows").toList();
        ASSERT_GE(rows.size(), 4);
        for (const QVariant& entry : rows) {
            const std::string id =
                "row_" + entry.toMap().value(QStringLiteral("pointId")).toString().toStdString();
            QQuickItem* row = findItem(page, QString::fromStdString(id));
            ASSERT_TRUE(row) << id;
            QQuickItem* value = findItem(row, "valueText");
            QQuickItem* unit = findItem(row, "unitText");
            ASSERT_TRUE(value && unit) << id;
            // Whole: as wide as its text, and the value and its unit inside the row.
            EXPECT_GE(value->width(), value->property("implicitWidth").toReal()) << id;
            const QRectF inRow =
                row->mapRectFromItem(value, QRectF(0, 0, value->width(), value->height()))
                    .united(
                        row->mapRectFromItem(unit, QRectF(0, 0, unit->width(), unit->height())));
            EXPECT_TRUE(QRectF(0, 0, row->width(), row->height()).contains(inRow))
                << id << " value at " << inRow.x() << ".." << inRow.right() << " in a row of "
                << row->width();
        }
    }
    controller->logout();
}

// The update's unknown outcome in every language, in the narrowest window: it wraps inside the
// window rather than running off it.
TEST_F(PageWords, TheUnknownUpdateFitsInEveryLanguage)
{
    ASSERT_TRUE(versionInfo());
    fixture.fake.holdReplies("update");
    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(update());
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("update", from).empty(); }));
    fixture.fake.closeAllConnections();
    fixture.fake.clearReplyRules();
    window.resize(640, 480);
    ASSERT_TRUE(waitUntil([&] { return window.width() == 640; }));
    for (const auto& [code, name] : GlobalAccess::supportedLanguages()) {
        SCOPED_TRACE(code.toStdString());
        ASSERT_TRUE(runTask(ksys().setLang(code)).value_or(false));
        QQuickItem* result = findItem(page, "result");
        ASSERT_TRUE(waitUntil([&] { return textOf(result) == w("update_unknown"); }));
        settle();
        EXPECT_TRUE(shown(result));
        screen.shot(QStringLiteral("words-update-unknown-%1.png").arg(code));
    }
    ASSERT_TRUE(runTask(ksys().setLang(QStringLiteral("EN"))).value_or(false));
    controller->logout();
}
