// No secret leaks: a whole session through the app's pages against the fake controller, with the
// settings in a home of the test's own and the secrets in the real keyring of the test session:
// register, log in, change the password, add a user, log out, log in again. Then every file
// under that home and every print the app made (all categories at debug level) are searched for
// each password and for the client key: none may appear. The keyring must hold what it should,
// so the search is not looking in the wrong place.
#include "KestilLib/app_controller_host.h"
#include "KestilLib/global_access.h"
#include "KestilLib/secure_store.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/signin/controller_registration_page_model.h"
#include "KestilWidget/signin/login_page_model.h"
#include "KestilWidget/system/edit_user_page_model.h"
#include "KestilWidget/system/password_page_model.h"
#include "KestilWidget/system/system_page_model.h"
#include "tests/e2e/app_screen.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"
#include "tests/unit/system/live_system.h"

#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

QStringList& prints()
{
    static QStringList lines;
    return lines;
}

void keepPrint(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    prints() << QString::fromLatin1(context.category ? context.category : "") + ": " + message;
}

QString randomSecret(const char* prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

TextProvider* text(const char* key)
{
    return ksys().getProviderAs<TextProvider>(QLatin1String(key));
}

bool logIn()
{
    Navigator::instance().replaceAll(QStringLiteral("LoginPage"));
    LoginPageModel page;
    page.terms()->set(true);
    return runTask(page.runLogin(), 20s).value_or(false) &&
           Navigator::instance().currentRoute() == "MainPage";
}

} // namespace

TEST(Secrets, NoPasswordOrKeyLeavesTheKeyring)
{
    if (qEnvironmentVariable("KESTIL_PRIVATE_KEYRING") != QLatin1String("1"))
        GTEST_SKIP() << "needs the private keyring session of scripts/test";

    // A home of this test: every file the session writes lands under it.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QDir(home.path()).filePath(name).toUtf8());
    qputenv("HOME", home.path().toUtf8());
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(keepPrint);

    // Secrets of this run alone, so nothing else on the machine can match them.
    const QString firstPassword = randomSecret("first-");
    const QString secondPassword = randomSecret("second-");
    const QString guestPassword = randomSecret("guest-");

    test::ControllerFixture fixture;
    fixture.backend.accounts()["admin"]["passwd"] = firstPassword.toStdString();
    ASSERT_TRUE(fixture.start());
    const Json record = fixture.record();
    const QString mac = QString::fromStdString(record["macaddr"].get<std::string>());
    // The real keyring, under a service of the test's own.
    auto keyring = std::make_shared<KeychainSecureStore>(QStringLiteral("KestilHubSecretsTest"));
    ksys().setStorage(QString(), keyring);
    ASSERT_TRUE(runTask(ksys().load()));
    // The app's own controller host: logins, addresses and the client key go where they go in
    // the app.
    installControllerFactory();
    test::ScriptedUiHost ui;
    ui.answer = true;

    // Register the controller the search found.
    {
        ControllerRegistrationPageModel page;
        page.replaceFound(Json{{mac.toStdString(), record}});
        text("ctrl_sel")->set(mac);
        ASSERT_TRUE(runTask(page.registerChosen(), 10s).value_or(false));
    }
    // Log in with the typed login.
    {
        Navigator::instance().replaceAll(QStringLiteral("LoginPage"));
        LoginPageModel page;
        text("user")->set(QStringLiteral("admin"));
        text("passwd")->set(firstPassword);
        page.terms()->set(true);
        ASSERT_TRUE(runTask(page.runLogin(), 20s).value_or(false));
        ASSERT_EQ(Navigator::instance().currentRoute(), "MainPage");
    }
    // Change the password.
    {
        Navigator::instance().push(QStringLiteral("PasswordPage"));
        PasswordPageModel page;
        // Named to the navigator as the root view names its pages, so it can close itself.
        Navigator::instance().attach(Navigator::instance().entryToken(), &page);
        text("firstinput")->set(secondPassword);
        text("secondinput")->set(secondPassword);
        ASSERT_TRUE(runTask(page.saveTask(), 10s));
        ASSERT_EQ(Navigator::instance().currentRoute(), "MainPage")
            << page.messageKey().toStdString();
    }
    // Add a user.
    {
        Navigator::instance().push(QStringLiteral("UserAdminPage"));
        Navigator::instance().push(QStringLiteral("EditUserPage"));
        EditUserPageModel page;
        Navigator::instance().attach(Navigator::instance().entryToken(), &page);
        page.setup();
        text("name")->set(QStringLiteral("guest"));
        text("passwd")->set(guestPassword);
        ASSERT_TRUE(runTask(page.saveTask(), 10s));
        ASSERT_TRUE(ui.dialogs.empty()) << ui.dialogs.back().text.toStdString();
        ASSERT_EQ(fixture.backend.accounts()["guest"]["passwd"], guestPassword.toStdString());
    }
    // Log out, and in again with the saved (changed) login.
    {
        SystemPageModel page;
        page.logout();
        ASSERT_TRUE(waitUntil([&] {
            return ksys().currentController() == nullptr ||
                   ksys().currentController()->property("loginStatus") == "logout";
        }));
    }
    ASSERT_TRUE(logIn()) << ksys().logoutReason()->get().toStdString();
    ASSERT_EQ(fixture.backend.accounts()["admin"]["passwd"], secondPassword.toStdString());

    const QString clientKey = ksys().localSettings().pem();
    ASSERT_TRUE(clientKey.contains(QLatin1String("PRIVATE KEY")));
    // The key's body lines: any one of them in a file or print is a leak.
    QStringList keyLines;
    for (const QString& line : clientKey.split(QLatin1Char('\n')))
        if (line.size() >= 40 && !line.startsWith(QLatin1String("-----")))
            keyLines << line;
    ASSERT_FALSE(keyLines.isEmpty());

    // The keyring holds them: the search below looks where they could have gone instead.
    const auto controllers = runTask(keyring->read(QStringLiteral("CTRL")));
    ASSERT_TRUE(controllers && controllers->found());
    EXPECT_TRUE(controllers->value.contains(secondPassword));

    if (ControllerApi* controller = ksys().currentController())
        controller->closeConnection();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    QStringList secrets{firstPassword, secondPassword, guestPassword};
    secrets << keyLines;
    int files = 0;
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        ++files;
        for (const QString& secret : secrets)
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << "a secret in " << path.toStdString();
    }
    // The settings file is among them.
    EXPECT_TRUE(QFile::exists(ksys().localSettings().settingsFilePath()));
    EXPECT_GE(files, 1);
    ASSERT_FALSE(prints().isEmpty());
    for (const QString& line : prints())
        for (const QString& secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << "a printed secret: " << line.toStdString();
}
