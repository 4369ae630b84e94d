#pragma once
// How a page's scrolling views follow the keyboard: the page's keys that no control took move
// its view (Up, Down, Page Up, Page Down, Home, End), and an item that takes the keys is scrolled
// into sight in every view that holds it. The views are Flickables (ListViews too), read through
// their properties, so any view a page declares takes part without a word of its own.

#include <QQuickItem>

class QKeyEvent;

namespace kestil::page_scroll {

// Room kept between a focused item and the view's edge, so its focus ring shows whole.
inline constexpr qreal focusRoom = 8;

// A Flickable (or ListView, GridView) that can move on that axis: its content is longer than it.
bool scrollsVertically(const QQuickItem* view);
bool scrollsHorizontally(const QQuickItem* view);

// The view that the page's keys move: the nearest view around `focus` that scrolls up and down,
// else the largest one on show in `page`; null when nothing on the page scrolls.
QQuickItem* keyView(QQuickItem* page, QQuickItem* focus);

// Moves `view` for a plain Up, Down, Page Up, Page Down, Home or End; false for any other key
// (or a key with modifiers) and when the view is already where the key would take it.
bool scrollByKey(QQuickItem* view, const QKeyEvent& key);

// Scrolls each view that holds `item`, from the inside out and no further than `outer`
// (excluded), just far enough that the item with its focus ring comes into sight.
void bringIntoView(QQuickItem* item, const QQuickItem* outer);

} // namespace kestil::page_scroll
