// How long Japanese costs the app, printed for docs/performance.md; it checks nothing and is no
// test (scripts/lang-timing runs it several times and prints the medians):
//   start:  fonts, root view and the main page until its first frame, in Japanese;
//   switch: English to Japanese on the shown main page until the relabelled frame is drawn.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

// Milliseconds from `start` until the window has drawn a frame after `ready` holds.
template <typename Ready> double untilDrawn(QQuickWindow& window, QElapsedTimer& start, Ready ready)
{
    if (!waitUntil(ready))
        return -1;
    bool swapped = false;
    const auto connection =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    window.update();
    const bool drawn = waitUntil([&] { return swapped; });
    QObject::disconnect(connection);
    return drawn ? start.nsecsElapsed() / 1e6 : -1;
}

void timeLanguage(bool startInJapanese)
{
    QTemporaryDir settings;
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());
    test::ControllerFixture fixture;
    ASSERT_TRUE(fixture.start());
    ASSERT_TRUE(test::signInAppToFixture(fixture));
    runTask(ksys().setLang(startInJapanese ? QStringLiteral("JP") : QStringLiteral("EN")));

    QElapsedTimer clock;
    clock.start();
    test::AppScreen screen;
    ASSERT_TRUE(screen.root);
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    const double started =
        untilDrawn(screen.window, clock, [&] { return screen.onPage("MainPage"); });
    if (startInJapanese) {
        std::printf("start %.1f\n", started);
        return;
    }
    const QString english = ksys().getWord(QStringLiteral("sys"));
    clock.restart();
    runTask(ksys().setLang(QStringLiteral("JP")));
    std::printf("switch %.1f\n", untilDrawn(screen.window, clock, [&] {
                    return ksys().getWord(QStringLiteral("sys")) != english;
                }));
}

} // namespace

TEST(LangTiming, Start)
{
    timeLanguage(true);
}

TEST(LangTiming, Switch)
{
    timeLanguage(false);
}
