#pragma once
// Everything a page opens over itself: the waiting overlay, the confirmation dialogs and the
// bottom sheets. Pages reach them through one UiHost, which the root view carries out and tests
// replace with a fake. A dialog or sheet belongs to the page on top when it opens, and ends
// unanswered (null) when that page leaves the screen: nothing is left over a page that is not its
// own. It also belongs to the object that opened it (a page, a tab's screen, a tile; for a sheet
// of QML, the component its content is made from): when that goes, the popup goes with it and
// its await ends as when the host goes, so no code runs on in the dead object.

#include "KestilLib/request_failure.h"

#include <QColor>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QHash>
#include <QJSValue>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>

namespace kestil {

// A dialog: its text (ready to show), the text's colour and its buttons, left to right, each
// {label word key, label colour, result}.
struct DialogButton
{
    QString label;
    QColor color;
    bool result = false;
};

struct DialogSpec
{
    QString text;
    QColor textColor;
    QList<DialogButton> buttons;
    QVariantMap toVariant() const;
};

struct SheetOptions
{
    QColor backgroundColor;
    std::optional<double> height;
    bool isDefaultHeight = false;
    QVariantMap toVariant() const;
};

// Comes out of the await of a dialog or sheet whose opener went away before it was answered, and
// out of a page's run() whose page went while its task ran. The awaiting coroutines unwind with
// it, so their frames are freed and none of them runs a line past its await in an object that is
// gone; page runners pass it on instead of treating it as an outcome. The question to the person
// went unanswered: a failure a page expects, not a fault.
class OpenerGone : public RequestFailure
{
public:
    OpenerGone() : RequestFailure("the screen that asked went away") {}

protected:
    explicit OpenerGone(const char* what) : RequestFailure(what) {}
};

// The same, when the host itself goes away (the window closes): every await of it ends so.
class UiHostGone : public OpenerGone
{
public:
    UiHostGone() : OpenerGone("the UI host went away") {}
};

// Calls `callback` (when a function) with `result` as a value of `context`'s engine.
void callQmlCallback(QObject* context, QJSValue callback, const QVariant& result);

class UiHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool waitingVisible READ waitingVisible NOTIFY waitingVisibleChanged)
    // Every wait under the overlay is a read that may be left (see mayLeave).
    Q_PROPERTY(bool waitingLeavable READ waitingLeavable NOTIFY waitingVisibleChanged)
    // The root view drops presses on its pages meanwhile (see pageClosed).
    Q_PROPERTY(bool holdingPresses READ holdingPresses NOTIFY holdingPressesChanged)

