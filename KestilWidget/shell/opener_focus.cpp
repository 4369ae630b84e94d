#include "KestilWidget/shell/opener_focus.h"

#include "KestilWidget/shell/tab_order.h"

#include <QEvent>
#include <QQuickWindow>
#include <functional>

namespace kestil {

namespace {

// A list's rows are made within a frame or two of the page showing again, or as its reload
// answers.
constexpr int retryInterval = 25;
constexpr int retries = 80;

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

} // namespace

OpenerFocus::OpenerFocus(QObject* parent) : QObject(parent)
{
    _retry.setInterval(retryInterval);
    connect(&_retry, &QTimer::timeout, this, &OpenerFocus::lookAgain);
}

OpenerFocus::~OpenerFocus()
{
    stopWatching();
}

void OpenerFocus::remember(QQuickItem* page, QQuickItem* item)
{
    // Covered again: what it holds now is what it gives back next.
    if (_watched.page == page)
        stopWatching();
    _kept.removeIf([page](const Kept& kept) { return !kept.page || kept.page == page; });
    if (!page || !item || !page->isAncestorOf(item))
        return;
    Kept kept{page, item, namesOutTo(item, page), {}, {}, {}, -1};
    for (QQuickItem* at = item; at != page && at->objectName().isEmpty(); at = at->parentItem()) {
        QQuickItem* parent = at->parentItem();
        if (parent == page) {
            kept.path.clear();
            break;
        }
        kept.path.prepend(int(parent->childItems().indexOf(at)));
    }
    const tab_order::ListRow row = tab_order::rowAround(item);
    if (row.item && !row.view->objectName().isEmpty()) {
        kept.list = row.view;
        kept.listNames = namesOutTo(row.view, page);
        kept.row = row.index;
    }
    _kept.append(kept);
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
    stopWatching();
    if (!page)
        return false;
    if (!found.page) {
        // Covered while the keys were on the page itself (or elsewhere): it takes them again.
        if (takeNow)
            page->forceActiveFocus(Qt::OtherFocusReason);
        return false;
    }
    _watched = found;
    _window = page->window();
    if (_window) {
        _focusConnection = connect(_window, &QQuickWindow::activeFocusItemChanged, this, [this] {
            // Looked at once the change is done: an item being destroyed hands the keys on
            // while it goes.
            if (_checkQueued)
                return;
            _checkQueued = true;
            QMetaObject::invokeMethod(this, &OpenerFocus::keysMoved, Qt::QueuedConnection);
        });
        _window->installEventFilter(this);
    }
    return takeNow && giveKeys();
}

bool OpenerFocus::eventFilter(QObject* watched, QEvent* event)
{
    // A click or touch is the person's own move: what it does with the keys stays.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        stopWatching();
    return QObject::eventFilter(watched, event);
}

QQuickItem* OpenerFocus::opener(const Kept& kept)
{
    QQuickItem* item = kept.item;
    if (item && kept.page && kept.page->isAncestorOf(item) && canTakeKeys(item))
        return item;
    // The row was made anew (its list reloaded): the one showing the same record.
    if (QQuickItem* again = madeAnew(kept))
        return again;
    // Not made at all where the list was read anew out of sight: the row at its place is made
    // (the list moved there), and with it those around it.
    QQuickItem* list = kept.list && kept.page && kept.page->isAncestorOf(kept.list)
                           ? kept.list.data()
                           : namedIn(kept.page, kept.listNames);
    if (!list || !list->isVisible() || kept.row < 0 || !tab_order::madeRow(list, kept.row))
        return nullptr;
    return madeAnew(kept);
}

bool OpenerFocus::giveKeys()
{
    QQuickItem* page = _watched.page;
    if (!page)
        return false;
    _retry.stop();
    if (QQuickItem* item = opener(_watched)) {
        _parked = nullptr;
        take(item);
        return true;
    }
    // Not there (yet): the keys wait on the first Tab stop, from where an item made anew in the
    // opener's place takes them within the next moments, unless they moved on meanwhile.
    QQuickItem* first = firstStop(page);
    _parked = first ? first : page;
    take(_parked);
    _triesLeft = retries;
    _retry.start();
    return false;
}

void OpenerFocus::take(QQuickItem* item)
{
    _holder = item;
    item->forceActiveFocus(Qt::OtherFocusReason);
}

void OpenerFocus::keysMoved()
{
    _checkQueued = false;
    QQuickItem* page = _watched.page;
    if (!page || !_window || page->window() != _window || !page->isVisible()) {
        stopWatching();
        return;
    }
    QQuickItem* focus = _window->activeFocusItem();
    if (focus && focus == _holder)
        return;
    const bool held =
        _holder && _holder != page && page->isAncestorOf(_holder) && canTakeKeys(_holder);
    if (!focus) {
        // Nowhere: the window lost the keys to another one (they come back to the holder), or
        // the item holding them went.
        if (_holder && !held)
            giveKeys();
        return;
    }
    if (dropped(focus, page)) {
        // The holder is still there: the keys were moved off it on purpose (a key scroll that
        // found no Tab stop in sight).
        if (held)
            stopWatching();
        else
            giveKeys();
        return;
    }
    if (page->isAncestorOf(focus)) {
        if (held) {
            // Moved on (a Tab, a key scroll, a control's own move).
            stopWatching();
        } else {
            // Given to a Tab stop of the page (by a dialog closing over it): that holds them now.
            _retry.stop();
            _holder = focus;
        }
    }
    // Else in a dialog, a sheet, the waiting overlay or a page still closing: they come back
    // later.
}

void OpenerFocus::lookAgain()
{
    QQuickWindow* window = _watched.page ? _watched.page->window() : nullptr;
    // Given up once the keys moved on (a Tab, a click) or the page went.
    if (!window || window->activeFocusItem() != _parked || --_triesLeft < 0) {
        _retry.stop();
        return;
    }
    if (QQuickItem* again = opener(_watched)) {
        _retry.stop();
        _parked = nullptr;
        take(again);
    }
}

void OpenerFocus::stopWatching()
{
    _retry.stop();
    disconnect(_focusConnection);
    if (_window)
        _window->removeEventFilter(this);
    _window = nullptr;
    _watched = {};
    _holder = nullptr;
    _parked = nullptr;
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
    QQuickItem* at = namedIn(kept.page, kept.names);
    if (!at)
        return nullptr;
    for (int index : kept.path) {
        const QList<QQuickItem*> children = at->childItems();
        if (index < 0 || index >= children.size())
            return nullptr;
        at = children.at(index);
    }
    return canTakeKeys(at) ? at : nullptr;
}

} // namespace kestil
