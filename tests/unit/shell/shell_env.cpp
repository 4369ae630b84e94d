/*
 * Builds the app core, QML engine and secure store that the shell tests of one process share, each
 * on first use and kept in a static. Loading seeds the store, loads ksys() from it and installs
 * the factory through which createController() later makes controllers on a host that does
 * nothing. makeCurrentController() loads the core itself, so a test may start with either. What a
 * test changes in ksys() stays for the next one.
 */
#include "tests/unit/shell/shell_env.h"

#include "KestilLib/api_impl.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/shell_setup.h"
#include "kestil_qml_plugins.h"
#include "tests/support/home_store.h"
#include "tests/support/run_task.h"

#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <gtest/gtest.h>

namespace kestil::test {

namespace {
NullHost& host()
{
    static NullHost h;
    return h;
}
} // namespace

MemorySecureStore& shellSecureStore()
{
    static const auto store = std::make_shared<MemorySecureStore>();
    return *store;
}

void loadShellCore()
{
    static bool loaded = false;
    if (loaded)
        return;
    // Set before the work, so later calls do not repeat a load that failed.
    loaded = true;
    // A page task that ends in anything but the reply timeout is a bug: fail the test.
    KestilScreen::setUnexpectedErrorHook(
        [](const QString& error) { ADD_FAILURE() << "page task failed: " << error.toStdString(); });
    // Static because QTemporaryDir deletes its folder when destroyed.
    static QTemporaryDir dir;
    // Shared, never deleted: the store lives as long as the process.
    std::shared_ptr<MemorySecureStore> store(&shellSecureStore(), [](MemorySecureStore*) {});
    // The record must be in the store before load() reads it and "aa:01" is selected.
    seedHomeController(*store);
    ksys().setStorage(dir.path(), store);
    ASSERT_TRUE(runTask(ksys().load()));
    ASSERT_TRUE(runTask(ksys().selectController(QStringLiteral("aa:01"))).value_or(false));
    ksys().setControllerFactory([](const Json& rec, LogoutReason*, DateTimeInfo*) {
        return std::make_unique<KestilController>(&host(), rec);
    });
}

KestilController* makeCurrentController(const QString& accountClass, const Json& functions,
                                        const Json& points)
{
    loadShellCore();
    if (!ksys().createController())
        return nullptr;
    auto* controller = qobject_cast<KestilController*>(ksys().currentController());
    controller->api()->setAccountInfo(
        Json{{"class", accountClass.toStdString()}, {"id", "u1"}, {"functions", functions}});
    controller->api()->createPointList(points);
    return controller;
}

QQmlEngine& shellEngine()
{
    static QQmlEngine* engine = [] {
        // Qt Quick Controls takes its style only before the first import of its controls.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // The application owns the engine, so one must exist before the first call.
        auto* e = new QQmlEngine(QCoreApplication::instance());
        e->addImportPath(QStringLiteral("qrc:/"));
        installShell(e);
        return e;
    }();
    return *engine;
}

QObject* createQml(const QString& text)
{
    QQmlComponent component(&shellEngine());
    component.setData(text.toUtf8(), QUrl());
    QObject* object = component.create();
    EXPECT_NE(object, nullptr) << component.errorString().toStdString();
    return object;
}

void attachObjectToTop(QObject* page)
{
    Navigator& navigator = Navigator::instance();
    // The token names the top entry, so push the page's route first.
    navigator.attach(navigator.entryToken(), page);
}

} // namespace kestil::test
