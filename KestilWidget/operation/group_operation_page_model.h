#pragma once
// The group operation page: every member of a group operated at once with one command map,
// on tabs and rows chosen by the group's capability sets and what kinds of point it holds.
// Buttons send at the tap, the duration picker at each change, the sliders through the app's
// paced sender.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>

namespace kestil {

class IntProvider;

class GroupOperationPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY setupChanged)
    Q_PROPERTY(bool hasAc MEMBER _hasAc NOTIFY setupChanged)
    Q_PROPERTY(bool hasApu MEMBER _hasApu NOTIFY setupChanged)
    Q_PROPERTY(bool hasDehumi MEMBER _hasDehumi NOTIFY setupChanged)
    Q_PROPERTY(QString name READ name NOTIFY setupChanged)
    // The group's icon asset.
    Q_PROPERTY(QString icon READ _largeIcon NOTIFY setupChanged)
    // Word keys of the tabs, in order.
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY setupChanged)
    // The rows of the selected tab: {"kind": "onoff" | "enable" (with "key"), "sp", "hum",
    // "icons" (with "key", "values" [{value, icon}], "iconWidth"), "duration", "setback" |
    // "limit" (with "side" "C" or "H", "key" and "title")}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    explicit GroupOperationPageModel(QQuickItem* parent = nullptr);

    QString groupId() const { return _groupId; }
    void setGroupId(const QString& id);
    QString name() const { return _name; }
    QString _largeIcon() const;
    QStringList tabs() const { return _tabs; }
    QVariantList rows() const;
    QVariantList rowsOf(const QString& tab) const;

    // Reads the group once and registers the eight providers; once the arguments are set.
    void setup();

    // A button's command {key: value}, sent at the tap.
    Q_INVOKABLE void send(const QString& key, const QVariant& value);
    // "disable" on a setback or limit row ("C" or "H"): the row's waiting slider value is
    // dropped, then the switch-off goes.
    Q_INVOKABLE void disableSetback(const QString& side);
    Q_INVOKABLE void disableLimit(const QString& side);
    // The back arrow and the back keys.
    Q_INVOKABLE void back() { _popPage(); }

Q_SIGNALS:
    void setupChanged();
    void rowsChanged();

protected:
    void componentComplete() override;

private:
    void _popPage();
    void _listen();
    void _sliderChanged(const QString& providerKey);
    void _groupSend(Json command);
    // A slider's value that did not reach the controller (the link dropped before its send) is
    // not left on its control: once logged in, the control shows the group's value as the
    // controller holds it, or the page's first value where the group holds none.
    void _followUnsent();
    void _showHeld();

    QString _groupId;
    bool _hasAc = false;
    bool _hasApu = false;
    bool _hasDehumi = false;
    bool _setUp = false;
    bool _allowSp = false;
    QString _name;
    QString _iconName;
    QStringList _tabs;
    Json _caps = Json::object();
    QPointer<IntProvider> _tab;
    // The sliders' provider keys whose value did not reach the controller.
    QSet<QString> _unsent;
    // Set while the page puts a value back: that is no change to send.
    bool _quiet = false;
};

} // namespace kestil
