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

// The Tab stops met on a walk, and where an item (shown or not, enabled or not) lies among them.
struct StopWalk
{
    QList<QQuickItem*> stops;
    const QQuickItem* mark = nullptr;
    // How many stops come before the mark, and before what follows it.
    qsizetype markAt = -1;
    qsizetype pastMark = -1;
};

// The Tab stops under `item` (itself included) in the order the chain would take them, the rows
// of the lists among them in the lists' order; past what is hidden or disabled only on the way to
// the mark.
void collectStops(QQuickItem* item, StopWalk& walk, bool taking = true)
{
    taking = taking && item->isVisible() && item->isEnabled();
    const bool marked = item == walk.mark;
    if (!taking && !marked && !(walk.mark && item->isAncestorOf(walk.mark)))
        return;
    if (marked)
        walk.markAt = walk.stops.size();
    if (taking && item->activeFocusOnTab())
        walk.stops << item;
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
        collectStops(child, walk, taking);
    if (marked)
        walk.pastMark = walk.stops.size();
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

bool isRepeater(const QQuickItem* item)
{
    return item && item->inherits("QQuickRepeater");
}

QQuickItem* repeaterItem(QQuickItem* repeater, int index)
{
    QQuickItem* made = nullptr;
    QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, made),
                              Q_ARG(int, index));
    return made;
}

// The row `item` is of a Repeater among its siblings: that Repeater and its index.
ListRow repeaterRow(QQuickItem* item)
{
    QQuickItem* parent = item->parentItem();
    if (!parent)
        return {};
    for (QQuickItem* sibling : parent->childItems()) {
        if (!isRepeater(sibling))
            continue;
        for (int i = 0, rows = rowCount(sibling); i < rows; ++i)
            if (repeaterItem(sibling, i) == item)
                return {sibling, item, i};
    }
    return {};
}

// ListView.Horizontal, GridView.FlowTopToBottom, Qt.RightToLeft.
constexpr int horizontal = 1;
constexpr int topToBottom = 1;
constexpr int rightToLeft = 1;

// The index the key names from `index` in `view`, which has `rows` rows; -1 for a key the view
// does not move by (another axis, a modifier), `index` itself where nothing lies that way.
int indexByKey(const QQuickItem* view, int index, int rows, int key)
{
    if (key == Qt::Key_Home)
        return 0;
    if (key == Qt::Key_End)
        return rows - 1;
    const bool grid = view->inherits("QQuickGridView");
    const bool mirrored = view->property("effectiveLayoutDirection").toInt() == rightToLeft;
    int left = -1;
    int right = 1;
    int up = -1;
    int down = 1;
    if (grid) {
        const qreal cellWidth = std::max<qreal>(1, view->property("cellWidth").toReal());
        const qreal cellHeight = std::max<qreal>(1, view->property("cellHeight").toReal());
        // As the grid lays its cells out: so many to a line across its flow.
        if (view->property("flow").toInt() == topToBottom) {
            const int perColumn = std::max(1, int(view->height() / cellHeight));
            left = -perColumn;
            right = perColumn;
        } else {
            const int perRow = std::max(1, int(view->width() / cellWidth));
            up = -perRow;
            down = perRow;
        }
    } else if (view->property("orientation").toInt() == horizontal) {
        up = down = 0;
    } else {
        left = right = 0;
    }
    if (mirrored)
        std::swap(left, right);
    int step = 0;
    switch (key) {
    case Qt::Key_Left:
        step = left;
        break;
    case Qt::Key_Right:
        step = right;
        break;
    case Qt::Key_Up:
        step = up;
        break;
    case Qt::Key_Down:
        step = down;
        break;
    default:
        return -1;
    }
    if (step == 0)
        return -1;
    const int to = index + step;
    if (to >= 0 && to < rows)
        return to;
    // A grid's last line that is not full: down from above its end goes to its last cell.
    if (grid && step > 1 && (rows - 1) / step > index / step)
        return rows - 1;
    return index;
}

} // namespace

QQuickItem* viewAround(QQuickItem* item)
{
    for (QQuickItem* at = item ? item->parentItem() : nullptr; at; at = at->parentItem())
        if (isListView(at) && contentOf(at)->isAncestorOf(item))
            return at;
    return nullptr;
}

ListRow rowAround(QQuickItem* item)
{
    QQuickItem* view = viewAround(item);
    return view ? rowIn(view, item) : ListRow{};
}

ListRow listRowAround(QQuickItem* item)
{
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        QQuickItem* parent = at->parentItem();
        QQuickItem* owner = parent ? parent->parentItem() : nullptr;
        if (isListView(owner) && contentOf(owner) == parent) {
            const int index = indexOf(owner, at);
            if (index >= 0)
                return {owner, at, index};
        }
        if (const ListRow row = repeaterRow(at); row.item)
            return row;
    }
    return {};
}