public:
    // No default: QML must take the host in use from create().
    explicit UiHost(QObject* parent);
    // Ends every dialog and sheet still awaited with UiHostGone: nobody goes on, nothing leaks.
    ~UiHost() override;

    static UiHost* create(QQmlEngine*, QJSEngine*);
    // The host in use: the root view's, or the one a test installed.
    static UiHost& instance();
    static void install(UiHost* host);

    // The waiting overlay is on screen while at least one owner has it open. An owner opens it
    // at most once; closing by an owner that has it not open does nothing.
    virtual bool openWaiting(const QObject* owner);
    virtual bool closeWaiting(const QObject* owner);
    bool isWaiting(const QObject* owner) const { return _waitingOwners.contains(owner); }
    bool waitingVisible() const { return !_waitingOwners.isEmpty(); }
    // The owner's wait only reads: the back keys and the back arrow leave its page under the
    // overlay, and its answer is dropped. Ends when the owner closes its overlay.
    void setWaitingLeavable(const QObject* owner);
    bool waitingLeavable() const;
    // The overlay holds nothing but reads, and `page` is waiting on one of them.
    Q_INVOKABLE bool mayLeave(QObject* page) const;

    // Each popup is asked for by its `opener`: when the opener is destroyed before the answer was
    // taken, the popup closes and the await throws OpenerGone. With a null opener it belongs to
    // the page on top alone, and nothing ends its await when the object awaiting it goes: pages
    // and screens always name themselves.
    // Shows the dialog; true or false from its buttons, null when dismissed by a tap outside.
    virtual QCoro::Task<QVariant> showDialog(DialogSpec spec, const QObject* opener);
    // Opens a modal bottom sheet with the content made from `builder`; the value the sheet is
    // closed with, or null. The builder counts as an opener too.
    virtual QCoro::Task<QVariant> showSheet(QQmlComponent* builder, SheetOptions options,
                                            const QObject* opener);
    // Opens a modal dialog in the middle of the window holding the content made from `builder`
    // in a vertically scrolling area; the value it is closed with, or null. The builder counts as
    // an opener too.
    virtual QCoro::Task<QVariant> showContentDialog(QQmlComponent* builder, const QObject* opener);
    // A short-lived message bar at the foot of the window; messages queue and show in turn.
    virtual void showMessage(const QString& text);

    // QML: opens a sheet and calls `callback` (when a function) with its result; never once the
    // builder (and with it the object that asked) is gone.
    Q_INVOKABLE void showSafeModalBottomSheet(QQmlComponent* builder, const QVariantMap& options,
                                              const QJSValue& callback = QJSValue());
    // QML: opens a content dialog and calls `callback` (when a function) with its result.
    Q_INVOKABLE void showDialogOf(QQmlComponent* builder, const QJSValue& callback = QJSValue());
    // Called by the root view when a dialog or sheet ends; the first answer of an id counts.
    // The view closes the dialog or sheet of an id that finished (`finished`) while open.
    Q_INVOKABLE void finish(int id, const QVariant& result);

    // A page closed itself (its save answered, or its own back): a press that follows the press
    // before it within a double click's time is that double click's second press, meant for the
    // page that went, not for the "+" or row now in its place. The root view drops presses until
    // that time is up.
    void pageClosed();
    // The same for a dialog or sheet that closed itself (a row or button pressed, a press
    // outside it): what lay under it does not take the second press of a double click.
    Q_INVOKABLE void popupClosed() { pageClosed(); }
    bool holdingPresses() const { return _pressHold.isActive(); }

    // Names the page on top of the app's page stack, each page apart (0: none). The navigator
    // sets it and calls pagesChanged() at every change of its stack; with none, what opens
    // belongs to no page and stays until answered.
    static void setTopPage(std::function<quint64()> topPage);
    // Ends, unanswered, every dialog and sheet whose page is no longer on top.
    void pagesChanged();

Q_SIGNALS:
    void waitingVisibleChanged();
    // For the root view.
    void dialogRequested(int id, const QVariantMap& spec);
    void sheetRequested(int id, QQmlComponent* builder, const QVariantMap& options);
    void contentDialogRequested(int id, QQmlComponent* builder);
    void messageRequested(const QString& text);
    void finished(int id, const QVariant& result);
    void holdingPressesChanged();

protected:
    // Notes each press of the application (a page's, a popup's) for pageClosed.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Awaits the answer of `id`, which belongs to the page on top now and to `opener` and
    // `builder` (each when given): it throws OpenerGone when either is destroyed first.
    QCoro::Task<QVariant> waitFor(int id, const QObject* opener, const QObject* builder = nullptr);
    int nextId() { return ++_lastId; }

private:
    struct Waiter;
    struct Asked;
    // Ends `id` for good: its opener went. The view is told from the event loop, after the
    // opener's destructor.
    void abandon(int id);
    // The page each open id belongs to (none: opened with no page, never dismissed).
    QHash<int, quint64> _ownerPages;
    // Ids whose opener went before their waiter was resumed.
    QSet<int> _abandoned;
    QSet<const QObject*> _waitingOwners;
    QSet<const QObject*> _leavableOwners;
    QSet<int> _pending;
    QHash<int, QVariant> _results;
    // The one coroutine waiting for each id's answer, until it is resumed; the host owns it
    // until then.
    QHash<int, Waiter*> _waiters;
    int _lastId = 0;
    QElapsedTimer _lastPress;
    QTimer _pressHold;
};

} // namespace kestil
