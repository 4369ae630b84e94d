import QtQuick
import Kestil.Shell

// An on/off switch in the rounded track-and-knob style, at 0.7 of its usual size, on a bool
// provider (given as the object or by `providerKey`). A tap or a drag of the knob writes the new
// value. Without a provider (the controller gave no value) it is drawn as having none, neither on
// nor off: a fixed, unfilled track inside a thin outline with a dash and no knob; it takes no tap
// and no Tab stop.
Item {
    id: sw
    property StateProvider provider: providerRef.provider
    property string providerKey
    readonly property bool checked: provider !== null && provider.value === true
    readonly property bool hasValue: provider !== null
    // The knob's travel while it is dragged (null: follow the value).
    property var dragX: null

    ProviderRef {
        id: providerRef
        key: sw.providerKey
    }

    implicitWidth: 51 * 0.7
    implicitHeight: 31 * 0.7

    function write(on) {
        if (provider)
            provider.value = on
    }

    Rectangle {
        id: track
        anchors.centerIn: parent
        width: 51 * 0.7
        height: 31 * 0.7
        radius: height / 2
        color: !sw.hasValue ? "transparent" : sw.checked ? KestilColors.active : "#E9E9EB"
        border.width: sw.hasValue ? 0 : 1
        border.color: KestilColors.inactive
        Behavior on color { ColorAnimation { duration: 200 } }

        Rectangle {
            objectName: "noValue"
            visible: !sw.hasValue
            anchors.centerIn: parent
            width: 8
            height: 2
            radius: 1
            color: KestilColors.fontGray
        }
        KestilShadow {
            visible: sw.hasValue
            anchors.fill: knob
            anchors.margins: -padding
            radius: knob.radius
            offsetY: 2
            blur: 4
            color: Qt.rgba(0, 0, 0, 0.2)
        }
        Rectangle {
            id: knob
            objectName: "knob"
            visible: sw.hasValue
            readonly property real travel: track.width - width - 4
            width: track.height - 4
            height: width
            radius: width / 2
            y: 2
            x: 2 + (sw.dragX !== null ? sw.dragX : (sw.checked ? travel : 0))
            color: "white"
            Behavior on x {
                enabled: sw.dragX === null
                NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: sw.hasValue
        property real startX: 0
        property bool moved: false
        onPressed: mouse => { startX = mouse.x; moved = false }
        onPositionChanged: mouse => {
            if (!sw.provider)
                return
            if (Math.abs(mouse.x - startX) > 3)
                moved = true
            if (moved)
                sw.dragX = Math.max(0, Math.min(knob.travel,
                                                (sw.checked ? knob.travel : 0) + mouse.x - startX))
        }
        onReleased: {
            if (moved && sw.dragX !== null) {
                const on = sw.dragX > knob.travel / 2
                sw.dragX = null
                if (on !== sw.checked)
                    sw.write(on)
            } else {
                sw.dragX = null
                sw.write(!sw.checked)
            }
        }
        onCanceled: sw.dragX = null
    }
    FocusFrame {
        enabled: sw.hasValue
        radius: height / 2
        onActivated: sw.write(!sw.checked)
    }
}
