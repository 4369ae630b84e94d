// Focus rings in the app's window on a real display (Xvfb), reached by the keys alone: the ring
// of each control Tab stops at has both edges of its four sides drawn in their colours, lies
// inside the window and inside every item around the control that clips, has nothing drawn over
// it, and lies over no word beside the control nor the letters of one on it, nor over a chosen
// tab's underline; at the default and at a small window size.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/kestil_colors.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/focus_ring.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/run_task.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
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

// Tabs are found by the word they show, then chosen with key presses. Both helpers give null
// instead of failing, so the test that calls them decides with its own ASSERT_TRUE on the control.
class FocusFrames : public test::SignedInApp
{
protected:
    // The tab labelled with the word of `key` of the tab bar of that name under `scope`, or null.
    QQuickItem* tabOf(QQuickItem* scope, const char* bar, const char* key)
    {
        // A missing bar leaves the label null as well, so the method ends in null and never
        // searches under a null item.
        QQuickItem* tabs = drawn(scope, bar);
        // The key goes through the app's own word table, so the search compares against the word
        // as the app holds it. The comparison is on the whole text: a label with anything added to
        // the word does not match.
        const QString word = ksys().getWord(QString::fromLatin1(key));
        QQuickItem* label = tabs ? findItemIf(tabs,
                                              [&](QQuickItem* it) {
                                                  return it->inherits("QQuickText") &&
                                                         it->property("text").toString() == word;
                                              })
                                 : nullptr;
        // What is returned is the label's direct parent, so the label must sit immediately inside
        // the item that Tab stops at. An extra item between the two would make tabTo aim at the
        // wrong one.
        return label ? label->parentItem() : nullptr;
    }
    // That tab chosen by the keys, which stay on it, or null.
    QQuickItem* chosenTab(QQuickItem* scope, const char* bar, const char* key)
    {
        QQuickItem* tab = tabOf(scope, bar, key);
        if (!tab || !test::tabTo(window, tab, 80))
            return nullptr;
        QQuickItem* whole = tab;
        // The item that takes the keys need not be the one that holds the chosen state, so this
        // climbs to the nearest ancestor with a "selected" property. An undeclared property reads
        // as an invalid QVariant, which isValid tells apart from one that is merely false. With no
        // such ancestor the climb ends at null.
        while (whole && !whole->property("selected").isValid())
            whole = whole->parentItem();
        test::pressKey(window, Qt::Key_Space);
        // The wait covers a choice that takes effect only after the key press has been handled.
        // The inner tab is returned, not the ancestor holding "selected", because the caller goes
        // on to tab to the item that takes the keys.
        return whole && waitUntil([&] { return whole->property("selected").toBool(); }) ? tab
                                                                                        : nullptr;
    }
};

} // namespace

