#include "KestilWidget/shell/opener_focus.h"

#include "KestilLib/kestil_config.h"
#include "KestilWidget/shell/tab_order.h"

#include <QEvent>
#include <QQuickWindow>
#include <algorithm>
#include <functional>

namespace kestil {

namespace {

// A list's rows are made within a frame or two of the page showing again; a list read again
// comes with its read's answer, looked for less often after the first moments.
constexpr int retryInterval = 25;
constexpr int slowRetryInterval = 250;
constexpr qint64 quickWait = 2000;
// Rows that hold no Tab stop are passed over this far at most.
constexpr int mostRowsTried = 50;

bool canTakeKeys(const QQuickItem* item)
{
    return item && item->isVisible() && item->isEnabled();
}

QStringList namesOutTo(const QQuickItem* item, const QQuickItem* page)
{
    QStringList names;
    for (const QQuickItem* at = item; at && at != page; at = at->parentItem())
        if (!at->objectName().isEmpty())
            names << at->objectName();
    return names;
}

// The first Tab stop of the page, or null when it has none.
QQuickItem* firstStop(QQuickItem* page)
{
    QQuickItem* first = page->nextItemInFocusChain(true);
    return first && first != page && page->isAncestorOf(first) && canTakeKeys(first) ? first
                                                                                     : nullptr;
}

// Where keys rest that nobody put there: nowhere, or on the page, an item around it, or an item
// in it that is no Tab stop (the list a row with the keys was taken out of, a row made anew).
bool dropped(const QQuickItem* focus, const QQuickItem* page)
{
    return !focus || (!focus->activeFocusOnTab() &&
                      (focus == page || focus->isAncestorOf(page) || page->isAncestorOf(focus)));
}

bool isRepeater(const QQuickItem* item)
{
    return item && item->inherits("QQuickRepeater");
}

// The Repeaters among `parent`'s children, in order.
QList<QQuickItem*> repeatersIn(const QQuickItem* parent)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : parent->childItems())
        if (isRepeater(child))
            found << child;
    return found;
}

// `stop` lies in a row of `list`: inside the view, or inside an item the Repeater made.
bool inList(QQuickItem* list, const QQuickItem* stop)
{
    if (!isRepeater(list))
        return list->isAncestorOf(stop);
    for (int i = 0, rows = tab_order::rowCount(list); i < rows; ++i) {
        const QQuickItem* row = tab_order::listRowAt(list, i);
        if (row && (row == stop || row->isAncestorOf(stop)))
            return true;
    }
    return false;
}

// The Tab stop of `row` at `column` (its last when it has fewer), or null when it has none.
QQuickItem* stopAt(QQuickItem* row, int column)
{
    const QList<QQuickItem*> stops = tab_order::stopsIn(row);
    return stops.isEmpty() ? nullptr : stops.at(std::min<qsizetype>(column, stops.size() - 1));
}

} // namespace

OpenerFocus::OpenerFocus(QObject* parent) : QObject(parent)
{
    _retry.setInterval(retryInterval);
    connect(&_retry, &QTimer::timeout, this, &OpenerFocus::lookAgain);
}

OpenerFocus::~OpenerFocus()
{
    disconnect(_windowConnection);
    setWindow(nullptr);
}

void OpenerFocus::setPages(QQuickItem* pages)
{
    if (pages == _pages)
        return;
    disconnect(_windowConnection);
    _pages = pages;
    if (pages) {
        _windowConnection = connect(pages, &QQuickItem::windowChanged, this,
                                    [this](QQuickWindow* window) { setWindow(window); });
        setWindow(pages->window());
    }
    Q_EMIT pagesChanged();
}

void OpenerFocus::setWindow(QQuickWindow* window)
{
    if (window == _window)
        return;
    disconnect(_focusConnection);
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (!window)
        return;
    _focusConnection =
        connect(window, &QQuickWindow::activeFocusItemChanged, this, &OpenerFocus::queueCheck);
    window->installEventFilter(this);
}

void OpenerFocus::queueCheck()
{
    // Looked at once the change is done: an item being destroyed hands the keys on while it goes,
    // and a part of the page disabled or hidden goes item by item.
    if (_checkQueued)
        return;
    _checkQueued = true;
    QMetaObject::invokeMethod(this, &OpenerFocus::keysMoved, Qt::QueuedConnection);
}

