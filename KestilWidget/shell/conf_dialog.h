#pragma once
// The standard confirmation dialogs, shown through the UiHost.

#include "KestilWidget/shell/ui_host.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace kestil {

// The four standard confirmations. Callers act only on true. Each is asked by its `opener` (the
// page, tab screen or tile that awaits it): when that goes, the dialog goes and the await throws
// OpenerGone, so nothing runs on in the dead object.
class ConfDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    using Result = std::optional<bool>;

    static QCoro::Task<Result> error(const QObject* opener, QString wordKey);
    static QCoro::Task<Result> deleteConfirm(const QObject* opener);
    static QCoro::Task<Result> save(const QObject* opener, QString name);
    static QCoro::Task<Result> updateConfirm(const QObject* opener);

    static DialogSpec errorSpec(const QString& wordKey);
    static DialogSpec deleteSpec();
    static DialogSpec saveSpec(const QString& name);
    static DialogSpec updateConfirmSpec();

    // QML forms, asked by `opener` (the item that asks): `callback` (when a function) gets true,
    // false or null, and is never called once the opener has gone. Without an opener nothing
    // opens and the callback gets null.
    Q_INVOKABLE void error(QObject* opener, const QString& wordKey, const QJSValue& callback);
    Q_INVOKABLE void save(QObject* opener, const QString& name, const QJSValue& callback);
    Q_INVOKABLE void updateConfirm(QObject* opener, const QJSValue& callback);

private:
    static QCoro::Task<Result> run(DialogSpec spec, const QObject* opener);
    void runWithCallback(DialogSpec spec, const QObject* opener, QJSValue callback);
};

} // namespace kestil
