#pragma once
// Tab and Shift+Tab walk the rows of a list in the list's order. A ListView or GridView makes its
// rows as they come into sight and puts each one last among its content's children, and the
// window's Tab chain follows the item tree: once a list was read again while scrolled, or was
// scrolled up, the chain holds its rows in the order they were made, and a row not made yet is on
// no chain at all. So where the chain leaves a row of such a view, the keys go to the next row by
// its index (made first when it is not); the chain entering a view goes to its first row
// (Shift+Tab: its last) and past its last row to what follows the view. Inside a row the chain's
// own order holds. A pager (a swipe view) is left to the chain: it turns whole pages.
//
// The arrows that a view would take for its own current row (Up and Down in a list, all four in a
// grid) move its current item, not the keys' stop: the keys would fall on a delegate that draws no
// ring and the view may jump to its current row. So where such a key, or Home or End, reaches a
// view from a row holding the keys (no control in the row took it), the keys go to the neighbour
// row's stop (the first or last row's for Home and End), made first when it is not; past the
// view's end the key goes on to the page, whose key scroll moves what holds the view.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

namespace kestil::tab_order {

// A row of a list view: the view, the row (one of its content's children showing a model row) and
// its index. (For listRowAround, `view` may be a Repeater, `item` one of the items it made.)
struct ListRow
{
    QQuickItem* view = nullptr;
    QQuickItem* item = nullptr;
    int index = -1;
};

// The nearest list view (no pager) around `item`, inside whose content it lies; null when none.
QQuickItem* viewAround(QQuickItem* item);

// The row of the nearest list view around `item` that holds it; empty when `item` is in none (or
// in a view's header or footer).
ListRow rowAround(QQuickItem* item);

// The row at `index` of `view`, which is moved to show it when it was not made; null when the view
// has no such row.
QQuickItem* madeRow(QQuickItem* view, int index);

// The innermost row of a list around `item` (itself included): of a ListView or GridView (no
// pager), or an item a Repeater made; empty when it is in none.
ListRow listRowAround(QQuickItem* item);

// How many rows `list` (a view or a Repeater) has.
int rowCount(const QQuickItem* list);

// The row at `index` of `list`: made first for a view (see madeRow), a Repeater's item; null when
// the list has no such row.
QQuickItem* listRowAt(QQuickItem* list, int index);

// The Tab stops on show and enabled under `item` (itself included) in the order the chain takes
// them, the rows of the lists among them in the lists' order.
QList<QQuickItem*> stopsIn(QQuickItem* item);

// The Tab stop nearest the place of `item` under `scope`, whether it is shown and enabled or not:
// the next in the chain's order past it (and all it holds), else the one before it; null when there
// is none or `item` is not under `scope`.
QQuickItem* stopBeside(QQuickItem* scope, QQuickItem* item);

// Where an arrow, Home or End that reached `view` with the keys on `focus` in one of its rows goes
// (see above): the stop of the row it names; null when the view is no list view that takes such a
// key, the key is none of them or has modifiers, or no row lies that way.
QQuickItem* rowKeyTarget(QQuickItem* view, QQuickItem* focus, int key,
                         Qt::KeyboardModifiers modifiers);

// Where Tab (`forward`) or Shift+Tab from `focus` goes by the rows of the lists around it and
// ahead of it; null where `focus` is no Tab stop (an item that takes the keys by its own handlers
// walks itself).
QQuickItem* target(QQuickItem* focus, bool forward);

} // namespace kestil::tab_order

namespace kestil {

// Takes the window's Tab and Shift+Tab (without Ctrl or Alt) where tab_order::target goes
// elsewhere than the window's own chain would, and the arrows, Home and End that reach a list view
// around the keys (see above).
class TabOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit TabOrder(QObject* parent = nullptr) : QObject(parent) {}
    ~TabOrder() override;

    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(_window.data()); }
    void setWindow(QQuickWindow* window);

Q_SIGNALS:
    void windowChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Watches the list views around the keys for the keys that reach them.
    void watchViews();
    bool viewKey(QQuickItem* view, QKeyEvent* key);

    QMetaObject::Connection _focusConnection;
    // Held as a QObject: its events (a hide) still come while it is being destroyed, when it is a
    // QQuickWindow no more.
    QPointer<QObject> _window;
};

} // namespace kestil
