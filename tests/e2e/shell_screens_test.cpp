// Screenshots of the shell under a real display (Xvfb): the start page, and the main page with a
// controller logged in to the fake controller. Each is saved to KESTIL_SCREENSHOT_DIR and
// checked where its look is fixed.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/start_page_model.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::runTask;

namespace {

void prepareCore()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    test::prepareLook();
    static QTemporaryDir dir;
    auto store = std::make_shared<MemorySecureStore>();
    ksys().setStorage(dir.path(), store);
}

bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

TEST(ShellScreens, StartPageShowsTheLogoOnTheAccentGradient)
{
    prepareCore();
    test::AppScreen screen("import Kestil.Shell\nStartPage {}");
    const QImage image = screen.shot(QStringLiteral("start-page.png"));
    ASSERT_EQ(image.size(), QSize(1280, 720) * screen.window.devicePixelRatio());
    EXPECT_TRUE(near(image.pixel(5, 5), 0xFF26C4FF)) << std::hex << image.pixel(5, 5);
    EXPECT_TRUE(near(image.pixel(5, 715), 0xFFF1F3F6, 12)) << std::hex << image.pixel(5, 715);
    // The white logo sits in the middle, half the width wide.
    auto* logo = screen.root->findChild<QQuickItem*>(QStringLiteral("logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_DOUBLE_EQ(logo->width(), 640);
    int white = 0;
    for (int x = 320; x < 960; ++x)
        white += near(image.pixel(x, 360), 0xFFFFFFFF, 10) ? 1 : 0;
    EXPECT_GT(white, 20);
    EXPECT_TRUE(StartPageModel::started());

    // A resize follows the window and starts nothing new.
    screen.window.resize(800, 600);
    screen.root->setSize(QSizeF(800, 600));
    EXPECT_DOUBLE_EQ(logo->width(), 400);
}

// Signed in once the start page's start-up routine (from the test before) has ended.
class ShellScreensSignedIn : public test::SignedInApp
{
protected:
    ShellScreensSignedIn()
    {
        prepareCore();
        EXPECT_TRUE(test::waitUntil([] { return StartPageModel::started(); }));
    }
};

TEST_F(ShellScreensSignedIn, MainPageWithAControllerLoggedInToTheFake)
{
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem* current = screen.currentPage();
        return current && current->property("tabs").toList().size() == 5;
    }));
    const QImage image = screen.shot(QStringLiteral("main-page.png"));
    // The fixture's admin sees home, group, scene, report and sys; home is selected, so the
    // bar's first fifth shows the accent colour and the others do not.
    const int barTop = 720 - 64;
    auto accentIn = [&](int from, int to) {
        int count = 0;
        for (int x = from; x < to; ++x)
            for (int y = barTop; y < 720; ++y)
                count += near(image.pixel(x, y), 0xFF26C4FF, 20) ? 1 : 0;
        return count;
    };
    EXPECT_GT(accentIn(0, 256), 50);
    EXPECT_EQ(accentIn(256, 1280), 0);
    controller->logout();
}
