#include "tests/e2e/signed_in_app.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/secure_store.h"
#include "tests/e2e/screen_input.h"
#include "tests/support/run_task.h"

namespace kestil::test {

void SignedInApp::SetUp()
{
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());
    kestilConfig().downloadsFolder = downloads.path();
    ASSERT_TRUE(fixture.start());
    controller = signInAppToFixture(fixture, user, passwd);
    ASSERT_TRUE(controller) << "no sign-in as " << user.toStdString();
    beforeWindow();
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

} // namespace kestil::test
