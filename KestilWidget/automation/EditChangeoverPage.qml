pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation

// Creates, edits or deletes a changeover group: name, mode, heat override ("vote") or target
// ("fix"), and its air conditioners with their weights. While a save or deletion waits, its
// choices are held with its buttons.
EditChangeoverPageModel {
    id: page
    readonly property real cardWidth: 0.9 * (page.width > 0 ? page.width : 400)

    function iconColor(master) {
        return master ? KestilColors.active : KestilColors.fontBlack
    }
    // The offered points with their icons in the rows' colours.
    readonly property var sheetItems: {
        const offered = page.offeredItems
        const items = []
        for (let i = 0; i < offered.length; ++i)
            items.push({ "text": offered[i].text, "icon": offered[i].icon,
                         "iconColor": page.iconColor(offered[i].master) })
        return items
    }

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.title
        showSave: true
        backEnabled: !page.busy
        saveEnabled: !page.busy
        onBackClicked: page.back()
        onSaveClicked: page.save()
    }

    Component {
        id: memberSheet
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
                objectName: "memberList"
                anchors.top: sheetTitle.bottom
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 15
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 5
                anchors.rightMargin: 5
                providerKey: "selected_dev_provider"
                items: page.sheetItems
            }
        }
    }
    Flickable {
        id: body
        objectName: "body"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true
        Column {
            id: column
            width: parent.width
            spacing: 10
            topPadding: 5
            bottomPadding: 15
            TextInputKestil {
                objectName: "nameInput"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "name_provider"
                initialText: page.initialName
                hint: "name"
                counterText: true
                length: 30
                onAccepted: page.save()
            }
            PartsFrame {
                id: modeFrame
                anchors.horizontalCenter: parent.horizontalCenter
                OperatableListItem {
                    width: modeFrame.cardWidth
                    title: "mode"
                    InputSelector {
                        objectName: "modeSelector"
                        enabled: !page.busy
                        opacity: enabled ? 1 : 0.4
                        providerKey: "mode_provider"
                        items: ["vote", "fix"]
                        boxWidth: 90
                        selectorHeight: 120
                    }
                }
            }
            PartsFrame {
                id: horFrame
                objectName: "horFrame"
                visible: page.mode === "vote"
                anchors.horizontalCenter: parent.horizontalCenter
                OperatableListItem {
                    width: horFrame.cardWidth
                    title: "heat_override"
                    StdSwitch {
                        objectName: "horSwitch"
                        enabled: !page.busy
                        opacity: enabled ? 1 : 0.4
                        providerKey: "hor_provider"
                    }
                }
            }
            Column {
                objectName: "targetBlock"
                visible: page.mode === "fix"
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                spacing: 5
                Text {
                    text: Ksys.word("target", Ksys.wordRevision)
                    textFormat: Text.PlainText
                    font: KestilStyle.message
                    color: KestilColors.fontBlack
                }
                SelectionButton {
                    objectName: "targetSelection"
                    enabled: !page.busy
                    opacity: enabled ? 1 : 0.4
                    faceWidth: page.cardWidth
                    providerKey: "target_provider"
                    items: page.memberRows
                    title: "sel_target"
                }
            }
            ListTitle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                title: "sel_device"
                StdIconButton {
                    objectName: "addMembers"
                    enabled: !page.busy
                    asset: "assets/icons/add.svg"
                    iconColor: KestilColors.fontBlack
                    size: 30
                    onClicked: UiHost.showSafeModalBottomSheet(memberSheet,
                        { "backgroundColor": KestilColors.background, "isDefaultHeight": true })
                }
            }
            PartsFrame {
                id: members
                objectName: "memberFrame"
                anchors.horizontalCenter: parent.horizontalCenter
                Repeater {
                    model: page.memberRows
                    delegate: Item {
                        id: member
                        required property var modelData
                        objectName: "member_" + modelData.id
                        width: page.cardWidth
                        height: fixRow.visible ? fixRow.height : voteRow.height
                        ListItem {
                            id: fixRow
                            visible: page.mode === "fix"
                            width: parent.width
                            text: member.modelData.text
                            icon: member.modelData.icon
                            iconColor: page.iconColor(member.modelData.master)
                        }
                        // Made anew each time "vote" shows it, after the page registered the
                        // member's weight.
                        ComponentSlot {
                            id: voteRow
                            active: page.mode !== "fix"
                            width: parent.width
                            fillWidth: true
                            sourceComponent: Component {
                                OperatableListItem {
                                    text: member.modelData.text
                                    icon: member.modelData.icon
                                    iconColor: page.iconColor(member.modelData.master)
                                    value: "weight"
                                    InputSelector {
                                        objectName: "weight_" + member.modelData.id
                                        enabled: !page.busy
                                        opacity: enabled ? 1 : 0.4
                                        providerKey: member.modelData.id
                                        items: ["0", "1", "2", "3"]
                                        boxWidth: 50
                                        selectorHeight: 120
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "keptNote"
                visible: page.keepsUnshown
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                text: Ksys.word("kept_unshown", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.fontGray
                wrapMode: Text.Wrap
            }
            DeleteButton {
                objectName: "deleteButton"
                enabled: !page.busy
                visible: page.editing
                anchors.horizontalCenter: parent.horizontalCenter
                onClicked: page.remove()
            }
        }
    }
}
