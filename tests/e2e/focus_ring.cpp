/*
 * Checks the focus ring of a live Qt Quick scene in two ways: by the geometry of its items and by
 * the pixels of a grabbed image. shownFrame finds the frame, whose face and target properties give
 * the ring and the control it belongs to. ringFaults holds their scene rectangles against the
 * window, the clips, the paint order and the words, then judges the pixels ringSides samples;
 * ringContrastFaults and besideFaults judge the same samples. Nothing is kept between calls, so
 * the image must show the scene as it stands: after bringIntoSight moves a view, grab a new one.
 */
#include "focus_ring.h"

#include "KestilWidget/shell/focus_ring_color.h"
#include "screen_input.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <iterator>

namespace kestil::test {

namespace {

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The band of each side of a ring drawn inside `r`: its two edges, each 2 wide.
QList<QRectF> sides(const QRectF& r)
{
    const qreal band = 4;
    // For a ring 100x40 at (10, 10) the top strip is 100x4 at (10, 10) and the bottom one 100x4 at
    // (10, 46). The strips overlap in the corners, which does no harm to a hit test.
    return {QRectF(r.left(), r.top(), r.width(), band),
            QRectF(r.left(), r.bottom() - band, r.width(), band),
            QRectF(r.left(), r.top(), band, r.height()),
            QRectF(r.right() - band, r.top(), band, r.height())};
}

// Tests the four strips and not the whole rectangle, so an area wholly in the ring's hollow middle
// does not count. Nor does an empty area, or one that only touches a strip's edge.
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
    // Other kinds of item are not looked into: having contents is enough to count as drawn.
    return true;
}

// What is drawn of each item of the scene, in the order it is painted (children below z 0
// before their parent), each with the part of it that its clipping ancestors leave in sight.
struct Painted
{
    QQuickItem* item;
    QRectF inSight;
};

// Appends to `out` in paint order, which ringFaults relies on to tell what lies over the ring.
// `clip` is in scene coordinates and already narrowed by every clipping ancestor.
void paintOrder(QQuickItem* item, const QRectF& clip, std::vector<Painted>& out)
{
    // Leaves out the children too, since they are not painted either.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    QList<QQuickItem*> children = item->childItems();
    // The sort has to be stable: siblings of equal z are painted in their order in childItems().
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    // boundingRect() can differ from width by height, as for a Text, where it follows the laid out
    // lines. An item wholly clipped away is still listed, with an empty rectangle that crosses
    // nothing.
    const QRectF own = item->mapRectToScene(item->boundingRect()) & clip;
    // The item's own clip narrows what its children get, not its own entry. In a clipping view 200
    // wide, a child 300 wide from the view's left edge is in sight for 200.
    const QRectF inner = item->clip() ? clip & sceneRect(item) : clip;
    const auto above =
        std::find_if(children.begin(), children.end(), [](QQuickItem* c) { return c->z() >= 0; });
    for (auto it = children.begin(); it != above; ++it)
        paintOrder(*it, inner, out);
    out.push_back({item, own});
    for (auto it = above; it != children.end(); ++it)
        paintOrder(*it, inner, out);
}

// Each channel may be off by 40 either way, ends included: against a red of 38, a 78 passes and a
// 79 does not. Alpha is not compared.
bool near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) <= 40 && std::abs(qGreen(a) - b.green()) <= 40 &&
           std::abs(qBlue(a) - b.blue()) <= 40;
}

// Where a text's glyphs are drawn: its content where its alignment puts it in its box, and of
// one line, the ink of its letters about the baseline (not the room the line keeps above and
// below them).
QRectF glyphs(const QQuickItem* text)
{
    const qreal left = text->property("leftPadding").toReal();
    const qreal top = text->property("topPadding").toReal();
    const qreal width = text->width() - left - text->property("rightPadding").toReal();
    const qreal height = text->height() - top - text->property("bottomPadding").toReal();
    // Text larger than its box is cut to the box, so the free space shared out below is not
    // negative on its account.
    const qreal w = std::min(text->property("contentWidth").toReal(), width);
    const qreal h = std::min(text->property("contentHeight").toReal(), height);
    // Horizontal and vertical alignment flags use separate bits in Qt, so one value can carry
    // both.
    const int align = text->property("effectiveHorizontalAlignment").toInt() |
                      text->property("verticalAlignment").toInt();
    // With a box 100 wide, paddings of 10 and content 40 wide, 80 are free to align in: centred
    // text starts at 10 + (80 - 40) / 2 = 30.
    const qreal x = left + (align & Qt::AlignRight     ? width - w
                            : align & Qt::AlignHCenter ? (width - w) / 2
                                                       : 0);
    const qreal y = top + (align & Qt::AlignBottom    ? height - h
                           : align & Qt::AlignVCenter ? (height - h) / 2
                                                      : 0);
    QRectF content(x, y, w, h);
    if (text->property("lineCount").toInt() == 1) {
        // tightBoundingRect() is measured from the baseline, with negative y above it. With the
        // baseline at 20, ink from -11 and 11 high covers 9 to 20. The cut with `content` keeps
        // the ink of an elided text, measured here in full, within its box.
        const QRectF ink = QFontMetricsF(text->property("font").value<QFont>())
                               .tightBoundingRect(text->property("text").toString());
        content =
            QRectF(x + ink.left(), text->baselineOffset() + ink.top(), ink.width(), ink.height()) &
            content;
    }
    return text->mapRectToScene(content);
}

