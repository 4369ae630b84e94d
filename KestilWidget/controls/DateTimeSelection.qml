pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A card to step through days: a back arrow, the DateSelector on the date provider, an hour
// box when `providerTime` (the key of an hour text provider) is given, and a forward arrow.
// The arrows move the date by one calendar day, without bounds.
SelectorCard {
    id: control
    property string providerKey
    property string providerTime: ""
    property StateProvider provider: providerRef.provider

    function step(days) {
        SelectorLogic.stepProviderDays(provider, days)
    }

    ProviderRef {
        id: providerRef
        key: control.providerKey
    }

    Item {
        width: parent.width
        height: 40
        StdIconButton {
            objectName: "backArrow"
            anchors.left: parent.left
            anchors.leftMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/chevron_left.svg"
            iconSize: 20
            iconColor: KestilColors.fontBlack
            onClicked: control.step(-1)
        }
        Row {
            anchors.centerIn: parent
            DateSelector {
                objectName: "dateSelector"
                providerKey: control.providerKey
                margin: 5
            }
            ComponentSlot {
                active: control.providerTime !== ""
                sourceComponent: InputSelector {
                    objectName: "hourSelector"
                    providerKey: control.providerTime
                    items: SelectorLogic.createHourlyData()
                    boxWidth: 60
                    looping: true
                    margin: 5
                }
            }
        }
        StdIconButton {
            objectName: "forwardArrow"
            anchors.right: parent.right
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/chevron_right.svg"
            iconSize: 20
            iconColor: KestilColors.fontBlack
            onClicked: control.step(1)
        }
    }
}
