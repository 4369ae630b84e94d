// Focus rings in the app's window on a real display (Xvfb), reached by the keys alone: the ring
// of each control Tab stops at has its four sides drawn in the ring's colour, lies inside the
// window and inside every item around the control that clips, has nothing drawn over it, and
// lies over no word beside the control; at the default and at a small window size.
#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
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
using kestil::test::waitUntil;

namespace {

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The frame whose ring shows, or null.
QQuickItem* shownFrame(QQuickWindow& window)
{
    return findItemIf(window.contentItem(), [](QQuickItem* it) {
        return it->property("shown").toBool() && it->property("face").value<QQuickItem*>();
    });
}

// What to call an item in a failure: its type and its nearest name.
std::string describe(const QQuickItem* item)
{
    const QQuickItem* named = item;
    while (named && named->objectName().isEmpty())
        named = named->parentItem();
    std::string out = item->metaObject()->className();
    if (named)
        out += " in " + named->objectName().toStdString();
    return out;
}

// The four strokes of a ring drawn 2 wide inside `r`.
QList<QRectF> sides(const QRectF& r)
{
    return {QRectF(r.left(), r.top(), r.width(), 2), QRectF(r.left(), r.bottom() - 2, r.width(), 2),
            QRectF(r.left(), r.top(), 2, r.height()),
            QRectF(r.right() - 2, r.top(), 2, r.height())};
}

bool crosses(const QRectF& area, const QRectF& ring)
{
    const QList<QRectF> strokes = sides(ring);
    return std::any_of(strokes.begin(), strokes.end(),
                       [&](const QRectF& s) { return s.intersects(area); });
}

// An item that puts something on the screen (a transparent rectangle without a border does not).
bool draws(const QQuickItem* item)
{
    if (!(item->flags() & QQuickItem::ItemHasContents))
        return false;
    if (item->inherits("QQuickRectangle")) {
        const auto* border = item->property("border").value<QObject*>();
        return item->property("color").value<QColor>().alpha() > 0 ||
               (border && border->property("width").toReal() > 0);
    }
    return true;
}

// What is drawn of each item of the scene, in the order it is painted (children below z 0
// before their parent), each with the part of it that its clipping ancestors leave in sight.
struct Painted
{
    QQuickItem* item;
    QRectF inSight;
};
void paintOrder(QQuickItem* item, const QRectF& clip, std::vector<Painted>& out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    const QRectF own = item->mapRectToScene(item->boundingRect()) & clip;
    const QRectF inner = item->clip() ? clip & sceneRect(item) : clip;
    const auto above =
        std::find_if(children.begin(), children.end(), [](QQuickItem* c) { return c->z() >= 0; });
    for (auto it = children.begin(); it != above; ++it)
        paintOrder(*it, inner, out);
    out.push_back({item, own});
    for (auto it = above; it != children.end(); ++it)
        paintOrder(*it, inner, out);
}

bool near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) <= 40 && std::abs(qGreen(a) - b.green()) <= 40 &&
           std::abs(qBlue(a) - b.blue()) <= 40;
}

// Everything that is wrong with the ring on show, each as one line; empty when it is drawn whole.
std::vector<std::string> ringFaults(QQuickWindow& window, const QImage& image)
{
    std::vector<std::string> faults;
    QQuickItem* frame = shownFrame(window);
    if (!frame)
        return {"no ring shows"};
    auto* face = frame->property("face").value<QQuickItem*>();
    auto* target = frame->property("target").value<QQuickItem*>();
    if (!face->isVisible() || !target)
        return {"the ring of " + describe(frame) + " is hidden"};
    const QRectF ring = sceneRect(face);
    const auto outside = [](const QRectF& r, const QRectF& box) {
        return !box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r);
    };

    if (outside(ring, QRectF(QPointF(0, 0), window.size())))
        faults.push_back("the ring goes out of the window");
    for (QQuickItem* p = target->parentItem(); p; p = p->parentItem())
        if (p->clip() && outside(ring, sceneRect(p)))
            faults.push_back("the ring is cut by " + describe(p));
    if (outside(sceneRect(target), ring))
        faults.push_back("the ring does not go round " + describe(target));

    std::vector<Painted> painted;
    paintOrder(window.contentItem(), QRectF(QPointF(0, 0), window.size()), painted);
    const auto at = std::find_if(painted.begin(), painted.end(),
                                 [&](const Painted& p) { return p.item == face; });
    if (at == painted.end())
        faults.push_back("the ring is not painted");
    for (auto it = at; at != painted.end() && ++it != painted.end();)
        if (draws(it->item) && crosses(it->inSight, ring))
            faults.push_back("the ring is covered by " + describe(it->item));
    for (const Painted& p : painted)
        if (p.item->inherits("QQuickText") && !target->isAncestorOf(p.item) &&
            !p.item->property("text").toString().isEmpty() && crosses(p.inSight, ring))
            faults.push_back("the ring lies over the words \"" +
                             p.item->property("text").toString().toStdString() + "\"");

    // Each side in the ring's colour at its middle, as drawn.
    const QColor colour =
        face->property("border").value<QObject*>()->property("color").value<QColor>();
    const qreal dpr = image.devicePixelRatio();
    const QPointF middles[] = {{ring.center().x(), ring.top() + 1},
                               {ring.center().x(), ring.bottom() - 1},
                               {ring.left() + 1, ring.center().y()},
                               {ring.right() - 1, ring.center().y()}};
    const char* names[] = {"top", "bottom", "left", "right"};
    for (int i = 0; i < 4; ++i) {
        const QPoint px(int(middles[i].x() * dpr), int(middles[i].y() * dpr));
        if (!image.rect().contains(px) || !near(image.pixel(px), colour))
            faults.push_back(std::string("the ring's ") + names[i] + " side is not drawn");
    }
    return faults;
}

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
    // The main page, on the tab of that bar item chosen by the keys.
    // A main page made anew, so every case starts from its first Tab stop.
    QQuickItem* freshMain()
    {
        QQuickItem* before = screen.currentPage();
        Navigator::instance().replaceAll(Routes::mainPage);
        return waitUntil([&] { return screen.currentPage() != before; }) && onPage("MainPage")
                   ? screen.currentPage()
                   : nullptr;
    }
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
        {"the title bar's \"+\" at the window's top edge", wide, changeoverAdd},
        {"the save icon of a report's title bar", wide, reportSave},
        {"a tab of the favourites' tab bar, which clips", wide, favouriteTab},
        {"the reports' Day tab, at the bar's outer edge", wide, reportDayTab},
        {"a tab of the group operation's tab bar", wide, groupTab("general")},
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
        EXPECT_TRUE(faults.empty()) << [&] {
            std::string all;
            for (const std::string& f : faults)
                all += "\n  " + f;
            return all;
        }();
    }
    window.resize(wide);
    root->setSize(wide);
}
