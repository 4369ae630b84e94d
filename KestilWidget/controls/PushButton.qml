import QtQuick
import QtQuick.Controls.Material
import Kestil.Shell

// The primary call to action: a raised stadium button filled in a light blue with the label's
// word. Without an action (`interactive: false`) it shows the disabled look and ignores taps.
Item {
    id: push
    property string label
    property bool interactive: true
    property real buttonWidth: 0 // 0: 0.8 of the window's width
    property real margin: 0
    readonly property alias button: button
    // The colour of the button's face.
    readonly property color fill: button.enabled ? (button.down ? Qt.darker("#26C4EF", 1.1) : "#26C4EF")
                                                 : Qt.rgba(0, 0, 0, 0.12)
    signal clicked

    implicitWidth: button.width + 2 * margin
    implicitHeight: button.height + 2 * margin

    Button {
        id: button
        x: push.margin
        y: push.margin
        width: push.buttonWidth > 0 ? push.buttonWidth : 0.8 * (Window.width > 0 ? Window.width : 400)
        enabled: push.interactive
        highlighted: true
        Material.accent: "#26C4EF"
        Material.elevation: 5
        topInset: 0
        bottomInset: 0
        leftPadding: 14
        rightPadding: 14
        topPadding: 17
        bottomPadding: 17
        font: KestilStyle.sized(15, 600, Ksys.wordRevision) // mixed case, unlike Material's
        text: Ksys.word(push.label, Ksys.wordRevision)
        background: Rectangle {
            implicitHeight: 48
            radius: height / 2
            color: push.fill

            KestilShadow {
                z: -1
                visible: button.enabled
                anchors.fill: parent
                anchors.margins: -padding
                radius: parent.radius
                offsetY: 3
                blur: 5
                color: Qt.rgba(0, 0, 0, 0.25)
            }
        }
        // The focus ring below is the keyboard's stop: Return and Enter press it too.
        focusPolicy: Qt.NoFocus
        onClicked: push.clicked()
    }
    FocusFrame {
        target: button
        radius: button.height / 2
        keyboard: push.interactive
        onActivated: if (push.interactive) push.clicked()
    }
}
