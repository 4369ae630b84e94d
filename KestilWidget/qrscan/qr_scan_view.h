#pragma once
// The QR scanner program's view: the activation page in a web view with a profile of its own.
// It grants the page's permission requests only to the activation origin and lets only that
// origin's ".qrc" downloads into the Downloads folder, under free plain names.

#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class QrScanView : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QrScanViewBase)
    // scheme://host[:port] of the activation page; the page is loaded only when it is usable.
    Q_PROPERTY(QString origin READ origin WRITE setOrigin NOTIFY addressChanged)
    Q_PROPERTY(bool pictureMode READ pictureMode WRITE setPictureMode NOTIFY addressChanged)
    // Where accepted downloads go.
    Q_PROPERTY(QString downloadsFolder READ downloadsFolder WRITE setDownloadsFolder NOTIFY
                   downloadsFolderChanged)
    // The page loaded; empty without a usable origin.
    Q_PROPERTY(QUrl address READ address NOTIFY addressChanged)
    // The activation page has come once (the spinner gives way to it).
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    // The engine's view, set by the QML view; gone once closed.
    Q_PROPERTY(QObject* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool closed READ closed NOTIFY closedChanged)

public:
    explicit QrScanView(QQuickItem* parent = nullptr);

    QString origin() const { return _origin; }
    void setOrigin(const QString& origin);
    bool pictureMode() const { return _pictureMode; }
    void setPictureMode(bool on);
    QString downloadsFolder() const { return _downloadsFolder; }
    void setDownloadsFolder(const QString& folder);
    QUrl address() const;
    bool shown() const { return _shown; }
    QObject* view() const { return _view; }
    void setView(QObject* view);
    bool closed() const { return _closed; }

    // A page of the view has loaded. The addresses themselves are not examined.
    Q_INVOKABLE void addressSeen();
    // Camera and the like: only for the activation page's own origin.
    Q_INVOKABLE bool permissionAllowed(const QUrl& securityOrigin) const;
    // A download the page started (a QWebEngineDownloadRequest): accepted into the Downloads
    // folder under a free plain ".qrc" name when it comes from the activation page, cancelled
    // otherwise.
    Q_INVOKABLE void handleDownload(QObject* request);
    // Stops the page and lets the view go.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void addressChanged();
    void downloadsFolderChanged();
    void shownChanged();
    void viewChanged();
    void closedChanged();
    // A download accepted under `name` has been written.
    void saved(const QString& name);

private:
    QString _origin;
    bool _pictureMode = false;
    QString _downloadsFolder;
    bool _shown = false;
    bool _closed = false;
    QPointer<QObject> _view;
    // Names handed to downloads still being written, so two at once never share one.
    QSet<QString> _pending;
};

} // namespace kestil