void OpenerFocus::setHolder(QQuickItem* item)
{
    if (item == _holder)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(_holderConnections))
        disconnect(connection);
    _holderConnections.clear();
    _holder = item;
    if (!item)
        return;
    // Qt hands the keys of a disabled item to its scope, but leaves them on a hidden one.
    const auto stopped = [this] {
        if (_holder && !canTakeKeys(_holder))
            queueCheck();
    };
    _holderConnections << connect(item, &QQuickItem::visibleChanged, this, stopped)
                       << connect(item, &QQuickItem::enabledChanged, this, stopped);
}

QQuickItem* OpenerFocus::topPage() const
{
    return _pages ? _pages->property("currentItem").value<QQuickItem*>() : _watched.page.data();
}

OpenerFocus::Locator OpenerFocus::locate(QQuickItem* item, QQuickItem* page)
{
    Locator at{namesOutTo(item, page), {}, -1};
    for (QQuickItem* step = item; step != page && step->objectName().isEmpty();
         step = step->parentItem()) {
        QQuickItem* parent = step->parentItem();
        if (parent == page) {
            at.path.clear();
            at.repeater = -1;
            break;
        }
        if (isRepeater(step) && step == item)
            at.repeater = int(repeatersIn(parent).indexOf(step));
        else
            at.path.prepend(int(parent->childItems().indexOf(step)));
    }
    return at;
}

QQuickItem* OpenerFocus::find(QQuickItem* page, const Locator& at)
{
    QQuickItem* item = namedIn(page, at.names);
    for (int index : at.path) {
        if (!item)
            return nullptr;
        const QList<QQuickItem*> children = item->childItems();
        if (index < 0 || index >= children.size())
            return nullptr;
        item = children.at(index);
    }
    if (item && at.repeater >= 0) {
        const QList<QQuickItem*> repeaters = repeatersIn(item);
        item = at.repeater < repeaters.size() ? repeaters.at(at.repeater) : nullptr;
    }
    return item;
}

OpenerFocus::Kept OpenerFocus::keep(QQuickItem* page, QQuickItem* item)
{
    Kept kept;
    kept.page = page;
    kept.item = item;
    kept.itemAt = locate(item, page);
    const QList<QQuickItem*> stops = tab_order::stopsIn(page);
    const tab_order::ListRow row = tab_order::listRowAround(item);
    if (!row.item || !page->isAncestorOf(row.view)) {
        kept.at = stops.indexOf(item);
        for (QQuickItem* stop : stops)
            kept.stops << stop;
        return kept;
    }
    kept.list = row.view;
    kept.listAt = locate(row.view, page);
    kept.row = row.index;
    kept.column = std::max(0, int(tab_order::stopsIn(row.item).indexOf(item)));
    // The stop the page's chain takes before the list's first.
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (!inList(row.view, stops[i]))
            continue;
        if (i > 0) {
            kept.before = stops[i - 1];
            kept.beforeAt = locate(stops[i - 1], page);
        }
        break;
    }
    return kept;
}

void OpenerFocus::remember(QQuickItem* page, QQuickItem* item)
{
    // Covered again: what it holds now is what it gives back next.
    if (_watched.page == page) {
        stopWaiting();
        forget();
    }
    _kept.removeIf([page](const Kept& kept) { return !kept.page || kept.page == page; });
    if (!page || !item || !page->isAncestorOf(item))
        return;
    _kept.append(keep(page, item));
}

bool OpenerFocus::restore(QQuickItem* page, bool takeNow)
{
    Kept found;
    _kept.removeIf([&](const Kept& kept) {
        if (kept.page && kept.page != page)
            return false;
        if (kept.page)
            found = kept;
        return true;
    });
    stopWaiting();
    forget();
    if (!page)
        return false;
    if (!found.page) {
        // Covered while the keys were on the page itself (or elsewhere): it takes them again.
        if (takeNow)
            page->forceActiveFocus(Qt::OtherFocusReason);
        return false;
    }
    _watched = found;
    _restored = true;
    if (!_pages)
        setWindow(page->window());
    return takeNow && giveKeys();
}

void OpenerFocus::giveBeside(QQuickItem* item)
{
    QQuickItem* page = topPage();
    if (!page || !item || !page->isAncestorOf(item))
        return;
    stopWaiting();
    _watched = keep(page, item);
    setHolder(item);
    _restored = false;
    giveKeys();
}

