// The sign-in pages end to end on a real display (Xvfb), in the app's root view with empty
// settings: language -> registration (discovery finds the fake controller) -> login with the
// fixture's admin -> main page. Each page is saved to KESTIL_SCREENSHOT_DIR.
#include "controller_fixture.h"
#include "global_access.h"
#include "navigator.h"
#include "run_task.h"
#include "shell_setup.h"
#include "start_page.h"
#include "ui_host.h"

#include <QDir>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(KestilPlugin)

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

QQuickItem* currentPage(QQuickItem* root)
{
    auto* stack = root->findChild<QQuickItem*>(QStringLiteral("pageStack"));
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

bool onPage(QQuickItem* root, const char* type)
{
    QQuickItem* page = currentPage(root);
    return page && Navigator::instance().currentRoute() == QLatin1String(type) &&
           QString::fromLatin1(page->metaObject()->className()).contains(QLatin1String(type));
}

void shot(QQuickWindow& window, const QString& name)
{
    waitUntil([] { return false; }, 400ms); // let the transition and images settle
    const QString dir = QStringLiteral(KESTIL_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(window.grabWindow().save(dir + QStringLiteral("/") + name));
}

} // namespace

TEST(SignInFlow, LanguageRegistrationLoginMain)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QDir fonts(QStringLiteral(KESTIL_FONT_DIR));
    for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    QTemporaryDir settings;
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());

    test::ControllerFixture fixture;
    ASSERT_TRUE(fixture.start());
    ksys().setControllerFactory([&fixture](const Json& rec, LogoutReason*, DateTimeInfo*) {
        return std::make_unique<KestilController>(&fixture.host, rec);
    });

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    installShell(&engine);
    QQmlComponent component(&engine);
    component.setData("import Kestil\nKestilApp {}", QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    QQuickWindow window;
    window.setTitle(QStringLiteral("Sign-in flow test"));
    window.resize(1280, 720);
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();

    // Empty settings: the start-up routine opens the language selection.
    ASSERT_TRUE(waitUntil([&] { return onPage(root.get(), "LanguageSelectionPage"); }));
    shot(window, QStringLiteral("signin-1-language.png"));
    QMetaObject::invokeMethod(currentPage(root.get()), "next");

    ASSERT_TRUE(waitUntil([&] { return onPage(root.get(), "ControllerRegistrationPage"); }));
    QQuickItem* registration = currentPage(root.get());
    EXPECT_TRUE(registration->property("firsttime").toBool());
    QMetaObject::invokeMethod(registration, "startSearch");
    ASSERT_TRUE(waitUntil([&] { return registration->property("tiles").toList().size() == 1; }));
    const QString mac = registration->property("tiles").toList()[0].toMap()["mac"].toString();
    ksys().getProviderAs<TextProvider>(QStringLiteral("ctrl_sel"))->set(mac);
    shot(window, QStringLiteral("signin-2-registration.png"));
    QMetaObject::invokeMethod(registration, "startRegister");

    ASSERT_TRUE(waitUntil([&] { return onPage(root.get(), "LoginPage"); }));
    QQuickItem* login = currentPage(root.get());
    EXPECT_FALSE(login->property("loginEnabled").toBool());
    login->property("terms").value<BoolProvider*>()->set(true);
    ksys().getProviderAs<TextProvider>(QStringLiteral("user"))->set(QStringLiteral("admin"));
    ksys().getProviderAs<TextProvider>(QStringLiteral("passwd"))->set(QStringLiteral("kestil-admin"));
    ASSERT_TRUE(login->property("loginEnabled").toBool());
    shot(window, QStringLiteral("signin-3-login.png"));
    QMetaObject::invokeMethod(login, "login");

    ASSERT_TRUE(waitUntil([&] { return onPage(root.get(), "MainPage"); }, 20s));
    ASSERT_TRUE(waitUntil([&] { return !UiHost::instance().waitingVisible(); }));
    EXPECT_EQ(currentPage(root.get())->property("tabs").toList().size(), 5);
    shot(window, QStringLiteral("signin-4-main.png"));
    EXPECT_EQ(ksys().localSettings().selected().value_or(QString()), mac);

    if (auto* controller = qobject_cast<KestilController*>(ksys().currentController()))
        controller->logout();
}
