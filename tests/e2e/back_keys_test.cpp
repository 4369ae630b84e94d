// The back keys (Escape, Alt+Left, the Back key) in the app's root view on a real display: a
// page with a way out of its own takes it (the QR scanning page imports what Downloads holds),
// a page without one is popped, and a page that refuses back navigation stays.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/support/config_guard.h"
#include "tests/support/run_task.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::waitUntil;

namespace {

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const Key escape{Qt::Key_Escape, Qt::NoModifier};
const Key altLeft{Qt::Key_Left, Qt::AltModifier};
const Key backKey{Qt::Key_Back, Qt::NoModifier};

bool hasProvider(const char* key)
{
    return ksys().getProvider(QString::fromLatin1(key)) != nullptr;
}

} // namespace

TEST(BackKeys, RunThePagesOwnWayOutPopOrAreRefused)
{
    QTemporaryDir settings;
    QTemporaryDir downloads;
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());
    const test::ConfigGuard config;
    kestilConfig().downloadsFolder = downloads.path();
    kestilConfig().activationOrigin.clear(); // the scanning page starts no scanner

    test::AppScreen screen;
    ASSERT_TRUE(screen.root);
    ASSERT_TRUE(test::activate(screen.window));
    // Empty settings: the start-up routine ends on the language selection.
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("LanguageSelectionPage"); }));

    const auto pressKey = [&](const Key& key) {
        return [&screen, key] { test::pressKey(screen.window, key.key, key.modifiers); };
    };
    // A sign-in page's arrow, or the one of a title bar.
    const auto clickBackArrow = [&] {
        QQuickItem* arrow = test::findItem(screen.currentPage(), "back");
        ASSERT_TRUE(test::tap(screen.window,
                              arrow ? arrow : test::findItem(screen.currentPage(), "backButton")));
    };
    const auto writeQrc = [&] {
        const Json body{{"model", "K21"}, {"mac_addr", "02:00:00:00:00:0a"}, {"name", "Loft"}};
        QFile file(QDir(downloads.path()).filePath(QStringLiteral("loft.qrc")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(body.dump()).toBase64());
    };
    const auto foundLoft = [](QQuickItem* registration) {
        const auto* tiles =
            qobject_cast<QAbstractItemModel*>(registration->property("tiles").value<QObject*>());
        if (!tiles || tiles->rowCount() != 1)
            return false;
        const int nameRole = tiles->roleNames().key(QByteArrayLiteral("name"), -1);
        return tiles->index(0, 0).data(nameRole).toString() == QLatin1String("Loft");
    };

    struct Case
    {
        const char* what;
        QList<Route> stack; // the first replaces all, the rest are pushed
        std::function<void()> leave;
        QStringList after;
        // What the page's own way out left behind (given the page below), or null.
        std::function<bool(QQuickItem*)> done = {};
        std::function<void()> before = {};
    };
    const Case cases[] = {
        {"no own back: Escape pops",
         {{Routes::loginPage, {}}, {Routes::termsConditionPage, {}}},
         pressKey(escape),
         {Routes::loginPage}},
        {"no own back: the Back key pops",
         {{Routes::loginPage, {}}, {Routes::termsConditionPage, {}}},
         pressKey(backKey),
         {Routes::loginPage}},
        {"own back: Alt+Left on the delete page leaves as its arrow does (no controller left)",
         {{Routes::deleteControllerPage, {}}},
         pressKey(altLeft),
         {Routes::controllerRegistrationPage}},
        {"refuses: the registration page in first-time form stays",
         {Routes::controllerRegistration(true)},
         pressKey(escape),
         {Routes::controllerRegistrationPage}},
        {"refuses: the registration page with a back arrow stays too",
         {Routes::controllerRegistration(false)},
         pressKey(escape),
         {Routes::controllerRegistrationPage}},
        {"own back: Escape on the scanning page imports and returns",
         {Routes::controllerRegistration(false), {Routes::qrScanPage, {}}},
         pressKey(escape),
         {Routes::controllerRegistrationPage},
         foundLoft,
         writeQrc},
        {"own back: the scanning page's arrow does the same",
         {Routes::controllerRegistration(false), {Routes::qrScanPage, {}}},
         clickBackArrow,
         {Routes::controllerRegistrationPage},
         foundLoft,
         writeQrc},
        {"no back of its own: the back arrow pops like the keys",
         {{Routes::loginPage, {}}, {Routes::termsConditionPage, {}}},
         clickBackArrow,
         {Routes::loginPage}},
        {"no back of its own: Escape pops",
         {{Routes::loginPage, {}}, {Routes::termsConditionPage, {}}},
         pressKey(escape),
         {Routes::loginPage}},
        {"own back: Alt+Left on the language page tells the watchers and drops its key",
         {{Routes::loginPage, {}}, {Routes::languagePage, {}}},
         pressKey(altLeft),
         {Routes::loginPage},
         [](QQuickItem*) { return !hasProvider("lang") && hasProvider("language_change"); }},
        {"own back: the Back key on the password page drops its inputs",
         {{Routes::loginPage, {}}, {Routes::passwordPage, {}}},
         pressKey(backKey),
         {Routes::loginPage},
         [](QQuickItem*) { return !hasProvider("firstinput") && !hasProvider("secondinput"); }},
    };

    Navigator& nav = Navigator::instance();
    const auto shown = [&](const QString& route) {
        return screen.onPage(route.toLatin1().constData());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ksys().removeProvider(QStringLiteral("language_change"));
        QFile::remove(QDir(downloads.path()).filePath(QStringLiteral("loft.qrc")));
        QList<QQuickItem*> pages;
        for (int i = 0; i < c.stack.size(); ++i) {
            const Route& route = c.stack[i];
            QQuickItem* previous = screen.currentPage();
            if (i == 0)
                nav.replaceAll(route);
            else if (route.name == Routes::qrScanPage) // on the registration page's found list
                QMetaObject::invokeMethod(pages.last(), "openQrScan", Q_ARG(bool, false));
            else
                nav.push(route);
            // A new page object: the last case may have left a page of the same route.
            ASSERT_TRUE(
                waitUntil([&] { return screen.currentPage() != previous && shown(route.name); }));
            pages << screen.currentPage();
        }
        if (c.before)
            c.before();
        QQuickItem* below = pages.size() > 1 ? pages[pages.size() - 2] : nullptr;
        c.leave();
        ASSERT_TRUE(waitUntil([&] {
            return nav.routes() == c.after && shown(c.after.last()) && (!c.done || c.done(below));
        })) << nav.routes().join(", ").toStdString();
        // A refused request changes nothing later either (a wait that proves it).
        waitUntil([] { return false; }, 200ms);
        EXPECT_EQ(nav.routes(), c.after);
    }
}