// Each case resizes the window, opens its page, tabs to the control and checks one image of it.
// Ring faults are expectations, so later cases still run, while a control that cannot be found or
// reached ends the whole test.
TEST_F(FocusFrames, EveryRingIsDrawnWhole)
{
    // An item in a Qt Quick window has active focus only while that window is active, so nothing
    // below can be judged before this.
    ASSERT_TRUE(test::activate(window));
    // Each gives the control the keys are to reach, on the page it opened.
    struct Case
    {
        const char* what;
        QSize size;
        // A function rather than an item: the page is opened only when the loop calls it, after
        // the window has taken the case's size.
        std::function<QQuickItem*()> control;
        // A chosen tab: its underline, in the accent, shows below the ring.
        bool underline = false;
    };
    const QSize wide(1280, 720);
    const QSize small(640, 480);
    // The inner lambda copies the name pointer because it runs long after this call has returned;
    // a reference to the parameter would dangle by then.
    const auto navItem = [&](const char* name) {
        return [this, name] { return drawn(mainOn("navItem_home"), name); };
    };
    const auto menuEntry = [&](const char* tab, const char* entry) {
        return [this, tab, entry] { return drawn(mainOn(tab), entry); };
    };
    // Here the tab is only found, not chosen; chosenScenes below covers the same tab once it is
    // selected.
    const auto favouriteTab = [&] {
        return tabOf(mainOn("navItem_home"), "favoriteTabs", "scene");
    };
    const auto reportDayTab = [&] {
        return tabOf(pushed({Routes::operationReportPage, {}}), "tabs", "day");
    };
    const auto reportSave = [&] {
        return drawn(pushed({Routes::operationReportPage, {}}), "saveButton");
    };
    const auto changeoverList = [&] {
        return openedBy(mainOn("navItem_sys"), "entry_change_over", "ChangeoverPage");
    };
    const auto changeoverAdd = [&] { return drawn(changeoverList(), "addButton"); };
    // The calls run from the inside out: the System menu, the changeover list, the program's edit
    // page, then the weight on it. Each result is the scope in which the next name is looked up.
    const auto changeoverWeight = [&] {
        return drawn(openedBy(changeoverList(), "program_cog001", "EditChangeoverPage"),
                     "weight_p001");
    };
    const auto interlockTab = [&] {
        QQuickItem* list = openedBy(mainOn("navItem_sys"), "entry_interlock", "InterlockPage");
        return tabOf(openedBy(list, "program_ilk001", "EditInterlockPage"), "tabs", "action");
    };
    const auto trendPeriod = [&] { return drawn(pushed({Routes::trendGraphPage, {}}), "period"); };
    // Words that are a control themselves.
    const auto trendDevices = [&] {
        return drawn(pushed({Routes::trendGraphPage, {}}), "selectDevices");
    };
    const auto energyMeters = [&] {
        return drawn(pushed(Routes::energyManagement(QStringLiteral("E"))), "selectMeters");
    };
    const auto termsLink = [&] { return drawn(pushed({Routes::loginPage, {}}), "openTerms"); };
    const auto registrationRow = [&] {
        return drawn(pushed(Routes::controllerRegistration(false)), "scanQr");
    };
    const auto qrSheetRow = [&]() -> QQuickItem* {
        QQuickItem* scan = registrationRow();
        QQuickItem* row = nullptr;
        // The row is looked up again on each try and kept from the last one, so after a successful
        // wait it is the item that was seen shown. Waiting for the popups too keeps the sheet from
        // being used while it is still opening.
        return scan && enter(scan) && waitUntil([&] {
                   return shown(row = findItem(root, "qrGallery")) && test::popupsOpened(root);
               })
                   ? row
                   : nullptr;
    };
    // The office group's operation page, opened from its tile and its contents by the keys.
    const auto groupOperation = [&] {
        QQuickItem* contents =
            openedBy(mainOn("navItem_group"), "groupTile_g005", "GroupContentsPage");
        return openedBy(contents, "groupOperation", "GroupOperationPage");
    };
    // Gives a function for the table instead of an item; setbackSlider calls that function at once
    // with the second pair of brackets.
    const auto groupTab = [&](const char* key) {
        return [groupOperation, this, key] { return tabOf(groupOperation(), "tabs", key); };
    };
    const auto chosenScenes = [&] {
        return chosenTab(mainOn("navItem_home"), "favoriteTabs", "scene");
    };
    const auto chosenAirConditioning = [&] { return chosenTab(groupOperation(), "tabs", "ac"); };
    // The return type is written out because one return gives nullptr and the other an item
    // pointer, which a lambda cannot deduce as one type.
    const auto setbackSlider = [&]() -> QQuickItem* {
        QQuickItem* advanced = groupTab("advanced")();
        if (!advanced || !enter(advanced))
            return nullptr;
        QQuickItem* page = screen.currentPage();
        return findItem(drawn(page, "sb_csp_slider"), "slider");
    };

    // Cases that leave out the fourth value keep underline false, so only the two chosen tabs at
    // the end get the extra check.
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
        {"the trend graph's \"Select devices\", words alone", wide, trendDevices},
        {"the energy report's \"Select meters\", words alone", wide, energyMeters},
        {"the terms' link, words alone", wide, termsLink},
        {"the setback slider of the group operation's Advanced tab", wide, setbackSlider},
        {"the changeover weight beside its word", wide, changeoverWeight},
        {"small window: the bottom bar's last item", small, navItem("navItem_sys")},
        {"small window: the reports' Day tab", small, reportDayTab},
        {"small window: the changeover weight", small, changeoverWeight},
        {"the favourites' chosen Scenes tab", wide, chosenScenes, true},
        {"small window: the group operation's chosen Air conditioning tab", small,
         chosenAirConditioning, true},
    };

    // Raised before use, so an image's number is its case's place in the table: the first is
    // focus-frame-1.png and the chosen Scenes tab is focus-frame-22.png. Inserting a case
    // renumbers those after it.
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.resize(c.size);
        root->setSize(c.size);
        // On a real display the new size is settled through window events, so the case waits for
        // it before opening its page.
        ASSERT_TRUE(waitUntil([&] { return window.size() == c.size; }));
        QQuickItem* control = c.control();
        ASSERT_TRUE(control);
        ASSERT_TRUE(test::tabTo(window, control, 80));
        // Once the ring has followed the control to where it rests.
        waitUntil([] { return false; }, 300ms);
        const QImage image = screen.shot(QStringLiteral("focus-frame-%1.png").arg(++shot));
        std::vector<std::string> faults = ringFaults(window, image);
        if (c.underline) {
            // The underline's faults join the ring's in one list, so a single message reports
            // both.
            const std::vector<std::string> hidden =
                test::besideFaults(window, image, "bottom", KestilColors::active());
            faults.insert(faults.end(), hidden.begin(), hidden.end());
        }
        EXPECT_TRUE(faults.empty()) << listed(faults);
    }
    // The last case leaves the window at 640 by 480, so the window and the root item both go back
    // to 1280 by 720.
    window.resize(wide);
    root->setSize(wide);
}

