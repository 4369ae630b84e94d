pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Devices

// An IR device: name, icon, blaster, type, brand and code set, the TV's button assignments or
// the air conditioner's test choices with their test sends; "save" stores it on the controller.
EditIrDevicePageModel {
    id: page

    function openIconSheet() {
        UiHost.showSafeModalBottomSheet(iconSheet, { "backgroundColor": KestilColors.background })
    }

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.titleWord
        showSave: true
        backEnabled: !page.busy
        saveEnabled: !page.busy
        onBackClicked: page.back()
        onSaveClicked: page._saveSettings()
    }
    Component {
        id: iconSheet
        PointIconSheet {
            text: page.nameText
        }
    }

    component SettingRow: PartsFrame {
        id: rowFrame
        property string title
        default property alias control: item.control
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        topMargin: 5
        bottomMargin: 5
        OperatableListItem {
            id: item
            objectName: "row_" + rowFrame.title
            width: rowFrame.cardWidth
            title: rowFrame.title
        }
    }

    Flickable {
        id: body
        objectName: "editBody"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 20
        clip: true
        Column {
            id: column
            width: parent.width
            Item {
                width: parent.width
                height: 140
                KestilShadow {
                    anchors.fill: tile
                    anchors.margins: -padding
                    radius: 10
                    offsetX: 0
                    offsetY: 3
                    blur: 8
                    color: Qt.rgba(0, 0, 0, 0.3)
                }
                Rectangle {
                    id: tile
                    objectName: "iconTile"
                    anchors.centerIn: parent
                    width: 100
                    height: 100
                    radius: 10
                    color: KestilColors.background
                    KestilIcon {
                        anchors.centerIn: parent
                        asset: KestilIcons.pointIconMap[page.iconName] ?? "assets/icons/question.svg"
                        color: KestilColors.fontBlack
                        iconHeight: 70
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.openIconSheet()
                    }
                    FocusFrame {
                        onActivated: page.openIconSheet()
                    }
                    StdIconButton {
                        objectName: "iconEdit"
                        anchors.horizontalCenter: parent.right
                        anchors.verticalCenter: parent.bottom
                        anchors.horizontalCenterOffset: -8
                        anchors.verticalCenterOffset: -8
                        size: 30
                        circle: true
                        padding: 5
                        color: KestilColors.active
                        asset: "assets/icons/edit_1.svg"
                        iconColor: KestilColors.white
                        onClicked: page.openIconSheet()
                    }
                }
            }
            TextInputKestil {
                objectName: "nameInput"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "name"
                initialText: page.initialName
                hint: "name"
                counterText: true
                length: 30
                topMargin: 5
                bottomMargin: 5
                onAccepted: page._saveSettings()
            }
            SettingRow {
                id: blasterRow
                title: "targ_irb"
                InputSelector {
                    objectName: "blasterInput"
                    providerKey: "irblaster"
                    items: Array.from(page.blasterNames, name => ({ "text": name }))
                    boxWidth: 160
                }
            }
            SettingRow {
                title: "targ_dev"
                InputSelector { objectName: "typeInput"; providerKey: "type"; items: page.types; boxWidth: 160 }
            }
            SettingRow {
                title: "brand"
                TextOpButton {
                    objectName: "brandButton"
                    enabled: page.hasCloud && !page.cloudUnset
                    opacity: enabled ? 1 : 0.4
                    label: "select"
                    text: page.brandName
                    onClicked: page.openBrand()
                }
            }
            SettingRow {
                title: "model"
                TextOpButton {
                    objectName: "modelButton"
                    enabled: page.hasCloud && !page.cloudUnset && page.brandName !== ""
                    opacity: enabled ? 1 : 0.4
                    label: "select"
                    text: page.codeSet
                    onClicked: page.openModel()
                }
            }
            Text {
                objectName: "cloudUnset"
                visible: page.cloudUnset
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width - 40)
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: Ksys.word("ir_cloud_unset", Ksys.wordRevision)
                font: KestilStyle.sized(13, 400, Ksys.wordRevision)
                color: KestilColors.fontGray
            }
            ListTitle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: blasterRow.width
                title: "btn_assign"
            }
            Repeater {
                model: page.usage === "tv" ? page.buttonList : []
                delegate: SettingRow {
                    id: assignRow
                    required property string modelData
                    title: modelData
                    Row {
                        spacing: 5
                        InputSelector {
                            objectName: "assign_" + assignRow.modelData
                            anchors.verticalCenter: parent.verticalCenter
                            providerKey: assignRow.modelData
                            items: page.functions
                            boxWidth: 130
                        }
                        TextOpButton {
                            objectName: "test_" + assignRow.modelData
                            enabled: page.hasCloud && !page.cloudUnset
                            opacity: enabled ? 1 : 0.4
                            label: "test"
                            onClicked: page.testButton(assignRow.modelData)
                        }
                    }
                }
            }
            SettingRow {
                visible: page.usage === "ac"
                title: "stat"
                InputSelector { objectName: "acStat"; providerKey: "stat"; items: page.powerChoices; boxWidth: 130 }
            }
            SettingRow {
                visible: page.usage === "ac"
                title: "mode"
                InputSelector { objectName: "acMode"; providerKey: "mode"; items: page.modeChoices; boxWidth: 130 }
            }
            SettingRow {
                visible: page.usage === "ac"
                title: "fanspeed"
                InputSelector { objectName: "acFan"; providerKey: "fanspeed"; items: page.fanChoices; boxWidth: 130 }
            }
            TextOpButton {
                objectName: "acTest"
                visible: page.usage === "ac"
                anchors.horizontalCenter: parent.horizontalCenter
                enabled: page.hasCloud && !page.cloudUnset
                opacity: enabled ? 1 : 0.4
                label: "test"
                onClicked: page.acTest()
            }
        }
    }
}
