#pragma once
// The activation page, a web page, reads a controller's QR code and leaves a ".qrc" file in
// Downloads; this view shows it and lets only its downloads through.

#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kestil {

// One bool that starts false and turns true once; setting it again tells nobody.
class UrlNotifier : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)

public:
    using QObject::QObject;
    bool value() const { return _value; }
    Q_INVOKABLE void set();

Q_SIGNALS:
    void valueChanged();

private:
    bool _value = false;
};

// The model of the web view that shows the activation page (its QML view holds the engine's
// view and a profile of its own that keeps nothing on disk).
class QrWebView : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QrWebViewBase)
    Q_PROPERTY(bool pictureMode READ pictureMode WRITE setPictureMode NOTIFY pictureModeChanged)
    // The page loaded; empty when no usable activation origin is configured.
    Q_PROPERTY(QUrl address READ address NOTIFY pictureModeChanged)
    Q_PROPERTY(kestil::UrlNotifier* notifier READ notifier CONSTANT)
    // The engine's view, set by the QML view; gone once closed.
    Q_PROPERTY(QObject* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool closed READ closed NOTIFY closedChanged)

public:
    explicit QrWebView(QQuickItem* parent = nullptr);

    bool pictureMode() const { return _pictureMode; }
    void setPictureMode(bool on);
    QUrl address() const;
    UrlNotifier* notifier() const { return _notifier; }
    QObject* view() const { return _view; }
    void setView(QObject* view);
    bool closed() const { return _closed; }

    // The view has an address of the activation page to show (its first page has come): the
    // page replaces the spinner. The addresses themselves are not examined.
    Q_INVOKABLE void addressSeen();
    // Camera and the like: only for the activation page's own origin.
    Q_INVOKABLE bool permissionAllowed(const QUrl& securityOrigin) const;
    // A download the page started (a QWebEngineDownloadRequest): accepted into Downloads under
    // a free plain ".qrc" name when it comes from the activation page, cancelled otherwise.
    Q_INVOKABLE void handleDownload(QObject* request);
    // Stops the page and lets the view go.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void pictureModeChanged();
    void viewChanged();
    void closedChanged();

private:
    bool _pictureMode = false;
    bool _closed = false;
    QString _origin;
    UrlNotifier* _notifier;
    QPointer<QObject> _view;
    // Names handed to downloads still being written, so two at once never share one.
    QSet<QString> _pending;
};

} // namespace kestil
