// The sign-in pages end to end on a real display (Xvfb), in the app's root view with empty
// settings: language -> registration (discovery finds the fake controller) -> login refused in
// several ways, then with the fixture's admin -> main page. Each page is saved to
// KESTIL_SCREENSHOT_DIR.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/start_page_model.h"
#include "KestilWidget/shell/ui_host.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::runTask;
using kestil::test::waitUntil;

TEST(SignInFlow, LanguageRegistrationLoginMain)
{
    test::prepareLook();
    QTemporaryDir settings;
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());

    test::ControllerFixture fixture;
    ASSERT_TRUE(fixture.start());
    test::serveAppFrom(fixture);

    test::AppScreen screen;
    ASSERT_TRUE(screen.root);

    // Empty settings: the start-up routine opens the language selection.
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("LanguageSelectionPage"); }));
    screen.shot(QStringLiteral("signin-1-language.png"));
    QMetaObject::invokeMethod(screen.currentPage(), "next");

    ASSERT_TRUE(waitUntil([&] { return screen.onPage("ControllerRegistrationPage"); }));
    QQuickItem* registration = screen.currentPage();
    EXPECT_TRUE(registration->property("firsttime").toBool());
    QMetaObject::invokeMethod(registration, "startSearch");
    const auto* tiles = registration->property("tiles").value<QAbstractItemModel*>();
    ASSERT_NE(tiles, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tiles->rowCount() == 1; }));
    const QString mac =
        tiles->index(0, 0).data(tiles->roleNames().key(QByteArrayLiteral("mac"))).toString();
    ksys().getProviderAs<TextProvider>(QStringLiteral("ctrl_sel"))->set(mac);
    screen.shot(QStringLiteral("signin-2-registration.png"));
    QMetaObject::invokeMethod(registration, "startRegister");

    ASSERT_TRUE(waitUntil([&] { return screen.onPage("LoginPage"); }));
    QQuickItem* login = screen.currentPage();
    EXPECT_FALSE(login->property("loginEnabled").toBool());
    QQuickWindow& window = screen.window;
    ASSERT_TRUE(test::tap(window, test::findItem(login, "user")));
    test::typeText(window, QStringLiteral("admin"));
    ASSERT_TRUE(test::tap(window, test::findItem(login, "passwd")));
    test::typeText(window, QStringLiteral("kestil-admin"));
    ASSERT_TRUE(test::tap(window, test::findItem(login, "terms")));
    ASSERT_TRUE(waitUntil([&] { return login->property("loginEnabled").toBool(); }));
    screen.shot(QStringLiteral("signin-3-login.png"));

    // Refusals leave the page with the reason in words, never a word key.
    struct Refusal
    {
        const char* name;
        const char* reply;
        const char* reason;
    };
    const Refusal refusals[] = {
        // OK, but without the account's rights.
        {"incomplete", R"({"result": "OK", "class": "Admin", "auth": {}, "functions": {}})",
         "login_reply_incomplete"},
        {"no result", R"({"class": "Admin"})", "login_failed"},
        {"wrong password", R"({"result": "ng_passwd"})", "ng_passwd"},
    };
    QQuickItem* message = test::findItem(login, "message");
    ASSERT_TRUE(message);
    auto pressLogin = [&] {
        // A tap that follows the last one too soon would be its double click.
        waitUntil(
            [] { return false; },
            std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
        return waitUntil([&] { return !login->property("waiting").toBool(); }) &&
               test::tap(window, test::findItem(login, "login"));
    };
    // Each attempt waits a while for its answer: the refusal before it is no word about it, and
    // is gone under its spinner.
    fixture.fake.setLoginReplyDelay(std::chrono::milliseconds(700));
    auto nothingOfTheAttemptBefore = [&] {
        return waitUntil([&] { return login->property("waiting").toBool(); }) &&
               test::textOf(message).isEmpty();
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        fixture.backend.setLoginReply(Json::parse(r.reply));
        const QString word = ksys().getWord(QString::fromLatin1(r.reason));
        EXPECT_NE(word, QString::fromLatin1(r.reason));
        const size_t from = fixture.innerFramesReceived().size();
        ASSERT_TRUE(pressLogin());
        EXPECT_TRUE(nothingOfTheAttemptBefore()) << test::textOf(message).toStdString();
        EXPECT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("login", from).empty(); }, 5s));
        EXPECT_TRUE(waitUntil([&] { return test::textOf(message) == word; }, 20s))
            << test::textOf(message).toStdString();
        ASSERT_TRUE(waitUntil(
            [&] { return screen.onPage("LoginPage") && !UiHost::instance().waitingVisible(); }));
        EXPECT_TRUE(test::shownIn(window, message));
        if (QLatin1String(r.name) == QLatin1String("incomplete"))
            screen.shot(QStringLiteral("signin-3b-refused-incomplete.png"));
    }
    fixture.backend.setLoginReply(std::nullopt);
    ASSERT_TRUE(pressLogin());
    EXPECT_TRUE(nothingOfTheAttemptBefore()) << test::textOf(message).toStdString();
    screen.shot(QStringLiteral("signin-3c-next-attempt.png"));

    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }, 20s));
    ASSERT_TRUE(waitUntil([&] { return !UiHost::instance().waitingVisible(); }));
    EXPECT_EQ(screen.currentPage()->property("tabs").toList().size(), 5);
    screen.shot(QStringLiteral("signin-4-main.png"));
    EXPECT_EQ(ksys().localSettings().selected().value_or(QString()), mac);

    if (auto* controller = qobject_cast<KestilController*>(ksys().currentController()))
        controller->logout();
}
