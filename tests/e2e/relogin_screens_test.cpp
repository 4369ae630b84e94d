// The app's own login after a lost link, seen on screen: a re-login the controller refuses ends
// on the login page with the reason in its message line, whatever page was open, and the person
// logs in again from there; a password changed on the password page is the one the next
// re-login sends, and the saved login holds it. Each login shows the tabs its functions allow,
// and the login page starts no second login while one still reads what the main page needs.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/ui_host.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/run_task.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

// The login page starts from the admin's stored login with the terms accepted, as after a login
// on it.
class ReloginScreens : public test::SignedInApp
{
protected:
    void beforeWindow() override
    {
        ASSERT_TRUE(runTask(ksys().updateLoginInfo(user, passwd)).value_or(false));
        ksys().setTermsAndConditions(true);
    }

    KestilController* current() const
    {
        return qobject_cast<KestilController*>(ksys().currentController());
    }

    // Every file under the app's settings folder that holds `secret` as it stands.
    QStringList filesHolding(const QString& secret) const
    {
        QStringList found;
        QDirIterator it(settings.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret.toUtf8()))
                found << file.fileName();
        }
        return found;
    }
};

// Whether `item` is drawn whole inside the window, at its full text height.
bool drawnWhole(QQuickWindow& window, QQuickItem* item)
{
    if (!item || !test::shownIn(window, item))
        return false;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const bool textFits =
        !item->inherits("QQuickText") || item->height() + 0.5 >= item->implicitHeight();
    return QRectF(0, 0, window.width(), window.height()).contains(box) && textFits;
}

} // namespace

TEST_F(ReloginScreens, ARefusedReloginEndsOnTheLoginPageWithItsReason)
{
    // A page open over the main page, as a person would have one.
    ASSERT_TRUE(openFromMenu("entry_passwd", "PasswordPage"));
    KestilController* before = controller;

    // The password was changed elsewhere; the link drops and the re-login is refused.
    const QString changed = QStringLiteral("Changed-elsewhere-7");
    fixture.backend.accounts()["admin"]["passwd"] = changed.toStdString();
    fixture.fake.closeAllConnections();

    ASSERT_TRUE(onPage("LoginPage"));
    EXPECT_EQ(before->loginStatus(), QStringLiteral("logout"));
    // Only the login page is left: the old lists are gone with the main page.
    EXPECT_EQ(Navigator::instance().routes(), QStringList{QStringLiteral("LoginPage")});
    EXPECT_TRUE(nothingOver());
    QQuickItem* page = screen.currentPage();
    QQuickItem* message = test::findItem(page, "message");
    EXPECT_EQ(test::textOf(message), ksys().getWord(QStringLiteral("ng_passwd")));

    // Drawn whole, with the login button under it, in the usual window and a small one.
    struct Size
    {
        QSize size;
        const char* shot;
    };
    const QSize wide = window.size();
    for (const Size& s : {Size{wide, "relogin-refused.png"},
                          Size{QSize(640, 480), "relogin-refused-640x480.png"}}) {
        SCOPED_TRACE(s.shot);
        window.resize(s.size);
        root->setSize(s.size);
        ASSERT_TRUE(waitUntil([&] { return window.size() == s.size; }));
        test::settle();
        screen.shot(QString::fromLatin1(s.shot));
        for (const char* name :
             {"controllerSelector", "user", "passwd", "message", "terms", "openTerms", "login"})
            EXPECT_TRUE(drawnWhole(window, test::findItem(page, name))) << name;
    }
    window.resize(wide);
    root->setSize(wide);

    // The person can log in again at once, with the password that now holds.
    QQuickItem* passwdField = test::findItem(page, "passwd");
    ASSERT_TRUE(test::tapField(window, passwdField));
    test::pressKey(window, Qt::Key_A, Qt::ControlModifier);
    test::typeText(window, changed);
    ASSERT_TRUE(test::tap(window, test::findItem(page, "login")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }, 15s));
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->loginStatus(), QStringLiteral("login"));
}

