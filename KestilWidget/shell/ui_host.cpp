#include "ui_host.h"

#include "global_access.h"
#include "kestil_colors.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QQmlEngine>

namespace kestil {

namespace {

QPointer<UiHost>& installed()
{
    static QPointer<UiHost> host;
    return host;
}

QJSValue toJs(QJSEngine* engine, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QJSValue(QJSValue::NullValue);
    if (value.typeId() == QMetaType::Bool)
        return QJSValue(value.toBool());
    return engine ? engine->toScriptValue(value) : QJSValue(value.toString());
}

void callBack(QObject* context, QJSValue callback, const QVariant& result)
{
    if (callback.isCallable())
        callback.call({toJs(qjsEngine(context), result)});
}

} // namespace

QVariantMap DialogSpec::toVariant() const
{
    QVariantList list;
    for (const DialogButton& button : buttons)
        list << QVariantMap{{QStringLiteral("label"), button.label},
                            {QStringLiteral("color"), button.color},
                            {QStringLiteral("result"), button.result}};
    return {{QStringLiteral("text"), text},
            {QStringLiteral("textColor"), textColor},
            {QStringLiteral("buttons"), list}};
}

QVariantMap SheetOptions::toVariant() const
{
    QVariantMap map{{QStringLiteral("backgroundColor"), backgroundColor},
                    {QStringLiteral("isDefaultHeight"), isDefaultHeight}};
    if (height)
        map.insert(QStringLiteral("height"), *height);
    return map;
}

UiHost::UiHost(QObject* parent) : QObject(parent) {}

UiHost& UiHost::instance()
{
    QPointer<UiHost>& host = installed();
    if (!host)
        host = new UiHost(QCoreApplication::instance());
    return *host;
}

void UiHost::install(UiHost* host)
{
    installed() = host;
}

UiHost* UiHost::create(QQmlEngine*, QJSEngine*)
{
    UiHost* host = &instance();
    QJSEngine::setObjectOwnership(host, QJSEngine::CppOwnership);
    return host;
}

bool UiHost::openWaiting(const QObject* owner)
{
    if (!owner || _waitingOwners.contains(owner))
        return false;
    const bool wasVisible = waitingVisible();
    _waitingOwners.insert(owner);
    if (!wasVisible)
        Q_EMIT waitingVisibleChanged();
    return true;
}

bool UiHost::closeWaiting(const QObject* owner)
{
    if (!_waitingOwners.remove(owner))
        return false;
    if (!waitingVisible())
        Q_EMIT waitingVisibleChanged();
    return true;
}

QCoro::Task<QVariant> UiHost::waitFor(int id)
{
    // Answers are kept by id, and each id wakes only its own waiter, once: a wake-up through
    // a signal could reach a waiter twice (or after it moved on) when two answers come in the
    // same event-loop turn.
    struct Answer
    {
        UiHost* host;
        int id;
        bool await_ready() const { return host->_results.contains(id); }
        void await_suspend(std::coroutine_handle<> handle) { host->_waiters.insert(id, handle); }
        void await_resume() const {}
    };
    _pending.insert(id);
    co_await Answer{this, id};
    _pending.remove(id);
    co_return _results.take(id);
}

QCoro::Task<QVariant> UiHost::showDialog(DialogSpec spec)
{
    const int id = nextId();
    auto result = waitFor(id);
    Q_EMIT dialogRequested(id, spec.toVariant());
    co_return co_await std::move(result);
}

QCoro::Task<QVariant> UiHost::showSheet(QQmlComponent* builder, SheetOptions options)
{
    const int id = nextId();
    auto result = waitFor(id);
    Q_EMIT sheetRequested(id, builder, options.toVariant());
    co_return co_await std::move(result);
}

void UiHost::finish(int id, const QVariant& result)
{
    if (!_pending.contains(id) || _results.contains(id))
        return;
    _results.insert(id, result);
    Q_EMIT finished(id, result);
    // The waiter goes on from the event loop, as the caller of finish may be a closing view.
    if (const std::coroutine_handle<> waiter = _waiters.take(id))
        QMetaObject::invokeMethod(this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

void UiHost::showSafeModalBottomSheet(QQmlComponent* builder, const QVariantMap& options,
                                      const QJSValue& callback)
{
    SheetOptions sheet;
    sheet.backgroundColor =
        options.value(QStringLiteral("backgroundColor"), KestilColors::background())
            .value<QColor>();
    if (options.contains(QStringLiteral("height")))
        sheet.height = options.value(QStringLiteral("height")).toDouble();
    sheet.isDefaultHeight = options.value(QStringLiteral("isDefaultHeight")).toBool();
    [](QPointer<UiHost> self, QQmlComponent* builder, SheetOptions sheet,
       QJSValue callback) -> QCoro::Task<void> {
        const QVariant result = co_await self->showSheet(builder, sheet);
        if (self)
            callBack(self, callback, result);
    }(this, builder, sheet, callback);
}

// ---- ConfDialog

DialogSpec ConfDialog::errorSpec(const QString& wordKey)
{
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

QCoro::Task<ConfDialog::Result> ConfDialog::run(DialogSpec spec)
{
    const QVariant result = co_await UiHost::instance().showDialog(std::move(spec));
    if (result.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return result.toBool();
}

QCoro::Task<ConfDialog::Result> ConfDialog::error(QString wordKey)
{
    return run(errorSpec(wordKey));
}

QCoro::Task<ConfDialog::Result> ConfDialog::deleteConfirm()
{
    return run(deleteSpec());
}

QCoro::Task<ConfDialog::Result> ConfDialog::save(QString name)
{
    return run(saveSpec(name));
}

QCoro::Task<ConfDialog::Result> ConfDialog::updateConfirm()
{
    return run(updateConfirmSpec());
}

void ConfDialog::runWithCallback(DialogSpec spec, QJSValue callback)
{
    [](QPointer<ConfDialog> self, DialogSpec spec, QJSValue callback) -> QCoro::Task<void> {
        const Result result = co_await run(std::move(spec));
        if (self)
            callBack(self, callback, result ? QVariant(*result) : QVariant());
    }(this, std::move(spec), std::move(callback));
}

void ConfDialog::error(const QString& wordKey, const QJSValue& callback)
{
    runWithCallback(errorSpec(wordKey), callback);
}

void ConfDialog::confirmDelete(const QJSValue& callback)
{
    runWithCallback(deleteSpec(), callback);
}

void ConfDialog::save(const QString& name, const QJSValue& callback)
{
    runWithCallback(saveSpec(name), callback);
}

void ConfDialog::updateConfirm(const QJSValue& callback)
{
    runWithCallback(updateConfirmSpec(), callback);
}

} // namespace kestil
