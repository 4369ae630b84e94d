#pragma once
// How a page's (or a bottom sheet's) scrolling view follows the keys that no control took: Up,
// Down, Page Up, Page Down, Home and End move it, and the keys never stay on an item whose row the
// move took out of sight, even in part. The views are Flickables (ListViews too), read through
// their properties, so any view a page declares takes part without a word of its own. (An item
// that takes the keys is scrolled into sight with its row by the root view's host,
// UiHostView.qml.)

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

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

// The row of `view` that holds `item`, which the keys never rest on while it is partly out of
// sight: the nearest list row around the item (or the item itself) - a row of a ListView or
// GridView, or an item a Repeater made - inside `view` and in no other view inside it (a strip
// scrolling sideways in a row stands for its own row). The item itself when it is in no row.
QQuickItem* rowOf(QQuickItem* item, const QQuickItem* view);

// `item` and its row of `view` are both in sight (see inSight).
bool rowInSight(QQuickItem* item, const QQuickItem* view);

// What `scope` (a page, a sheet) does with a key that no control in it took: moves its key view
// (see keyView) and, when the keys were on an item of that view whose row is now partly out of
// sight, gives them to the Tab stop of the view whose row is in sight nearest to where the move
// came from (the topmost after a move down, the lowest after a move up); when no row is, to the
// topmost stop of a row the move brought in at the far edge (the lowest after a move up), whose
// row it then scrolls into sight whole; else to `scope`. False when nothing moved.
bool keyPressed(QQuickItem* scope, const QKeyEvent& key);

} // namespace kestil::page_scroll

namespace kestil {

// The rows of page_scroll.h for the root view's host, which scrolls the row of the item taking the
// keys into sight whole (UiHostView.qml).
class PageScroll : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PageScroll(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QQuickItem* rowOf(QQuickItem* item, QQuickItem* view) const
    {
        return page_scroll::rowOf(item, view);
    }
};

} // namespace kestil
