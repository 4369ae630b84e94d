#pragma once
// What had the keys on a page when another page was pushed over it, given back when that page is
// on top again: going back puts the keys on the row that opened the page that closed.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class OpenerFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // `page` is covered while `item` has the keys; kept only when `item` lies inside `page`.
    Q_INVOKABLE void remember(QQuickItem* page, QQuickItem* item);
    // Gives the keys back to what `page` kept, when that is still inside it, shown and enabled;
    // false otherwise (the page then takes them itself). Forgets it either way.
    Q_INVOKABLE bool restore(QQuickItem* page);

private:
    struct Kept
    {
        QPointer<QQuickItem> page;
        QPointer<QQuickItem> item;
    };
    QList<Kept> _kept;
};

} // namespace kestil
