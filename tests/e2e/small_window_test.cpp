// The app's pages in a 640 x 480 window on a real display (Xvfb) against the fake controller:
// the home tab shows more than one favourite, the set-point dial leaves the device page's title
// free, the ring of the terms' link lies clear of its words, a sheet's last row has room for its
// whole ring, and the terms page's text keeps clear of its back arrow.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/focus_ring.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/run_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::listed;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

class SmallWindow : public test::SignedInApp
{
protected:
    void beforeWindow() override
    {
        for (const char* id : {"g001", "g002", "g003", "g004"})
            ASSERT_TRUE(runTask(ksys().setFavoriteGroup(id, true)).value_or(false));
        // The air-quality rooms, as the login page loads them: the home tab shows their tiles.
        ASSERT_EQ(runTask(controller->loadRoomIaqData()).value_or(QStringList()).size(), 2);
    }
    QRectF inScene(const QQuickItem* item) const
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    // A focus ring shows.
    bool ringShown()
    {
        return waitUntil([&] {
            QQuickItem* frame = test::shownFrame(window);
            auto* face = frame ? frame->property("face").value<QQuickItem*>() : nullptr;
            return face && face->isVisible();
        });
    }
};

} // namespace

TEST_F(SmallWindow, PagesKeepTheirPartsApart)
{
    ASSERT_TRUE(test::activate(window));
    const QSize small(640, 480);
    window.resize(small);
    root->setSize(small);
    ASSERT_TRUE(waitUntil([&] { return window.size() == small; }));
    struct Case
    {
        const char* what;
        // What is wrong, one fault a line; empty when the page is laid out well.
        std::function<std::vector<std::string>()> faults;
    };
    // The favourite groups wholly in sight in their list.
    const auto favourites = [this]() -> std::vector<std::string> {
        QQuickItem* main = mainOn("navItem_home");
        QQuickItem* list = drawn(main, "groupList");
        if (!list || !findItem(main, "iaqTile_iaq1"))
            return {"no favourites' list under the air-quality rooms"};
        // Where the list shows: inside everything around it that clips.
        QRectF view = inScene(list);
        for (QQuickItem* around = list->parentItem(); around; around = around->parentItem())
            if (around->clip())
                view &= inScene(around);
        int whole = 0;
        for (const char* id : {"g001", "g002", "g003", "g004"}) {
            QQuickItem* row = findItem(list, QStringLiteral("groupTile_%1").arg(id));
            whole += row && row->isVisible() && view.contains(inScene(row));
        }
        if (whole < 2)
            return {std::to_string(whole) + " favourite wholly in sight, in a list " +
                    std::to_string(int(view.height())) + " high"};
        return {};
    };
    // The dial of the air conditioner, which works to its set point.
    const auto dial = [this]() -> std::vector<std::string> {
        QQuickItem* page = pushed(Routes::devOperation(QStringLiteral("p001")));
        QQuickItem* face = page ? drawn(page, "dialRing") : nullptr;
        QQuickItem* title = page ? drawn(page, "title") : nullptr;
        QQuickItem* plus = page ? drawn(page, "dialPlus") : nullptr;
        if (!face || !title || !plus)
            return {"no dial with its title and \"+\""};
        std::vector<std::string> out;
        const QRectF bar = inScene(title->parentItem());
        if (inScene(face).intersects(bar) || inScene(plus).intersects(bar))
            out.push_back("the dial lies over the title bar");
        if (inScene(plus).intersects(inScene(drawn(page, "band"))))
            out.push_back("the dial's \"+\" lies over the band of controls");
        return out;
    };
    // The infrared air conditioner's dial.
    const auto irDial = [this]() -> std::vector<std::string> {
        QQuickItem* page = pushed(Routes::irDevOperation(QStringLiteral("p029")));
        QQuickItem* face = page ? drawn(page, "dial") : nullptr;
        QQuickItem* title = page ? drawn(page, "title") : nullptr;
        if (!face || !title)
            return {"no dial with its title"};
        if (inScene(face).intersects(inScene(title->parentItem())))
            return {"the dial lies over the title bar"};
        return {};
    };
    // The terms' link reached by Tab, as drawn.
    const auto termsRing = [this]() -> std::vector<std::string> {
        QQuickItem* link = drawn(pushed({Routes::loginPage, {}}), "openTerms");
        if (!link || !test::tabTo(window, link, 40))
            return {"the terms' link takes no Tab"};
        waitUntil([] { return false; }, 300ms);
        return test::ringFaults(window, screen.shot(QStringLiteral("small-window-terms.png")));
    };
    // The last row of "Read the QR code from", reached by Tab.
    const auto qrSheetLastRow = [this]() -> std::vector<std::string> {
        QQuickItem* scan = drawn(pushed(Routes::controllerRegistration(false)), "scanQr");
        if (!enter(scan))
            return {"no QR sheet"};
        QQuickItem* row = nullptr;
        if (!waitUntil(
                [&] { return (row = findItem(root, "qrCamera")) && test::popupsOpened(root); }) ||
            !test::tabTo(window, row, 10) || !ringShown())
            return {"the QR sheet's last row takes no Tab"};
        const QImage image = screen.shot(QStringLiteral("small-window-qr-sheet.png"));
        std::vector<std::string> out = test::ringFaults(window, image);
        QQuickItem* frame = test::shownFrame(window);
        auto* face = frame->property("face").value<QQuickItem*>();
        const qreal outset = frame->property("outset").toReal();
        if (!inScene(face)
                 .adjusted(-0.5, -0.5, 0.5, 0.5)
                 .contains(inScene(row).adjusted(-outset, -outset, outset, outset)))
            out.push_back("the ring is squeezed onto the row");
        test::pressKey(window, Qt::Key_Escape);
        return out;
    };
    // The terms page scrolled by the keys from its back arrow.
    const auto termsText = [this]() -> std::vector<std::string> {
        QQuickItem* page = pushed({Routes::termsConditionPage, {}});
        QQuickItem* back = page ? drawn(page, "backButton") : nullptr;
        QQuickItem* body = page ? drawn(page, "body") : nullptr;
        if (!back || !body || !test::tabTo(window, back, 10) || !ringShown())
            return {"no back arrow taking the keys"};
        test::pressKey(window, Qt::Key_PageDown);
        test::pressKey(window, Qt::Key_Down);
        if (!waitUntil([&] { return body->property("contentY").toReal() > 0; }))
            return {"the text does not scroll by the keys"};
        const QImage image = screen.shot(QStringLiteral("small-window-terms-page.png"));
        std::vector<std::string> out = test::ringFaults(window, image);
        const QRectF ring =
            inScene(test::shownFrame(window)->property("face").value<QQuickItem*>());
        if (inScene(body).intersects(ring) || inScene(body).intersects(inScene(back)))
            out.push_back("the text scrolls under the back arrow or its ring");
        return out;
    };
    const Case cases[] = {
        {"the home tab's favourites", favourites},       {"the set-point dial", dial},
        {"the infrared air conditioner's dial", irDial}, {"the terms' link", termsRing},
        {"the QR sheet's last row", qrSheetLastRow},     {"the terms page's text", termsText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> faults = c.faults();
        screen.shot(QStringLiteral("small-window-%1.png").arg(&c - cases + 1));
        EXPECT_TRUE(faults.empty()) << listed(faults);
    }
}
