#pragma once
// Registering a controller: search the network (or import QR files), choose one, register it.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "KestilWidget/signin/controller_tile_model.h"
#include "KestilWidget/signin/found_controllers.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantList>

namespace kestil {

class ControllerRegistrationPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool firsttime READ firsttime WRITE setFirsttime NOTIFY firsttimeChanged)
    // One row per found controller, in order.
    Q_PROPERTY(kestil::ControllerTileModel* tiles READ tiles CONSTANT)
    // The found controllers, {macaddr: ControllerRecord} (held here, registered under no key).
    Q_PROPERTY(kestil::MapProvider* found READ found CONSTANT)
    Q_PROPERTY(QString chosen READ chosen NOTIFY chosenChanged)

public:
    explicit ControllerRegistrationPageModel(QQuickItem* parent = nullptr);

    bool firsttime() const { return _firsttime; }
    void setFirsttime(bool on);
    ControllerTileModel* tiles() const { return _tiles; }
    FoundControllers* found() const { return _foundProvider; }
    const Json& foundRecords() const { return _foundProvider->records(); }
    QString chosen() const;

    // Replaces the found map whole (a search, or the QR scanning page through found()). The
    // choice stays only when the new map still holds it.
    void replaceFound(Json found);
    QCoro::Task<void> search();
    // Registers the chosen controller; false (and nothing done) when it is not among the found.
    QCoro::Task<bool> registerChosen();

    Q_INVOKABLE void startSearch();
    // Opens the QR scanning page on top, in picture-file or camera mode, with the found list.
    Q_INVOKABLE void openQrScan(bool pictureMode);
    Q_INVOKABLE void startRegister();
    Q_INVOKABLE void back();

Q_SIGNALS:
    void firsttimeChanged();
    void foundChanged();
    void chosenChanged();

private:
    void followFound();

    bool _firsttime = false;
    FoundControllers* _foundProvider;
    ControllerTileModel* _tiles;
    TextProvider* _choice = nullptr;
};

} // namespace kestil