TEST_F(ReloginScreens, APasswordChangedOnThePasswordPageIsTheOneTheReloginSends)
{
    QQuickItem* page = openFromMenu("entry_passwd", "PasswordPage");
    ASSERT_TRUE(page);
    const QString fresh = QStringLiteral("Kestil-fresh-42");
    ASSERT_TRUE(test::typeInto(window, test::findItem(page, "firstInput"), fresh));
    ASSERT_TRUE(test::typeInto(window, test::findItem(page, "secondInput"), fresh));
    ASSERT_TRUE(test::tap(window, test::findItem(page, "saveButton")));
    ASSERT_TRUE(onPage("MainPage"));
    ASSERT_EQ(json::text(fixture.backend.accounts()["admin"], "passwd"), fresh);

    // The saved login holds the new password, kept in the secure store only.
    const auto saved = ksys().localSettings().selectedControllerInfo();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(json::text(*saved, "passwd") == fresh);
    EXPECT_TRUE(filesHolding(fresh).isEmpty()) << filesHolding(fresh).join(", ").toStdString();

    // The link drops: the app logs in again by itself, with the new password, and stays on
    // the main page.
    const size_t from = fixture.fake.receivedFrames().size();
    fixture.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return controller->loginStatus() != QLatin1String("login"); }));
    ASSERT_TRUE(waitUntil([&] { return controller->loginStatus() == QLatin1String("login"); }, 15s))
        << ksys().logoutReason()->get().toStdString();
    EXPECT_TRUE(screen.onPage("MainPage"));
    const std::vector<Json> logins = fixture.innerFramesOf("login", from);
    ASSERT_FALSE(logins.empty());
    // Compared, never printed.
    const Json& sent = logins.back();
    EXPECT_TRUE(sent.size() > 1 && json::text(sent[1], "passwd") == fresh);
}

