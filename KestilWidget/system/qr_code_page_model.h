#pragma once
// The current controller's description as a QR code, for another installation to register it.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

// The text of a controller QR file for a ControllerRecord: compact JSON of the fields another
// client needs, in UTF-8, in base64.
QString controllerQrText(const Json& record);

class QrCodePageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString qrText READ qrText NOTIFY qrTextChanged)

public:
    explicit QrCodePageModel(QQuickItem* parent = nullptr);
    QString qrText() const;

Q_SIGNALS:
    void qrTextChanged();
};

} // namespace kestil
