#pragma once
// The base of the app's pages: the waiting overlay it opens and closes for itself, the watch of
// the current controller's connection, and the device lists of the pickers.

#include "kestil_json.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kestil {

class KestilController;
class TextProvider;

// The device lists of the pickers, from the point records in the controller's order: points of
// the given types, without the excluded ids, each with its name and icon asset.
struct DeviceListSource
{
    QStringList pointIds;
    std::function<Json(const QString&)> pointData;
};
Json createDeviceList(const DeviceListSource& source, const QSet<QString>& types,
                      const QSet<QString>& except);
Json createDeviceMap(const DeviceListSource& source, const QSet<QString>& types,
                     const QSet<QString>& except = {});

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

public:
    explicit KestilScreen(QQuickItem* parent = nullptr);
    ~KestilScreen() override;

    QString title() const { return _title; }
    void setTitle(const QString& title);
    bool waiting() const { return _waiting; }
    bool disconnected() const { return _disconnected; }
    bool refusesBack() const { return _refusesBack; }
    void setRefusesBack(bool refuses);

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

    // Awaits `task` under the waiting overlay; the overlay closes however the task ends (a
    // result, the reply timeout error, or this page going away first).
    template <typename T> QCoro::Task<T> underWaiting(QCoro::Task<T> task)
    {
        WaitingGuard guard(this);
        co_return co_await std::move(task);
    }

    class WaitingGuard
    {
    public:
        explicit WaitingGuard(KestilScreen* screen);
        ~WaitingGuard();
        WaitingGuard(const WaitingGuard&) = delete;
        WaitingGuard& operator=(const WaitingGuard&) = delete;

    private:
        QPointer<KestilScreen> _screen;
    };

    static KestilController* currentController();

Q_SIGNALS:
    void titleChanged();
    void waitingChanged();
    void disconnectedChanged();
    void refusesBackChanged();

protected:
    void componentComplete() override;

private:
    void setWaiting(bool waiting);
    void setDisconnected(bool disconnected);
    DeviceListSource deviceSource() const;

    QString _title;
    bool _waiting = false;
    bool _disconnected = false;
    bool _refusesBack = false;
    QPointer<TextProvider> _watchedStatus;
    QMetaObject::Connection _statusConnection;
};

} // namespace kestil
