import QtQuick
import Kestil.Shell

// A square (or round) icon button: a tap anywhere in the box emits `clicked`. Without an
// action (`interactive: false`) it looks the same and ignores taps. The icon is `asset` drawn
// `iconSize` wide in `iconColor`, or any item given as the child.
Item {
    id: button
    property string asset
    property var iconColor
    property real iconSize: 0
    property bool circle: false
    property color color: "transparent"
    property real padding: 0
    property real size: 30
    property bool interactive: true
    readonly property bool pressed: tap.pressed
    // Its Tab stop holds the keyboard focus.
    readonly property bool keyboardFocused: keys.activeFocus
    default property alias content: slot.data
    signal clicked

    function takeFocus() {
        keys.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitWidth: size
    implicitHeight: size
    // Disabled (by itself or the page around it): drawn faded.
    opacity: enabled ? 1 : 0.4

    Rectangle {
        anchors.fill: parent
        radius: button.circle ? width / 2 : 0
        color: button.color
        clip: true

        Rectangle {
            id: splash
            anchors.centerIn: parent
            width: Math.max(parent.width, parent.height)
            height: width
            radius: width / 2
            color: KestilColors.inactive
            opacity: tap.pressed ? 0.35 : 0
            scale: tap.pressed ? 1 : 0.4
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Behavior on scale { NumberAnimation { duration: 200 } }
        }
    }

    Item {
        id: slot
        anchors.fill: parent
        anchors.margins: button.padding

        KestilIcon {
            objectName: "icon"
            anchors.centerIn: parent
            visible: button.asset !== ""
            asset: button.asset
            color: button.iconColor
            iconWidth: button.iconSize > 0 ? button.iconSize : Math.min(slot.width, slot.height)
            iconHeight: button.iconSize > 0 ? 0 : Math.min(slot.width, slot.height)
        }
    }

    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: button.interactive
        onClicked: button.clicked()
    }
    FocusFrame {
        id: keys
        radius: button.circle ? width / 2 : 4
        enabled: button.interactive
        onActivated: button.clicked()
    }
}
