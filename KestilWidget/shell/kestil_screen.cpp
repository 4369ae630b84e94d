/*
 * Gives a page its shared behaviour: it follows the controller's login status, covers itself with
 * a waiting overlay while work runs, asks for confirmation, leaves through the Navigator and lists
 * devices by type. Change signals of the controller, its status and the routes drive the flags,
 * and each flag's setter signals QML only on a real change. Overlapping waits share one overlay,
 * counted by WaitingGuard. Since a page can be destroyed while a coroutine is suspended, code
 * after an await checks that the page still exists before touching it.
 */
#include "KestilWidget/shell/kestil_screen.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/kestil_log.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/page_scroll.h"
#include "KestilWidget/shell/ui_host.h"

#include <QJsonDocument>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <typeinfo>

namespace kestil {

namespace {

// One hook for all screens, empty until set. Being a static local, it is constructed at its first
// use, whatever the order in which other statics start up.
std::function<void(const QString&)>& unexpectedErrorHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// The filter shared by the list and the map, so both hold the same devices: excluded ids go first,
// without their record being read, then records whose type is missing or not asked for.
template <typename Add>
void forEachDevice(const DeviceListSource& source, const QSet<QString>& types,
                   const QSet<QString>& except, Add add)
{
    for (const QString& id : source.pointIds) {
        if (except.contains(id))
            continue;
        const Json record = source.pointData ? source.pointData(id) : Json::object();
        const std::optional<std::string> type = json::heldText(record, "type");
        if (!type || !types.contains(QString::fromStdString(*type)))
            continue;
        // A name that is no text shows as a missing one does: blank.
        const Json name = json::stdText(record, "name");
        // An icon that is not text and a text the point table does not know both end as the
        // question icon.
        const Json& icon = json::field(record, "icon");
        const QString asset =
            icon.is_string()
                ? KestilIcons::pointIcon(QString::fromStdString(icon.get<std::string>()))
                : KestilIcons::questionIcon;
        add(id, name, asset.toStdString());
    }
}

} // namespace

// Keeps the order of the source's ids.
Json createDeviceList(const DeviceListSource& source, const QSet<QString>& types,
                      const QSet<QString>& except)
{
    Json list = Json::array();
    forEachDevice(
        source, types, except, [&](const QString& id, const Json& name, std::string icon) {
            list.push_back(
                Json{{"id", id.toStdString()}, {"text", name}, {"icon", std::move(icon)}});
        });
    return list;
}

// The id is the key here, not a field, so an id listed twice gives one entry here but two in the
// list.
Json createDeviceMap(const DeviceListSource& source, const QSet<QString>& types,
                     const QSet<QString>& except)
{
    Json map = Json::object();
    forEachDevice(source, types, except,
                  [&](const QString& id, const Json& name, std::string icon) {
                      map[id.toStdString()] = Json{{"text", name}, {"icon", std::move(icon)}};
                  });
    return map;
}

// Only subscribes; the first reading of the status waits for componentComplete. With `this` as
// receiver the connections end with the screen.
KestilScreen::KestilScreen(QQuickItem* parent) : QQuickItem(parent)
{
    connect(&ksys(), &GlobalAccess::currentControllerChanged, this,
            &KestilScreen::watchConnectionStatus);
    connect(&Navigator::instance(), &Navigator::routesChanged, this, &KestilScreen::checkLeft);
}

KestilScreen::~KestilScreen()
{
    // A page that goes away takes its overlay with it.
    UiHost::instance().closeWaiting(this);
}

// Null when there is no current controller or it is of another class, so callers have to check.
KestilController* KestilScreen::currentController()
{
    return qobject_cast<KestilController*>(ksys().currentController());
}

void KestilScreen::componentComplete()
{
    QQuickItem::componentComplete();
    // Picks up a controller that was set before this page existed and for which no change signal
    // will come.
    watchConnectionStatus();
}

void KestilScreen::keyPressEvent(QKeyEvent* event)
{
    // A key that does not scroll is ignored explicitly, so that it travels on to the parent item.
    if (!page_scroll::keyPressed(this, *event))
        event->ignore();
}

void KestilScreen::setTitle(const QString& title)
{
    if (_title == title)
        return;
    _title = title;
    Q_EMIT titleChanged();
}

void KestilScreen::setRefusesBack(bool refuses)
{
    if (_refusesBack == refuses)
        return;
    _refusesBack = refuses;
    Q_EMIT refusesBackChanged();
}

void KestilScreen::setWaiting(bool waiting)
{
    if (_waiting == waiting)
        return;
    _waiting = waiting;
    Q_EMIT waitingChanged();
}

void KestilScreen::setDisconnected(bool disconnected)
{
    if (_disconnected == disconnected)
        return;
    _disconnected = disconnected;
    Q_EMIT disconnectedChanged();
}

// Compares busy() before and after instead of the flag alone, because leaving the page is
// announced through the same signal.
void KestilScreen::setBusy(bool busy)
{
    const bool was = this->busy();
    _busy = busy;
    if (this->busy() != was)
        Q_EMIT busyChanged();
}

// The handler writes into a local of this coroutine, which lives in its frame until run has
// finished. If run never calls the handler, the caller gets Heard in its default state.
QCoro::Task<KestilScreen::Heard> KestilScreen::runHeard(QCoro::Task<bool> task, RunOptions options)
{
    Heard heard;
    auto handler = [&heard](std::optional<bool> ok) { heard = {true, ok}; };
    co_await run(std::move(task), handler, options);
    co_return heard;
}

QCoro::Task<bool> KestilScreen::confirmed(QCoro::Task<std::optional<bool>> question)
{
    QPointer<KestilScreen> self(this);
    setAsking(true);
    const std::optional<bool> sure = co_await std::move(question);
    // The page may have gone while the question was open; setAsking and busy would then touch a
    // dead object.
    if (!self)
        co_return false;
    setAsking(false);
    // Closing without an answer counts as no, and a yes is dropped when the page has become busy
    // in the meantime.
    co_return sure.value_or(false) && !busy();
}

void KestilScreen::closeOwnPage()
{
    closeOwnPage(QString());
}

// One way: no method here takes the mark back. The signal is sent only if the page was not already
// busy.
void KestilScreen::setLeaving()
{
    const bool was = busy();
    _leaving = true;
    if (!was)
        Q_EMIT busyChanged();
}

// Runs at every change of the routes and does nothing while this page is still among them.
// Otherwise the overlay is closed too, so it does not outlast the page's place there.
void KestilScreen::checkLeft()
{
    if (!Navigator::instance().hasLeft(this))
        return;
    setLeaving();
    closeWaitingScreen();
}

void KestilScreen::closeOwnPage(const QString& downTo)
{
    // A page the navigator keeps (its last route, or one it was never told of) stays usable.
    if (!Navigator::instance().close(this))
        return;
    setLeaving();
    // A double click's second press would land on the page now shown.
    UiHost::instance().pageClosed();
    // Goes further back only after this page has closed; an empty name stops at the page beneath.
    if (!downTo.isEmpty())
        Navigator::instance().popUntil(downTo);
}

void KestilScreen::closeOwnPageTelling(const QString& wordKey)
{
    // Closing comes first, so that the current page tellPageOnTop asks for is the one now shown.
    closeOwnPage();
    tellPageOnTop(wordKey);
}

void KestilScreen::tellPageOnTop(const QString& wordKey)
{
    // Runs on its own, with the page now on top as its opener: the page that asked has gone,
    // and the dialog goes with the page it is shown over. Nothing runs after it.
    [](QPointer<QObject> opener, QString key) -> QCoro::Task<void> {
        // The opener and the key are parameters, not captures: parameters are kept in the
        // coroutine's frame, while captures would vanish with the temporary lambda at the first
        // suspension. OpenerGone is an ordinary end here, as nothing is left to do.
        try {
            co_await ConfDialog::error(opener.data(), std::move(key));
        } catch (const OpenerGone&) {
        }
    }(Navigator::instance().currentPage(), wordKey);
}

void KestilScreen::showWaitingScreen()
{
    if (_waiting)
        return;
    UiHost::instance().openWaiting(this);
    setWaiting(true);
}

void KestilScreen::closeWaitingScreen()
{
    if (_waiting)
        UiHost::instance().closeWaiting(this);
    setWaiting(false);
}

// Serves as the slot for both a new controller and a new status value. It reconnects only when the
// provider differs, or every value change would add another connection.
void KestilScreen::watchConnectionStatus()
{
    KestilController* controller = currentController();
    TextProvider* status = controller ? controller->loginStatusProvider() : nullptr;
    if (status != _watchedStatus) {
        disconnect(_statusConnection);
        _watchedStatus = status;
        if (status)
            _statusConnection = connect(status, &StateProvider::valueChanged, this,
                                        &KestilScreen::watchConnectionStatus);
    }
    // Without a controller or provider the page does not count as disconnected; with one, any text
    // other than "login" does.
    setDisconnected(status && status->get() != QLatin1String("login"));
}

DeviceListSource KestilScreen::deviceSource() const
{
    KestilController* controller = currentController();
    if (!controller)
        return {};
    // The ids are fetched now but the records only when asked for, by which time the controller
    // may be gone; the guard then yields empty records.
    QPointer<KestilController> guard(controller);
    return {controller->pointIdList(), [guard](const QString& id) {
                const auto record = guard ? guard->pointData(id) : nullptr;
                return record ? *record : Json::object();
            }};
}

Json KestilScreen::createDeviceList(const QSet<QString>& types, const QSet<QString>& except) const
{
    // The `kestil::` prefix is needed because the member of the same name hides the free function.
    return kestil::createDeviceList(deviceSource(), types, except);
}

Json KestilScreen::createDeviceMap(const QSet<QString>& types, const QSet<QString>& except) const
{
    return kestil::createDeviceMap(deviceSource(), types, except);
}

namespace {
QSet<QString> toSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}
// Goes through JSON text, so arrays arrive as QVariantList and objects as QVariantMap, which the
// two callers below unpack.
QVariant toVariant(const Json& value)
{
    return QVariant::fromValue(
        QJsonDocument::fromJson(QByteArray::fromStdString(value.dump())).toVariant());
}
} // namespace

