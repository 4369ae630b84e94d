#pragma once
// Registering a controller from its QR code: the activation page leaves ".qrc" files in
// Downloads; leaving the page imports those files into the registration page's list of found
// controllers.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "KestilWidget/signin/qr_web_view.h"

#include <QCoroTask>
#include <QPointer>

namespace kestil {

class QrScanPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pictureMode READ pictureMode WRITE setPictureMode NOTIFY pictureModeChanged)
    // The registration page's found controllers, replaced by the import on leaving.
    Q_PROPERTY(kestil::MapProvider* found READ found WRITE setFound NOTIFY foundChanged)
    Q_PROPERTY(kestil::QrWebView* webView READ webView WRITE setWebView NOTIFY webViewChanged)

public:
    explicit QrScanPageModel(QQuickItem* parent = nullptr);

    bool pictureMode() const { return _pictureMode; }
    void setPictureMode(bool on);
    MapProvider* found() const { return _found; }
    void setFound(MapProvider* found);
    QrWebView* webView() const { return _webView; }
    void setWebView(QrWebView* view);

    // The back arrow: close the web view, import the Downloads folder's ".qrc" files into the
    // found controllers (replacing them), return to the registration page.
    QCoro::Task<void> leave();
    Q_INVOKABLE void back();

Q_SIGNALS:
    void pictureModeChanged();
    void foundChanged();
    void webViewChanged();

private:
    bool _pictureMode = false;
    bool _leaving = false;
    QPointer<MapProvider> _found;
    QPointer<QrWebView> _webView;
};

} // namespace kestil
