#pragma once
// The base of the app's pages: the waiting overlay it opens and closes for itself, the watch of
// the current controller's connection, and the device lists of the pickers.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/page_providers.h"
#include "KestilWidget/shell/ui_host.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace kestil {

class KestilController;
class TextProvider;

// The device lists of the pickers, from the point records in the controller's order: points of
// the given types, without the excluded ids, each with its name (as "text": drawn as held, never
// looked up as a word) and icon asset.
struct DeviceListSource
{
    QStringList pointIds;
    std::function<Json(const QString&)> pointData;
};
Json createDeviceList(const DeviceListSource& source, const QSet<QString>& types,
                      const QSet<QString>& except);
Json createDeviceMap(const DeviceListSource& source, const QSet<QString>& types,
                     const QSet<QString>& except = {});

// How a page runs a task (KestilScreen::run). Outside the class: clang cannot take a default
// argument of a nested class whose members have initializers.
struct PageRunOptions
{
    // Show the waiting overlay while the task runs.
    bool waiting = false;
    // The task only reads: the page may be left under its overlay (the back keys, the back
    // arrow), and then its answer is dropped.
    bool leavable = false;
};

// Subclasses name it with its namespace (`public kestil::KestilScreen`): the QML type registrar
// of Qt 6.4 looks a base up by its full name only, and without it the page model's QML type
// loses every property of its base (qmllint then warns on `width`, `title`, ...).
class KestilScreen : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Word key of the page's title.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
    Q_PROPERTY(bool disconnected READ disconnected NOTIFY disconnectedChanged)
    // Pages that must not be left by the system's back request say so.
    Q_PROPERTY(bool refusesBack READ refusesBack WRITE setRefusesBack NOTIFY refusesBackChanged)
    // A save or a deletion of the page waits for its answer, or the page is leaving: the page
    // draws the buttons it ignores meanwhile disabled, and its rows open nothing.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit KestilScreen(QQuickItem* parent = nullptr);
    ~KestilScreen() override;

    QString title() const { return _title; }
    void setTitle(const QString& title);
    bool waiting() const { return _waiting; }
    bool disconnected() const { return _disconnected; }
    bool refusesBack() const { return _refusesBack; }
    void setRefusesBack(bool refuses);

    // Closes the page this screen is on, with whatever was opened over it since: what a page does
    // when its save or deletion answers, however the person moved on meanwhile. Nothing when the
    // page has already left.
    Q_INVOKABLE void closeOwnPage();
    // The same, and then the pages below it down to the topmost page of `route` (those it was
    // opened from); nothing at all when the page has already left.
    void closeOwnPage(const QString& downTo);
    // Closes the page as closeOwnPage() does and tells the page now on top why, in the error
    // dialog with that word (a deletion that got no answer: the record may be gone). Nothing of
    // this page waits for the dialog.
    void closeOwnPageTelling(const QString& wordKey);
    // The error dialog with that word over the page on top, which is its opener, awaited by
    // nobody: what a page that has just left says.
    static void tellPageOnTop(const QString& wordKey);
    // True once the page closed itself or left the navigator's stack otherwise (a pop, a
    // replace): it is leaving, and sends nothing more (its save after its record was deleted).
    bool leaving() const { return _leaving; }
    // A request of the page waits, or the page is leaving: whatever would send, ask or open
    // something does nothing.
    bool busy() const { return _busy || _leaving; }
    // Opens the waiting overlay once; a second call while it is open does nothing.
    Q_INVOKABLE void showWaitingScreen();
    // Closes this page's own overlay, if it has one open.
    Q_INVOKABLE void closeWaitingScreen();
    // Follows the current controller's login state: disconnected in any state but "login"
    // (without a controller there is nothing to watch and the flag stays false).
    Q_INVOKABLE void watchConnectionStatus();

    Json createDeviceList(const QSet<QString>& types, const QSet<QString>& except = {}) const;
    Json createDeviceMap(const QSet<QString>& types, const QSet<QString>& except = {}) const;
    // QML forms (the map's keys come back sorted: C++ callers keep the controller's order).
    Q_INVOKABLE QVariantList createDeviceList(const QStringList& types,
                                              const QStringList& except = {}) const;
    Q_INVOKABLE QVariantMap createDeviceMap(const QStringList& types,
                                            const QStringList& except = {}) const;

    using RunOptions = PageRunOptions;

    // The one way a page runs a task. Idiom:
    //   run(controller->changePassword(user, pw), [this](std::optional<QString> answer) {...},
    //       {.waiting = true});
    // The overlay (when asked) closes however the task ends: a result, the reply timeout, an
    // error, or this page going away first. The handler runs only while the page still exists,
    // after the overlay closed, with the value, or nullopt when no answer came (no reply in
    // time, or the link lost under the request: a change says lostAnswerWordKey(), a read its
    // no-answer word, never the refusal word; a task of void gives true, or false without an
    // answer); it may itself be a coroutine, which is awaited.
    // Any other exception is a bug: it is logged with its type and the handler is not called.
    // A page gone before its handler ran or while it ran ends the run with OpenerGone, so a page
    // coroutine awaiting it unwinds instead of going on in the dead page.
    // The returned task may be dropped (started from QML) or awaited (tests, page coroutines).
    template <typename T, typename Handler>
    QCoro::Task<void> run(QCoro::Task<T> task, Handler onResult, RunOptions options = {})
    {
        using Outcome = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;
        QPointer<KestilScreen> self(this);
        Outcome outcome{};
        bool bug = false;
        {
            WaitingGuard guard(options.waiting ? this : nullptr, options.leavable);
            try {
                if constexpr (std::is_void_v<T>) {
                    co_await std::move(task);
                    outcome = true;
                } else {
                    outcome = co_await std::move(task);
                }
            } catch (...) {
                // Whoever asked a dialog of the task went away (or the UI host did): the page's
                // task ends unheard.
                if (isOpenerGone(std::current_exception()))
                    throw;
                bug = !isReplyTimeout(std::current_exception());
            }
        }
        if (!self || (options.leavable && self->leaving()))
            throw OpenerGone();
        if (bug)
            co_return;
        if constexpr (std::is_same_v<std::invoke_result_t<Handler&, Outcome>, QCoro::Task<void>>)
            co_await onResult(std::move(outcome));
        else
            onResult(std::move(outcome));
        if (!self)
            throw OpenerGone();
    }
    // A page task whose outcome the page does not need (its own steps report).
    template <typename T> QCoro::Task<void> run(QCoro::Task<T> task, RunOptions options = {})
    {
        return run(
            std::move(task), [](auto&&) {}, options);
    }

    // What a change run on the page came to: `heard` stays false when its handler never ran (a
    // fault of the app's own, no lost answer); else `answer` is the controller's, nullopt when no
    // answer came.
    struct Heard
    {
        bool heard = false;
        std::optional<bool> answer;
    };
    QCoro::Task<Heard> runHeard(QCoro::Task<bool> task, RunOptions options = {});

    // A task already done with this value: what a page runs when there is no controller to ask.
    template <typename T> static QCoro::Task<T> ready(T value) { co_return value; }

    // Called with the type and text of an unexpected exception that reached run(); tests make
    // it fail the test.
    static void setUnexpectedErrorHook(std::function<void(const QString&)> hook);
    // True for a request without an answer (ReplyTimeoutError: the reply timeout or a link lost
    // under it); anything else is logged as a bug (and reported to the hook).
    // For tasks that run outside a page's run() (a list row's own request).
    static bool isReplyTimeout(std::exception_ptr error);

    static KestilController* currentController();

    // The providers this page registered in ksys (see provider_keys.h); they go with the page.
    PageProviders& providers() { return _providers; }

