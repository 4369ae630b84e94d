/*
 * Drives the running app for the screen tests: setup signs in and shows the window, and the
 * helpers then walk the pages by Tab, keys or taps. The walks that start from a main page go
 * through freshMain(), so nothing left on the page stack by an earlier case is reused. Each step
 * waits for its result before the next one acts, and a failed step ends the walk with null or
 * false, leaving the test to assert on it.
 */
#include "tests/e2e/signed_in_app.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/secure_store.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "tests/e2e/screen_input.h"
#include "tests/support/run_task.h"

namespace kestil::test {

// Storage and the downloads folder are redirected before the fixture starts and signs in, so that
// nothing from those steps lands in the user's own folders.
void SignedInApp::SetUp()
{
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());
    kestilConfig().downloadsFolder = downloads.path();
    ASSERT_TRUE(fixture.start());
    controller = signInAppToFixture(fixture, user, passwd);
    ASSERT_TRUE(controller) << "no sign-in as " << user.toStdString();
    beforeWindow();
    // An ASSERT inside beforeWindow() returns only from that override, so its failure has to be
    // asked for here or the window would still be shown.
    if (HasFatalFailure() || !showOnSetUp)
        return;
    ASSERT_TRUE(showApp());
}

bool SignedInApp::showApp()
{
    const bool made = screen.show(rootQml);
    root = screen.root.get();
    return made;
}

bool SignedInApp::shown(QQuickItem* it) const
{
    return shownIn(window, it);
}

bool SignedInApp::onPage(const char* type) const
{
    return waitUntil([&] { return screen.onPage(type); });
}

bool SignedInApp::nothingOver()
{
    const bool clear = waitUntil([&] { return drawnOver(window, root).isEmpty(); });
    if (!clear)
        ADD_FAILURE() << "drawn over " << Navigator::instance().currentRoute().toStdString() << ": "
                      << drawnOver(window, root).join(", ").toStdString();
    return clear;
}

QQuickItem* SignedInApp::freshMain()
{
    // The page on show may itself be a MainPage, so its type alone can't tell that the replacement
    // happened; the pointer has to change as well.
    QQuickItem* before = screen.currentPage();
    Navigator::instance().replaceAll(Routes::mainPage);
    return waitUntil([&] { return screen.currentPage() != before; }) && onPage("MainPage")
               ? screen.currentPage()
               : nullptr;
}

QQuickItem* SignedInApp::pushed(const Route& route)
{
    if (!freshMain())
        return nullptr;
    Navigator::instance().push(route.name, route.args);
    // The temporary Latin-1 bytes live until the end of this full expression, so the pointer stays
    // valid through the whole wait.
    return onPage(route.name.toLatin1().constData()) ? screen.currentPage() : nullptr;
}

// Returns right after the key press without waiting for the tab to turn, so callers look for the
// tab's content with drawn(). A null main page needs no check of its own, since drawn() gives null
// for a null scope.
QQuickItem* SignedInApp::mainOn(const char* navItem)
{
    QQuickItem* main = freshMain();
    QQuickItem* item = drawn(main, navItem);
    if (!item || !tabTo(window, item, 80))
        return nullptr;
    pressKey(window, Qt::Key_Space);
    return main;
}

QQuickItem* SignedInApp::drawn(QQuickItem* scope, const char* name)
{
    QQuickItem* item = nullptr;
    // Each poll looks the item up again, so one created or replaced during the wait is still
    // found.
    return scope && waitUntil([&] { return shown(item = findItem(scope, name)); }) ? item : nullptr;
}

bool SignedInApp::enter(QQuickItem* item)
{
    if (!item || !tabTo(window, item, 80))
        return false;
    pressKey(window, Qt::Key_Return);
    return true;
}

QQuickItem* SignedInApp::openedBy(QQuickItem* scope, const char* name, const char* page)
{
    QQuickItem* item = drawn(scope, name);
    return item && enter(item) && onPage(page) ? screen.currentPage() : nullptr;
}

QQuickItem* SignedInApp::openFromMenu(const char* entry, const char* type)
{
    // Made anew: from a main page, the one on show would be the one going.
    QQuickItem* main = freshMain();
    if (!main || !waitUntil([&] { return shown(findItem(main, "navItem_sys")); }) ||
        !tap(window, findItem(main, "navItem_sys")))
        return nullptr;
    QQuickItem* row = nullptr;
    // The row need only exist at first, as it may lie outside the visible part of the menu;
    // scrolling comes before the tap.
    if (!waitUntil([&] { return (row = findItem(main, entry)) != nullptr; }) ||
        !scrollTo(window, findItem(main, "menu"), row) || !tap(window, row) || !onPage(type))
        return nullptr;
    return screen.currentPage();
}

QQuickItem* SignedInApp::reportEntry(const char* entry)
{
    QQuickItem* main = freshMain();
    QQuickItem* row = nullptr;
    if (!main || !waitUntil([&] { return shown(findItem(main, "navItem_report")); }) ||
        !tap(window, findItem(main, "navItem_report")) ||
        !waitUntil([&] { return shown(row = findItem(main, entry)); }))
        return nullptr;
    return row;
}

QQuickItem* SignedInApp::openReport(const char* entry, const char* type)
{
    QQuickItem* row = reportEntry(entry);
    return row && tap(window, row) && onPage(type) ? screen.currentPage() : nullptr;
}

QQuickItem* SignedInApp::openStoredIrEditor(const QString& name)
{
    QQuickItem* list = openFromMenu("entry_dev_settings", "DeviceSettingPage");
    QQuickItem* row = nullptr;
    if (!list || !waitUntil([&] { return (row = findItem(list, "device_p029")) != nullptr; }) ||
        !scrollTo(window, findItem(list, "deviceList"), row) || !tap(window, row) ||
        !onPage("EditIrDevicePage"))
        return nullptr;
    QQuickItem* editor = screen.currentPage();
    if (!waitUntil([&] { return shown(findItem(editor, "brandButton")); },
                   std::chrono::seconds(5)) ||
        !tap(window, findItem(editor, "nameInput")))
        return nullptr;
    // Selects the stored name so that the typed text replaces it instead of being added to it.
    // Nothing is saved here.
    pressKey(window, Qt::Key_A, Qt::ControlModifier);
    typeText(window, name);
    return editor;
}

} // namespace kestil::test
