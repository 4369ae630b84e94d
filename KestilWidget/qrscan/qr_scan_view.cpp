/*
 * Keeps the state a web view binds to and rules on what its page may do. The origin and picture
 * mode together make the address, so a change of either announces a new one. Permission requests
 * and downloads are measured against that same origin. An accepted download holds its file name in
 * _pending from acceptance until it ends. Showing and closing are one-way: each happens once and
 * is not undone here.
 */
#include "KestilWidget/qrscan/qr_scan_view.h"

#include "KestilLib/activation_origin.h"
#include "KestilLib/kestil_log.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QWebEngineDownloadRequest>

namespace kestil {

QrScanView::QrScanView(QQuickItem* parent) : QQuickItem(parent) {}

void QrScanView::setOrigin(const QString& origin)
{
    if (_origin == origin)
        return;
    _origin = origin;
    Q_EMIT addressChanged();
}

void QrScanView::setPictureMode(bool on)
{
    if (_pictureMode == on)
        return;
    _pictureMode = on;
    Q_EMIT addressChanged();
}

void QrScanView::setDownloadsFolder(const QString& folder)
{
    if (_downloadsFolder == folder)
        return;
    _downloadsFolder = folder;
    Q_EMIT downloadsFolderChanged();
}

QUrl QrScanView::address() const
{
    return activationPageUrl(_origin, _pictureMode);
}

void QrScanView::setView(QObject* view)
{
    if (_view == view)
        return;
    _view = view;
    Q_EMIT viewChanged();
}

// A latch: later page loads return early, so shownChanged is emitted once at most.
void QrScanView::addressSeen()
{
    if (_shown)
        return;
    _shown = true;
    Q_EMIT shownChanged();
}

// An origin that does not parse grants nothing, since there is then nothing to compare with.
bool QrScanView::permissionAllowed(const QUrl& securityOrigin) const
{
    const std::optional<QUrl> origin = parseActivationOrigin(_origin);
    return origin && sameOrigin(securityOrigin, *origin);
}

void QrScanView::handleDownload(QObject* object)
{
    auto* request = qobject_cast<QWebEngineDownloadRequest*>(object);
    if (!request)
        return;
    const QString folder = _downloadsFolder;
    const QDir dir(folder);
    // _pending is asked as well as the disk, because a download just accepted may not have made
    // its file yet.
    auto taken = [this, &dir](const QString& name) {
        // A dangling link is taken too: the download would be written through it.
        const QFileInfo info(dir.filePath(name));
        return _pending.contains(name) || info.exists() || info.isSymLink();
    };
    // A data: download is the doing of the page on show.
    const QUrl pageUrl = _view ? _view->property("url").toUrl() : QUrl();
    QrDownloadDecision decision =
        folder.isEmpty() ? QrDownloadDecision{false, {}, QStringLiteral("no Downloads folder")}
                         : decideQrDownload(_origin, request->url(), pageUrl,
                                            request->suggestedFileName(), taken);
    // Reached with an accepted decision only, so a refused download never makes the folder. mkpath
    // also succeeds when the folder is already there.
    if (decision.accepted && !QDir().mkpath(folder))
        decision = {false, {}, QStringLiteral("the Downloads folder cannot be made")};
    if (!decision.accepted) {
        qCInfo(lcUi).noquote() << QStringLiteral("QR download refused: ") + decision.reason;
        request->cancel();
        return;
    }
    const QString name = decision.fileName;
    _pending.insert(name);
    QPointer<QWebEngineDownloadRequest> guarded(request);
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, guarded, name] {
        if (guarded && !guarded->isFinished())
            return;
        _pending.remove(name);
        if (guarded && guarded->state() == QWebEngineDownloadRequest::DownloadCompleted)
            Q_EMIT saved(name);
    });
    // A request destroyed before it finishes would otherwise keep its name reserved. After a
    // normal end this removes nothing.
    connect(request, &QObject::destroyed, this, [this, name] { _pending.remove(name); });
    // Folder and name must be set before accept(), as the engine ignores them afterwards.
    request->setDownloadDirectory(folder);
    request->setDownloadFileName(name);
    request->accept();
}

void QrScanView::close()
{
    if (_closed)
        return;
    if (_view)
        QMetaObject::invokeMethod(_view, "stop");
    // The QML view lets the engine's view go when this turns true.
    _closed = true;
    Q_EMIT closedChanged();
}

} // namespace kestil