Q_SIGNALS:
    void titleChanged();
    void waitingChanged();
    void disconnectedChanged();
    void refusesBackChanged();
    void busyChanged();

protected:
    void componentComplete() override;
    // Set while a save or a deletion waits for its answer; cleared once it ended without the
    // page leaving.
    void setBusy(bool busy);
    // Set while the page asks whether to go on (a confirmation): whatever would ask again does
    // nothing, though the page is not busy, so the control that asked takes the keys back.
    bool asking() const { return _asking; }
    void setAsking(bool asking) { _asking = asking; }
    // Asks the question (a confirmation dialog of this page) while asking() holds: true when it
    // was confirmed, the page is still there and not busy. False when the page went meanwhile:
    // the caller then returns at once, touching nothing of it. Name the task in a local before
    // awaiting it (g++ 12 destroys what is made inside an awaited expression twice).
    QCoro::Task<bool> confirmed(QCoro::Task<std::optional<bool>> question);
    // The keys that no control on the page took scroll its view (see page_scroll.h).
    void keyPressEvent(QKeyEvent* event) override;

private:
    class WaitingGuard
    {
    public:
        WaitingGuard(KestilScreen* screen, bool leavable);
        ~WaitingGuard();
        WaitingGuard(const WaitingGuard&) = delete;
        WaitingGuard& operator=(const WaitingGuard&) = delete;

    private:
        QPointer<KestilScreen> _screen;
    };
    static bool isOpenerGone(std::exception_ptr error);

    void setWaiting(bool waiting);
    void setLeaving();
    // A page whose entry left the stack is leaving, and its overlay goes at once: the page that
    // is now on top does not wait for it.
    void checkLeft();
    void setDisconnected(bool disconnected);
    DeviceListSource deviceSource() const;

    QString _title;
    bool _waiting = false;
    // Runs that hold the overlay: it closes when the last of them ends.
    int _waitingRuns = 0;
    bool _disconnected = false;
    bool _refusesBack = false;
    bool _busy = false;
    bool _asking = false;
    bool _leaving = false;
    QPointer<TextProvider> _watchedStatus;
    QMetaObject::Connection _statusConnection;
    PageProviders _providers{this};
};

} // namespace kestil
