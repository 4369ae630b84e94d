#pragma once
// The fixture of the in-process screen tests: the app's storage and downloads in scratch
// folders, the app signed in to the fake controller, and its root view shown in a real window.
// A derived fixture sets the account and the root view in its constructor, and readies in
// beforeWindow() what the first page must find; the configuration is put back however the test
// ends.

#include "tests/e2e/app_screen.h"
#include "tests/support/config_guard.h"
#include "tests/support/controller_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestil {
struct Route;
}

namespace kestil::test {

class SignedInApp : public ::testing::Test
{
protected:
    void SetUp() override;
    // Runs signed in, before the window is shown; a fatal failure here ends the test.
    virtual void beforeWindow() {}
    // Shows the root view (SetUp does, unless showOnSetUp is false); false when it failed.
    bool showApp();

    // `it` is drawn inside the window.
    bool shown(QQuickItem* it) const;
    // Waits until the page of route `type` is on show and still.
    bool onPage(const char* type) const;
    // Nothing is drawn over the page on top, once its popups had the time to go (a failure
    // names what is).
    bool nothingOver();
    // A main page made anew (so a case starts from its first Tab stop), or null.
    QQuickItem* freshMain();
    // `route` pushed over a fresh main page, once on show, or null.
    QQuickItem* pushed(const Route& route);
    // The System menu's entry `entry`, opened by taps from the main page, is page `type`.
    QQuickItem* openFromMenu(const char* entry, const char* type);
    // The IR device editor on the stored air conditioner "p029", opened from device settings by
    // taps, with its name field typed over by `name`; null when a step fails.
    QQuickItem* openStoredIrEditor(const QString& name);

    // The account signed in.
    QString user = QStringLiteral("admin");
    QString passwd = QStringLiteral("kestil-admin");
    // The root view.
    QByteArray rootQml = AppScreen::appQml;
    // When false, the test shows the window itself with showApp().
    bool showOnSetUp = true;

    // First, so it is put back once everything below is gone.
    const ConfigGuard config;
    QTemporaryDir settings;
    // Where saved reports go, never the user's Downloads.
    QTemporaryDir downloads;
    ControllerFixture fixture;
    // The app's current controller, signed in.
    KestilController* controller = nullptr;
    AppScreen screen{AppScreen::Later{}};
    QQuickWindow& window = screen.window;
    // The root view once shown.
    QQuickItem* root = nullptr;
};

} // namespace kestil::test