// On a control filled with the accent, the ring keeps a contrast of 3:1 or more against the fill
// and against what lies beside it outside, as drawn, at each window size.
TEST_F(FocusFrames, RingsStandOutOnAccentFills)
{
    ASSERT_TRUE(test::activate(window));
    const auto onPushed = [this](const Route& route, const char* name) {
        // The route is copied into the inner lambda, since callers pass a temporary that is gone
        // before the loop calls it.
        return [this, route, name] { return drawn(pushed(route), name); };
    };
    const auto tickedTerms = [this]() -> QQuickItem* {
        QQuickItem* box = drawn(pushed({Routes::loginPage, {}}), "terms");
        if (!box || !test::tabTo(window, box, 40))
            return nullptr;
        // Space toggles the box, so it is pressed only when the box is unticked; otherwise it
        // would clear a tick already there.
        if (!box->property("checked").toBool())
            test::pressKey(window, Qt::Key_Space);
        return waitUntil([&] { return box->property("checked").toBool(); }) ? box : nullptr;
    };
    // Its button takes the keys once the terms are ticked.
    const auto login = [this, tickedTerms]() -> QQuickItem* {
        QQuickItem* box = tickedTerms();
        // The button is looked up on the page tickedTerms has just opened, since pushing the login
        // page again would not be sure to keep the tick.
        QQuickItem* button = box ? drawn(screen.currentPage(), "login") : nullptr;
        return button && waitUntil([&] { return button->property("interactive").toBool(); })
                   ? button
                   : nullptr;
    };
    // This stops at the button on the contents page, whose own fill is under test; the lambda of
    // the same name in the test above goes on to open the page behind it.
    const auto groupOperation = [this] {
        QQuickItem* contents =
            openedBy(mainOn("navItem_group"), "groupTile_g005", "GroupContentsPage");
        return drawn(contents, "groupOperation");
    };
    // The air conditioner's state button, which shows "on".
    const auto stateOn = [this]() -> QQuickItem* {
        QQuickItem* page = pushed(Routes::devOperation(QStringLiteral("p001")));
        QQuickItem* face = nullptr;
        const bool found = page && waitUntil([&] {
                               // Several items may carry this name, so the match also needs a
                               // parent whose "on" is true. The search is repeated until such a
                               // face is shown.
                               face = findItemIf(page, [](QQuickItem* it) {
                                   return it->objectName() == QLatin1String("stateFace") &&
                                          it->parentItem()->property("on").toBool();
                               });
                               return shown(face);
                           });
        // The face is only the part that is searched for; its parent is the control the keys go
        // to. A null page leaves found false, so face is not followed then.
        return found ? face->parentItem() : nullptr;
    };
    // The calendar of the history's date, the keys on its chosen day.
    const auto chosenDay = [this]() -> QQuickItem* {
        QQuickItem* date = drawn(pushed({Routes::historyPage, {}}), "dateSelector");
        if (!date || !enter(date))
            return nullptr;
        // Searched from the window's content item, not from the history page, so the grid is found
        // even if the calendar hangs outside that page.
        return drawn(window.contentItem(), "monthGrid");
    };
    struct Case
    {
        const char* what;
        std::function<QQuickItem*()> control;
    };
    const Case cases[] = {
        {"\"next\"", onPushed({Routes::languageSelectionPage, {}}, "next")},
        {"\"login\"", login},
        {"a ticked check box", tickedTerms},
        {"\"group_operation\"", groupOperation},
        {"an operation button that is on", stateOn},
        {"the calendar's chosen day", chosenDay},
    };
    const QSize sizes[] = {{1920, 1080}, {1280, 720}, {640, 480}};
    // Sizes are the outer loop, so the window is resized once for each, and all six controls are
    // opened afresh at that size: 18 images in all.
    for (const QSize& size : sizes) {
        window.resize(size);
        root->setSize(size);
        ASSERT_TRUE(waitUntil([&] { return window.size() == size; }));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            QQuickItem* control = c.control();
            ASSERT_TRUE(control);
            ASSERT_TRUE(test::tabTo(window, control, 80));
            // The condition is never met, so this lasts the full 300 ms, and its result is not
            // checked.
            waitUntil([] { return false; }, 300ms);
            // c refers to the element inside the array, so the pointer difference is its index.
            // The state button has index 4 and at 1280 by 720 gives focus-accent-5-1280x720.png.
            // Taking c by value would break this.
            const QImage image = screen.shot(QStringLiteral("focus-accent-%1-%2x%3.png")
                                                 .arg(&c - cases + 1)
                                                 .arg(size.width())
                                                 .arg(size.height()));
            const std::vector<std::string> faults = ringFaults(window, image);
            EXPECT_TRUE(faults.empty()) << listed(faults);
            // Contrast is measured on the same image but reported apart from the drawing faults,
            // so a ring that fails both ways shows both lists.
            const std::vector<std::string> weak = test::ringContrastFaults(window, image);
            EXPECT_TRUE(weak.empty()) << listed(weak);
        }
    }
    const QSize wide(1280, 720);
    window.resize(wide);
    root->setSize(wide);
}
