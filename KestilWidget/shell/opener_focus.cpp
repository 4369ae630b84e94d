#include "KestilWidget/shell/opener_focus.h"

namespace kestil {

void OpenerFocus::remember(QQuickItem* page, QQuickItem* item)
{
    _kept.removeIf([page](const Kept& kept) { return !kept.page || kept.page == page; });
    if (page && item && page->isAncestorOf(item))
        _kept.append(Kept{page, item});
}

bool OpenerFocus::restore(QQuickItem* page)
{
    QPointer<QQuickItem> item;
    _kept.removeIf([&](const Kept& kept) {
        if (kept.page && kept.page != page)
            return false;
        if (kept.page)
            item = kept.item;
        return true;
    });
    // A row made anew (its list reloaded) or hidden meanwhile is not the opener any more.
    if (!page || !item || !page->isAncestorOf(item) || !item->isVisible() || !item->isEnabled())
        return false;
    item->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace kestil
