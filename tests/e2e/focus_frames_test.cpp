// Focus rings in the app's window on a real display (Xvfb), reached by the keys alone: the ring
// of each control Tab stops at has its four sides drawn in the ring's colour, lies inside the
// window and inside every item around the control that clips, has nothing drawn over it, and
// lies over no word beside the control; at the default and at a small window size.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/focus_ring.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/run_task.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::findItemIf;
using kestil::test::listed;
using kestil::test::ringFaults;
using kestil::test::waitUntil;

namespace {

// The tab of the tab bar `bar` labelled with the word of `key`.
QQuickItem* tabOf(QQuickItem* bar, const char* key)
{
    const QString word = ksys().getWord(QString::fromLatin1(key));
    QQuickItem* label = findItemIf(bar, [&](QQuickItem* it) {
        return it->inherits("QQuickText") && it->property("text").toString() == word;
    });
    return label ? label->parentItem() : nullptr;
}

class FocusFrames : public test::SignedInApp
{
protected:
    // A main page made anew, so every case starts from its first Tab stop.
    QQuickItem* freshMain()
    {
        QQuickItem* before = screen.currentPage();
        Navigator::instance().replaceAll(Routes::mainPage);
        return waitUntil([&] { return screen.currentPage() != before; }) && onPage("MainPage")
                   ? screen.currentPage()
                   : nullptr;
    }
    // The main page, on the tab of that bar item chosen by the keys.
    QQuickItem* mainOn(const char* navItem)
    {
        QQuickItem* main = freshMain();
        if (!main)
            return nullptr;
        QQuickItem* item = nullptr;
        if (!waitUntil([&] { return shown(item = findItem(main, navItem)); }) ||
            !test::tabTo(window, item, 80))
            return nullptr;
        test::pressKey(window, Qt::Key_Space);
        return main;
    }
    // `item` reached by Tab and pressed with Enter.
    bool enter(QQuickItem* item)
    {
        if (!test::tabTo(window, item, 80))
            return false;
        test::pressKey(window, Qt::Key_Return);
        return true;
    }
    QQuickItem* pushed(const Route& route)
    {
        if (!freshMain())
            return nullptr;
        Navigator::instance().push(route.name, route.args);
        return onPage(route.name.toLatin1().constData()) ? screen.currentPage() : nullptr;
    }
};

} // namespace

