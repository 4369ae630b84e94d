#include "KestilWidget/shell/tab_order.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <algorithm>
#include <optional>
#include <utility>

namespace kestil::tab_order {

namespace {

// A list whose rows hold no Tab stop is walked this far at most for one.
constexpr int mostRowsTried = 50;
// ListView.SnapOneItem and GridView.SnapOneRow: a pager.
constexpr int pagerSnap = 2;
// ListView.Contain (GridView's is the same).
constexpr int containMode = 4;

QQuickItem* contentOf(const QQuickItem* view)
{
    return view->property("contentItem").value<QQuickItem*>();
}

// A ListView or GridView that is no pager.
bool isListView(const QQuickItem* item)
{
    return item && item->inherits("QQuickItemView") &&
           item->property("snapMode").toInt() != pagerSnap && contentOf(item);
}

int rowCount(const QQuickItem* view)
{
    return view->property("count").toInt();
}

QQuickItem* rowAt(QQuickItem* view, int index)
{
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                              Q_ARG(int, index));
    return row;
}

// The index of `child`, one of the view's content's children, or -1 when it shows no model row.
int indexOf(QQuickItem* view, QQuickItem* child)
{
    int index = -1;
    QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index),
                              Q_ARG(qreal, child->x() + child->width() / 2),
                              Q_ARG(qreal, child->y() + child->height() / 2));
    if (index >= 0 && rowAt(view, index) == child)
        return index;
    // A row with no size of its own is found by looking.
    for (int i = 0, rows = rowCount(view); i < rows; ++i)
        if (rowAt(view, i) == child)
            return i;
    return -1;
}

// The nearest list view around `item` (inside whose content it lies), or null.
QQuickItem* viewAround(QQuickItem* item)
{
    for (QQuickItem* at = item ? item->parentItem() : nullptr; at; at = at->parentItem())
        if (isListView(at) && contentOf(at)->isAncestorOf(item))
            return at;
    return nullptr;
}

// The row of `view` holding `item`.
ListRow rowIn(QQuickItem* view, QQuickItem* item)
{
    QQuickItem* content = contentOf(view);
    if (!item || !content->isAncestorOf(item))
        return {};
    QQuickItem* row = item;
    while (row->parentItem() != content)
        row = row->parentItem();
    const int index = indexOf(view, row);
    return index < 0 ? ListRow{} : ListRow{view, row, index};
}

// The Tab stops under `item` (itself included) in the order the chain would take them, the rows
// of the lists among them in the lists' order.
void collectStops(QQuickItem* item, QList<QQuickItem*>& stops)
{
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (item->activeFocusOnTab())
        stops << item;
    QList<QQuickItem*> children = item->childItems();
    QQuickItem* view = item->parentItem();
    if (isListView(view) && contentOf(view) == item) {
        // The rows sorted by index in the places the rows take (a header or footer stays).
        QList<int> places;
        QList<std::pair<int, QQuickItem*>> rows;
        for (int i = 0; i < children.size(); ++i) {
            const int index = indexOf(view, children[i]);
            if (index >= 0) {
                places << i;
                rows << std::pair(index, children[i]);
            }
        }
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int i = 0; i < places.size(); ++i)
            children[places[i]] = rows[i].second;
    }
    for (QQuickItem* child : children)
        collectStops(child, stops);
}

QList<QQuickItem*> stopsIn(QQuickItem* item)
{
    QList<QQuickItem*> stops;
    collectStops(item, stops);
    return stops;
}

