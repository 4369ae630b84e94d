// The sign-in pages end to end on a real display (Xvfb), in the app's root view with empty
// settings: language -> registration (discovery finds the fake controller) -> login with the
// fixture's admin -> main page. Each page is saved to KESTIL_SCREENSHOT_DIR.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/start_page_model.h"
#include "KestilWidget/shell/ui_host.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QAbstractItemModel>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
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
    login->property("terms").value<BoolProvider*>()->set(true);
    ksys().getProviderAs<TextProvider>(QStringLiteral("user"))->set(QStringLiteral("admin"));
    ksys()
        .getProviderAs<TextProvider>(QStringLiteral("passwd"))
        ->set(QStringLiteral("kestil-admin"));
    ASSERT_TRUE(login->property("loginEnabled").toBool());
    screen.shot(QStringLiteral("signin-3-login.png"));
    QMetaObject::invokeMethod(login, "login");

    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }, 20s));
    ASSERT_TRUE(waitUntil([&] { return !UiHost::instance().waitingVisible(); }));
    EXPECT_EQ(screen.currentPage()->property("tabs").toList().size(), 5);
    screen.shot(QStringLiteral("signin-4-main.png"));
    EXPECT_EQ(ksys().localSettings().selected().value_or(QString()), mac);

    if (auto* controller = qobject_cast<KestilController*>(ksys().currentController()))
        controller->logout();
}
