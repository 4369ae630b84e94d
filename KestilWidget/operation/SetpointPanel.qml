import QtQuick
import Kestil.Operation

// The set-point dial of an air conditioner: `SetpointPanel { pointId: ...; providerKey: "csp" }`.
// It shows the set point of the unit's operating state in the provider (Celsius) in the user's
// unit, and its "-" and "+" write the moved value back; it never sends anything.
SetpointDialFace {
    simple: false
}
