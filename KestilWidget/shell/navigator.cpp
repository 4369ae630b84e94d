/*
 * Keeps the stack of routes and turns each push, replace and pop into a request signal for the
 * root view. The stack changes first, then the request goes out, then routesChanged, which ends
 * waits, releases freed memory and tells the dialog host. Each accepted entry gets a serial of its
 * own; the view reads it as a token and hands the finished page back through attach, and close,
 * hasLeft and the told notices match pages to entries by it. Page components are cached by route
 * until the engine changes.
 */
#include "KestilWidget/shell/navigator.h"

#include "KestilLib/free_memory.h"
#include "KestilLib/json_signal.h"
#include "KestilLib/kestil_log.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/ui_host.h"
#include "kestil_page_modules.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QFile>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <algorithm>

namespace kestil {

Navigator::Navigator(QObject* parent) : QObject(parent)
{
    connect(this, &Navigator::routesChanged, this, &Navigator::settleWaiters);
    // Each round through the pages would otherwise raise the resident size by what the pages
    // left freed.
    connect(this, &Navigator::routesChanged, this, &releaseFreedMemorySoon);
    // A dialog or sheet goes with the page it opened over, whatever takes that page away.
    QPointer<Navigator> self(this);
    // The host keeps this callback beyond the call, so it goes through a QPointer and answers 0
    // once the navigator is gone.
    UiHost::setTopPage([self] { return self ? self->currentEntry() : 0; });
    connect(this, &Navigator::routesChanged, this, [] { UiHost::instance().pagesChanged(); });
}

Navigator& Navigator::instance()
{
    // The application object owns the navigator and deletes it; the QPointer then reads null, and
    // the next call makes a new one instead of returning a dangling reference.
    static QPointer<Navigator> navigator;
    if (!navigator)
        navigator = new Navigator(QCoreApplication::instance());
    return *navigator;
}

Navigator* Navigator::create(QQmlEngine* engine, QJSEngine*)
{
    Navigator* navigator = &instance();
    navigator->setEngine(engine);
    // Without this the QML engine would own the singleton and delete it along with itself, though
    // C++ code still uses it.
    QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
    return navigator;
}

void Navigator::setEngine(QQmlEngine* engine)
{
    if (_engine == engine)
        return;
    // Components belong to the engine they were made with, so the cache is emptied before the new
    // engine is taken.
    for (const QPointer<QQmlComponent>& component : std::as_const(_components))
        delete component.data();
    _components.clear();
    _engine = engine;
}

QStringList Navigator::routes() const
{
    QStringList names;
    for (const Entry& entry : _stack)
        names << entry.name;
    return names;
}

QString Navigator::currentRoute() const
{
    return _stack.isEmpty() ? QString() : _stack.last().name;
}

QVariantMap Navigator::currentArgs() const
{
    return _stack.isEmpty() ? QVariantMap() : _stack.last().args;
}

bool Navigator::isRouteName(const QString& route)
{
    // A route is a type name of the module; nothing else ever reaches the QML text below.
    static const QRegularExpression name(QStringLiteral("^[A-Z][A-Za-z0-9]{0,63}$"));
    return name.match(route).hasMatch();
}

bool Navigator::isKnownRoute(const QString& route)
{
    return Routes::all().contains(route);
}

bool Navigator::checkRoute(const QString& route)
{
    if (!isRouteName(route)) {
        qCWarning(lcUi).noquote() << "ERR: not a route:" << route;
        return false;
    }
    // An unknown but well-formed name is still accepted: component() then shows the placeholder.
    // Only a malformed name is refused.
    if (!isKnownRoute(route))
        qCCritical(lcUi).noquote() << "ERR: unknown route:" << route;
    return true;
}

void Navigator::push(const QString& route, const QVariantMap& args)
{
    if (!checkRoute(route))
        return;
    qCInfo(lcUi).noquote() << "route: push" << route;
    // The entry must be on the stack before the signals go out, because the view reads
    // entryToken() while handling the request. Serials start at 1 and are not reused, which leaves
    // 0 to mean an empty stack.
    _stack.append({route, args, ++_lastSerial});
    Q_EMIT pushRequested(route, args);
    Q_EMIT routesChanged();
}

void Navigator::replace(const QString& route, const QVariantMap& args)
{
    if (!checkRoute(route))
        return;
    qCInfo(lcUi).noquote() << "route: replace" << route;
    if (_stack.isEmpty())
        _stack.append({route, args, ++_lastSerial});
    else
        _stack.last() = {route, args, ++_lastSerial};
    Q_EMIT replaceRequested(route, args);
    Q_EMIT routesChanged();
}

void Navigator::replaceAll(const QString& route, const QVariantMap& args)
{
    if (!checkRoute(route))
        return;
    qCInfo(lcUi).noquote() << "route: replace all by" << route;
    _stack = {{route, args, ++_lastSerial}};
    Q_EMIT replaceAllRequested(route, args);
    Q_EMIT routesChanged();
}

QCoro::Task<> Navigator::pushAndWait(Route route)
{
    const quint64 before = _lastSerial;
    push(route);
    // An accepted push raises _lastSerial, so an equal value means the route was refused and there
    // is no entry to wait for.
    if (_lastSerial == before)
        co_return;
    // One waiter per entry, fired once: a signal awaited in a loop would be resumed once per
    // change queued before the first resumption.
    auto left = std::make_shared<JsonSignal>();
    _leaveWaiters.insert(_lastSerial, left);
    co_await qCoro(left.get(), &JsonSignal::fired);
}

void Navigator::settleWaiters()
{
    for (auto it = _leaveWaiters.begin(); it != _leaveWaiters.end();) {
        if (holds(it.key())) {
            ++it;
            continue;
        }
        // The local copy keeps the signal alive after its entry is erased. Erasing first also
        // means a waiter is settled only once.
        const std::shared_ptr<JsonSignal> left = it.value();
        it = _leaveWaiters.erase(it);
        left->fire(true);
    }
}

bool Navigator::holds(quint64 serial) const
{
    return std::any_of(_stack.begin(), _stack.end(),
                       [serial](const Entry& entry) { return entry.serial == serial; });
}

bool Navigator::pop()
{
    // Fewer than two entries means the last route or an empty stack; both stay as they are.
    if (_stack.size() < 2)
        return false;
    keepBottom(int(_stack.size()) - 1);
    return true;
}

// With four entries and keep 2, count is 2: the stack shrinks first, then the view is asked to pop
// two pages, so listeners already read the new top.
void Navigator::keepBottom(int keep)
{
    const int count = int(_stack.size()) - keep;
    _stack.resize(keep);
    Q_EMIT popRequested(count);
    Q_EMIT routesChanged();
}

// Passed as text because a JavaScript number cannot hold every 64-bit integer exactly.
QString Navigator::entryToken() const
{
    return QString::number(currentEntry());
}

void Navigator::attach(const QString& token, QObject* page)
{
    bool ok = false;
    const quint64 serial = token.toULongLong(&ok);
    if (!ok || !serial || !page)
        return;
    // Pages that have been destroyed leave null pointers behind; clearing them at each attach
    // keeps the table from growing with every page shown.
    _pages.removeIf([](const auto& it) { return it.value().isNull(); });
    _pages.insert(serial, page);
    // A word told before the page existed has been waiting for this moment.
    showNotice();
}

void Navigator::tell(const QString& wordKey)
{
    // Binds the word to the entry now on top. Only one notice is held, so a second word told
    // before the first is shown takes its place.
    _notice = {currentEntry(), wordKey};
    showNotice();
}

void Navigator::showNotice()
{
    if (_notice.wordKey.isEmpty())
        return;
    if (!holds(_notice.entry)) {
        _notice = {};
        return;
    }
    // With no page yet the notice stays, and attach() tries again.
    QObject* page = _pages.value(_notice.entry).data();
    if (!page)
        return;
    // Emptied before the dialog opens, so that a later attach() does not show the same word twice.
    const QString wordKey = std::exchange(_notice, {}).wordKey;
    // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
    // while captures would die with the temporary lambda at the first suspension.
    [](QPointer<QObject> opener, QString key) -> QCoro::Task<void> {
        try {
            co_await ConfDialog::error(opener, std::move(key));
        } catch (const OpenerGone&) {
            // The page went first: nothing was told over another.
        }
    }(page, wordKey);
}

namespace {
// What holds `object` on screen: its parent item, else its parent.
const QObject* holderOf(const QObject* object)
{
    // A visual item is followed by its parent item, which need not be its QObject parent; this is
    // how a control deep in a page leads up to that page.
    if (const auto* item = qobject_cast<const QQuickItem*>(object))
        return item->parentItem();
    return object->parent();
}
} // namespace

QObject* Navigator::currentPage() const
{
    return _stack.isEmpty() ? nullptr : _pages.value(_stack.last().serial).data();
}

bool Navigator::close(const QObject* item)
{
    // Climbs from the item until it meets an attached page, so a screen inside a tab closes the
    // main page that holds it.
    for (const QObject* it = item; it; it = holderOf(it)) {
        const auto found = std::find_if(_pages.cbegin(), _pages.cend(),
                                        [it](const QPointer<QObject>& page) { return page == it; });
        if (found == _pages.cend())
            continue;
        const auto at = std::find_if(_stack.cbegin(), _stack.cend(), [&](const Entry& entry) {
            return entry.serial == found.key();
        });
        const int index = int(at - _stack.cbegin());
        // The entry has left already, or it is the bottom one, which must stay.
        if (at == _stack.cend() || index == 0)
            return false;
        qCInfo(lcUi).noquote() << "route: close" << at->name << "with" << _stack.size() - index - 1
                               << "above";
        // The index equals the number of entries below the page: at index 1 of 4, one entry is
        // kept and three are popped.
        keepBottom(index);
        return true;
    }
    // Popping whatever is on top would close a page that did not ask.
    qCWarning(lcUi) << "ERR: close of a page the stack does not hold:" << item;
    return false;
}

bool Navigator::hasLeft(const QObject* page) const
{
    // A page's link to its serial outlasts its entry, so an attached page whose serial is off the
    // stack has left. Null gives false.
    for (auto it = _pages.cbegin(); it != _pages.cend(); ++it)
        if (page && it.value() == page)
            return !holds(it.key());
    return false;
}

void Navigator::popUntil(const QString& route)
{
    int keep = 1;
    // Searched from the top: for A, B, A, C and route A the match is at 2, keep becomes 3 and only
    // C goes. With no match keep stays 1, and a route already on top pops nothing.
    for (int i = int(_stack.size()) - 1; i >= 0; --i) {
        if (_stack.at(i).name == route) {
            keep = i + 1;
            break;
        }
    }
    if (int(_stack.size()) > keep)
        keepBottom(keep);
}

bool Navigator::back(QObject* currentPage)
{
    qCInfo(lcUi).noquote() << "route: back on" << currentRoute();
    if (!currentPage)
        return pop();
    // A page without this property yields an invalid variant, which reads as false.
    if (currentPage->property("refusesBack").toBool())
        return false;
    // The page's own way out (importing, dropping its providers) runs on the back keys exactly
    // as on its back arrow; that way ends by leaving the page itself.
    const QMetaObject* meta = currentPage->metaObject();
    const int own = meta->indexOfMethod("back()");
    // The result says whether the call could be made, not whether the page went away.
    if (own >= 0)
        return meta->method(own).invoke(currentPage, Qt::DirectConnection);
    return pop();
}

void Navigator::showError(const QString& wordKey)
{
    if (_startError == wordKey)
        return;
    _startError = wordKey;
    Q_EMIT startErrorChanged();
}

void Navigator::prepare(const QString& route)
{
    // The returned component is not needed here; the call leaves it in the cache, where the view's
    // own request finds it.
    if (isKnownRoute(route))
        component(route);
}

QQmlComponent* Navigator::makeComponent(const QByteArray& text)
{
    auto* component = new QQmlComponent(_engine, this);
    component->setData(text, QUrl());
    return component;
}

QQmlComponent* Navigator::pageComponent(const QString& type)
{
    // The page's own file, compiled ahead of time with its module; text made here would be
    // compiled at run time and import every page module.
    for (const char* module : kPageModules) {
        // Module Kestil.Signin and type Foo give :/Kestil/Signin/Foo.qml. The first module that
        // has the file wins, and if none does, generated text is used instead.
        const QString path =
            QStringLiteral(":/%1/%2.qml")
                .arg(QString::fromLatin1(module).replace(QLatin1Char('.'), QLatin1Char('/')), type);
        if (QFile::exists(path))
            return new QQmlComponent(_engine, QUrl(QStringLiteral("qrc") + path),
                                     QQmlComponent::PreferSynchronous, this);
    }
    return makeComponent(pageQml(type));
}

QByteArray Navigator::pageQml(const QString& type, const QString& body)
{
    // Page types are unique across the page modules, so importing them all names one type.
    QByteArray qml;
    for (const char* module : kPageModules)
        qml += QByteArrayLiteral("import ") + module + '\n';
    return qml + QStringLiteral("%1 {%2}\n").arg(type, body).toUtf8();
}

QQmlComponent* Navigator::component(const QString& route)
{
    // The name check matters here too, as the view can call this directly and the route is written
    // into the placeholder's QML text.
    if (!_engine || !isRouteName(route))
        return nullptr;
    // A component deleted elsewhere reads as null and is simply made again.
    if (QQmlComponent* cached = _components.value(route))
        return cached;
    QQmlComponent* component = nullptr;
    if (Routes::all().contains(route)) {
        component = pageComponent(route);
        if (component->isError()) {
            qCCritical(lcUi).noquote() << "ERR: page" << route << component->errorString();
            delete component;
            component = nullptr;
        }
    } else {
        qCCritical(lcUi).noquote() << "ERR: unknown route:" << route;
    }
    if (!component) {
        // The placeholder keeps the app going and says which page is missing.
        component = makeComponent(pageQml(QStringLiteral("PendingPage"),
                                          QStringLiteral(" routeName: \"%1\" ").arg(route)));
        if (component->isError())
            qCCritical(lcUi).noquote() << "ERR:" << component->errorString();
    }
    // The placeholder is cached under the route as well, so a broken page is compiled and reported
    // once, not at each showing, until the engine changes.
    _components.insert(route, component);
    return component;
}

} // namespace kestil
