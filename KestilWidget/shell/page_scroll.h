#pragma once
// How a page's (or a bottom sheet's) scrolling view follows the keys that no control took: Up,
// Down, Page Up, Page Down, Home and End move it, and the keys never stay on an item the move took
// out of sight. The views are Flickables (ListViews too), read through their properties, so any
// view a page declares takes part without a word of its own. (An item that takes the keys is
// scrolled into sight by the root view's host, UiHostView.qml.)

#include <QQuickItem>

class QKeyEvent;

namespace kestil::page_scroll {

// A Flickable (or ListView, GridView) on show that can move up and down: its content is longer
// than it.
bool scrollsVertically(const QQuickItem* view);

// The view that the page's keys move: the nearest view around `focus` that scrolls up and down,
// else the largest one on show in `page`; null when nothing on the page scrolls.
QQuickItem* keyView(QQuickItem* page, QQuickItem* focus);

// Moves `view` for a plain Up, Down, Page Up, Page Down, Home or End; false for any other key
// (or a key with modifiers) and when the view is already where the key would take it.
bool scrollByKey(QQuickItem* view, const QKeyEvent& key);

// `item` is on show and as much of it is in sight as can be: inside the window and every item
// around it that clips (a view's edge, under which a title bar lies), or, where it is taller than
// what they show, filling half of it at least.
bool inSight(const QQuickItem* item);

// What `scope` (a page, a sheet) does with a key that no control in it took: moves its key view
// (see keyView) and, when the keys were on an item of that view that is now out of sight, gives
// them to the Tab stop of the view in sight nearest to where the move came from (the topmost after
// a move down, the lowest after a move up), or to `scope` when none is. False when nothing moved.
bool keyPressed(QQuickItem* scope, const QKeyEvent& key);

} // namespace kestil::page_scroll
