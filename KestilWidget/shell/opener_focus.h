#pragma once
// What had the keys on a page when another page was pushed over it, given back when that page is
// on top again: going back puts the keys on the row that opened the page that closed, or on the
// row showing the same record when the list was made anew meanwhile.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class OpenerFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit OpenerFocus(QObject* parent = nullptr);

    // `page` is covered while `item` has the keys; kept only when `item` lies inside `page`.
    Q_INVOKABLE void remember(QQuickItem* page, QQuickItem* item);
    // Gives the keys back to what `page` kept, when that is still inside it, shown and enabled,
    // else to the one item made anew in its place (the same names around it, the same place
    // under the nearest of them). False when neither is there now (the page then takes them
    // itself); an item made anew within the next moments takes them then, unless they moved on
    // meanwhile. Forgets what it kept either way.
    Q_INVOKABLE bool restore(QQuickItem* page);

private:
    struct Kept
    {
        QPointer<QQuickItem> page;
        QPointer<QQuickItem> item;
        // The object names from the item (or its nearest named ancestor) out to the page.
        QStringList names;
        // The child indexes from that nearest named item down to the item.
        QList<int> path;
    };
    static QQuickItem* madeAnew(const Kept& kept);
    void lookAgain();

    QList<Kept> _kept;
    // The item being looked for on a page shown again, and where the keys rest meanwhile.
    Kept _sought;
    QPointer<QQuickItem> _parked;
    int _triesLeft = 0;
    QTimer _retry;
};

} // namespace kestil
