#pragma once
// Tab and Shift+Tab walk the rows of a list in the list's order. A ListView or GridView makes its
// rows as they come into sight and puts each one last among its content's children, and the
// window's Tab chain follows the item tree: once a list was read again while scrolled, or was
// scrolled up, the chain holds its rows in the order they were made, and a row not made yet is on
// no chain at all. So where the chain leaves a row of such a view, the keys go to the next row by
// its index (made first when it is not); the chain entering a view goes to its first row
// (Shift+Tab: its last) and past its last row to what follows the view. Inside a row the chain's
// own order holds. A pager (a swipe view) is left to the chain: it turns whole pages.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace kestil::tab_order {

// A row of a list view: the view, the row (one of its content's children showing a model row) and
// its index.
struct ListRow
{
    QQuickItem* view = nullptr;
    QQuickItem* item = nullptr;
    int index = -1;
};

// The row of the nearest list view around `item` that holds it; empty when `item` is in none (or
// in a view's header or footer).
ListRow rowAround(QQuickItem* item);

// The row at `index` of `view`, which is moved to show it when it was not made; null when the view
// has no such row.
QQuickItem* madeRow(QQuickItem* view, int index);

// Where Tab (`forward`) or Shift+Tab from `focus` goes by the rows of the lists around it and
// ahead of it; null where `focus` is no Tab stop (an item that takes the keys by its own handlers
// walks itself).
QQuickItem* target(QQuickItem* focus, bool forward);

} // namespace kestil::tab_order

namespace kestil {

// Takes the window's Tab and Shift+Tab (without Ctrl or Alt) where tab_order::target goes
// elsewhere than the window's own chain would.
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
    // Held as a QObject: its events (a hide) still come while it is being destroyed, when it is a
    // QQuickWindow no more.
    QPointer<QObject> _window;
};

} // namespace kestil
