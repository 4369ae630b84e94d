#pragma once
// The device operation page: one provider per operable attribute of the point, kept registered
// after the page closes; each change is sent at once or through the app's paced sender, and
// the panel (the centre, the button row, the main column and the advanced sheet) is described
// here for the view from the point's record, status, account and offered functions.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/operation/operable_attributes.h"
#include "KestilWidget/shell/frame_batch.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace kestil {

class PointStatus;
class StateProvider;

class DevOperationPageModel : public kestil::KestilScreen, protected DevOperationValueSets
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pointId READ pointId WRITE setPointId NOTIFY setupChanged)
    // The point's name, shown unchanged as the title.
    Q_PROPERTY(QString name READ name NOTIFY setupChanged)
    Q_PROPERTY(bool admin READ admin NOTIFY setupChanged)
    // {"kind": "dial", "key": "csp" or "hsp"} or {"kind": "icon", "icon": asset}.
    Q_PROPERTY(QVariantMap centre READ centre NOTIFY centreChanged)
    // The same for the view: the dial's key ("" for the icon) and the icon asset.
    Q_PROPERTY(QString dialKey READ dialKey NOTIFY centreChanged)
    Q_PROPERTY(QString centreIcon READ centreIcon NOTIFY centreChanged)
    // The centre in the active colour (the point is on), else grey.
    Q_PROPERTY(bool centreOn READ centreOn NOTIFY centreChanged)
    // Descriptors, each a map with "kind" (see Panel).
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY buttonsChanged)
    Q_PROPERTY(QVariantList mainRows READ mainRows NOTIFY mainRowsChanged)
    Q_PROPERTY(QVariantList advancedRows READ advancedRows NOTIFY advancedRowsChanged)
    // The button row scrolls sideways (air conditioners and purifiers).
    Q_PROPERTY(bool scrollingRow READ scrollingRow NOTIFY buttonsChanged)

public:
    // What decides the panel besides the record and status.
    struct Account
    {
        bool admin = false;
        bool allowModeOp = true;
        bool allowSpOp = true;
        // KestilController::isAvailable of "rc_proh", "sp_range", "setback".
        bool rcProh = false;
        bool spRange = false;
        bool setback = false;
    };
    // Buttons: {"kind": "state", "key", "icon", "on", "off"} (words), {"kind": "value", "key",
    // "icons"} (entries in cycling order), {"kind": "rgb", "key"}, {"kind": "shutter", "value",
    // "icon"}. Main rows: {"kind": "slider", "key", "unit", "min", "max", "interval", "usage"},
    // {"kind": "timer"}, {"kind": "filter"}. Advanced rows: {"kind": "duration"}, {"kind":
    // "proh", "key"}, {"kind": "limit", "key", "valid", "title", "min", "max"}, {"kind":
    // "setback", "key", "enable", "min", "max"}.
    struct Panel
    {
        QVariantMap centre;
        bool centreOn = false;
        QVariantList buttons;
        QVariantList main;
        QVariantList advanced;
        bool scrollingRow = false;
    };
    // The panel of a point; the record's apu_mode is the one the page wrote last.
    static Panel _createOperationPanel(const Json& record, const Json& state,
                                       const Account& account);

    explicit DevOperationPageModel(QQuickItem* parent = nullptr);
    ~DevOperationPageModel() override;

    QString pointId() const { return _pointId; }
    void setPointId(const QString& id);
    QString name() const { return _name; }
    bool admin() const { return _account.admin; }
    QVariantMap centre() const { return _panel.centre; }
    bool centreOn() const { return _panel.centreOn; }
    QString dialKey() const
    {
        return _panel.centre.value(QStringLiteral("kind")) == QLatin1String("dial")
                   ? _panel.centre.value(QStringLiteral("key")).toString()
                   : QString();
    }
    QString centreIcon() const { return _panel.centre.value(QStringLiteral("icon")).toString(); }
    QVariantList buttons() const { return _panel.buttons; }
    QVariantList mainRows() const { return _panel.main; }
    QVariantList advancedRows() const { return _panel.advanced; }
    bool scrollingRow() const { return _panel.scrollingRow; }

    // Reads the record and account and registers the providers; once the arguments are set.
    void setup();
    // The shutter buttons and the filter row: sent at the tap.
    Q_INVOKABLE void sendShutter(const QString& value);
    Q_INVOKABLE void cleanFilter();

    // "HH:MM" of off_duration minutes (Part of the attribute catalogue's conversions).
    static QString _offDuration(const Json& minutes) { return attributes::minutesToHhmm(minutes); }

Q_SIGNALS:
    void setupChanged();
    void centreChanged();
    void buttonsChanged();
    void mainRowsChanged();
    void advancedRowsChanged();

protected:
    void componentComplete() override;

private:
    void _registerProviders();
    // The listeners of `build`: every provider change turns into its send.
    void _listen();
    void _changed(const QString& key);
    void _delaySend(const QString& key, const QString& pointId, Json value);
    void _sendNow(Json command);
    void _rebuild();
    // A value of the page's that did not reach the controller (the link dropped before or under
    // its send) is not left on its control: once logged in, the control shows what the
    // controller holds.
    void _followUnsent();
    void _showHeld();
    template <typename P> P* provider(const QString& key) const;

    QString _pointId;
    QString _name;
    bool _setUp = false;
    Account _account;
    std::shared_ptr<Json> _record;
    QPointer<PointStatus> _status;
    Panel _panel;
    // The point's pushes rebuild the panel once a frame, from the newest record.
    FrameBatch _pushed{[this] { _rebuild(); }};
    // The keys whose value did not reach the controller, shown again from it at the next login.
    QSet<QString> _unsent;
    // Set while the page puts the controller's value back: that is no change to send.
    bool _quiet = false;
};

} // namespace kestil
