/*
 * Hands key presses to the page scroller and passes those it leaves unhandled on to the parent
 * item.
 */
#include "KestilWidget/shell/key_scroll_area.h"

#include "KestilWidget/shell/page_scroll.h"

#include <QKeyEvent>

namespace kestil {

KeyScrollArea::KeyScrollArea(QQuickItem* parent) : QQuickItem(parent) {}

void KeyScrollArea::keyPressEvent(QKeyEvent* event)
{
    if (!page_scroll::keyPressed(this, *event))
        event->ignore();
}

} // namespace kestil
