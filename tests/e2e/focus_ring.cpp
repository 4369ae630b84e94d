#include "focus_ring.h"

#include "KestilWidget/shell/focus_ring_color.h"
#include "screen_input.h"

#include <QColor>
#include <algorithm>
#include <iterator>

namespace kestil::test {

namespace {

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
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

} // namespace

QQuickItem* shownFrame(QQuickWindow& window)
{
    return findItemIf(window.contentItem(), [](QQuickItem* it) {
        return it->property("shown").toBool() && it->property("face").value<QQuickItem*>();
    });
}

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
    else
        for (auto it = std::next(at); it != painted.end(); ++it)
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

std::vector<std::string> ringContrastFaults(QQuickWindow& window, const QImage& image)
{
    QQuickItem* frame = shownFrame(window);
    if (!frame)
        return {"no ring shows"};
    auto* face = frame->property("face").value<QQuickItem*>();
    auto* target = frame->property("target").value<QQuickItem*>();
    const QColor fill = frame->property("fill").value<QColor>();
    if (!target || !fill.isValid() || fill.alphaF() < 0.5)
        return {"the control of " + describe(frame) + " shows no fill of its own"};
    const QRectF ring = sceneRect(face);
    const QRectF box = sceneRect(target);
    const qreal dpr = image.devicePixelRatio();
    const auto pixel = [&](QPointF at, QColor& out) {
        const QPoint px(int(at.x() * dpr), int(at.y() * dpr));
        if (!image.rect().contains(px))
            return false;
        out = QColor(image.pixel(px));
        return true;
    };
    struct Side
    {
        const char* name;
        QPointF ring, inside, outside;
    };
    const QPointF mid = ring.center();
    const Side sides[] = {
        {"left", {ring.left() + 1, mid.y()}, {box.left() + 3, mid.y()}, {ring.left() - 1, mid.y()}},
        {"right",
         {ring.right() - 1, mid.y()},
         {box.right() - 3, mid.y()},
         {ring.right() + 1, mid.y()}},
        {"top", {mid.x(), ring.top() + 1}, {mid.x(), box.top() + 3}, {mid.x(), ring.top() - 1}},
        {"bottom",
         {mid.x(), ring.bottom() - 1},
         {mid.x(), box.bottom() - 3},
         {mid.x(), ring.bottom() + 1}},
    };
    std::vector<std::string> faults;
    bool filled = false;
    for (const Side& side : sides) {
        QColor drawn, inside, outside;
        // Only where the fill shows beside the ring (not a word or an icon on it).
        if (!pixel(side.ring, drawn) || !pixel(side.inside, inside) || !near(inside.rgb(), fill))
            continue;
        filled = true;
        const auto weak = [&](const char* against, const QColor& other) {
            const double ratio = contrastRatio(drawn, other);
            if (ratio < ringContrast)
                faults.push_back(std::string("the ring's ") + side.name + " side shows " +
                                 drawn.name().toStdString() + " against " + against + " " +
                                 other.name().toStdString() + ": " + std::to_string(ratio) + ":1");
        };
        weak("the fill", inside);
        if (pixel(side.outside, outside))
            weak("what lies outside", outside);
    }
    if (!filled)
        faults.push_back("the fill " + fill.name().toStdString() + " of " + describe(target) +
                         " shows beside no side of the ring");
    return faults;
}

void bringIntoSight(QQuickItem* item)
{
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        const QRectF r = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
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
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    return all;
}

} // namespace kestil::test
