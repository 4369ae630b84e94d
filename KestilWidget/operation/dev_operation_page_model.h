#pragma once
// The device operation page: one provider per operable attribute of the point, kept registered
// after the page closes; each change is sent at once or through the app's paced sender, and
// the panel (the centre, the button row, the main column and the advanced sheet) is described
// here for the view from the point's record, status, account and offered functions. The
// providers follow what the controller says of the point while no send of theirs waits.

#include "KestilLib/kestil_json.h"
#include "KestilLib/paced_sender.h"
#include "KestilWidget/operation/operable_attributes.h"
#include "KestilWidget/shell/frame_batch.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kestil {

class PointStatus;
class StateProvider;

class DevOperationPageModel : public kestil::KestilScreen, protected DevOperationValueSets
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pointId READ pointId WRITE setPointId NOTIFY setupChanged)
    // The point's name, shown unchanged as the title; it follows a rename.
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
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
    // False while the device does not answer the controller: its controls take no tap, as its
    // tile takes none.
    Q_PROPERTY(bool answering READ answering NOTIFY answeringChanged)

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
        // The status says the device answers (or says nothing of it): no grey centre, no dial
        // of set points nobody reports otherwise.
        bool answering = true;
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
    bool answering() const { return _panel.answering; }

    // Reads the record and account and registers the providers; once the arguments are set.
    void setup();
    // The shutter buttons and the filter row: sent at the tap.
    Q_INVOKABLE void sendShutter(const QString& value);
    Q_INVOKABLE void cleanFilter();

    // "HH:MM" of off_duration minutes (Part of the attribute catalogue's conversions).
    static QString _offDuration(const Json& minutes) { return attributes::minutesToHhmm(minutes); }

Q_SIGNALS:
    void setupChanged();
    void nameChanged();
    void answeringChanged();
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
    // With a slot (the provider's key), the send's ending moves its control.
    void _sendNow(Json command, const QString& slot = {});
    void _rebuild();
    // The controller's value of a point field: the record's, else the status's (a pushed null
    // leaves the status as it was).
    Json _pointValue(const std::string& field) const;
    // The pushed value and the record's of a field, apart: a push of the value a send wrote
    // into the record is still news.
    Json _sight(const std::string& field) const;
    // A push or a new point list: each field the controller changed moves its controls, unless
    // a send of theirs waits (its pause, or its request not yet answered).
    void _follow();
    // How a send of the page's ended: a value that did not go or was refused goes back at once
    // to what the controller holds; one whose answer was lost, at the next login.
    void _followSends();
    void _ended(const QString& slot, PacedSender::Ending ending);
    void _showHeld();
    // Shows the controller's `value` on the key's control (with `wholeField`, on every control
    // of its field), as held from now on.
    void _putBack(const QString& key, const Json& value, bool wholeField = false);
    // A send of the page's, by its slot, with its value kept until its field waits no more.
    void _noteSent(const QString& slot, const Json& command);
    // Sets the control of `key` to what the controller's `value` shows, sending nothing.
    void _show(const QString& key, const Json& value);
    bool _waiting(const QString& key) const;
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
    // The providers this page registered: another page may take their keys.
    QHash<QString, QPointer<StateProvider>> _own;
    // Per field, what was last seen of it (`_sight`: an own send's write into the record
    // included) and the controller's value last seen while no send of it waited.
    std::map<std::string, Json> _seen;
    std::map<std::string, Json> _held;
    // Keys whose send went out with its answer lost, shown again from the controller at the
    // next login.
    QSet<QString> _lost;
    // Per field while a send of it waits: the values the page sent, and whether the controller
    // pushed the field meanwhile. A push of one of those values is its own send coming back.
    std::map<std::string, std::vector<Json>> _sent;
    std::set<std::string> _pushedMeanwhile;
    // Set while the page puts the controller's value back: that is no change to send.
    bool _quiet = false;
};

} // namespace kestil
