#include "KestilWidget/shell/page_scroll.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

namespace kestil::page_scroll {

namespace {

// One press of Up or Down: about a list row.
constexpr qreal lineStep = 48;

bool isView(const QQuickItem* item)
{
    return item && item->inherits("QQuickFlickable");
}

qreal number(const QQuickItem* view, const char* name)
{
    return view->property(name).toReal();
}

struct Span
{
    qreal first = 0;
    qreal last = 0;
};

// Where the content may lie: from its start to where its end meets the view's end.
Span verticalSpan(const QQuickItem* view)
{
    const qreal first = number(view, "originY") - number(view, "topMargin");
    const qreal last = number(view, "originY") + number(view, "contentHeight") +
                       number(view, "bottomMargin") - view->height();
    return {first, std::max(first, last)};
}

// The view's flickableDirection lets it move on that axis (1 sideways, 2 up and down; 0 and 7
// follow the content).
bool mayMove(const QQuickItem* view, int axis)
{
    const int direction = view->property("flickableDirection").toInt();
    return direction == 0 || direction == 7 || (direction & axis) != 0;
}

bool scrolls(const QQuickItem* view, int axis, Span span)
{
    return isView(view) && view->isVisible() && mayMove(view, axis) && span.last - span.first > 0.5;
}

// Moves the view's content to `to` (held inside `span`) on the axis of `property`; false when it
// is there already.
bool moveTo(QQuickItem* view, const char* property, qreal to, Span span)
{
    to = std::clamp(to, span.first, span.last);
    if (std::abs(to - number(view, property)) < 0.5)
        return false;
    QMetaObject::invokeMethod(view, "cancelFlick");
    view->setProperty(property, to);
    return true;
}

// The largest view on show under `item` that scrolls up and down.
void largestView(QQuickItem* item, QQuickItem*& best, qreal& bestArea)
{
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (scrollsVertically(child) && child->width() * child->height() > bestArea) {
            best = child;
            bestArea = child->width() * child->height();
        }
        largestView(child, best, bestArea);
    }
}

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The Tab stop under `item` that is in sight and nearest the top (`topmost`) or the bottom.
void nearestStop(QQuickItem* item, bool topmost, QQuickItem*& best, QPointF& bestAt)
{
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible() || !child->isEnabled())
            continue;
        if (child->activeFocusOnTab() && inSight(child)) {
            const QPointF at = child->mapToScene(QPointF(0, 0));
            const bool nearer =
                !best || (topmost ? std::pair(at.y(), at.x()) < std::pair(bestAt.y(), bestAt.x())
                                  : std::pair(at.y(), at.x()) > std::pair(bestAt.y(), bestAt.x()));
            if (nearer) {
                best = child;
                bestAt = at;
            }
        }
        nearestStop(child, topmost, best, bestAt);
    }
}

bool movesDown(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Down || key.key() == Qt::Key_PageDown || key.key() == Qt::Key_End;
}

} // namespace

bool inSight(const QQuickItem* item)
{
    if (!item || !item->window() || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    // What the window and the clipping items around the item let be seen.
    QRectF room(QPointF(0, 0), QSizeF(item->window()->size()));
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem())
        if (p->clip())
            room &= sceneRect(p);
    const QRectF own = sceneRect(item);
    const QRectF shown = own & room;
    constexpr qreal slack = 1;
    if (shown.isEmpty() || shown.width() + slack < std::min(own.width(), room.width()))
        return false;
    // An item taller than the view stays in sight while it fills half of it.
    return shown.height() + slack >= std::min(own.height(), room.height()) ||
           (own.height() > room.height() && shown.height() >= room.height() / 2);
}

bool keyPressed(QQuickItem* scope, const QKeyEvent& key)
{
    QQuickWindow* window = scope ? scope->window() : nullptr;
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    QQuickItem* view = keyView(scope, focus);
    auto* content = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
    const bool heldInView = content && focus && content->isAncestorOf(focus);
    const QPointer<QQuickItem> held = focus;
    if (!scrollByKey(view, key))
        return false;
    // The row that had the keys went under the view's edge (or its delegate went with it).
    if (heldInView && !(held && held->hasActiveFocus() && inSight(held))) {
        QQuickItem* next = nullptr;
        QPointF at;
        nearestStop(content, movesDown(key), next, at);
        (next ? next : scope)->forceActiveFocus(Qt::OtherFocusReason);
    }
    return true;
}

bool scrollsVertically(const QQuickItem* view)
{
    return isView(view) && scrolls(view, 2, verticalSpan(view));
}

QQuickItem* keyView(QQuickItem* page, QQuickItem* focus)
{
    if (!page)
        return nullptr;
    if (focus && page->isAncestorOf(focus)) {
        for (QQuickItem* it = focus; it && it != page; it = it->parentItem()) {
            if (scrollsVertically(it))
                return it;
        }
    }
    QQuickItem* best = nullptr;
    qreal area = 0;
    largestView(page, best, area);
    return best;
}

bool scrollByKey(QQuickItem* view, const QKeyEvent& key)
{
    if (!scrollsVertically(view) || (key.modifiers() & ~Qt::KeypadModifier))
        return false;
    const Span span = verticalSpan(view);
    const qreal at = number(view, "contentY");
    const qreal page = std::max(lineStep, view->height() - lineStep);
    // A ListView knows its end only once it made the last rows: it goes there itself.
    const bool list = view->inherits("QQuickListView");
    switch (key.key()) {
    case Qt::Key_Up:
        return moveTo(view, "contentY", at - lineStep, span);
    case Qt::Key_Down:
        return moveTo(view, "contentY", at + lineStep, span);
    case Qt::Key_PageUp:
        return moveTo(view, "contentY", at - page, span);
    case Qt::Key_PageDown:
        return moveTo(view, "contentY", at + page, span);
    case Qt::Key_Home:
        if (list && at > span.first + 0.5)
            return QMetaObject::invokeMethod(view, "positionViewAtBeginning");
        return moveTo(view, "contentY", span.first, span);
    case Qt::Key_End:
        if (list && at < span.last - 0.5)
            return QMetaObject::invokeMethod(view, "positionViewAtEnd");
        return moveTo(view, "contentY", span.last, span);
    default:
        return false;
    }
}

} // namespace kestil::page_scroll
