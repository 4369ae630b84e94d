#include "KestilWidget/shell/opener_focus.h"

#include <QQuickWindow>
#include <functional>

namespace kestil {

namespace {

// A list's rows are made within a frame or two of the page showing again.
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

} // namespace

OpenerFocus::OpenerFocus(QObject* parent) : QObject(parent)
{
    _retry.setInterval(retryInterval);
    connect(&_retry, &QTimer::timeout, this, &OpenerFocus::lookAgain);
}

void OpenerFocus::remember(QQuickItem* page, QQuickItem* item)
{
    _kept.removeIf([page](const Kept& kept) { return !kept.page || kept.page == page; });
    if (!page || !item || !page->isAncestorOf(item))
        return;
    Kept kept{page, item, namesOutTo(item, page), {}};
    for (QQuickItem* at = item; at != page && at->objectName().isEmpty(); at = at->parentItem()) {
        QQuickItem* parent = at->parentItem();
        if (parent == page) {
            kept.path.clear();
            break;
        }
        kept.path.prepend(int(parent->childItems().indexOf(at)));
    }
    _kept.append(kept);
}

bool OpenerFocus::restore(QQuickItem* page)
{
    Kept found;
    _kept.removeIf([&](const Kept& kept) {
        if (kept.page && kept.page != page)
            return false;
        if (kept.page)
            found = kept;
        return true;
    });
    _retry.stop();
    _sought = {};
    if (!page || !found.page)
        return false;
    QQuickItem* item = found.item;
    if (item && page->isAncestorOf(item)) {
        // Hidden or disabled meanwhile: not the opener any more.
        if (!canTakeKeys(item))
            return false;
        item->forceActiveFocus(Qt::OtherFocusReason);
        return true;
    }
    // The row was made anew (its list reloaded): the one showing the same record.
    if (found.names.isEmpty())
        return false;
    if (QQuickItem* again = madeAnew(found)) {
        again->forceActiveFocus(Qt::OtherFocusReason);
        return true;
    }
    // Not made yet: looked for while the keys rest where the caller puts them now.
    _parked = nullptr;
    _sought = found;
    _triesLeft = retries;
    _retry.start();
    return false;
}

void OpenerFocus::lookAgain()
{
    QQuickItem* page = _sought.page;
    QQuickWindow* window = page ? page->window() : nullptr;
    if (window && _triesLeft == retries)
        _parked = window->activeFocusItem();
    // Given up once the keys moved on (a Tab, a click) or the page went.
    if (!window || window->activeFocusItem() != _parked || --_triesLeft < 0) {
        _retry.stop();
        _sought = {};
        return;
    }
    if (QQuickItem* again = madeAnew(_sought)) {
        _retry.stop();
        _sought = {};
        again->forceActiveFocus(Qt::OtherFocusReason);
    }
}

QQuickItem* OpenerFocus::madeAnew(const Kept& kept)
{
    QQuickItem* page = kept.page;
    if (!page || kept.names.isEmpty())
        return nullptr;
    // Exactly one shown item of that name with the same names around it: with more, which one
    // showed the record is not known.
    QList<QQuickItem*> named;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* at) {
        for (QQuickItem* child : at->childItems()) {
            if (child->objectName() == kept.names.first() && child->isVisible() &&
                namesOutTo(child, page) == kept.names)
                named << child;
            visit(child);
        }
    };
    visit(page);
    if (named.size() != 1)
        return nullptr;
    QQuickItem* at = named.first();
    for (int index : kept.path) {
        const QList<QQuickItem*> children = at->childItems();
        if (index < 0 || index >= children.size())
            return nullptr;
        at = children.at(index);
    }
    return canTakeKeys(at) ? at : nullptr;
}

} // namespace kestil
