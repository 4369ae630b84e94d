import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation

// The colour picker on a colour provider: a hue-saturation wheel with a brightness strip beside
// it (each touch writes the picked colour, opaque), a preview dot and a hex field AARRGGBB (six
// digits mean opaque; the typed colour is written as it stands, text that is no colour writes
// nothing and marks the field), and "done". Every change is written at once; there is no cancel.
Item {
    id: picker
    property StateProvider colorProvider: null
    // The dialog holding the picker (set by the UI host).
    property var dialog: null
    readonly property color current: colorProvider && colorProvider.value !== undefined
                                     ? colorProvider.value : "white"
    property bool hexInvalid: false

    implicitWidth: 280
    implicitHeight: column.implicitHeight

    Component.onCompleted: {
        wheel.show(current)
        hex.text = OperationValues.hexText(current)
    }

    function writePicked() {
        if (!colorProvider)
            return
        const picked = wheel.color
        colorProvider.value = picked
        hex.text = OperationValues.hexText(picked)
        hexInvalid = false
    }
    function writeHex(text) {
        const typed = OperationValues.parseHex(text)
        hexInvalid = typed === undefined
        if (hexInvalid || !colorProvider)
            return
        colorProvider.value = typed
        wheel.show(typed)
    }
    function done() {
        if (dialog)
            dialog.finish(null)
    }

    Column {
        id: column
        width: parent.width
        spacing: 14

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Ksys.word("sel_color", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.sized(24, 400, Ksys.wordRevision)
            color: KestilColors.fontBlack
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            ColorWheel {
                id: wheel
                objectName: "colorWheel"
                width: 200
                height: 200
                MouseArea {
                    anchors.fill: parent
                    onPressed: mouse => { wheel.pick(mouse.x, mouse.y); picker.writePicked() }
                    onPositionChanged: mouse => { wheel.pick(mouse.x, mouse.y); picker.writePicked() }
                }
            }
            Rectangle {
                id: strip
                objectName: "valueStrip"
                width: 24
                height: 200
                radius: 4
                border.width: 1
                border.color: KestilColors.inputArea
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.hsva(wheel.hue / 360, wheel.saturation, 1, 1) }
                    GradientStop { position: 1; color: "black" }
                }
                Rectangle {
                    x: -3
                    width: parent.width + 6
                    height: 4
                    radius: 2
                    y: (1 - wheel.value) * (strip.height - height)
                    color: "white"
                    border.width: 1
                    border.color: KestilColors.fontGray
                }
                MouseArea {
                    anchors.fill: parent
                    // The ends' last pixels count as full and no brightness.
                    function take(y) {
                        wheel.value = Math.max(0, Math.min(1, 1 - (y - 2) / (strip.height - 4)))
                        picker.writePicked()
                    }
                    onPressed: mouse => take(mouse.y)
                    onPositionChanged: mouse => take(mouse.y)
                }
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            Rectangle {
                objectName: "colorPreview"
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                radius: 15
                color: picker.current
                border.width: 1
                border.color: KestilColors.inputArea
            }
            Item {
                width: 120 + 20
                height: 36
                Rectangle {
                    objectName: "pickerHexFrame"
                    x: 10
                    y: 5
                    width: 120
                    height: 26
                    radius: 4
                    color: KestilColors.inputArea
                    border.width: picker.hexInvalid || hex.activeFocus ? 1 : 0
                    border.color: picker.hexInvalid ? KestilColors.alert : KestilColors.active
                    TextInput {
                        id: hex
                        objectName: "hexInput"
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        verticalAlignment: TextInput.AlignVCenter
                        font.family: KestilStyle.fontFamily
                        font.pixelSize: 14
                        font.capitalization: Font.AllUppercase
                        color: KestilColors.fontBlack
                        maximumLength: 9
                        selectByMouse: true
                        activeFocusOnTab: true
                        onTextEdited: picker.writeHex(text)
                    }
                }
            }
        }
        PushButton {
            objectName: "colorDone"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "done"
            buttonWidth: 160
            onClicked: picker.done()
        }
    }
}
