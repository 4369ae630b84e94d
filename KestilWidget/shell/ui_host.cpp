#include "KestilWidget/shell/ui_host.h"

#include "KestilWidget/shell/kestil_colors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QSignalBlocker>
#include <QStyleHints>
#include <utility>

namespace kestil {

namespace {

QPointer<UiHost>& installed()
{
    static QPointer<UiHost> host;
    return host;
}

std::function<quint64()>& topPageSource()
{
    static std::function<quint64()> source;
    return source;
}

quint64 topPage()
{
    return topPageSource() ? topPageSource()() : 0;
}

QJSValue toJs(QJSEngine* engine, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QJSValue(QJSValue::NullValue);
    if (value.typeId() == QMetaType::Bool)
        return QJSValue(value.toBool());
    return engine ? engine->toScriptValue(value) : QJSValue(value.toString());
}

} // namespace

void callQmlCallback(QObject* context, QJSValue callback, const QVariant& result)
{
    if (callback.isCallable())
        callback.call({toJs(qjsEngine(context), result)});
}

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

UiHost::UiHost(QObject* parent) : QObject(parent)
{
    _pressHold.setSingleShot(true);
    connect(&_pressHold, &QTimer::timeout, this, &UiHost::holdingPressesChanged);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool UiHost::eventFilter(QObject* watched, QEvent* event)
{
    // Seen as the window gets it, before any item or popup takes it.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) &&
        watched->isWindowType())
        _lastPress.start();
    return QObject::eventFilter(watched, event);
}

void UiHost::pageClosed()
{
    if (!_lastPress.isValid())
        return;
    const qint64 left =
        QGuiApplication::styleHints()->mouseDoubleClickInterval() - _lastPress.elapsed();
    if (left <= 0)
        return;
    const bool was = holdingPresses();
    _pressHold.start(int(left));
    if (!was)
        Q_EMIT holdingPressesChanged();
}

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
    const bool wasLeavable = waitingLeavable();
    _waitingOwners.insert(owner);
    if (!wasVisible || wasLeavable)
        Q_EMIT waitingVisibleChanged();
    return true;
}

bool UiHost::closeWaiting(const QObject* owner)
{
    const bool wasLeavable = waitingLeavable();
    _leavableOwners.remove(owner);
    if (!_waitingOwners.remove(owner))
        return false;
    if (!waitingVisible() || waitingLeavable() != wasLeavable)
        Q_EMIT waitingVisibleChanged();
    return true;
}

void UiHost::setWaitingLeavable(const QObject* owner)
{
    if (!_waitingOwners.contains(owner) || _leavableOwners.contains(owner))
        return;
    const bool was = waitingLeavable();
    _leavableOwners.insert(owner);
    if (waitingLeavable() != was)
        Q_EMIT waitingVisibleChanged();
}

bool UiHost::waitingLeavable() const
{
    return waitingVisible() && _leavableOwners.size() == _waitingOwners.size();
}

bool UiHost::mayLeave(QObject* page) const
{
    return page && waitingLeavable() && _leavableOwners.contains(page);
}

// The await of one id's answer. Answers are kept by id, and each id wakes only its own waiter,
// once: a wake-up through a signal could reach a waiter twice (or after it moved on) when two
// answers come in the same event-loop turn.
struct UiHost::Waiter
{
    UiHost* host;
    int id;
    std::coroutine_handle<> handle;
    bool hostGone = false;
    bool await_ready() const { return host->_results.contains(id); }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        handle = awaiting;
        host->_waiters.insert(id, this);
    }
    void await_resume() const
    {
        if (hostGone)
            throw UiHostGone();
        if (host->_abandoned.contains(id))
            throw OpenerGone();
    }
};

// What the host keeps of one id while it is awaited; forgotten however the await ends (the
// answer, the opener gone, the host gone).
struct UiHost::Asked
{
    UiHost* host;
    int id;
    QList<QMetaObject::Connection> openersGone;
    ~Asked()
    {
        for (const QMetaObject::Connection& connection : openersGone)
            QObject::disconnect(connection);
        host->_ownerPages.remove(id);
        host->_pending.remove(id);
        host->_results.remove(id);
        host->_abandoned.remove(id);
    }
};

