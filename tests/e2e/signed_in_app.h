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
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace kestil {
struct Route;
}

namespace kestil::test {

// A table case's test name from its dashed `name`: gtest takes letters, digits and underscores.
template <typename Case> std::string dashedCaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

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
    // A fresh main page on the tab of that bar item, chosen by the keys, or null.
    QQuickItem* mainOn(const char* navItem);
    // The item of that name under `scope` once it is drawn inside the window, or null.
    QQuickItem* drawn(QQuickItem* scope, const char* name);
    // `item` reached by Tab and pressed with Enter.
    bool enter(QQuickItem* item);
    // The page of type `page` that the item of that name under `scope` opens by Tab and Enter,
    // or null.
    QQuickItem* openedBy(QQuickItem* scope, const char* name, const char* page);
    // The System menu's entry `entry`, opened by taps from the main page, is page `type`.
    QQuickItem* openFromMenu(const char* entry, const char* type);
    // The Report tab's entry `entry` once drawn, on a main page made anew and turned to that
    // tab by a tap, or null.
    QQuickItem* reportEntry(const char* entry);
    // That entry tapped: page `type`, or null.
    QQuickItem* openReport(const char* entry, const char* type);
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
