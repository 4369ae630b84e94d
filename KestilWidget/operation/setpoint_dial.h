#pragma once
// The arithmetic of the set-point dial (`SetpointDial`: presses, ring fraction and texts) and the
// full dial of an air conditioner that reads its state from the point's record
// (`SetpointPanel`), without Qt Quick. Values inside the dial are in the display unit; the
// provider holds Celsius.

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_json.h"

#include <QRgb>
#include <QString>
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

} // namespace kestil