// Two controllers on the login page: each time the selector changes, both fields show the chosen
// controller's saved login (empty without one, hidden again), whatever was typed or shown there
// before, and "login" sends exactly what they show.
TEST_F(ReloginScreens, TheFieldsShowTheChosenControllersLoginAndLoginSendsIt)
{
    const QString home = QString::fromStdString(json::stdText(fixture.record(), "macaddr"));
    const QString homeName = QString::fromStdString(json::stdText(fixture.record(), "name"));
    const QString lake = QStringLiteral("02:00:00:00:00:09");
    struct Case
    {
        const char* name;
        // The saved logins: Lake House's, and whether the fixture's holds the admin's.
        const char* lakeUser;
        const char* lakePasswd;
        bool homeSaved;
        // Typed while Lake House is chosen (the password then shown by the eye).
        const char* typedUser;
        const char* typedPasswd;
        // What the fields show once the fixture's controller is chosen.
        const char* shownUser;
        const char* shownPasswd;
        // Typed then, where the fields show nothing.
        const char* thenUser;
        const char* thenPasswd;
    };
    const Case cases[] = {
        {"to a controller without a saved login", "admin", "Lake-secret-9", false, "", "", "", "",
         "admin", "kestil-admin"},
        {"to a controller with a saved login", "", "", true, "lakeguest", "Guest12345", "admin",
         "kestil-admin", "", ""},
    };
    // A field's text typed over.
    const auto typeOver = [&](QQuickItem* field, const char* text) {
        if (!*text)
            return true;
        if (!test::tapField(window, field))
            return false;
        test::pressKey(window, Qt::Key_A, Qt::ControlModifier);
        test::typeText(window, QString::fromLatin1(text));
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openFromMenu("entry_logout", "LoginPage"));
        ASSERT_TRUE(runTask(ksys().updateControllerInfo(Json{{"macaddr", lake.toStdString()},
                                                             {"ipaddr", "127.0.0.9"},
                                                             {"name", "Lake House"},
                                                             {"model", "K21"},
                                                             {"version", "1.0.0"}}))
                        .value_or(false));
        runTask(ksys().selectController(home));
        ASSERT_TRUE(runTask(ksys().updateLoginInfo(c.homeSaved ? user : QString(),
                                                   c.homeSaved ? passwd : QString()))
                        .value_or(false));
        runTask(ksys().selectController(lake));
        ASSERT_TRUE(runTask(ksys().updateLoginInfo(QString::fromLatin1(c.lakeUser),
                                                   QString::fromLatin1(c.lakePasswd)))
                        .value_or(false));
        QQuickItem* before = screen.currentPage();
        Navigator::instance().replaceAll(Routes::loginPage);
        ASSERT_TRUE(waitUntil([&] { return screen.currentPage() != before; }));
        ASSERT_TRUE(onPage("LoginPage"));
        QQuickItem* page = screen.currentPage();
        QQuickItem* userField = drawn(page, "user");
        QQuickItem* passwdField = drawn(page, "passwd");
        ASSERT_TRUE(userField && passwdField);
        EXPECT_TRUE(test::textOf(passwdField) == QLatin1String(c.lakePasswd));
        ASSERT_TRUE(typeOver(userField, c.typedUser));
        ASSERT_TRUE(typeOver(passwdField, c.typedPasswd));
        if (*c.typedPasswd) {
            ASSERT_TRUE(test::tap(window, test::findItem(passwdField, "eyeButton")));
        }

        // The fixture's controller chosen in the selector's sheet.
        ASSERT_TRUE(test::tap(window, drawn(page, "controllerSelector")));
        QQuickItem* row = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return test::popupsOpened(root) &&
                   shown(row = test::textItem(test::findItem(root, "listArea"), homeName));
        }));
        ASSERT_TRUE(test::tap(window, row));
        ASSERT_TRUE(test::tap(window, test::findItem(root, "sheetClose")));
        ASSERT_TRUE(nothingOver());
        EXPECT_TRUE(waitUntil([&] {
            return test::textOf(userField) == QLatin1String(c.shownUser) &&
                   test::textOf(passwdField) == QLatin1String(c.shownPasswd);
        })) << test::textOf(userField).toStdString();
        QQuickItem* input = passwdField->property("input").value<QQuickItem*>();
        ASSERT_TRUE(input);
        EXPECT_NE(input->property("echoMode").toInt(), 0) << "the password shows";
        screen.shot(QStringLiteral("login-fields-%1.png").arg(c.homeSaved ? "saved" : "none"));
        ASSERT_TRUE(typeOver(userField, c.thenUser));
        ASSERT_TRUE(typeOver(passwdField, c.thenPasswd));

        // "login" sends what the fields show. Compared, never printed.
        const QString shownUser = test::textOf(userField);
        const QString shownPasswd = test::textOf(passwdField);
        const size_t from = fixture.fake.receivedFrames().size();
        ASSERT_TRUE(test::tap(window, drawn(page, "login")));
        ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }, 15s));
        const std::vector<Json> logins = fixture.innerFramesOf("login", from);
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_TRUE(logins[0].size() > 1 && json::text(logins[0][1], "name") == shownUser);
        EXPECT_TRUE(logins[0].size() > 1 && json::text(logins[0][1], "passwd") == shownPasswd);
        EXPECT_EQ(ksys().localSettings().selected().value_or(QString()), home);
    }
}