bool OpenerFocus::eventFilter(QObject* watched, QEvent* event)
{
    // A click or touch is the person's own move: the keys waiting for a list stay where it left
    // them.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        stopWaiting();
    return QObject::eventFilter(watched, event);
}

QQuickItem* OpenerFocus::opener(const Kept& kept, bool* listed)
{
    *listed = false;
    QQuickItem* item = kept.item;
    if (item && kept.page && kept.page->isAncestorOf(item) && canTakeKeys(item))
        return item;
    // The row was made anew (its list reloaded): the one showing the same record.
    if (QQuickItem* again = madeAnew(kept))
        return again;
    QQuickItem* list = kept.list && kept.page && kept.page->isAncestorOf(kept.list)
                           ? kept.list.data()
                           : (kept.row >= 0 ? find(kept.page, kept.listAt) : nullptr);
    // Not there, or hidden: still being read.
    if (!list || !list->isVisible() || kept.row < 0)
        return nullptr;
    const int rows = tab_order::rowCount(list);
    // Not made at all where a view was read anew out of sight: the row at its place is made (the
    // view moved there), and with it those around it.
    if (!isRepeater(list) && kept.row < rows && tab_order::madeRow(list, kept.row)) {
        if (QQuickItem* again = madeAnew(kept))
            return again;
    }
    *listed = true;
    if (rows == 0)
        return nullptr;
    // The record is no longer listed: the row that took its place, else the one before it (the
    // list's last); past rows that hold no Tab stop, the nearest that does.
    const int at = std::min(kept.row, rows - 1);
    for (int away = 0; away < mostRowsTried && (at - away >= 0 || at + away < rows); ++away) {
        for (const int index : {at - away, at + away}) {
            QQuickItem* row =
                index >= 0 && index < rows ? tab_order::listRowAt(list, index) : nullptr;
            if (QQuickItem* stop = stopAt(row, kept.column); canTakeKeys(stop))
                return stop;
        }
    }
    return nullptr;
}

QQuickItem* OpenerFocus::beforeList(const Kept& kept)
{
    if (!kept.page || kept.row < 0)
        return nullptr;
    QQuickItem* before = kept.before;
    if (!before || !kept.page->isAncestorOf(before))
        before = find(kept.page, kept.beforeAt);
    return canTakeKeys(before) ? before : nullptr;
}

QQuickItem* OpenerFocus::beside(const Kept& kept)
{
    if (!kept.page)
        return nullptr;
    if (kept.item && kept.page->isAncestorOf(kept.item))
        return tab_order::stopBeside(kept.page, kept.item);
    const auto usable = [&](qsizetype i) {
        QQuickItem* stop = kept.stops.at(i);
        return stop && kept.page->isAncestorOf(stop) && stop->activeFocusOnTab() &&
               canTakeKeys(stop);
    };
    if (kept.at < 0)
        return nullptr;
    for (qsizetype i = kept.at + 1; i < kept.stops.size(); ++i)
        if (usable(i))
            return kept.stops.at(i);
    for (qsizetype i = kept.at - 1; i >= 0; --i)
        if (usable(i))
            return kept.stops.at(i);
    return nullptr;
}

bool OpenerFocus::giveKeys()
{
    QQuickItem* page = _watched.page;
    if (!page)
        return false;
    stopWaiting();
    bool listed = false;
    if (QQuickItem* item = opener(_watched, &listed)) {
        // What stands in the opener's place now is what is followed.
        if (item != _watched.item)
            _watched = keep(page, item);
        take(item);
        return true;
    }
    // Still on the page but taking the keys no more (disabled, hidden), and no row of a list
    // shown and read in its place: the nearest stop, for good; nothing jumps when it comes back.
    QQuickItem* held = _watched.item;
    if (held && page->isAncestorOf(held) && (_watched.row < 0 || listed)) {
        if (QQuickItem* near = beside(_watched)) {
            _watched = keep(page, near);
            take(near);
        } else {
            forget();
            take(page);
        }
        return false;
    }
    // Not there (yet): the keys wait on the list's "+" (else, out of a list, the stop nearest
    // where it was; else the first Tab stop), from where the row or item made in the opener's
    // place takes them once its list is read, unless they moved on meanwhile.
    QQuickItem* spot = beforeList(_watched);
    if (!spot && _watched.row < 0)
        spot = beside(_watched);
    if (!spot)
        spot = firstStop(page);
    _parked = spot ? spot : page;
    take(_parked);
    _waited.start();
    _retry.setInterval(retryInterval);
    _retry.start();
    return false;
}

