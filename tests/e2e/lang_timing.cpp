// How long Japanese costs the app, printed for docs/performance.md; it checks nothing and is no
// test (scripts/lang-timing runs it several times and prints the medians):
//   start:  fonts, root view and the main page until its first frame, in Japanese;
//   switch: English to Japanese on the shown main page until the relabelled frame is drawn.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <QQmlExtensionPlugin>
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

// Signed in; the test shows the window itself, timed.
class LangTiming : public test::SignedInApp
{
protected:
    LangTiming() { showOnSetUp = false; }

    void timeLanguage(bool startInJapanese)
    {
        runTask(ksys().setLang(startInJapanese ? QStringLiteral("JP") : QStringLiteral("EN")));

        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(showApp());
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        const double started = untilDrawn(window, clock, [&] { return screen.onPage("MainPage"); });
        if (startInJapanese) {
            std::printf("start %.1f\n", started);
            return;
        }
        const QString english = ksys().getWord(QStringLiteral("sys"));
        clock.restart();
        runTask(ksys().setLang(QStringLiteral("JP")));
        std::printf("switch %.1f\n", untilDrawn(window, clock, [&] {
                        return ksys().getWord(QStringLiteral("sys")) != english;
                    }));
    }
};

} // namespace

TEST_F(LangTiming, Start)
{
    timeLanguage(true);
}

TEST_F(LangTiming, Switch)
{
    timeLanguage(false);
}
