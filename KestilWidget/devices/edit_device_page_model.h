#pragma once
// The attribute editor of one point: name, icon, notifications, unit and the monitoring limits,
// sent to the controller as one point operation.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <optional>

namespace kestil {

class EditDevicePageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pointId READ pointId WRITE setPointId NOTIFY setupChanged)
    Q_PROPERTY(QString initialName READ initialName NOTIFY setupChanged)
    // What "name" and "icon" hold now.
    Q_PROPERTY(QString nameText READ nameText NOTIFY nameChanged)
    Q_PROPERTY(QString iconName READ iconName NOTIFY iconChanged)
    // The rows the point's type and "hide_mode" call for.
    Q_PROPERTY(bool showNotify READ showNotify NOTIFY setupChanged)
    Q_PROPERTY(bool showUnit READ showUnit NOTIFY setupChanged)
    Q_PROPERTY(bool showLimits READ showLimits NOTIFY setupChanged)
    Q_PROPERTY(bool showTempLimits READ showTempLimits NOTIFY setupChanged)
    // The record holds the key the field edits: a field without one keeps nothing a save sends,
    // so it takes no typing.
    Q_PROPERTY(bool unitHeld READ unitHeld NOTIFY setupChanged)
    Q_PROPERTY(bool limitsHeld READ limitsHeld NOTIFY setupChanged)
    Q_PROPERTY(bool tempLimitsHeld READ tempLimitsHeld NOTIFY setupChanged)
    // The page's own switches; null where the record holds no value for them.
    Q_PROPERTY(kestil::BoolProvider* notifySwitch READ notifySwitch NOTIFY setupChanged)
    Q_PROPERTY(kestil::BoolProvider* limitSwitch READ limitSwitch NOTIFY setupChanged)
    Q_PROPERTY(kestil::BoolProvider* tempLimitSwitch READ tempLimitSwitch NOTIFY setupChanged)

public:
    explicit EditDevicePageModel(QQuickItem* parent = nullptr);

    QString pointId() const { return _pointId; }
    void setPointId(const QString& id);
    QString initialName() const { return _initialName; }
    QString nameText() const { return _name ? _name->get() : QString(); }
    QString iconName() const { return _icon ? _icon->get() : QString(); }
    bool showNotify() const;
    bool showUnit() const;
    bool showLimits() const;
    bool showTempLimits() const;
    bool unitHeld() const { return !_unit.isNull(); }
    bool limitsHeld() const { return !_limitL.isNull() && !_limitU.isNull(); }
    bool tempLimitsHeld() const { return !_tempLimitL.isNull() && !_tempLimitU.isNull(); }
    BoolProvider* notifySwitch() const { return _notify; }
    BoolProvider* limitSwitch() const { return _limitValid; }
    BoolProvider* tempLimitSwitch() const { return _tempLimitValid; }

    // Takes the point's record and registers the providers; once, when the page is complete (or
    // by tests after setting the point).
    void setup();

    // Validates, sends the attributes under the waiting overlay and, once the controller took
    // them, marks the device list for a reload and closes the page; stops at the first bad field
    // with its dialog. A save refused, not sent or without an answer keeps the page and says why.
    Q_INVOKABLE void _saveSettings();
    QCoro::Task<void> saveTask();
    // The page's back arrow and back keys: leaves without saving.
    Q_INVOKABLE void back();
    void removeProviders();

    // A limit as its field shows it: empty for null; converted from Celsius to the display unit
    // (and then always as a real) when `temperature`; else an integer as such and a real in its
    // shortest form, with ".0" when whole.
    static QString limitText(const Json& value, bool temperature);
    // A limit field's text back as the value to send: null for an empty (or blank) text, a real,
    // converted to Celsius when `temperature`; nullopt for a text that is no number as every
    // number box reads them (GlobalAccess::typedNumber).
    static std::optional<Json> parseLimit(const QString& text, bool temperature);

Q_SIGNALS:
    void setupChanged();
    void nameChanged();
    void iconChanged();

protected:
    void componentComplete() override;

private:
    // The pair to send for a limit key from its two fields; nullopt when a field is no number.
    std::optional<Json> limitPair(const char* key, const QString& lowerKey, const QString& upperKey,
                                  bool temperature) const;
    void closePage();

    QString _pointId;
    Json _record = Json::object();
    bool _setUp = false;
    QString _initialName;
    // The limit fields' first texts: a field still showing its own is sent as the record held it.
    QHash<QString, QString> _initialTexts;
    QPointer<TextProvider> _name;
    QPointer<TextProvider> _icon;
    QPointer<TextProvider> _unit;
    QPointer<TextProvider> _limitL;
    QPointer<TextProvider> _limitU;
    QPointer<TextProvider> _tempLimitL;
    QPointer<TextProvider> _tempLimitU;
    BoolProvider* _notify = nullptr;
    BoolProvider* _limitValid = nullptr;
    BoolProvider* _tempLimitValid = nullptr;
};

} // namespace kestil