// The change's answer is lost with the link: the page says the password may have been changed
// (never that it was not) while the link is down. The controller holds the new password, the
// re-login sends the old one and is refused, and the person lands on the login page told why,
// with no waiting overlay left, and logs in with the new one.
TEST_F(ReloginScreens, APasswordChangeWhoseAnswerIsLostEndsOnTheLoginPage)
{
    QQuickItem* page = openFromMenu("entry_passwd", "PasswordPage");
    ASSERT_TRUE(page);
    const QString fresh = QStringLiteral("Kestil-lost-77");
    fixture.fake.holdReplies("change_passwd");
    ASSERT_TRUE(test::typeInto(window, test::findItem(page, "firstInput"), fresh));
    ASSERT_TRUE(test::typeInto(window, test::findItem(page, "secondInput"), fresh));
    ASSERT_TRUE(test::tap(window, test::findItem(page, "saveButton")));
    ASSERT_TRUE(waitUntil(
        [&] { return json::text(fixture.backend.accounts()["admin"], "passwd") == fresh; }));
    ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
    fixture.fake.closeAllConnections();

    QQuickItem* message = test::findItem(page, "message");
    EXPECT_TRUE(waitUntil([&] {
        return shown(message) &&
               test::textOf(message) == ksys().getWord(QStringLiteral("passwd_unknown"));
    })) << test::textOf(message).toStdString();
    EXPECT_TRUE(screen.onPage("PasswordPage"));
    EXPECT_TRUE(nothingOver());
    EXPECT_EQ(test::textOf(test::findItem(page, "secondInput")), fresh);
    screen.shot(QStringLiteral("relogin-change-answer-lost-told.png"));
    ASSERT_TRUE(fixture.fake.setRefuseConnections(false));

    ASSERT_TRUE(onPage("LoginPage"));
    EXPECT_TRUE(nothingOver());
    QQuickItem* login = screen.currentPage();
    EXPECT_EQ(test::textOf(test::findItem(login, "message")),
              ksys().getWord(QStringLiteral("ng_passwd")));
    screen.shot(QStringLiteral("relogin-change-answer-lost.png"));

    ASSERT_TRUE(test::tapField(window, test::findItem(login, "passwd")));
    test::pressKey(window, Qt::Key_A, Qt::ControlModifier);
    test::typeText(window, fresh);
    test::pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }, 15s));
    EXPECT_EQ(current()->loginStatus(), QStringLiteral("login"));
}

// While a read of the login waits, the rooms file's or the app-link file's, the login page holds
// its spinner, and "login" tapped or pressed by Enter starts nothing; once the read is answered,
// the main page shows every tab the account's functions allow.
TEST_F(ReloginScreens, ALoginPressedAgainWhileItsReadWaitsDoesNothing)
{
    // The files the login reads once the controller is ready, in the order it reads them.
    const std::string files[] = {"iaq_monitoring_settings.json", "applink.json"};
    const auto readOf = [&](const std::string& file, size_t from) {
        for (const Json& read : fixture.innerFramesOf("read_json", from))
            if (read.size() > 1 && json::stdText(read[1], "name") == file)
                return true;
        return false;
    };
    for (const std::string& waiting : files) {
        SCOPED_TRACE(waiting);
        QQuickItem* login = openFromMenu("entry_logout", "LoginPage");
        ASSERT_TRUE(login);
        QQuickItem* button = drawn(login, "login");
        const size_t from = fixture.fake.receivedFrames().size();
        fixture.fake.holdReplies("read_json");
        ASSERT_TRUE(enter(button));
        for (const std::string& file : files) {
            ASSERT_TRUE(waitUntil([&] { return readOf(file, from); }, 15s)) << file;
            if (file == waiting)
                break;
            // Answered; the next read waits.
            fixture.fake.releaseHeldReplies();
            fixture.fake.holdReplies("read_json");
        }
        KestilController* loggingIn = current();
        const int connections = fixture.fake.acceptedConnections();
        EXPECT_TRUE(UiHost::instance().waitingVisible());
        ASSERT_TRUE(test::tap(window, button));
        test::pressKey(window, Qt::Key_Return);
        EXPECT_TRUE(screen.onPage("LoginPage"));
        EXPECT_TRUE(UiHost::instance().waitingVisible());
        if (waiting == "applink.json")
            screen.shot(QStringLiteral("login-applink-waits.png"));

        fixture.fake.releaseHeldReplies();
        ASSERT_TRUE(onPage("MainPage"));
        // One login went out, on one connection, and it is the one the main page shows.
        EXPECT_EQ(fixture.innerFramesOf("login", from).size(), 1u);
        EXPECT_EQ(fixture.fake.acceptedConnections(), connections);
        EXPECT_EQ(current(), loggingIn);
        QQuickItem* main = screen.currentPage();
        for (const char* tab :
             {"navItem_home", "navItem_group", "navItem_scene", "navItem_report", "navItem_sys"})
            EXPECT_TRUE(drawn(main, tab)) << tab;
    }
}

