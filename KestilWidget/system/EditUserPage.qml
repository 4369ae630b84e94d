pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.System

// Adds an account, or edits or deletes one. Administrators get language and notifications,
// users operation limits and their devices.
EditUserPageModel {
    id: page
    readonly property bool adminLayout: page.userClass !== "user"

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.titleKey
        showSave: true
        backEnabled: !page.busy
        saveEnabled: !page.busy
        onBackClicked: page.back()
        onSaveClicked: page.save()
    }

    component ClassRow: OperatableListItem {
        title: "user_class"
        value: page.editing && page.classWord ? Ksys.word(page.classWord, Ksys.wordRevision) : ""
        InputSelector {
            visible: !page.editing
            // Hidden, it must not push the class word away from the row's end.
            width: visible ? implicitWidth : 0
            height: visible ? implicitHeight : 0
            providerKey: "userClass"
            items: ["admin", "user"]
            boxWidth: 100
            selectorHeight: 120
        }
    }
    Component {
        id: deviceSheet
        // Fills the sheet: the list scrolls inside it, down to its last point.
        Item {
            id: sheetContent
            property var sheet
            BottomSheetTitle {
                id: sheetTitle
                width: parent.width
                title: "select_devices"
                sheet: sheetContent.sheet
            }
            MultiSelection {
                objectName: "deviceList"
                anchors.top: sheetTitle.bottom
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 15
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 5
                anchors.rightMargin: 5
                providerKey: "selected_points"
                items: page.pointItems
            }
        }
    }

    Flickable {
        id: body
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: deleteButton.top
        contentHeight: column.implicitHeight
        clip: true
        Column {
            id: column
            width: parent.width
            TextInputKestil {
                objectName: "nameInput"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "name"
                initialText: page.initialName
                hint: "usrname"
                length: 30
                readOnly: page.editing
                topMargin: 5
                bottomMargin: 5
            }
            PasswdInput {
                objectName: "passwdInput"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "passwd"
                // The last field unless the mail address follows.
                onAccepted: if (!page.adminLayout || page.mailAlert.value !== true) page.save()
                topMargin: 5
                bottomMargin: 5
            }
            Text {
                objectName: "keptNote"
                visible: page.keepsUnshown
                anchors.horizontalCenter: parent.horizontalCenter
                width: 0.9 * page.width
                text: Ksys.word("kept_unshown", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.fontGray
                wrapMode: Text.Wrap
            }
            PartsFrame {
                id: classFrame
                objectName: "classFrame"
                anchors.horizontalCenter: parent.horizontalCenter
                topMargin: 5
                bottomMargin: 5
                ClassRow {
                    width: classFrame.cardWidth
                }
                Text {
                    visible: page.adminLayout
                    leftPadding: 10
                    text: Ksys.word("lang_notify", Ksys.wordRevision)
                    textFormat: Text.PlainText
                    font: KestilStyle.std
                    color: KestilColors.fontBlack
                }
                SelectionButton {
                    objectName: "langSelection"
                    visible: page.adminLayout
                    x: 10
                    faceWidth: classFrame.cardWidth - 20
                    providerKey: "lang"
                    items: page.languageItems
                    title: "sel_lang"
                }
                Item { visible: page.adminLayout; width: 1; height: 10 }
            }
            PartsFrame {
                id: switches
                objectName: page.adminLayout ? "notifyFrame" : "limitFrame"
                anchors.horizontalCenter: parent.horizontalCenter
                topMargin: 5
                bottomMargin: 5
                OperatableListItem {
                    width: switches.cardWidth
                    title: page.adminLayout ? "push_notification" : "op_limit"
                    StdSwitch {
                        objectName: page.adminLayout ? "notifySwitch" : "opLimitSwitch"
                        provider: page.adminLayout ? page.notify : page.opLimit
                    }
                }
                OperatableListItem {
                    width: switches.cardWidth
                    title: page.adminLayout ? "mail_alert" : "mode_limit"
                    StdSwitch {
                        objectName: page.adminLayout ? "mailAlertSwitch" : "modeLimitSwitch"
                        provider: page.adminLayout ? page.mailAlert : page.modeLimit
                    }
                }
            }
            TextInputKestil {
                objectName: "emailInput"
                visible: page.adminLayout && page.mailAlert.value === true
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "email"
                initialText: page.initialEmail
                hint: "mailaddr"
                keyboardType: "email"
                length: 50
                onAccepted: page.save()
                topMargin: 5
                bottomMargin: 5
            }
            Item {
                visible: !page.adminLayout
                anchors.horizontalCenter: parent.horizontalCenter
                width: 0.9 * page.width
                height: 40
                ListTitle {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    title: "select_devices"
                }
                StdIconButton {
                    objectName: "addDevices"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "assets/icons/add.svg"
                    iconColor: KestilColors.fontBlack
                    size: 30
                    onClicked: UiHost.showSafeModalBottomSheet(deviceSheet,
                        { "backgroundColor": KestilColors.background, "isDefaultHeight": true })
                }
            }
            PartsFrame {
                id: devices
                visible: !page.adminLayout
                anchors.horizontalCenter: parent.horizontalCenter
                topMargin: 5
                bottomMargin: 10
                Repeater {
                    model: page.registeredRows
                    delegate: ListItem {
                        required property var modelData
                        width: devices.cardWidth
                        text: modelData.name
                        icon: modelData.icon
                        iconSize: 20
                        textColor: KestilColors.fontBlack
                    }
                }
            }
        }
    }
    DeleteButton {
        id: deleteButton
        objectName: "deleteButton"
        visible: page.editing
        enabled: !page.busy
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        height: visible ? implicitHeight : 0
        margin: 10
        onClicked: page.remove()
    }
}
