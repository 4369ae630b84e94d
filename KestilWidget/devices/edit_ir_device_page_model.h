#pragma once
// The IR device editor: a TV or air conditioner on one of the controller's IR blasters, its
// brand and code set chosen through the IR service, test sends through the blaster, and the IR
// point record saved to the controller. Its 18 providers are the page's state.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

namespace kestil {

class IrCloud;
class IrCloudHandle;
class MapProvider;
class StateProvider;
class TextProvider;

class EditIrDevicePageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The blaster map {mac: record} as JSON text, its order kept.
    Q_PROPERTY(QString blasters READ blasters WRITE setBlasters NOTIFY setupChanged)
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY setupChanged)
    Q_PROPERTY(QString titleWord READ titleWord NOTIFY setupChanged)
    Q_PROPERTY(QString initialName READ initialName NOTIFY setupChanged)
    Q_PROPERTY(QStringList blasterNames READ blasterNames NOTIFY setupChanged)
    Q_PROPERTY(QStringList types READ types CONSTANT)
    Q_PROPERTY(QString nameText READ nameText NOTIFY stateChanged)
    Q_PROPERTY(QString iconName READ iconName NOTIFY stateChanged)
    Q_PROPERTY(QString usage READ usage NOTIFY stateChanged)
    // The brand name and code set, empty when none.
    Q_PROPERTY(QString brandName READ brandName NOTIFY stateChanged)
    Q_PROPERTY(QString codeSet READ codeSet NOTIFY stateChanged)
    Q_PROPERTY(bool hasCloud READ hasCloud NOTIFY stateChanged)
    // No IR service is configured: brand, model and test stay off.
    Q_PROPERTY(bool cloudUnset READ cloudUnset NOTIFY stateChanged)
    // The TV buttons' choices: the code set's functions.
    Q_PROPERTY(QStringList functions READ functions NOTIFY stateChanged)
    // The air conditioner's test choices as word keys.
    Q_PROPERTY(QStringList powerChoices READ powerChoices NOTIFY stateChanged)
    Q_PROPERTY(QStringList modeChoices READ modeChoices NOTIFY stateChanged)
    Q_PROPERTY(QStringList fanChoices READ fanChoices NOTIFY stateChanged)
    Q_PROPERTY(QStringList buttonList READ buttonList CONSTANT)

public:
    // The TV's buttons in their order.
    static const QStringList& buttonKeys();

    explicit EditIrDevicePageModel(QQuickItem* parent = nullptr);
    ~EditIrDevicePageModel() override;

    QString blasters() const { return _blastersText; }
    void setBlasters(const QString& text);
    QString deviceId() const { return _deviceId; }
    void setDeviceId(const QString& id);
    QString titleWord() const;
    QString initialName() const { return _initialName; }
    QStringList blasterNames() const { return _names; }
    QStringList buttonList() const { return buttonKeys(); }
    QStringList types() const { return {QStringLiteral("tv"), QStringLiteral("ac")}; }
    QString nameText() const;
    QString iconName() const;
    QString usage() const { return _usage; }
    QString brandName() const;
    QString codeSet() const;
    bool hasCloud() const { return _cloud != nullptr; }
    bool cloudUnset() const;
    QStringList functions() const;
    QStringList powerChoices() const { return acWords("power"); }
    QStringList modeChoices() const { return acWords("mode"); }
    QStringList fanChoices() const { return acWords("fanspeed"); }
    QString selectedMac() const { return _selectedMac; }
    std::shared_ptr<IrCloud> cloud() const { return _cloud; }
    const Json& irCom() const { return _irCom; }

    // Reads the blasters and the point, registers the providers; once, when both arguments are
    // set (the page completes).
    void setup();
    Q_INVOKABLE void openBrand();
    Q_INVOKABLE void openModel();
    // "test" of a TV button row, and of the air conditioner's rows.
    Q_INVOKABLE void testButton(const QString& key);
    Q_INVOKABLE void acTest();
    Q_INVOKABLE void _saveSettings();
    QCoro::Task<void> saveTask();
    Q_INVOKABLE void back();
    void removeProviders();

    // The air conditioner's word tables: service word -> word key, and back.
    static QString wordKeyOf(const char* list, const QString& serviceWord);
    static QString serviceWordOf(const char* list, const QString& wordKey);
    // "btn_assign" of an air conditioner: what the command map offers.
    static Json acAssignment(const Json& irCom);
    // The record to save, or none when the cookie cannot be made.
    std::optional<Json> buildRecord() const;

Q_SIGNALS:
    void setupChanged();
    void stateChanged();

protected:
    void componentComplete() override;

private:
    QStringList acWords(const char* list) const;
    void _registerProviders(const Json& point);
    void _listen();
    void _updateCloud();
    void _typeChanged();
    void _brandChanged();
    void _modelChanged();
    TextProvider* text(const QString& key) const;
    MapProvider* map(const QString& key) const;

    QString _blastersText;
    Json _blasters = Json::object();
    QString _deviceId;
    bool _hasDeviceId = false;
    bool _setUp = false;
    QString _initialName;
    QStringList _names;
    Json _byName = Json::object();
    std::shared_ptr<IrCloud> _cloud;
    QPointer<IrCloudHandle> _cloudHandle;
    QString _selectedMac;
    QString _usage;
    QString _lastBrand;
    Json _irCom = Json::object();
    bool _left = false;
};

} // namespace kestil
