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

// What the window and the clipping items around `item` let be seen of it, in the scene.
QRectF roomFor(const QQuickItem* item)
{
    QRectF room(QPointF(0, 0), QSizeF(item->window()->size()));
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem())
        if (p->clip())
            room &= sceneRect(p);
    return room;
}

// Where a move down (`topmost`) or up looks first: the top or the bottom.
bool nearer(QPointF at, QPointF than, bool topmost)
{
    return topmost ? std::pair(at.y(), at.x()) < std::pair(than.y(), than.x())
                   : std::pair(at.y(), at.x()) > std::pair(than.y(), than.x());
}

// Calls `visit` with each Tab stop on show under `item` that takes the keys.
template <typename Visit> void forEachStop(QQuickItem* item, const Visit& visit)
{
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible() || !child->isEnabled())
            continue;
        if (child->activeFocusOnTab())
            visit(child);
        forEachStop(child, visit);
    }
}

// The Tab stop under `content` whose row of `view` is in sight, nearest the top (`topmost`) or
// the bottom.
QQuickItem* nearestStop(QQuickItem* content, const QQuickItem* view, bool topmost)
{
    QQuickItem* best = nullptr;
    QPointF bestAt;
    forEachStop(content, [&](QQuickItem* stop) {
        const QPointF at = stop->mapToScene(QPointF(0, 0));
        if ((!best || nearer(at, bestAt, topmost)) && rowInSight(stop, view)) {
            best = stop;
            bestAt = at;
        }
    });
    return best;
}

// The Tab stop under `content` nearest the top (`topmost`) or the bottom whose row of `view` the
// move brought partly in at the far edge: after a move down, a row shown from its top on.
QQuickItem* enteringStop(QQuickItem* content, const QQuickItem* view, bool topmost)
{
    constexpr qreal slack = 1;
    QQuickItem* best = nullptr;
    QPointF bestAt;
    forEachStop(content, [&](QQuickItem* stop) {
        const QPointF at = stop->mapToScene(QPointF(0, 0));
        if (best && !nearer(at, bestAt, topmost))
            return;
        const QQuickItem* row = rowOf(stop, view);
        const QRectF own = sceneRect(row);
        const QRectF room = roomFor(row);
        const bool entered =
            topmost ? own.top() >= room.top() - slack : own.bottom() <= room.bottom() + slack;
        if (entered && own.intersects(room)) {
            best = stop;
            bestAt = at;
        }
    });
    return best;
}

// Moves `view` the least that shows `row` whole (its top, when it is taller than the view).
void showWhole(QQuickItem* view, const QQuickItem* row)
{
    const QRectF own = sceneRect(row);
    const QRectF room = roomFor(row);
    qreal by = 0;
    if (own.bottom() > room.bottom())
        by = own.bottom() - room.bottom();
    if (own.top() - by < room.top())
        by = own.top() - room.top();
    moveTo(view, "contentY", number(view, "contentY") + by, verticalSpan(view));
}

// A row of a ListView or GridView, or an item that a Repeater made.
bool isListRow(const QQuickItem* item)
{
    QQuickItem* parent = item->parentItem();
    if (!parent)
        return false;
    const QQuickItem* owner = parent->parentItem();
    if (owner && owner->inherits("QQuickItemView") &&
        owner->property("contentItem").value<QQuickItem*>() == parent)
        return true;
    // A Repeater's items are its siblings.
    for (QQuickItem* sibling : parent->childItems()) {
        if (!sibling->inherits("QQuickRepeater"))
            continue;
        const int count = sibling->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* made = nullptr;
            QMetaObject::invokeMethod(sibling, "itemAt", Q_RETURN_ARG(QQuickItem*, made),
                                      Q_ARG(int, i));
            if (made == item)
                return true;
        }
    }
    return false;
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
    const QRectF room = roomFor(item);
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
    // The row that had the keys went under the view's edge, if only in part (or its delegate
    // went with it): Enter would act on a row the person cannot see.
    if (heldInView && !(held && held->hasActiveFocus() && rowInSight(held, view))) {
        QQuickItem* next = nearestStop(content, view, movesDown(key));
        if (!next) {
            // No row whole in sight (a view lower than two rows): the one the move brought in.
            next = enteringStop(content, view, movesDown(key));
            if (next)
                showWhole(view, rowOf(next, view));
        }
        (next ? next : scope)->forceActiveFocus(Qt::OtherFocusReason);
    }
    return true;
}

QQuickItem* rowOf(QQuickItem* item, const QQuickItem* view)
{
    const auto* content = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!item || !content || !content->isAncestorOf(item))
        return item;
    // A view inside the view stands for what it shows.
    QQuickItem* from = item;
    for (QQuickItem* at = item->parentItem(); at != content; at = at->parentItem())
        if (isView(at))
            from = at;
    for (QQuickItem* at = from; at != content; at = at->parentItem())
        if (isListRow(at))
            return at;
    return from;
}

bool rowInSight(QQuickItem* item, const QQuickItem* view)
{
    return inSight(item) && inSight(rowOf(item, view));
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