QColor pixelAt(const QImage& image, QPointF at, bool* inside = nullptr)
{
    // Scene positions are in logical units and the image in device pixels: at a ratio of 2, (10.5,
    // 4) reads pixel (21, 8).
    const qreal dpr = image.devicePixelRatio();
    const QPoint px(int(at.x() * dpr), int(at.y() * dpr));
    // An invalid QColor still reads as black through rgb(), so only this flag tells a place off
    // the image from a black pixel.
    if (inside)
        *inside = image.rect().contains(px);
    return image.rect().contains(px) ? QColor(image.pixel(px)) : QColor();
}

} // namespace

QQuickItem* shownFrame(QQuickWindow& window)
{
    // The frame is known by its properties, not its type. An item without them gives invalid
    // values, which read as false and null.
    return findItemIf(window.contentItem(), [](QQuickItem* it) {
        return it->property("shown").toBool() && it->property("face").value<QQuickItem*>();
    });
}

std::string describe(const QQuickItem* item)
{
    const QQuickItem* named = item;
    // Starts at the item itself, so its own name wins over a parent's. With no name up to the
    // root, only the type is given.
    while (named && named->objectName().isEmpty())
        named = named->parentItem();
    std::string out = item->metaObject()->className();
    if (named)
        out += " in " + named->objectName().toStdString();
    return out;
}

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
    // The 0.01 takes up rounding in the mapped coordinates: a ring starting at -0.005 is still in
    // the window, one at -0.02 is not.
    const auto outside = [](const QRectF& r, const QRectF& box) {
        return !box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r);
    };

    if (outside(ring, QRectF(QPointF(0, 0), window.size())))
        faults.push_back("the ring goes out of the window");
    // Follows the parents of the target, not those of the frame. Each clipping one that does not
    // hold the whole ring adds its own fault.
    for (QQuickItem* p = target->parentItem(); p; p = p->parentItem())
        if (p->clip() && outside(ring, sceneRect(p)))
            faults.push_back("the ring is cut by " + describe(p));
    // Within the pixel it is rounded to.
    if (outside(sceneRect(target).adjusted(1, 1, -1, -1), ring))
        faults.push_back("the ring does not go round " + describe(target));

    std::vector<Painted> painted;
    paintOrder(window.contentItem(), QRectF(QPointF(0, 0), window.size()), painted);
    // Everything after the face in the list is painted over it; the face's own descendants are
    // excepted below.
    const auto at = std::find_if(painted.begin(), painted.end(),
                                 [&](const Painted& p) { return p.item == face; });
    // isVisible() is true for an item of opacity 0, but paintOrder leaves it out, so a face faded
    // out by itself or a parent ends up here.
    if (at == painted.end())
        faults.push_back("the ring is not painted");
    else
        for (auto it = std::next(at); it != painted.end(); ++it)
            if (draws(it->item) && !face->isAncestorOf(it->item) && crosses(it->inSight, ring))
                faults.push_back("the ring is covered by " + describe(it->item));
    // A word beside the control keeps clear of the whole ring; one on the control, of its
    // glyphs.
    const auto shown = [](const QRectF& r) {
        return "(" + std::to_string(int(r.x())) + ", " + std::to_string(int(r.y())) + " " +
               std::to_string(int(r.width())) + "x" + std::to_string(int(r.height())) + ")";
    };
    // Goes through the whole list, as words under the ring count as much as words over it.
    for (const Painted& p : painted) {
        if (!p.item->inherits("QQuickText") || p.item->property("text").toString().isEmpty())
            continue;
        const bool on = p.item == target || target->isAncestorOf(p.item);
        // A label's box may fill its control and reach the ring although its letters do not, hence
        // the ink alone. Cutting with inSight drops words that are scrolled away.
        const QRectF words = on ? glyphs(p.item) & p.inSight : p.inSight;
        if (crosses(words, ring))
            faults.push_back("the ring " + shown(ring) + " lies over the words \"" +
                             p.item->property("text").toString().toStdString() + "\" " +
                             shown(words));
    }

    // Each side's two edges in their colours at its middle, as drawn.
    for (const RingSide& side : ringSides(window, image)) {
        if (!near(side.dark.rgb(), focusRingDark()) || !near(side.light.rgb(), focusRingLight()))
            faults.push_back(std::string("the ring's ") + side.name +
                             " side is not drawn: " + side.dark.name().toStdString() + ", " +
                             side.light.name().toStdString() + " inwards from (" +
                             std::to_string(side.edge.x()) + ", " + std::to_string(side.edge.y()) +
                             ")");
    }
    return faults;
}

