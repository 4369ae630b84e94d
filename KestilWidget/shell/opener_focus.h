#pragma once
// Where the keys go on a page when what held them goes. What had the keys on a page when another
// page was pushed over it is given back when that page is on top again, however the page over it
// closed (Back, a save, a deletion, a late reply); and the Tab stop holding the keys on the page on
// top is followed, so that when it goes with its row (a list made anew at a login or by a reload, a
// record deleted under a sheet or a dialog) the keys go on as they would have: to the row made anew
// for the same record, else to the row that took its place in its list (or the one before it, the
// list's last), else to the list's "+" (the Tab stop before the list), else to the page's first Tab
// stop; never nowhere, and a list still being read is waited for. A stop that stays on the page but
// can take the keys no more (disabled or hidden: its device stopped answering, its record left the
// list) hands them to the nearest stop that can, the next in the Tab order, else the one before it,
// and they stay there when it comes back; so does a stop in no list that went with nothing made in
// its place.

#include <QElapsedTimer>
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
    // The page stack: the keys on a Tab stop of its page on top are followed. Without it, only
    // those given back by restore() are, until they move on.
    Q_PROPERTY(QQuickItem* pages READ pages WRITE setPages NOTIFY pagesChanged)

public:
    explicit OpenerFocus(QObject* parent = nullptr);
    ~OpenerFocus() override;

    QQuickItem* pages() const { return _pages; }
    void setPages(QQuickItem* pages);

    // `page` is covered while `item` has the keys; kept only when `item` lies inside `page`.
    Q_INVOKABLE void remember(QQuickItem* page, QQuickItem* item);
    // `page` is on top again. With `takeNow` (the keys were on the page that closed, or nowhere)
    // the keys go at once to what `page` kept, when that is still inside it, shown and enabled,
    // else where it would have sent them (see above), waiting on the list's "+" (else the page's
    // first Tab stop) while its list is read. Without it (a dialog or sheet holds them) they go so
    // once the page, or nothing, gets them back. A page that kept nothing takes them itself.
    // From then on, until the keys move on within the page, keys dropped on the page, on nothing
    // or on an item that is no Tab stop (the row holding them was made anew or disabled)
    // go the same way again. True when the kept item or its replacement took the keys now.
    Q_INVOKABLE bool restore(QQuickItem* page, bool takeNow = true);
    // The keys go back to `item` on the page on top (a dialog or sheet it opened closed), which
    // cannot take them (disabled, hidden) and will not soon (its page is not busy): they go as
    // they would had it held them as it stopped taking them.
    Q_INVOKABLE void giveBeside(QQuickItem* item);

Q_SIGNALS:
    void pagesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How an item made anew is found again: the object names from it (or its nearest named
    // ancestor) out to the page, the child indexes from that named item down to it, and for an
    // unnamed Repeater which of its parent's Repeaters it is (the items it makes are its siblings,
    // so its own index moves with them).
    struct Locator
    {
        QStringList names;
        QList<int> path;
        int repeater = -1;
    };
    struct Kept
    {
        QPointer<QQuickItem> page;
        QPointer<QQuickItem> item;
        Locator itemAt;
        // The list holding the item's row (a ListView, a GridView or a Repeater), the row's index
        // and the item's place among the row's Tab stops: a list read anew makes only the rows in
        // sight, so the row showing the same record is made first where the item's was; and once
        // that record is gone, the row that took its place takes the keys at the same place.
        QPointer<QQuickItem> list;
        Locator listAt;
        int row = -1;
        int column = 0;
        // The Tab stop before the list: its "+".
        QPointer<QQuickItem> before;
        Locator beforeAt;
        // The page's Tab stops as the item took the keys, and its place among them: for an item
        // in no list that goes, the nearest of them still there.
        QList<QPointer<QQuickItem>> stops;
        qsizetype at = -1;
    };
    static Locator locate(QQuickItem* item, QQuickItem* page);
    static QQuickItem* find(QQuickItem* page, const Locator& at);
    static Kept keep(QQuickItem* page, QQuickItem* item);
    // The one shown item named `names` (its own name first, then those around it out to `page`).
    static QQuickItem* namedIn(QQuickItem* page, const QStringList& names);
    static QQuickItem* madeAnew(const Kept& kept);
    // The kept item, the one made in its place, or the one that took its place in its list, when
    // it can take the keys now; `listed` tells whether the list was there to say (shown, read).
    static QQuickItem* opener(const Kept& kept, bool* listed);
    // The list's "+", when it can take the keys now.
    static QQuickItem* beforeList(const Kept& kept);
    // The Tab stop nearest the kept item that can take the keys now: by its place on the page
    // while it is there, else among the stops around it as it took them; null when none can.
    static QQuickItem* beside(const Kept& kept);
    QQuickItem* topPage() const;
    void setWindow(QQuickWindow* window);
    // Puts the keys on the opener, else on the list's "+" (or the page's first Tab stop, or the
    // page) while its list is read. True when the opener took them.
    bool giveKeys();
    void take(QQuickItem* item);
    void setHolder(QQuickItem* item);
    void queueCheck();
    void keysMoved();
    void lookAgain();
    void stopWaiting();
    void forget();

    QList<Kept> _kept;
    QPointer<QQuickItem> _pages;
    // The page on top and what holds its keys, followed.
    Kept _watched;
    QPointer<QQuickItem> _holder;
    // The keys were given back (or put in the opener's place) and have not moved on since: a
    // holder disabled or hidden meanwhile counts as gone too.
    bool _restored = false;
    // Where the keys were at the last change looked at.
    QPointer<QQuickItem> _lastFocus;
    // Where they rest while the opener's list is read.
    QPointer<QQuickItem> _parked;
    QPointer<QQuickWindow> _window;
    QMetaObject::Connection _focusConnection;
    QMetaObject::Connection _windowConnection;
    // The holder stopping to take the keys while it keeps them (hidden) is looked at too.
    QList<QMetaObject::Connection> _holderConnections;
    bool _checkQueued = false;
    QElapsedTimer _waited;
    QTimer _retry;
};

} // namespace kestil
