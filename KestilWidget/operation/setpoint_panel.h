#pragma once
// The set-point dial: the arithmetic of its presses, ring and texts (`SetpointDial`), the full
// dial of an air conditioner that reads its state from the point's record (`SetpointPanel`), the
// painted ring (`SetpointRing`) and the item QML builds both dials on (`SetpointDialItem`).
// Values inside the dial are in the display unit; the provider holds Celsius.

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/provider_ref.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QRgb>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace kestil {

class SetpointDial
{
public:
    explicit SetpointDial(const GlobalAccess& access) : _access(&access) {}
    virtual ~SetpointDial() = default;

    // The value shown, from the provider's Celsius.
    void setCelsius(double celsius) { _value = _access->spConvert(celsius); }
    double value() const { return _value; }
    double minimum() const { return _access->spConvert(_minC); }
    double maximum() const { return _access->spConvert(_maxC); }
    double step() const { return _step; }
    bool decimalShown() const { return _decimalShown; }
    QString unit() const { return _unit; }
    // The mode colour; none when the dial is an empty box.
    std::optional<QRgb> colour() const { return _colour; }

    // One press: moves the value, keeps it in range and gives the Celsius to write.
    double plus();
    double minus();

    // The filled part of the circle, unclamped (equal ends show the minimum's 0.079125).
    static double arcFraction(double value, double minimum, double maximum);
    double fraction() const { return arcFraction(_value, minimum(), maximum()); }
    // "24" and ".5" with decimals; the whole degrees and "" without.
    QString figures() const;
    QString decimal() const;
    // "18.0°C"
    QString minimumText() const;
    QString maximumText() const;

protected:
    const GlobalAccess* _access;
    double _value = 0;
    QString _unit;
    double _minC = 18;
    double _maxC = 30;
    double _step = 0;
    std::optional<QRgb> _colour;
    bool _decimalShown = true;
};

// The dial of an air conditioner: its mode colour, range and step come from the point's record.
class SetpointPanel : public SetpointDial
{
public:
    explicit SetpointPanel(const GlobalAccess& access = ksys()) : SetpointDial(access) {}
    void GetPointData(const Json& record);

    // " 25.0 °C", " -- °C" without a room temperature.
    QString roomText() const;
    bool roomShown() const { return !_hideMode; }
    std::optional<double> roomTemperature() const { return _room; }
    QString actualMode() const { return _actualMode; }

private:
    std::optional<double> _room;
    QString _actualMode;
    bool _hideMode = false;
};

// The ring: a track round the whole circle and an arc of `fraction` from the bottom, clockwise,
// with a thin outline inside.
class SetpointRing : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fraction MEMBER _fraction WRITE setFraction NOTIFY ringChanged)
    Q_PROPERTY(QColor color MEMBER _color WRITE setColor NOTIFY ringChanged)

public:
    explicit SetpointRing(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    // The ring of `diameter` at (0, 0); the arc is clamped to the whole circle.
    static void paintRing(QPainter* painter, qreal diameter, double fraction, const QColor& color);

    void setFraction(double f) { set(_fraction, f); }
    void setColor(const QColor& c) { set(_color, c); }

Q_SIGNALS:
    void ringChanged();

private:
    template <typename T> void set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT ringChanged();
        update();
    }

    double _fraction = 0;
    QColor _color;
};

// What the dial's view binds to. Unless a provider is given, the dial follows the provider of
// `providerKey` as it is registered, replaced or removed. The record is read at each refresh:
// the given `record` when there is one, else the current controller's record of `pointId`.
class SetpointDialItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pointId MEMBER _pointId NOTIFY sourceChanged)
    Q_PROPERTY(QString providerKey MEMBER _providerKey NOTIFY sourceChanged)
    Q_PROPERTY(kestil::StateProvider* provider READ provider WRITE setProvider NOTIFY sourceChanged)
    Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY sourceChanged)
    // The fixed-range dial of an infrared air conditioner.
    Q_PROPERTY(bool simple MEMBER _simple NOTIFY sourceChanged)

    Q_PROPERTY(bool active READ active NOTIFY viewChanged)
    Q_PROPERTY(QColor modeColor READ modeColor NOTIFY viewChanged)
    Q_PROPERTY(double value READ value NOTIFY viewChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY viewChanged)
    Q_PROPERTY(QString figures READ figures NOTIFY viewChanged)
    Q_PROPERTY(QString decimal READ decimal NOTIFY viewChanged)
    Q_PROPERTY(QString unit READ unit NOTIFY viewChanged)
    Q_PROPERTY(bool roomShown READ roomShown NOTIFY viewChanged)
    Q_PROPERTY(QString roomText READ roomText NOTIFY viewChanged)
    Q_PROPERTY(QString minimumText READ minimumText NOTIFY viewChanged)
    Q_PROPERTY(QString maximumText READ maximumText NOTIFY viewChanged)

public:
    explicit SetpointDialItem(QQuickItem* parent = nullptr);
    ~SetpointDialItem() override;

    kestil::StateProvider* provider() const { return _provider; }
    void setProvider(kestil::StateProvider* provider);
    QVariant record() const { return _record; }
    void setRecord(const QVariant& record);

    bool active() const;
    QColor modeColor() const;
    double value() const;
    double fraction() const;
    QString figures() const;
    QString decimal() const;
    QString unit() const;
    bool roomShown() const;
    QString roomText() const;
    QString minimumText() const;
    QString maximumText() const;

    // Presses: the new set point goes into the provider (nothing without one).
    Q_INVOKABLE void plus();
    Q_INVOKABLE void minus();
    // Reads the record again (it does so by itself on every push of its point).
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void sourceChanged();
    void viewChanged();

protected:
    void componentComplete() override;

private:
    void write(double celsius);
    Json currentRecord() const;
    void followPoint();

    QString _pointId;
    QString _providerKey;
    QPointer<StateProvider> _provider;
    QMetaObject::Connection _watch;
    // The point's pushes, while the dial reads the controller's record of `pointId`.
    QMetaObject::Connection _pushes;
    // The key's provider as the registry holds it; made when no provider was given.
    ProviderRef* _ref = nullptr;
    QVariant _record;
    bool _simple = false;
    bool _complete = false;
    std::unique_ptr<SetpointDial> _dial;
};

} // namespace kestil
