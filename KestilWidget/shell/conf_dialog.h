#pragma once
// The standard confirmation dialogs, shown through the UiHost.

#include "KestilWidget/shell/ui_host.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace kestil {

// The four standard confirmations. Callers act only on true.
class ConfDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    using Result = std::optional<bool>;

    static QCoro::Task<Result> error(QString wordKey);
    static QCoro::Task<Result> deleteConfirm();
    static QCoro::Task<Result> save(QString name);
    static QCoro::Task<Result> updateConfirm();

    static DialogSpec errorSpec(const QString& wordKey);
    static DialogSpec deleteSpec();
    static DialogSpec saveSpec(const QString& name);
    static DialogSpec updateConfirmSpec();

    // QML forms: `callback` (when a function) gets true, false or null.
    Q_INVOKABLE void error(const QString& wordKey, const QJSValue& callback);
    Q_INVOKABLE void save(const QString& name, const QJSValue& callback);
    Q_INVOKABLE void updateConfirm(const QJSValue& callback);

private:
    static QCoro::Task<Result> run(DialogSpec spec);
    void runWithCallback(DialogSpec spec, QJSValue callback);
};

} // namespace kestil
