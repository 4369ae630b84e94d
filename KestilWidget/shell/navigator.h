#pragma once
// The app's one navigator. It keeps the stack of routes (a route is the name of a page type of
// a page module, Kestil.Signin and the like, with its arguments) and asks the root StackView to
// carry out each change.

#include "KestilLib/kestil_startup.h"
#include "KestilWidget/shell/routes.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QJSEngine;

namespace kestil {

class JsonSignal;

class Navigator : public QObject, public StartupNavigator
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList routes READ routes NOTIFY routesChanged)
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY routesChanged)
    Q_PROPERTY(QString startError READ startError NOTIFY startErrorChanged)

public:
    // No default: QML must take the app's navigator from create().
    explicit Navigator(QObject* parent);

    static Navigator* create(QQmlEngine* engine, QJSEngine*);
    // The app's navigator (made on first use).
    static Navigator& instance();

    // Names of the routes from the bottom of the stack to the top.
    QStringList routes() const;
    QString currentRoute() const;
    QVariantMap currentArgs() const;
    // Tells the entry on top apart from any other, the same route pushed again included; 0 for
    // an empty stack.
    quint64 currentEntry() const { return _stack.isEmpty() ? 0 : _stack.last().serial; }
    QString startError() const { return _startError; }
    // The page the root view made for the entry on top, while it lives; null before it is made.
    QObject* currentPage() const;

    // A name that is not in Routes::all() is a mistake: it is reported as a critical and opens
    // the placeholder.
    Q_INVOKABLE void push(const QString& route, const QVariantMap& args = {});
    void push(const Route& route) { push(route.name, route.args); }
    // Pushes the route and completes once that entry has left the stack, however it went (a pop,
    // a pop-until, a replace of it or of the whole stack); at once when the push was refused.
    // A caller that may be gone by then checks itself after the await.
    QCoro::Task<> pushAndWait(Route route);
    // StartupNavigator: replaces the top route.
    Q_INVOKABLE void replace(const QString& route, const QVariantMap& args = {}) override;
    void replace(const Route& route) { replace(route.name, route.args); }
    // Replaces the whole stack by one route.
    Q_INVOKABLE void replaceAll(const QString& route, const QVariantMap& args = {});
    void replaceAll(const Route& route) { replaceAll(route.name, route.args); }
    // Pops the top route; the last route is never popped.
    Q_INVOKABLE bool pop();
    // Closes the page that holds `item` (a page, or anything inside one, as a tab's screen) with
    // every page above it, so a late reply closes the page that asked and never another. Nothing
    // when that page has already left the stack, or is its last route; nothing either, with a
    // warning, for a page no entry was attached to.
    bool close(const QObject* item);
    // True once the entry `page` was made for is off the stack (its item may still be going);
    // false for a page no entry was attached to.
    bool hasLeft(const QObject* page) const;
    // The stack view names the page it made for each change: the token of the entry on top when
    // the change was asked, then the page once made.
    Q_INVOKABLE QString entryToken() const;
    Q_INVOKABLE void attach(const QString& token, QObject* page);
    // Pops until the topmost route of that name is on top; with no such route, down to the first.
    Q_INVOKABLE void popUntil(const QString& route);
    // The system's back request (Escape, Back, Alt+Left) for the page on top: refused when that
    // page says `refusesBack`; a page with a `back()` method of its own (the one its back arrow
    // calls) leaves through it; any other page is popped unless it is the last route.
    Q_INVOKABLE bool back(QObject* currentPage);
    void showError(const QString& wordKey) override;
    // StartupNavigator: an error dialog with the word over the page on top, once the root view
    // has made it; it goes unanswered with that page.
    void tell(const QString& wordKey) override;
    // StartupNavigator: loads the route's page type (its module, its files), so that showing it
    // costs only the page itself.
    void prepare(const QString& route) override;

    // What the StackView needs for a route: a component of the page type of that name, or of the
    // placeholder page for a page not built yet (and, reported, for a name that is no route).
    Q_INVOKABLE QQmlComponent* component(const QString& route);
    // Another engine (a test's next window) makes its page components anew.
    void setEngine(QQmlEngine* engine);

    // A route is a type name of the module (an upper-case letter, then letters and digits).
    static bool isRouteName(const QString& route);
    // In Routes::all().
    static bool isKnownRoute(const QString& route);
    // QML text that makes one object of the page type `type` (from any page module), with `body`
    // inside its braces.
    static QByteArray pageQml(const QString& type, const QString& body = {});

Q_SIGNALS:
    void routesChanged();
    void startErrorChanged();
    // For the StackView: each change of the stack.
    void pushRequested(const QString& route, const QVariantMap& args);
    void replaceRequested(const QString& route, const QVariantMap& args);
    void replaceAllRequested(const QString& route, const QVariantMap& args);
    void popRequested(int count);

private:
    // False (with a warning) for a name that cannot be a route; a critical for an unknown one.
    static bool checkRoute(const QString& route);
    QQmlComponent* makeComponent(const QByteArray& text);
    QQmlComponent* pageComponent(const QString& type);

    struct Entry
    {
        QString name;
        QVariantMap args;
        // Tells apart two entries of one route (a page pushed again on itself).
        quint64 serial = 0;
    };
    bool holds(quint64 serial) const;
    // Pops every entry above the `keep` at the bottom, at least one.
    void keepBottom(int keep);
    // Ends the waits of pushAndWait whose entries have left.
    void settleWaiters();
    // Opens the told word's dialog once its entry's page is made; drops it when the entry left
    // without one.
    void showNotice();

    QList<Entry> _stack;
    // The page made for each entry, while it lives.
    QHash<quint64, QPointer<QObject>> _pages;
    quint64 _lastSerial = 0;
    QHash<quint64, std::shared_ptr<JsonSignal>> _leaveWaiters;
    QString _startError;
    struct Notice
    {
        quint64 entry = 0;
        QString wordKey;
    };
    Notice _notice;
    QPointer<QQmlEngine> _engine;
    QHash<QString, QPointer<QQmlComponent>> _components;
};

} // namespace kestil