TEST_F(FocusFrames, EveryRingIsDrawnWhole)
{
    ASSERT_TRUE(test::activate(window));
    // Each gives the control the keys are to reach, on the page it opened.
    struct Case
    {
        const char* what;
        QSize size;
        std::function<QQuickItem*()> control;
    };
    const QSize wide(1280, 720);
    const QSize small(640, 480);
    const auto navItem = [&](const char* name) {
        return [this, name]() -> QQuickItem* {
            QQuickItem* main = mainOn("navItem_home");
            return main ? findItem(main, name) : nullptr;
        };
    };
    const auto menuEntry = [&](const char* tab, const char* entry) {
        return [this, tab, entry]() -> QQuickItem* {
            QQuickItem* main = mainOn(tab);
            QQuickItem* row = nullptr;
            return main && waitUntil([&] { return shown(row = findItem(main, entry)); }) ? row
                                                                                         : nullptr;
        };
    };
    const auto favouriteTab = [&] {
        QQuickItem* main = mainOn("navItem_home");
        QQuickItem* bar = nullptr;
        return main && waitUntil([&] { return shown(bar = findItem(main, "favoriteTabs")); })
                   ? tabOf(bar, "scene")
                   : nullptr;
    };
    const auto reportDayTab = [&] {
        QQuickItem* page = pushed({Routes::operationReportPage, {}});
        QQuickItem* bar = nullptr;
        return page && waitUntil([&] { return shown(bar = findItem(page, "tabs")); })
                   ? tabOf(bar, "day")
                   : nullptr;
    };
    const auto reportSave = [&] {
        QQuickItem* page = pushed({Routes::operationReportPage, {}});
        return page ? findItem(page, "saveButton") : nullptr;
    };
    const auto changeoverAdd = [&]() -> QQuickItem* {
        QQuickItem* main = mainOn("navItem_sys");
        QQuickItem* entry = nullptr;
        if (!main ||
            !waitUntil([&] { return shown(entry = findItem(main, "entry_change_over")); }) ||
            !enter(entry) || !onPage("ChangeoverPage"))
            return nullptr;
        return findItem(screen.currentPage(), "addButton");
    };
    // The office group's operation page, opened from its tile and its contents by the keys.
    const auto groupOperation = [&]() -> QQuickItem* {
        QQuickItem* main = mainOn("navItem_group");
        QQuickItem* tile = nullptr;
        QQuickItem* button = nullptr;
        if (!main || !waitUntil([&] { return shown(tile = findItem(main, "groupTile_g005")); }) ||
            !enter(tile) || !onPage("GroupContentsPage") || !waitUntil([&] {
                return shown(button = findItem(screen.currentPage(), "groupOperation"));
            }) ||
            !enter(button) || !onPage("GroupOperationPage"))
            return nullptr;
        return screen.currentPage();
    };
    const auto interlockTab = [&]() -> QQuickItem* {
        QQuickItem* main = mainOn("navItem_sys");
        QQuickItem* row = nullptr;
        QQuickItem* bar = nullptr;
        if (!main || !waitUntil([&] { return shown(row = findItem(main, "entry_interlock")); }) ||
            !enter(row) || !onPage("InterlockPage") || !waitUntil([&] {
                return shown(row = findItem(screen.currentPage(), "program_ilk001"));
            }) ||
            !enter(row) || !onPage("EditInterlockPage") ||
            !waitUntil([&] { return shown(bar = findItem(screen.currentPage(), "tabs")); }))
            return nullptr;
        return tabOf(bar, "action");
    };
    const auto trendPeriod = [&]() -> QQuickItem* {
        QQuickItem* page = pushed({Routes::trendGraphPage, {}});
        QQuickItem* period = nullptr;
        return page && waitUntil([&] { return shown(period = findItem(page, "period")); })
                   ? period
                   : nullptr;
    };
    const auto registrationRow = [&]() -> QQuickItem* {
        QQuickItem* page = pushed(Routes::controllerRegistration(false));
        QQuickItem* row = nullptr;
        return page && waitUntil([&] { return shown(row = findItem(page, "scanQr")); }) ? row
                                                                                        : nullptr;
    };
    const auto qrSheetRow = [&]() -> QQuickItem* {
        QQuickItem* scan = registrationRow();
        QQuickItem* row = nullptr;
        return scan && enter(scan) && waitUntil([&] {
                   return shown(row = findItem(root, "qrGallery")) && test::popupsOpened(root);
               })
                   ? row
                   : nullptr;
    };
    const auto groupTab = [&](const char* key) {
        return [groupOperation, this, key]() -> QQuickItem* {
            QQuickItem* page = groupOperation();
            QQuickItem* bar = nullptr;
            return page && waitUntil([&] { return shown(bar = findItem(page, "tabs")); })
                       ? tabOf(bar, key)
                       : nullptr;
        };
    };
    const auto setbackSlider = [&]() -> QQuickItem* {
        QQuickItem* advanced = groupTab("advanced")();
        if (!advanced || !enter(advanced))
            return nullptr;
        QQuickItem* slider = nullptr;
        QQuickItem* page = screen.currentPage();
        return waitUntil(
                   [&] { return (slider = findItem(findItem(page, "sb_csp_slider"), "slider")); })
                   ? slider
                   : nullptr;
    };
    const auto changeoverWeight = [&]() -> QQuickItem* {
        QQuickItem* main = mainOn("navItem_sys");
        QQuickItem* row = nullptr;
        if (!main || !waitUntil([&] { return shown(row = findItem(main, "entry_change_over")); }) ||
            !enter(row) || !onPage("ChangeoverPage") || !waitUntil([&] {
                return shown(row = findItem(screen.currentPage(), "program_cog001"));
            }) ||
            !enter(row) || !onPage("EditChangeoverPage"))
            return nullptr;
        QQuickItem* weight = nullptr;
        return waitUntil(
                   [&] { return shown(weight = findItem(screen.currentPage(), "weight_p001")); })
                   ? weight
                   : nullptr;
    };

    const Case cases[] = {
        {"the bottom bar's first item, at the window's left and bottom edge", wide,
         navItem("navItem_home")},
        {"the bottom bar's last item, at the window's right edge", wide, navItem("navItem_sys")},
        {"a row of the System menu's cards, over the row after it", wide,
         menuEntry("navItem_sys", "entry_change_over")},
        {"a row of the Reports menu's cards", wide, menuEntry("navItem_report", "entry_op_report")},
        {"a row of the registration page's card", wide, registrationRow},
        {"a row of the QR sheet's card", wide, qrSheetRow},
        {"the title bar's \"+\" at the window's top edge", wide, changeoverAdd},
        {"the save icon of a report's title bar", wide, reportSave},
        {"a tab of the favourites' tab bar, which clips", wide, favouriteTab},
        {"the reports' Day tab, at the bar's outer edge", wide, reportDayTab},
        {"a tab of the group operation's tab bar", wide, groupTab("general")},
        {"the interlock editor's last tab, at the bar's outer edge", wide, interlockTab},
        {"the trend graph's period box", wide, trendPeriod},
        {"the setback slider of the group operation's Advanced tab", wide, setbackSlider},
        {"the changeover weight beside its word", wide, changeoverWeight},
        {"small window: the bottom bar's last item", small, navItem("navItem_sys")},
        {"small window: the reports' Day tab", small, reportDayTab},
        {"small window: the changeover weight", small, changeoverWeight},
    };

    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.resize(c.size);
        root->setSize(c.size);
        ASSERT_TRUE(waitUntil([&] { return window.size() == c.size; }));
        QQuickItem* control = c.control();
        ASSERT_TRUE(control);
        ASSERT_TRUE(test::tabTo(window, control, 80));
        // Once the ring has followed the control to where it rests.
        waitUntil([] { return false; }, 300ms);
        const QImage image = screen.shot(QStringLiteral("focus-frame-%1.png").arg(++shot));
        const std::vector<std::string> faults = ringFaults(window, image);
        EXPECT_TRUE(faults.empty()) << listed(faults);
    }
    window.resize(wide);
    root->setSize(wide);
}
