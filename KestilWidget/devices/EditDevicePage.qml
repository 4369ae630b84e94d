pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Devices

// One point's name, icon, notifications, unit and limits; "save" sends them, back sends nothing. A
// field whose key the point's record lacks is fixed: a save carries nothing of it.
EditDevicePageModel {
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
        title: "edit_device"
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

    // One titled row with its control, alone in a card.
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
                        objectName: "tileIcon"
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
                visible: page.showNotify
                title: "notify"
                StdSwitch { provider: page.notifySwitch }
            }
            SettingRow {
                visible: page.showUnit
                title: "unit"
                ValueInput { objectName: "unitInput"; providerKey: "unit"; boxWidth: 60; readOnly: !page.unitHeld }
            }
            SettingRow {
                visible: page.showLimits
                title: "limit_mon"
                StdSwitch { provider: page.limitSwitch }
            }
            SettingRow {
                visible: page.showLimits
                title: "up_lim"
                ValueInput { objectName: "upperLimit"; providerKey: "limit_u"; boxWidth: 60; keyboardType: "number"; readOnly: !page.limitsHeld }
            }
            SettingRow {
                visible: page.showLimits
                title: "low_lim"
                ValueInput { objectName: "lowerLimit"; providerKey: "limit_l"; boxWidth: 60; keyboardType: "number"; readOnly: !page.limitsHeld }
            }
            SettingRow {
                visible: page.showTempLimits
                title: "temp_limit"
                StdSwitch { provider: page.tempLimitSwitch }
            }
            SettingRow {
                visible: page.showTempLimits
                title: "rt_ulim"
                ValueInput { objectName: "upperTempLimit"; providerKey: "temp_limit_u"; boxWidth: 60; keyboardType: "number"; readOnly: !page.tempLimitsHeld }
            }
            SettingRow {
                visible: page.showTempLimits
                title: "rt_llim"
                ValueInput { objectName: "lowerTempLimit"; providerKey: "temp_limit_l"; boxWidth: 60; keyboardType: "number"; readOnly: !page.tempLimitsHeld }
            }
        }
    }
}
