#pragma once
// The operation page of an infrared device: an air conditioner's whole state goes as one "ir"
// command (power at once, set point, mode and fan after one shared pause), a TV's pad sends the
// code taught for each button. The state lives in the held point record's "last_command", so the
// next visit starts from it.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QVariantList>
#include <memory>
#include <optional>

namespace kestil {

class IrDevOperationPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pointId READ pointId WRITE setPointId NOTIFY setupChanged)
    Q_PROPERTY(QString name READ name NOTIFY setupChanged)
    // "ac", "tv" or anything else (no controls).
    Q_PROPERTY(QString usage READ usage NOTIFY setupChanged)
    Q_PROPERTY(QString iconAsset READ iconAsset NOTIFY setupChanged)
    // The mode and fan buttons' choices as {value, icon} entries, in cycling order.
    Q_PROPERTY(QVariantList modeChoices READ modeChoices NOTIFY setupChanged)
    Q_PROPERTY(QVariantList fanChoices READ fanChoices NOTIFY setupChanged)
    // The account's rights, as the device page keeps them: without set-point operation the
    // air conditioner shows its icon in place of the dial, without mode operation no mode button.
    Q_PROPERTY(bool spAllowed READ spAllowed NOTIFY setupChanged)
    Q_PROPERTY(bool modeAllowed READ modeAllowed NOTIFY setupChanged)

public:
    explicit IrDevOperationPageModel(QQuickItem* parent = nullptr);
    ~IrDevOperationPageModel() override;

    QString pointId() const { return _pointId; }
    void setPointId(const QString& id);
    QString name() const { return _name; }
    QString usage() const { return _usage; }
    QString iconAsset() const { return _iconAsset; }
    QVariantList modeChoices() const { return _modeChoices; }
    QVariantList fanChoices() const { return _fanChoices; }
    bool spAllowed() const { return _spAllowed; }
    bool modeAllowed() const { return _modeAllowed; }

    // Reads the record, completes "last_command" and registers the providers; once, when the
    // point id is set.
    void setup();
    // The back button: the providers go, the page closes.
    Q_INVOKABLE void back();
    // A TV pad button: {"ir": {"general": the code taught under `key`, null when none}}.
    Q_INVOKABLE void sendTvKey(const QString& key);

    // "last_command" with every missing or mistyped key at its default (in place).
    static void completeLastCommand(Json& record);
    // The air conditioner's "ir" object from "last_command"; none when its mode or fan has no
    // infrared word.
    static std::optional<Json> createAcCommand(const Json& lastCommand);
    // The choices of the mode ("mode" without "T") and fan ("fanstep3" without "Q") buttons
    // whose infrared words "ir_com" lists.
    static QVariantList modeChoicesOf(const Json& irCom);
    static QVariantList fanChoicesOf(const Json& irCom);

Q_SIGNALS:
    void setupChanged();

protected:
    void componentComplete() override;

private:
    void _registerProviders();
    void _listen();
    void _changed(const QString& key);
    void _delayAcCommand();
    void _removeProviders();

    QString _pointId;
    QString _name;
    QString _usage;
    QString _iconAsset;
    QVariantList _modeChoices;
    QVariantList _fanChoices;
    bool _setUp = false;
    bool _spAllowed = true;
    bool _modeAllowed = true;
    // Set while the page puts a value back: that is no change to send.
    bool _quiet = false;
    std::shared_ptr<Json> _record;
};

} // namespace kestil
