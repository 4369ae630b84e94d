// The control gallery in a window on a real display (Xvfb): every Tab stop of each of its tabs,
// brought into sight, shows its focus ring drawn whole.
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/focus_ring.h"
#include "tests/e2e/screen_input.h"
#include "tests/support/run_task.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(KestilGalleryPlugin)

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

// Every Tab stop of each tab of the control gallery, brought into sight, shows its ring drawn
// whole.
TEST(FocusFramesGallery, EveryStopShowsItsRingWhole)
{
    test::AppScreen screen("import Kestil.Gallery\nControlGallery {}");
    ASSERT_TRUE(screen.root);
    QQuickWindow& window = screen.window;
    ASSERT_TRUE(test::activate(window));
    const char* tabs[] = {"basic", "selectors", "operation", "charts"};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tabs[tab]);
        auto* tabProvider = screen.root->property("tabProvider").value<QObject*>();
        ASSERT_TRUE(tabProvider);
        tabProvider->setProperty("value", tab);
        // Each tab is made when first shown, and draws its opening animations.
        waitUntil([] { return false; }, 800ms);
        screen.root->forceActiveFocus();
        std::vector<QQuickItem*> seen;
        for (int presses = 0; presses < 400; ++presses) {
            test::pressKey(window, Qt::Key_Tab);
            QQuickItem* focused = window.activeFocusItem();
            ASSERT_TRUE(focused);
            if (std::find(seen.begin(), seen.end(), focused) != seen.end())
                break;
            seen.push_back(focused);
            // The whole control whose ring shows, else what has the keys.
            QQuickItem* frame = shownFrame(window);
            QQuickItem* target = frame ? frame->property("target").value<QQuickItem*>() : nullptr;
            bringIntoSight(target ? target : focused);
            // Once the ring has followed the control.
            waitUntil([] { return false; }, 60ms);
            const QImage image = window.grabWindow();
            const std::vector<std::string> faults = ringFaults(window, image);
            EXPECT_TRUE(faults.empty()) << "at " << describe(focused) << listed(faults);
            if (!faults.empty())
                image.save(QStringLiteral(KESTIL_SCREENSHOT_DIR "/focus-frame-gallery-%1-%2.png")
                               .arg(QLatin1String(tabs[tab]))
                               .arg(seen.size()));
        }
        // The walk went through the tab's controls, not round an empty chain.
        EXPECT_GT(seen.size(), 5u);
    }
}
