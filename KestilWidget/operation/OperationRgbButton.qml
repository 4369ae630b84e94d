pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation

// The colour button of an RGBW light: a raised 55 x 55 square with a dot of the provider's colour
// (its alpha is the white byte, so a light without white shows a clear dot) over the word
// "color". A tap opens the colour picker on the same provider in a dialog. (Not a bound
// component file: the dialog host makes the picker outside this file's context.)
KestilWidget {
    id: button
    property string providerKey
    property StateProvider colorProvider: providerRef.provider
    property real margin: 0
    readonly property color color: colorProvider && colorProvider.value !== undefined
                                   ? colorProvider.value : "white"

    ProviderRef {
        id: providerRef
        key: button.providerKey
    }

    implicitWidth: 55 + 2 * margin
    implicitHeight: 55 + 2 * margin

    function open() {
        if (colorProvider)
            UiHost.showDialogOf(picker)
    }
    // "0xRRGGBB" of the colour, without the white byte.
    function getSubtitleOutput(ref) {
        return OperationValues.colorSummary(color)
    }

    Component {
        id: picker
        RgbOperation {
            colorProvider: button.colorProvider
        }
    }

    KestilShadow {
        anchors.fill: face
        anchors.margins: -padding
        radius: 10
        offsetX: 5
        offsetY: 5
        blur: 10
    }
    KestilShadow {
        anchors.fill: face
        anchors.margins: -padding
        radius: 10
        offsetX: -2
        offsetY: -2
        blur: 3
        color: "white"
    }
    Rectangle {
        id: face
        x: button.margin
        y: button.margin
        width: 55
        height: 55
        radius: 10
        color: KestilColors.background

        Column {
            anchors.centerIn: parent
            spacing: 2
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 26
                height: 26
                Rectangle {
                    objectName: "colorDot"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    radius: 10
                    color: button.color
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                    radius: 13
                    color: "transparent"
                    border.width: 1
                    border.color: button.color
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Ksys.word("color", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.iconLabel
                color: KestilColors.fontBlack
            }
        }
    }
    MouseArea {
        anchors.fill: face
        onClicked: button.open()
    }
    FocusFrame {
        target: face
        onActivated: button.open()
    }
}
