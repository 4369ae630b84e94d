/*
 * Builds the texts and buttons of the standard dialogs, shows them through UiHost and hands back
 * the answer. The spec functions feed two routes: the overloads returning a task pass the spec
 * straight to run, and the callback overloads go through runWithCallback, which awaits the same
 * run. An answer is true, false, or empty when the dialog gave no boolean.
 */
#include "KestilWidget/shell/conf_dialog.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_log.h"
#include "KestilWidget/shell/kestil_colors.h"

namespace kestil {

DialogSpec ConfDialog::errorSpec(const QString& wordKey)
{
    // The message is translated here, while the button is named by its word key.
    return {ksys().getWord(wordKey),
            KestilColors::alert(),
            {{QStringLiteral("ok"), KestilColors::active(), true}}};
}

DialogSpec ConfDialog::deleteSpec()
{
    return {ksys().getWord(QStringLiteral("conf_del")),
            KestilColors::fontBlack(),
            {{QStringLiteral("cancel"), KestilColors::active(), false},
             {QStringLiteral("delete"), KestilColors::alert(), true}}};
}

DialogSpec ConfDialog::saveSpec(const QString& name)
{
    return {ksys().getWord(QStringLiteral("save")) + QStringLiteral(": ") + name,
            KestilColors::fontBlack(),
            {{QStringLiteral("cancel"), KestilColors::active(), false},
             {QStringLiteral("save"), KestilColors::active(), true}}};
}

DialogSpec ConfDialog::updateConfirmSpec()
{
    return {ksys().getWord(QStringLiteral("confirm_update")),
            KestilColors::fontBlack(),
            {{QStringLiteral("cancel"), KestilColors::active(), false},
             {QStringLiteral("update"), KestilColors::active(), true}}};
}

QCoro::Task<ConfDialog::Result> ConfDialog::run(DialogSpec spec, const QObject* opener)
{
    const QVariant result = co_await UiHost::instance().showDialog(std::move(spec), opener);
    // The type is tested first because toBool turns an invalid variant into false, which callers
    // could not tell from a cancel.
    if (result.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return result.toBool();
}

QCoro::Task<ConfDialog::Result> ConfDialog::error(const QObject* opener, QString wordKey)
{
    return run(errorSpec(wordKey), opener);
}

QCoro::Task<ConfDialog::Result> ConfDialog::deleteConfirm(const QObject* opener)
{
    return run(deleteSpec(), opener);
}

QCoro::Task<ConfDialog::Result> ConfDialog::save(const QObject* opener, QString name)
{
    return run(saveSpec(name), opener);
}

QCoro::Task<ConfDialog::Result> ConfDialog::updateConfirm(const QObject* opener)
{
    return run(updateConfirmSpec(), opener);
}

void ConfDialog::runWithCallback(DialogSpec spec, const QObject* opener, QJSValue callback)
{
    // Without an opener no dialog is shown; the callback is called at once with an invalid
    // QVariant, so the asking side still gets its reply.
    if (!opener) {
        qCWarning(lcUi).noquote() << "ERR: a dialog asked without its opener:" << spec.text;
        callQmlCallback(this, callback, QVariant());
        return;
    }
    // The lambda captures nothing and takes everything as parameters, which are kept in the
    // coroutine frame; captures would be gone with the lambda object once the coroutine suspends.
    // The QPointer drops the callback if this ConfDialog is destroyed while the dialog is open.
    [](QPointer<ConfDialog> self, DialogSpec spec, const QObject* opener,
       QJSValue callback) -> QCoro::Task<void> {
        try {
            const Result result = co_await run(std::move(spec), opener);
            if (self)
                callQmlCallback(self, callback, result ? QVariant(*result) : QVariant());
        } catch (const OpenerGone&) {
            // The opener went unanswered: its callback is not called.
        }
    }(this, std::move(spec), opener, std::move(callback));
}

void ConfDialog::error(QObject* opener, const QString& wordKey, const QJSValue& callback)
{
    runWithCallback(errorSpec(wordKey), opener, callback);
}

void ConfDialog::save(QObject* opener, const QString& name, const QJSValue& callback)
{
    runWithCallback(saveSpec(name), opener, callback);
}

void ConfDialog::updateConfirm(QObject* opener, const QJSValue& callback)
{
    runWithCallback(updateConfirmSpec(), opener, callback);
}

} // namespace kestil