UiHost::~UiHost()
{
    // What the unwinding coroutines still ask of this host (a page closing its overlay) lands
    // here quietly: the views it would tell are going too.
    const QSignalBlocker quiet(this);
    const QHash<int, Waiter*> waiters = std::exchange(_waiters, {});
    for (Waiter* waiter : waiters) {
        waiter->hostGone = true;
        waiter->handle.resume();
    }
}

QCoro::Task<QVariant> UiHost::waitFor(int id, const QObject* opener, const QObject* builder)
{
    _pending.insert(id);
    if (const quint64 page = topPage())
        _ownerPages.insert(id, page);
    Asked asked{this, id, {}};
    // A tile or tab made anew takes its question with it; so does a sheet whose content cannot
    // be made any more, which would be an empty strip over a dimmed page.
    for (const QObject* asker : {opener, builder})
        if (asker)
            asked.openersGone << connect(asker, &QObject::destroyed, this,
                                         [this, id] { abandon(id); });
    co_await Waiter{this, id, {}};
    co_return _results.value(id);
}

void UiHost::abandon(int id)
{
    if (!_pending.contains(id))
        return;
    // Marked now, so whatever answer comes meanwhile, its waiter throws.
    _abandoned.insert(id);
    // Closed on screen, and its waiter woken, once the opener's destructor has run: handlers of
    // the end (the view's, the opener's own) would otherwise run in an opener half torn down.
    QMetaObject::invokeMethod(
        this, [this, id] { finish(id, QVariant()); }, Qt::QueuedConnection);
}

void UiHost::setTopPage(std::function<quint64()> topPage)
{
    topPageSource() = std::move(topPage);
}

void UiHost::pagesChanged()
{
    const quint64 top = topPage();
    QList<int> left;
    for (auto it = _ownerPages.cbegin(); it != _ownerPages.cend(); ++it)
        if (it.value() != top)
            left << it.key();
    for (int id : left)
        finish(id, QVariant());
}

QCoro::Task<QVariant> UiHost::showDialog(DialogSpec spec, const QObject* opener)
{
    const int id = nextId();
    auto result = waitFor(id, opener);
    Q_EMIT dialogRequested(id, spec.toVariant());
    co_return co_await std::move(result);
}

void UiHost::showMessage(const QString& text)
{
    Q_EMIT messageRequested(text);
}

QCoro::Task<QVariant> UiHost::showSheet(QQmlComponent* builder, SheetOptions options,
                                        const QObject* opener)
{
    const int id = nextId();
    auto result = waitFor(id, opener, builder);
    Q_EMIT sheetRequested(id, builder, options.toVariant());
    co_return co_await std::move(result);
}

QCoro::Task<QVariant> UiHost::showContentDialog(QQmlComponent* builder, const QObject* opener)
{
    const int id = nextId();
    auto result = waitFor(id, opener, builder);
    Q_EMIT contentDialogRequested(id, builder);
    co_return co_await std::move(result);
}

void UiHost::showDialogOf(QQmlComponent* builder, const QJSValue& callback)
{
    [](QPointer<UiHost> self, QQmlComponent* builder, QJSValue callback) -> QCoro::Task<void> {
        const QVariant result = co_await self->showContentDialog(builder, nullptr);
        if (self)
            callQmlCallback(self, callback, result);
    }(this, builder, callback);
}

void UiHost::finish(int id, const QVariant& result)
{
    if (!_pending.contains(id) || _results.contains(id))
        return;
    _results.insert(id, result);
    Q_EMIT finished(id, result);
    // The waiter goes on from the event loop, as the caller of finish may be a closing view. It
    // stays with the host until then: a host gone first ends it rather than losing it.
    if (_waiters.contains(id))
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (Waiter* waiter = _waiters.take(id))
                    waiter->handle.resume();
            },
            Qt::QueuedConnection);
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
        const QVariant result = co_await self->showSheet(builder, sheet, nullptr);
        if (self)
            callQmlCallback(self, callback, result);
    }(this, builder, sheet, callback);
}

} // namespace kestil
