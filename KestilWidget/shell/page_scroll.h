#pragma once
// How a page's scrolling view follows the keys that no control took: Up, Down, Page Up, Page
// Down, Home and End move it. The views are Flickables (ListViews too), read through their
// properties, so any view a page declares takes part without a word of its own. (An item that
// takes the keys is scrolled into sight by the root view's host, UiHostView.qml.)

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

} // namespace kestil::page_scroll
