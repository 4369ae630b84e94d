#pragma once
// What had the keys on a page when another page was pushed over it, given back when that page is
// on top again, however the page over it closed (Back, a save, a deletion, a late reply): the
// keys go to the row that opened the page that closed, or to the row showing the same record when
// the list was made anew, else to the page's first Tab stop; never nowhere.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace kestil {

class OpenerFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit OpenerFocus(QObject* parent = nullptr);
    ~OpenerFocus() override;

    // `page` is covered while `item` has the keys; kept only when `item` lies inside `page`.
    Q_INVOKABLE void remember(QQuickItem* page, QQuickItem* item);
    // `page` is on top again. With `takeNow` (the keys were on the page that closed, or nowhere)
    // the keys go at once to what `page` kept, when that is still inside it, shown and enabled,
    // else to the one item made anew in its place (the same names around it, the same place under
    // the nearest of them), else to the page's first Tab stop, where they wait for such an item
    // for a moment (the list reloading). Without it (a dialog or sheet holds them) they go so
    // once the page, or nothing, gets them back. A page that kept nothing takes them itself.
    // From then on, until the keys move on within the page, keys dropped on the page, on nothing
    // or on an item that is no Tab stop (the row holding them was made anew or disabled)
    // go the same way again. True when the kept item or its replacement took the keys now.
    Q_INVOKABLE bool restore(QQuickItem* page, bool takeNow = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Kept
    {
        QPointer<QQuickItem> page;
        QPointer<QQuickItem> item;
        // The object names from the item (or its nearest named ancestor) out to the page.
        QStringList names;
        // The child indexes from that nearest named item down to the item.
        QList<int> path;
        // The list holding the item's row, the names from it out to the page, and the row's
        // index: a list read anew makes only the rows in sight, so the row showing the same record
        // is made first where the item's was.
        QPointer<QQuickItem> list;
        QStringList listNames;
        int row = -1;
    };
    // The one shown item named `names` (its own name first, then those around it out to `page`).
    static QQuickItem* namedIn(QQuickItem* page, const QStringList& names);
    static QQuickItem* madeAnew(const Kept& kept);
    // The kept item, or the one made in its place, when it can take the keys now.
    static QQuickItem* opener(const Kept& kept);
    // Puts the keys on the opener, else on the page's first Tab stop (or the page) while the
    // opener is sought. True when the opener took them.
    bool giveKeys();
    void take(QQuickItem* item);
    void keysMoved();
    void lookAgain();
    void stopWatching();

    QList<Kept> _kept;
    // The page shown again and what it kept, watched until the keys move on within it.
    Kept _watched;
    // Where the keys were put on that page (or given back to it by a dialog); null until then.
    QPointer<QQuickItem> _holder;
    // Where they rest while the opener is sought.
    QPointer<QQuickItem> _parked;
    QPointer<QQuickWindow> _window;
    QMetaObject::Connection _focusConnection;
    bool _checkQueued = false;
    int _triesLeft = 0;
    QTimer _retry;
};

} // namespace kestil