// Gives the sides in the order left, right, top, bottom, or nothing when no ring shows; the
// callers take an empty result for a missing ring.
std::vector<RingSide> ringSides(QQuickWindow& window, const QImage& image)
{
    QQuickItem* frame = shownFrame(window);
    auto* face = frame ? frame->property("face").value<QQuickItem*>() : nullptr;
    if (!face)
        return {};
    const QRectF r = sceneRect(face);
    const QPointF mid = r.center();
    // From the ring's outer edge inwards: the dark edge (0 to 2), the light one (2 to 4), then
    // what the ring frames; and outwards what lies beside it.
    struct Place
    {
        const char* name;
        QPointF edge, inwards;
    };
    const Place places[] = {{"left", {r.left(), mid.y()}, {1, 0}},
                            {"right", {r.right(), mid.y()}, {-1, 0}},
                            {"top", {mid.x(), r.top()}, {0, 1}},
                            {"bottom", {mid.x(), r.bottom()}, {0, -1}}};
    std::vector<RingSide> out;
    for (const Place& p : places) {
        // The right and bottom edges lie past the last pixel of the ring.
        const QPointF at =
            p.edge - QPointF(p.inwards.x() < 0 ? 0.01 : 0, p.inwards.y() < 0 ? 0.01 : 0);
        RingSide side;
        side.name = p.name;
        side.edge = p.edge;
        // Each sample is one unit deep in its band. At a pixel ratio of 1, a left edge at 10 reads
        // columns 11, 13 and 15, and 9 outside; a right edge at 110 reads 108, 106 and 104, and
        // 110 outside.
        side.dark = pixelAt(image, at + 1 * p.inwards);
        side.light = pixelAt(image, at + 3 * p.inwards);
        side.inside = pixelAt(image, at + 5 * p.inwards);
        side.outside = pixelAt(image, at - 1 * p.inwards, &side.hasOutside);
        out.push_back(side);
    }
    return out;
}

std::vector<std::string> ringContrastFaults(QQuickWindow& window, const QImage& image)
{
    const std::vector<RingSide> all = ringSides(window, image);
    if (all.empty())
        return {"no ring shows"};
    std::vector<std::string> faults;
    for (const RingSide& side : all) {
        const auto weak = [&](const char* against, const QColor& other) {
            // One edge standing out is enough: ratios of 1.2 for the dark edge and 9 for the light
            // one count as 9.
            const double ratio =
                std::max(contrastRatio(side.dark, other), contrastRatio(side.light, other));
            if (ratio < ringContrast)
                faults.push_back(std::string("the ring's ") + side.name + " side (" +
                                 side.dark.name().toStdString() + ", " +
                                 side.light.name().toStdString() + ") against " + against + " " +
                                 other.name().toStdString() + ": " + std::to_string(ratio) + ":1");
        };
        weak("what it frames", side.inside);
        // Against the window's edge there is no pixel to compare with.
        if (side.hasOutside)
            weak("what lies beside it", side.outside);
    }
    return faults;
}

std::vector<std::string> besideFaults(QQuickWindow& window, const QImage& image, const char* side,
                                      const QColor& colour)
{
    for (const RingSide& at : ringSides(window, image)) {
        // Compared as a std::string, because two char pointers would compare by address.
        if (std::string(at.name) != side)
            continue;
        if (at.hasOutside && near(at.outside.rgb(), colour))
            return {};
        return {std::string("beside the ring's ") + side + " side lies " +
                (at.hasOutside ? at.outside.name().toStdString() : "the window's edge") + ", not " +
                colour.name().toStdString()};
    }
    // Also the answer when `side` is none of the four names.
    return {"no ring shows"};
}

void bringIntoSight(QQuickItem* item)
{
    // Goes from the innermost view outwards and maps the item anew for each, so an outer view
    // reckons with the scrolling just done inside it.
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        const QRectF r = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
        // In a view 200 high, an item from 180 to 230 scrolls by min(180, 30) = 30 and ends at the
        // bottom edge. One from 50 to 350 is too tall to fit and scrolls by min(50, 150) = 50,
        // which keeps its top in sight.
        const auto shift = [&](const char* offset, qreal from, qreal to, qreal size) {
            if (from < 0)
                view->setProperty(offset, view->property(offset).toReal() + from);
            else if (to > size)
                view->setProperty(offset,
                                  view->property(offset).toReal() + std::min(from, to - size));
        };
        shift("contentY", r.top(), r.bottom(), view->height());
        shift("contentX", r.left(), r.right(), view->width());
    }
}

std::string listed(const std::vector<std::string>& faults)
{
    // Each fault starts with its line break, so the list can follow straight after other text, and
    // no faults give an empty string.
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    return all;
}

} // namespace kestil::test
