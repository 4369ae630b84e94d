#include "KestilWidget/signin/qr_scan_page_model.h"

#include "KestilLib/json_variant.h"
#include "KestilLib/qrc_file_reader.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/signin/found_controllers.h"

namespace kestil {

QrScanPageModel::QrScanPageModel(QQuickItem* parent) : KestilScreen(parent) {}

void QrScanPageModel::setPictureMode(bool on)
{
    if (_pictureMode == on)
        return;
    _pictureMode = on;
    Q_EMIT pictureModeChanged();
}

void QrScanPageModel::setFound(MapProvider* found)
{
    if (_found == found)
        return;
    _found = found;
    Q_EMIT foundChanged();
}

void QrScanPageModel::setWebView(QrWebView* view)
{
    if (_webView == view)
        return;
    _webView = view;
    Q_EMIT webViewChanged();
}

QCoro::Task<void> QrScanPageModel::leave()
{
    if (_leaving)
        co_return;
    _leaving = true;
    QPointer<QrScanPageModel> self(this);
    QPointer<MapProvider> found = _found;
    // A download the scanner finished is in Downloads once it has ended.
    if (_webView)
        co_await _webView->finish();
    // Files that cannot be read are skipped by the import with a print: the page always returns.
    Json imported = co_await QrcFileReader().getList();
    if (auto* list = qobject_cast<FoundControllers*>(found.data()))
        list->replace(std::move(imported));
    else if (found)
        found->set(jsonToVariantMap(imported));
    if (self)
        closeOwnPage();
}

void QrScanPageModel::back()
{
    run(leave());
}

} // namespace kestil