QVariantList KestilScreen::createDeviceList(const QStringList& types,
                                            const QStringList& except) const
{
    // Passing sets selects the QSet overload; passing the string lists on would call this one
    // again without end.
    return toVariant(createDeviceList(toSet(types), toSet(except))).toList();
}

QVariantMap KestilScreen::createDeviceMap(const QStringList& types, const QStringList& except) const
{
    return toVariant(createDeviceMap(toSet(types), toSet(except))).toMap();
}

// Two overlapping runs take the count from 0 to 2, and the overlay closes only when it is back at
// 0. A null screen makes a guard that does nothing. The overlay is opened before it is made
// leavable.
KestilScreen::WaitingGuard::WaitingGuard(KestilScreen* screen, bool leavable) : _screen(screen)
{
    if (!_screen)
        return;
    ++_screen->_waitingRuns;
    _screen->showWaitingScreen();
    if (leavable)
        UiHost::instance().setWaitingLeavable(_screen);
}

KestilScreen::WaitingGuard::~WaitingGuard()
{
    // A page's later read may still wait when an earlier one ends (a period changed twice).
    if (_screen && --_screen->_waitingRuns == 0)
        _screen->closeWaitingScreen();
}

void KestilScreen::setUnexpectedErrorHook(std::function<void(const QString&)> hook)
{
    unexpectedErrorHook() = std::move(hook);
}

// Rethrowing is how the type behind an exception_ptr is found out; the pointer must not be null.
bool KestilScreen::isOpenerGone(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OpenerGone&) {
        return true;
    } catch (...) {
        return false;
    }
}

// True for a timeout only. Everything else is logged as a bug and handed to the hook, OpenerGone
// included, so isOpenerGone has to be asked first.
bool KestilScreen::isReplyTimeout(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const ReplyTimeoutError&) {
        return true;
    } catch (const std::exception& e) {
        text = QStringLiteral("%1: %2").arg(QString::fromLatin1(typeid(e).name()),
                                            QString::fromUtf8(e.what()));
    } catch (...) {
        text = QStringLiteral("an exception of unknown type");
    }
    qCCritical(lcUi).noquote() << "BUG: page task failed with" << text;
    if (unexpectedErrorHook())
        unexpectedErrorHook()(text);
    return false;
}

} // namespace kestil
