/*
 * Shows the activation web page, takes the QR files it offers as downloads and hands the imported
 * controllers back to the page below. QrWebView decides on permissions and downloads by comparing
 * with the configured origin, and writes accepted files to the folder of QrcFileReader.
 * QrScanPage::leave closes the web view, reads the files back through QrcFileReader, fills the
 * found list and only then pops the page.
 */
#include "qr_scan_page.h"

#include "activation_origin.h"
#include "json_variant.h"
#include "kestil_config.h"
#include "navigator.h"
#include "qrc_file_reader.h"
#include "signin_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QWebEngineDownloadRequest>

Q_LOGGING_CATEGORY(lcQrScan, "kestil.ui")

namespace kestil {

// ---- UrlNotifier -----------------------------------------------------------------------------

void UrlNotifier::set()
{
    // The value goes from false to true once and never back, so valueChanged fires at most one
    // time.
    if (_value)
        return;
    _value = true;
    Q_EMIT valueChanged();
}

// ---- QrWebView -------------------------------------------------------------------------------

QrWebView::QrWebView(QQuickItem* parent)
    : QQuickItem(parent), _origin(kestilConfig().activationOrigin), _notifier(new UrlNotifier(this))
{}

void QrWebView::setPictureMode(bool on)
{
    if (_pictureMode == on)
        return;
    _pictureMode = on;
    Q_EMIT pictureModeChanged();
}

QUrl QrWebView::address() const
{
    return activationPageUrl(_origin, _pictureMode);
}

void QrWebView::setView(QObject* view)
{
    if (_view == view)
        return;
    _view = view;
    Q_EMIT viewChanged();
}

void QrWebView::addressSeen()
{
    _notifier->set();
}

bool QrWebView::permissionAllowed(const QUrl& securityOrigin) const
{
    // When the configured origin cannot be parsed, every permission request is refused.
    const std::optional<QUrl> origin = parseActivationOrigin(_origin);
    return origin && sameOrigin(securityOrigin, *origin);
}

void QrWebView::handleDownload(QObject* object)
{
    auto* request = qobject_cast<QWebEngineDownloadRequest*>(object);
    if (!request)
        return;
    const QString folder = QrcFileReader::defaultFolder();
    const QDir dir(folder);
    // _pending holds the names given to downloads still under way, whose files may not be on disk
    // yet. If two downloads suggest the same name in quick succession, the second finds it taken
    // although no such file exists.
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
    // The folder is made only for an accepted download, so a refused one leaves no empty folder
    // behind.
    if (decision.accepted && !QDir().mkpath(folder))
        decision = {false, {}, QStringLiteral("the Downloads folder cannot be made")};
    if (!decision.accepted) {
        qCInfo(lcQrScan).noquote() << QStringLiteral("QR download refused: ") + decision.reason;
        request->cancel();
        return;
    }
    const QString name = decision.fileName;
    _pending.insert(name);
    QPointer<QWebEngineDownloadRequest> guarded(request);
    // The name is released when the request finishes or is destroyed, whichever comes first;
    // removing it a second time does nothing. Both connections are made before accept(), so an
    // early finish is not missed.
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, guarded, name] {
        if (!guarded || guarded->isFinished())
            _pending.remove(name);
    });
    connect(request, &QObject::destroyed, this, [this, name] { _pending.remove(name); });
    // Folder and file name have to be set before accept(), as Qt ignores changes to them
    // afterwards.
    request->setDownloadDirectory(folder);
    request->setDownloadFileName(name);
    request->accept();
}

void QrWebView::close()
{
    if (_closed)
        return;
    // Loading is stopped while the view still exists, because closedChanged makes QML let it go.
    if (_view)
        QMetaObject::invokeMethod(_view, "stop");
    // The QML view lets the engine's view go when this turns true.
    _closed = true;
    Q_EMIT closedChanged();
}

// ---- QrScanPage ------------------------------------------------------------------------------

QrScanPage::QrScanPage(QQuickItem* parent) : KestilScreen(parent) {}

void QrScanPage::setPictureMode(bool on)
{
    if (_pictureMode == on)
        return;
    _pictureMode = on;
    Q_EMIT pictureModeChanged();
}

void QrScanPage::setFound(MapProvider* found)
{
    if (_found == found)
        return;
    _found = found;
    Q_EMIT foundChanged();
}

void QrScanPage::setWebView(QrWebView* view)
{
    if (_webView == view)
        return;
    _webView = view;
    Q_EMIT webViewChanged();
}

QCoro::Task<void> QrScanPage::leave()
{
    // _leaving is never reset, so pressing Back again during the import neither imports twice nor
    // pops a second page.
    if (_leaving)
        co_return;
    _leaving = true;
    if (_webView)
        _webView->close();
    // Both the page and the list can be destroyed during the import, so each is checked on its own
    // afterwards. The list is still filled when only this page has gone.
    QPointer<QrScanPage> self(this);
    QPointer<MapProvider> found = _found;
    // Files that cannot be read are skipped by the import with a print: the page always returns.
    Json imported = co_await QrcFileReader().getList();
    // FoundControllers goes through replace(), which keeps the found order and reports even an
    // unchanged map. Any other MapProvider just gets the map.
    if (auto* list = qobject_cast<FoundControllers*>(found.data()))
        list->replace(std::move(imported));
    else if (found)
        found->set(jsonToVariantMap(imported));
    if (self)
        Navigator::instance().pop();
}

void QrScanPage::back()
{
    // The pointer is passed as a parameter, which the coroutine copies into its own frame. A
    // capture would live in the temporary lambda and be gone after the first suspension.
    [](QPointer<QrScanPage> self) -> QCoro::Task<void> {
        if (self)
            co_await self->leave();
    }(this);
}

} // namespace kestil
