/*
 * Puts the app's QML root view into a real window for the tests and, where wanted, connects the
 * app to the fixture's fake controller. Signing in stores and selects the fixture's record,
 * installs a controller factory, then creates the controller and logs in. Showing sets the style
 * and fonts before any QML is loaded, then places the root item in the window and waits until it
 * is exposed. The page queries read the stack inside that root item. The factory keeps a reference
 * to the fixture, so the fixture must outlive its use.
 */
#include "tests/e2e/app_screen.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/shell/app_fonts.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/shell_setup.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickStyle>
#include <gtest/gtest.h>

namespace kestil::test {

using namespace std::chrono_literals;

void prepareLook()
{
    // Once per process: the style has to be chosen before the first Qt Quick Controls type is
    // loaded, and later screens share it.
    static bool done = false;
    if (done)
        return;
    done = true;
    QQuickStyle::setStyle(QStringLiteral("Material"));
    loadFonts(QStringLiteral(KESTIL_FONT_DIR));
}

void serveAppFrom(ControllerFixture& fixture)
{
    // Passes what the controller reports to its host on to the app's global state.
    fixture.host.onLogoutReason = [](const QString& reason) { ksys().logoutReason()->set(reason); };
    fixture.host.onUpdateLoginInfo = [](const QString& user, const QString& passwd) {
        ksys().updateLoginInfo(user, passwd);
    };
    ksys().setControllerFactory([&fixture](const Json& rec, LogoutReason*, DateTimeInfo*) {
        return std::make_unique<KestilController>(&fixture.host, rec);
    });
}

// The order matters: the record must be stored before it can be selected by its macaddr, and the
// factory must be in place before createController uses it.
KestilController* signInAppToFixture(ControllerFixture& fixture, const QString& user,
                                     const QString& passwd)
{
    const Json record = fixture.record();
    // A task that gives no result counts as a failure, just like one that returns false.
    if (!runTask(ksys().updateControllerInfo(record)).value_or(false))
        return nullptr;
    runTask(ksys().selectController(QString::fromStdString(record["macaddr"].get<std::string>())));
    serveAppFrom(fixture);
    if (!ksys().createController())
        return nullptr;
    auto* controller = qobject_cast<KestilController*>(ksys().currentController());
    if (!controller || !runTask(controller->login(user, passwd), 10s).value_or(false))
        return nullptr;
    return controller;
}

bool AppScreen::show(const QByteArray& qml)
{
    // A page task that ends in anything but the reply timeout is a bug: fail the test.
    KestilScreen::setUnexpectedErrorHook(
        [](const QString& error) { ADD_FAILURE() << "page task failed: " << error.toStdString(); });
    prepareLook();
    engine.addImportPath(QStringLiteral("qrc:/"));
    installShell(&engine);
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_TRUE(root) << component.errorString().toStdString();
    window.setTitle(QStringLiteral("KestilHub"));
    window.resize(1280, 720);
    if (root) {
        // Sets only the visual parent; the unique_ptr still owns the item. As root is declared
        // after window, it is destroyed first.
        root->setParentItem(window.contentItem());
        root->setSize(window.size());
    }
    window.show();
    EXPECT_TRUE(waitUntil([&] { return window.isExposed(); }));
    return root != nullptr;
}

QQuickItem* AppScreen::currentPage() const
{
    auto* stack = root ? root->findChild<QQuickItem*>(QStringLiteral("pageStack")) : nullptr;
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

bool AppScreen::onPage(const char* type) const
{
    QQuickItem* page = currentPage();
    // The unchecked lookup of the stack is valid because a non-null page means that root and stack
    // both exist.
    if (!page || Navigator::instance().currentRoute() != QLatin1String(type) ||
        root->findChild<QQuickItem*>(QStringLiteral("pageStack"))->property("busy").toBool())
        return false;
    // A route without a page of its own shows the placeholder, which names the route.
    return QString::fromLatin1(page->metaObject()->className()).contains(QLatin1String(type)) ||
           page->property("routeName").toString() == QLatin1String(type);
}

QImage AppScreen::shot(const QString& name)
{
    // The condition is never true, so this waits the full 400 ms while still handling events.
    waitUntil([] { return false; }, 400ms);
    const QString dir = QStringLiteral(KESTIL_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    QImage image = window.grabWindow();
    EXPECT_TRUE(image.save(dir + QStringLiteral("/") + name));
    return image;
}

} // namespace kestil::test