void OpenerFocus::take(QQuickItem* item)
{
    setHolder(item);
    _lastFocus = item;
    item->forceActiveFocus(Qt::OtherFocusReason);
}

void OpenerFocus::keysMoved()
{
    _checkQueued = false;
    QQuickItem* page = topPage();
    if (!page || !_window || page->window() != _window || !page->isVisible()) {
        if (!_pages) {
            stopWaiting();
            forget();
        }
        return;
    }
    QQuickItem* focus = _window->activeFocusItem();
    // Where they came from: the holder, or elsewhere (a dialog, a sheet, the waiting overlay).
    const bool fromHolder = _lastFocus && _lastFocus == _holder;
    _lastFocus = focus;
    // Left on the holder as it was hidden.
    const bool stranded = focus && focus == _holder && !canTakeKeys(focus);
    if (focus && focus == _holder && !stranded)
        return;
    if (focus && page->isAncestorOf(focus) && focus->activeFocusOnTab() && canTakeKeys(focus)) {
        // Where they wait for the opener's row.
        if (focus == _parked)
            return;
        // Moved on (a Tab, a key scroll, a control's own move), or given to a Tab stop of the page
        // (by a dialog closing over it): that holds them now, and is followed.
        stopWaiting();
        _restored = false;
        _watched = keep(page, focus);
        setHolder(focus);
        return;
    }
    // Else in a dialog, a sheet, the waiting overlay or a page still closing: they come back
    // later.
    if ((!stranded && !dropped(focus, page)) || _watched.page != page)
        return;
    const bool gone = !_holder || !page->isAncestorOf(_holder);
    const bool held = !gone && canTakeKeys(_holder);
    if (gone || (_restored && !held)) {
        giveKeys();
    } else if (!held) {
        // Disabled or hidden under the keys (its device stopped answering, its group left the
        // list). A page busy with a request disables it only until the answer, and the host gives
        // the keys back to it then.
        if (!page->property("busy").toBool())
            giveKeys();
    } else if (held) {
        // Moved off the holder on purpose (a key scroll that found no Tab stop in sight): they
        // stay. Handed back to nothing by a popup or the waiting overlay: the holder takes them.
        if (fromHolder)
            forget();
        else
            giveKeys();
    }
}

void OpenerFocus::lookAgain()
{
    QQuickWindow* window = _watched.page ? _watched.page->window() : nullptr;
    // Given up once the keys moved on (a Tab, a click), the page went, or a read would have
    // ended by now.
    if (!window || window->activeFocusItem() != _parked ||
        _waited.elapsed() > kestilConfig().replyTimeout.count() + quickWait) {
        stopWaiting();
        return;
    }
    bool listed = false;
    if (QQuickItem* again = opener(_watched, &listed)) {
        stopWaiting();
        if (again != _watched.item)
            _watched = keep(_watched.page, again);
        take(again);
        return;
    }
    if (_waited.elapsed() > quickWait) {
        // Shown and empty: the "+" it is.
        if (listed) {
            stopWaiting();
            return;
        }
        _retry.setInterval(slowRetryInterval);
    }
}

void OpenerFocus::stopWaiting()
{
    _retry.stop();
    _parked = nullptr;
}

void OpenerFocus::forget()
{
    _watched = {};
    setHolder(nullptr);
    _restored = false;
}

QQuickItem* OpenerFocus::namedIn(QQuickItem* page, const QStringList& names)
{
    if (!page || names.isEmpty())
        return nullptr;
    // Exactly one shown item of that name with the same names around it: with more, which one
    // showed the record is not known.
    QList<QQuickItem*> named;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* at) {
        for (QQuickItem* child : at->childItems()) {
            if (child->objectName() == names.first() && child->isVisible() &&
                namesOutTo(child, page) == names)
                named << child;
            visit(child);
        }
    };
    visit(page);
    return named.size() == 1 ? named.first() : nullptr;
}

QQuickItem* OpenerFocus::madeAnew(const Kept& kept)
{
    QQuickItem* at = find(kept.page, kept.itemAt);
    return canTakeKeys(at) && at != kept.page ? at : nullptr;
}

} // namespace kestil