// A login whose link drops while the login page reads what the main page needs is not over: the
// app logs in again by itself. The login page keeps its spinner until that login is known to be
// over and never opens a main page logged out: a new login that comes through opens it logged
// in, one the controller refuses ends on the login page with its reason.
TEST_F(ReloginScreens, ALoginWhoseLinkDropsUnderItsReadsStaysUntilTheNewLoginIsOver)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the new login refused" : "the new login comes through");
        QQuickItem* login = openFromMenu("entry_logout", "LoginPage");
        ASSERT_TRUE(login);
        // Whether the main page came on show while the app was not logged in.
        bool mainLoggedOut = false;
        QObject watch;
        QObject::connect(&Navigator::instance(), &Navigator::routesChanged, &watch, [&] {
            KestilController* c = current();
            if (Navigator::instance().currentRoute() == QLatin1String("MainPage") &&
                (!c || c->loginStatus() != QLatin1String("login")))
                mainLoggedOut = true;
        });
        const size_t from = fixture.fake.receivedFrames().size();
        fixture.fake.holdReplies("read_json");
        ASSERT_TRUE(enter(drawn(login, "login")));
        ASSERT_TRUE(
            waitUntil([&] { return !fixture.innerFramesOf("read_json", from).empty(); }, 15s));
        if (refused)
            fixture.backend.accounts()["admin"]["passwd"] = "Changed-elsewhere-8";
        // The reads' answers go with the link.
        fixture.fake.clearReplyRules();
        fixture.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil([&] { return current()->loginStatus() != QLatin1String("login"); }));
        EXPECT_TRUE(screen.onPage("LoginPage"));
        EXPECT_TRUE(UiHost::instance().waitingVisible());
        if (refused) {
            ASSERT_TRUE(waitUntil(
                [&] { return current()->loginStatus() == QLatin1String("logout"); }, 20s));
            ASSERT_TRUE(waitUntil([&] { return !UiHost::instance().waitingVisible(); }));
            ASSERT_TRUE(onPage("LoginPage"));
            EXPECT_EQ(test::textOf(test::findItem(screen.currentPage(), "message")),
                      ksys().getWord(QStringLiteral("ng_passwd")));
            screen.shot(QStringLiteral("login-link-lost-under-reads-refused.png"));
        } else {
            ASSERT_TRUE(onPage("MainPage"));
            EXPECT_EQ(current()->loginStatus(), QStringLiteral("login"));
        }
        EXPECT_FALSE(mainLoggedOut);
    }
}

// The app's own login after a lost link works the tabs out from the functions the controller
// offers then: withdrawn ones leave the bar, the tab shown among them gives way to Home, and
// offered again they come back.
TEST_F(ReloginScreens, TheAppsOwnReloginShowsTheTabsOfItsFunctions)
{
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(test::tap(window, drawn(main, "navItem_scene")));
    ASSERT_TRUE(drawn(main, "tabBody_scene"));

    const Json offered = fixture.backend.functions();
    Json withdrawn = offered;
    withdrawn["group"] = false;
    withdrawn["scene"] = false;
    struct Step
    {
        const char* name;
        Json functions;
        QStringList tabs;
        const char* shot;
    };
    const Step steps[] = {
        {"withdrawn", withdrawn, {"home", "report", "sys"}, "relogin-fewer-tabs.png"},
        {"offered again", offered, {"home", "group", "scene", "report", "sys"}, nullptr},
    };
    const QStringList all{"home", "group", "scene", "report", "sys"};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        fixture.backend.functions() = step.functions;
        fixture.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil([&] { return controller->loginStatus() != QLatin1String("login"); }));
        ASSERT_TRUE(
            waitUntil([&] { return controller->loginStatus() == QLatin1String("login"); }, 15s));
        const auto barShows = [&] {
            for (const QString& tab : all)
                if (shown(test::findItem(main, "navItem_" + tab)) != step.tabs.contains(tab))
                    return false;
            return true;
        };
        EXPECT_TRUE(waitUntil(barShows));
        EXPECT_TRUE(drawn(main, "tabBody_home"));
        EXPECT_EQ(screen.currentPage(), main);
        if (step.shot)
            screen.shot(QString::fromLatin1(step.shot));
    }
}