int rowCount(const QQuickItem* list)
{
    return list ? list->property("count").toInt() : 0;
}

QQuickItem* listRowAt(QQuickItem* list, int index)
{
    if (isRepeater(list))
        return index >= 0 && index < rowCount(list) ? repeaterItem(list, index) : nullptr;
    return madeRow(list, index);
}

QList<QQuickItem*> stopsIn(QQuickItem* item)
{
    StopWalk walk;
    if (item)
        collectStops(item, walk);
    return walk.stops;
}

QQuickItem* stopBeside(QQuickItem* scope, QQuickItem* item)
{
    if (!scope || !item || !scope->isAncestorOf(item))
        return nullptr;
    StopWalk walk;
    walk.mark = item;
    collectStops(scope, walk);
    if (walk.markAt < 0)
        return nullptr;
    if (walk.pastMark < walk.stops.size())
        return walk.stops.at(walk.pastMark);
    return walk.markAt > 0 ? walk.stops.at(walk.markAt - 1) : nullptr;
}

QQuickItem* rowKeyTarget(QQuickItem* view, QQuickItem* focus, int key,
                         Qt::KeyboardModifiers modifiers)
{
    if (!isListView(view) || (modifiers & ~Qt::KeypadModifier) ||
        !view->property("keyNavigationEnabled").toBool())
        return nullptr;
    const ListRow row = rowIn(view, focus);
    // A menu walks its own items.
    if (!row.item || row.item->inherits("QQuickMenuItem"))
        return nullptr;
    const int rows = rowCount(view);
    const int to = indexByKey(view, row.index, rows, key);
    if (to < 0 || to == row.index)
        return nullptr;
    // The same stop of the row there as the keys are on here (a tile's star under a star).
    const QList<QQuickItem*> here = stopsIn(row.item);
    qsizetype column = 0;
    for (qsizetype i = 0; i < here.size(); ++i)
        if (here[i] == focus || here[i]->isAncestorOf(focus))
            column = i;
    // Rows that hold no stop are passed over: on in the key's direction, inwards from the end
    // that Home or End names.
    const int step = key == Qt::Key_Home ? 1 : key == Qt::Key_End ? -1 : to < row.index ? -1 : 1;
    for (int index = to, tried = 0; index >= 0 && index < rows && tried < mostRowsTried;
         index += step, ++tried) {
        const QList<QQuickItem*> stops = stopsIn(madeRow(view, index));
        if (!stops.isEmpty())
            return stops.at(std::min(column, stops.size() - 1));
    }
    return nullptr;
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
    disconnect(_focusConnection);
    if (_window)
        _window->removeEventFilter(this);
}

void TabOrder::setWindow(QQuickWindow* window)
{
    if (window == _window)
        return;
    disconnect(_focusConnection);
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (window) {
        window->installEventFilter(this);
        _focusConnection =
            connect(window, &QQuickWindow::activeFocusItemChanged, this, &TabOrder::watchViews);
    }
    Q_EMIT windowChanged();
}

void TabOrder::watchViews()
{
    auto* window = qobject_cast<QQuickWindow*>(_window.data());
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    // Each once: installed again, a filter only moves to the front.
    for (QQuickItem* view = tab_order::viewAround(focus); view; view = tab_order::viewAround(view))
        view->installEventFilter(this);
}

bool TabOrder::viewKey(QQuickItem* view, QKeyEvent* key)
{
    auto* window = qobject_cast<QQuickWindow*>(_window.data());
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    if (!focus || !view->isAncestorOf(focus))
        return false;
    if (QQuickItem* to = tab_order::rowKeyTarget(view, focus, key->key(), key->modifiers())) {
        to->forceActiveFocus(Qt::TabFocusReason);
        key->accept();
        return true;
    }
    // Past the view's end, or from no row of it: not the view's own move of its current item
    // (the keys would fall on a delegate that draws no ring), but on to what holds the view.
    const bool viewMoves = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                           key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
    if (viewMoves && view->property("keyNavigationEnabled").toBool()) {
        key->ignore();
        return true;
    }
    return false;
}

bool TabOrder::eventFilter(QObject* watched, QEvent* event)
{
    // A key that reached a list view around the keys: nothing inside took it.
    if (event->type() == QEvent::KeyPress && watched != _window.data()) {
        auto* view = qobject_cast<QQuickItem*>(watched);
        return view && viewKey(view, static_cast<QKeyEvent*>(event));
    }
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
