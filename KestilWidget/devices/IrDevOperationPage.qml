pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation
import Kestil.Devices

// Operates an infrared device: an air conditioner's dial over its power, mode and fan buttons,
// a TV's remote pad, or for anything else its icon alone. The controls write the page's
// providers and the pad calls the model, which sends. The pad's inline components reach the page
// by its id, marked for qmllint line by line.
IrDevOperationPageModel {
    id: page
    readonly property real lowerHeight: page.usage === "tv" ? 350 : 200

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    OperationAppBar {
        id: bar
        text: page.name
        onBackClicked: page.back()
    }

    Item {
        id: upper
        objectName: "upper"
        anchors.top: bar.bottom
        anchors.bottom: lower.top
        width: parent.width

        SimpleSetpointPanel {
            objectName: "dial"
            visible: page.usage === "ac" && page.spAllowed
            enabled: visible
            anchors.centerIn: parent
            // Drawn smaller where the window is short, clear of the title and the buttons.
            scale: Math.min(1, Math.max(0, upper.height - 8) / implicitHeight)
            pointId: page.pointId
        }
        KestilIcon {
            objectName: "deviceIcon"
            // Also for an air conditioner whose set point the account may not change.
            visible: page.usage !== "ac" || !page.spAllowed
            anchors.centerIn: parent
            asset: page.iconAsset
            iconHeight: Math.min(0.3 * page.width, upper.height)
            color: KestilColors.fontGray
        }
    }

    Item {
        id: lower
        anchors.bottom: parent.bottom
        width: parent.width
        height: page.lowerHeight

        Row {
            objectName: "acRow"
            visible: page.usage === "ac"
            anchors.centerIn: parent
            OperationStateButton {
                objectName: "power"
                visible: page.usage === "ac"
                margin: 5
                providerKey: "stat"
                iconAsset: "assets/icons/power.svg"
                wordKeyOn: "on"
                wordKeyOff: "off"
            }
            OperationButton {
                objectName: "mode"
                visible: page.usage === "ac" && page.modeAllowed && page.modeChoices.length > 0
                margin: 5
                buttonWidth: 55
                providerKey: "mode"
                wordKey: "mode"
                icons: page.modeChoices
            }
            OperationButton {
                objectName: "fanspeed"
                visible: page.usage === "ac" && page.fanChoices.length > 0
                margin: 5
                buttonWidth: 55
                providerKey: "fanspeed"
                wordKey: "fanspeed"
                icons: page.fanChoices
            }
        }

        Column {
            objectName: "tvPad"
            visible: page.usage === "tv"
            anchors.centerIn: parent

            component PadArrow: OpIconButton {
                property string key
                objectName: "key_" + key
                margin: 3
                iconSize: 24
                iconColor: KestilColors.fontBlack
                onClicked: page.sendTvKey(key)
            }
            component PadSide: Column {
                property string label
                property string upKey
                property string downKey
                anchors.verticalCenter: parent.verticalCenter
                PadArrow {
                    anchors.horizontalCenter: parent.horizontalCenter
                    asset: "assets/icons/chevron_up.svg"
                    key: parent.upKey
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: parent.label
                    textFormat: Text.PlainText
                    font: KestilStyle.std
                    color: KestilColors.fontBlack
                }
                PadArrow {
                    anchors.horizontalCenter: parent.horizontalCenter
                    asset: "assets/icons/chevron_down.svg"
                    key: parent.downKey
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                PadSide {
                    label: "CH"
                    upKey: "channel_up"
                    downKey: "channel_down"
                }
                OpIconButton {
                    objectName: "key_power"
                    anchors.verticalCenter: parent.verticalCenter
                    margin: 20
                    iconSize: 44
                    asset: "assets/icons/power.svg"
                    iconColor: KestilColors.fontBlack
                    onClicked: page.sendTvKey("power")
                }
                PadSide {
                    label: "Vol"
                    upKey: "volume_up"
                    downKey: "volume_down"
                }
            }
            Item {
                width: 1
                height: 30
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                PadArrow {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "assets/icons/chevron_left.svg"
                    key: "up"
                }
                TextOpButton {
                    objectName: "key_menu"
                    anchors.verticalCenter: parent.verticalCenter
                    label: "MENU"
                    buttonWidth: 70
                    onClicked: page.sendTvKey("menu")
                }
                PadArrow {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "assets/icons/chevron_right.svg"
                    key: "down"
                }
            }
            TextOpButton {
                objectName: "key_ok"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "OK"
                buttonWidth: 70
                onClicked: page.sendTvKey("ok")
            }
        }
    }
}