// The stop of `row` after (`forward`) or before `at` and all it holds: null when there is none,
// nothing when `at` holds no stop of the row.
std::optional<QQuickItem*> besideIn(QQuickItem* row, QQuickItem* at, bool forward)
{
    const QList<QQuickItem*> stops = stopsIn(row);
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (stops[i] == at || at->isAncestorOf(stops[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return std::nullopt;
    const qsizetype next = forward ? last + 1 : first - 1;
    return next >= 0 && next < stops.size() ? stops[next] : nullptr;
}

// The first stop (`forward`, else the last) of the rows of `view` from `index` on (else back),
// each row made when it is not; null past the view's end.
QQuickItem* stopOfRows(QQuickItem* view, int index, bool forward)
{
    const int step = forward ? 1 : -1;
    for (int tried = 0; tried < mostRowsTried && index >= 0 && index < rowCount(view);
         ++tried, index += step) {
        QQuickItem* row = madeRow(view, index);
        const QList<QQuickItem*> stops = row ? stopsIn(row) : QList<QQuickItem*>{};
        if (!stops.isEmpty())
            return forward ? stops.front() : stops.back();
    }
    return nullptr;
}

// The chain's first stop from `from` on (or back) that lies outside `view`, or null.
QQuickItem* pastView(QQuickItem* from, const QQuickItem* view, bool forward)
{
    QQuickItem* at = from;
    for (int steps = 0; steps < 10000; ++steps) {
        at = at->nextItemInFocusChain(forward);
        if (!at || at == from)
            return nullptr;
        if (!view->isAncestorOf(at))
            return at;
    }
    return nullptr;
}

// The outermost list view around `item` that `from` is in no row of: the one the chain enters.
QQuickItem* enteredView(QQuickItem* item, QQuickItem* from)
{
    QQuickItem* entered = nullptr;
    for (QQuickItem* view = viewAround(item); view; view = viewAround(view))
        if (!rowIn(view, from).item)
            entered = view;
    return entered;
}

} // namespace

ListRow rowAround(QQuickItem* item)
{
    QQuickItem* view = viewAround(item);
    return view ? rowIn(view, item) : ListRow{};
}

QQuickItem* madeRow(QQuickItem* view, int index)
{
    if (!isListView(view) || index < 0 || index >= rowCount(view))
        return nullptr;
    if (QQuickItem* row = rowAt(view, index))
        return row;
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index),
                              Q_ARG(int, containMode));
    return rowAt(view, index);
}

QQuickItem* target(QQuickItem* focus, bool forward)
{
    if (!focus || !focus->window() || !focus->activeFocusOnTab())
        return nullptr;
    // Out of the rows around it, from the innermost list out, while a row has no stop beyond.
    QQuickItem* left = nullptr;
    QQuickItem* at = focus;
    for (QQuickItem* view = viewAround(at); view; view = viewAround(view)) {
        const ListRow row = rowIn(view, at);
        if (!row.item)
            break;
        const std::optional<QQuickItem*> beside = besideIn(row.item, at, forward);
        if (!beside)
            return nullptr;
        if (*beside)
            return *beside;
        if (QQuickItem* next = stopOfRows(view, row.index + (forward ? 1 : -1), forward))
            return next;
        left = at = view;
    }
    QQuickItem* next = left ? pastView(focus, left, forward) : focus->nextItemInFocusChain(forward);
    if (!next)
        return nullptr;
    // Into a list: its first row (or its last).
    if (QQuickItem* view = enteredView(next, focus)) {
        if (QQuickItem* first = stopOfRows(view, forward ? 0 : rowCount(view) - 1, forward))
            return first;
    }
    return next;
}

} // namespace kestil::tab_order

namespace kestil {

TabOrder::~TabOrder()
{
    if (_window)
        _window->removeEventFilter(this);
}

void TabOrder::setWindow(QQuickWindow* window)
{
    if (window == _window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (_window)
        _window->installEventFilter(this);
    Q_EMIT windowChanged();
}

bool TabOrder::eventFilter(QObject* watched, QEvent* event)
{
    // Looked at as a QQuickWindow only for a key: a window being destroyed is one no more.
    if (event->type() != QEvent::KeyPress || watched != _window.data())
        return QObject::eventFilter(watched, event);
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QObject::eventFilter(watched, event);
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    QQuickItem* focus = window->activeFocusItem();
    QQuickItem* to = tab_order::target(focus, forward);
    // Where the chain goes there too, the window takes the key as ever.
    if (!to || to == focus->nextItemInFocusChain(forward))
        return QObject::eventFilter(watched, event);
    to->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace kestil
