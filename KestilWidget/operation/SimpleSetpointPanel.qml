import QtQuick
import Kestil.Operation

// The set-point dial of an infrared air conditioner on the provider "sp" (Celsius): 18 to 30 °C
// in whole display degrees, always green, no room temperature.
SetpointDialFace {
    simple: true
    providerKey: "sp"
}
