// The control gallery in a window on a real display (Xvfb): every Tab stop of each of its tabs,
// brought into sight, shows its focus ring drawn whole, and standing out (3:1 or more, as drawn)
// from what it frames and from what lies beside it; and each kind of control that takes the keys
// does so on each of its fills.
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

namespace {

void showTab(QQuickItem* gallery, int tab)
{
    auto* tabProvider = gallery->property("tabProvider").value<QObject*>();
    ASSERT_TRUE(tabProvider);
    tabProvider->setProperty("value", tab);
    // Each tab is made when first shown, and draws its opening animations.
    waitUntil([] { return false; }, 800ms);
    gallery->forceActiveFocus();
}

// The window as drawn once the ring has followed the control with the keys into sight.
QImage drawnWithRing(QQuickWindow& window)
{
    QQuickItem* frame = shownFrame(window);
    QQuickItem* target = frame ? frame->property("target").value<QQuickItem*>() : nullptr;
    bringIntoSight(target ? target : window.activeFocusItem());
    waitUntil([] { return false; }, 60ms);
    return window.grabWindow();
}

} // namespace

// Every Tab stop of each tab of the control gallery, brought into sight, shows its ring drawn
// whole and standing out.
TEST(FocusFramesGallery, EveryStopShowsItsRingWhole)
{
    test::AppScreen screen("import Kestil.Gallery\nControlGallery {}");
    ASSERT_TRUE(screen.root);
    QQuickWindow& window = screen.window;
    ASSERT_TRUE(test::activate(window));
    const char* tabs[] = {"basic", "selectors", "operation", "charts"};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tabs[tab]);
        showTab(screen.root.get(), tab);
        std::vector<QQuickItem*> seen;
        for (int presses = 0; presses < 400; ++presses) {
            test::pressKey(window, Qt::Key_Tab);
            QQuickItem* focused = window.activeFocusItem();
            ASSERT_TRUE(focused);
            if (std::find(seen.begin(), seen.end(), focused) != seen.end())
                break;
            seen.push_back(focused);
            const QImage image = drawnWithRing(window);
            std::vector<std::string> faults = ringFaults(window, image);
            const std::vector<std::string> weak = ringContrastFaults(window, image);
            faults.insert(faults.end(), weak.begin(), weak.end());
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

// Each kind of control that takes the keys, on each of its fills (on and off, chosen and not, the
// accent): the ring is drawn whole and one of its edges keeps 3:1 against the fill and against
// what lies beside it, measured in the pixels drawn. The fill named is seen inside the ring, so
// the case shows the state it names; and what the control shows beside its face (a chosen tab's
// underline) is seen beside the ring, not under it.
TEST(FocusFramesGallery, RingsStandOutOnEveryFill)
{
    test::AppScreen screen("import Kestil.Gallery\nControlGallery {}");
    ASSERT_TRUE(screen.root);
    QQuickWindow& window = screen.window;
    ASSERT_TRUE(test::activate(window));
    const QColor accent(0x26C4FF), page(0xF1F3F6), white(Qt::white), pushFill(0x26C4EF),
        switchOff(0xE9E9EB);
    // The item named `name` in the gallery, or the one inside it named `part`.
    const auto named = [&](const char* name, const char* part = nullptr) {
        return [&screen, name, part]() -> QQuickItem* {
            QQuickItem* item = findItem(screen.root.get(), QString::fromLatin1(name));
            return item && part ? findItem(item, QString::fromLatin1(part)) : item;
        };
    };
    // The item inside the one named `name` whose bool property `flag` is `value`.
    const auto where = [&](const char* name, const char* flag, bool value) {
        return [&screen, name, flag, value]() -> QQuickItem* {
            QQuickItem* in = findItem(screen.root.get(), QString::fromLatin1(name));
            return in ? findItemIf(in,
                                   [&](QQuickItem* it) {
                                       const QVariant v = it->property(flag);
                                       return v.isValid() && v.toBool() == value;
                                   })
                      : nullptr;
        };
    };
    struct Case
    {
        const char* what;
        int tab;
        std::function<QQuickItem*()> control;
        QColor fill;
        // Seen just below the ring, when valid.
        QColor below = QColor();
    };
    const Case cases[] = {
        {"a push button (its own blue)", 0, named("galleryPush"), pushFill},
        {"the round accent icon button", 0, named("galleryRun"), accent},
        {"a check box, ticked", 0, named("galleryCheck"), accent},
        {"a check box, not ticked", 0, named("galleryCheckOff"), white},
        {"a switch, on", 0, named("gallerySwitchOn"), accent},
        {"a switch, off", 0, named("gallerySwitch"), switchOff},
        {"a list row's switch, on", 0, named("galleryListSwitch", "switch"), accent},
        {"the on/off toggle, the chosen half", 0, named("galleryToggle", "trueHalf"), accent},
        {"the on/off toggle, the other half", 0, named("galleryToggle", "falseHalf"),
         QColor(0xD4D5D8)},
        {"an icon tab, chosen", 0, named("galleryModeTabs", "tab_C"), QColor(0xD4EAF7)},
        {"an icon tab, not chosen", 0, named("galleryModeTabs", "tab_H"), page},
        {"a tab, chosen, its underline below the ring", 0, where("galleryTabs", "selected", true),
         page, accent},
        {"a radio tile, chosen", 0, where("galleryRadio", "chosen", true), page},
        {"a list's row, chosen", 1, named("galleryList", "choice_p"), page},
        {"a list's row, not chosen", 1, named("galleryList", "choice_a"), page},
        {"a multiple choice's box, ticked", 1, named("galleryMulti", "multiRow0"), accent},
        {"a multiple choice's box, not ticked", 1, named("galleryMulti", "multiRow1"), white},
        {"an operation button, on", 2, named("galleryPower"), accent},
        {"an operation button, off", 2, named("galleryLock"), page},
    };
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
               std::abs(a.blue() - b.blue()) <= 24;
    };
    int shown = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tab != shown)
            showTab(screen.root.get(), shown = c.tab);
        QQuickItem* control = c.control();
        ASSERT_TRUE(control);
        ASSERT_TRUE(test::tabTo(window, control, 120));
        const QImage image = drawnWithRing(window);
        std::vector<std::string> faults = ringFaults(window, image);
        const std::vector<std::string> weak = ringContrastFaults(window, image);
        faults.insert(faults.end(), weak.begin(), weak.end());
        const std::vector<RingSide> sides = ringSides(window, image);
        if (std::none_of(sides.begin(), sides.end(),
                         [&](const RingSide& side) { return near(side.inside, c.fill); }))
            faults.push_back("no side frames the fill " + c.fill.name().toStdString());
        if (c.below.isValid()) {
            const std::vector<std::string> hidden = besideFaults(window, image, "bottom", c.below);
            faults.insert(faults.end(), hidden.begin(), hidden.end());
        }
        EXPECT_TRUE(faults.empty()) << listed(faults);
        if (!faults.empty())
            image.save(QStringLiteral(KESTIL_SCREENSHOT_DIR "/focus-fill-gallery-%1.png")
                           .arg(&c - cases + 1));
    }
}
