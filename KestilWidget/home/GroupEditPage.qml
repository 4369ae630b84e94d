pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Home

// The group editor: icon, name, members, the tile's two targets, and delete for an existing
// group. Save sends the group; back leaves without saving.
GroupEditPageModel {
    id: page
    readonly property StateProvider iconProvider: pageIconRef.provider
    readonly property string iconName: iconProvider ? iconProvider.value : ""

    ProviderRef {
        id: pageIconRef
        key: "icon"
    }

    function openIconSheet() {
        UiHost.showSafeModalBottomSheet(iconSheet, { "backgroundColor": KestilColors.background })
    }
    function openMemberSheet() {
        UiHost.showSafeModalBottomSheet(memberSheet, { "backgroundColor": KestilColors.background,
                                                       "isDefaultHeight": true })
    }

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.isNew ? "add_group" : "edit_group"
        showSave: true
        backEnabled: !page.busy
        saveEnabled: !page.busy
        onBackClicked: page.back()
        onSaveClicked: page.save()
    }
    Flickable {
        id: body
        objectName: "editorBody"
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: top.height + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: top
            width: body.width
            spacing: 6

            Text {
                objectName: "goneNote"
                visible: page.gone
                x: 0.05 * parent.width
                width: 0.9 * parent.width
                topPadding: 10
                text: Ksys.word("group_gone", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.alert
                wrapMode: Text.Wrap
            }
            Item {
                width: parent.width
                height: 120
                Rectangle {
                    anchors.centerIn: parent
                    width: 100
                    height: 100
                    radius: 10
                    color: KestilColors.background
                    border.color: KestilColors.lightGray
                    KestilIcon {
                        objectName: "groupIcon"
                        anchors.centerIn: parent
                        asset: KestilIcons.groupIconMap[page.iconName] ?? "assets/icons/default_group.svg"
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
                        size: 40
                        circle: true
                        padding: 8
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
                hint: "grp_name"
                counterText: true
                length: 30
            }
            ListTitle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 0.9 * parent.width
                title: "select_devices"
                StdIconButton {
                    objectName: "addMembers"
                    asset: "assets/icons/add.svg"
                    iconColor: KestilColors.fontBlack
                    iconSize: 24
                    size: 40
                    onClicked: page.openMemberSheet()
                }
            }
            PartsFrame {
                id: memberFrame
                objectName: "memberList"
                // As wide as the rows above and below it.
                anchors.horizontalCenter: parent.horizontalCenter
                topMargin: 5
                bottomMargin: 5
                Repeater {
                    model: page.members
                    ListItem {
                        required property var modelData
                        objectName: "member_" + modelData.id
                        width: memberFrame.cardWidth
                        text: modelData.text
                        icon: modelData.icon
                        iconColor: KestilColors.fontBlack
                    }
                }
            }
            Text {
                objectName: "keptNote"
                visible: page.keepsUnshown && !page.gone
                x: 0.05 * parent.width
                width: 0.9 * parent.width
                text: Ksys.word("kept_unshown", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.fontGray
                wrapMode: Text.Wrap
            }
            Text {
                x: 0.05 * parent.width
                width: 0.9 * parent.width
                text: Ksys.word("group_option", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.fontGray
                wrapMode: Text.Wrap
            }
            SelectionButton2 {
                objectName: "tempTarget"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "temp_targ"
                items: page.tempChoices
                order: page.tempOrder
                title: "select_device"
                hintText: "temp"
            }
            SelectionButton2 {
                objectName: "valueTarget"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "value_targ"
                items: page.valueChoices
                order: page.valueOrder
                title: "select_device"
                hintText: "value_target"
            }
            DeleteButton {
                objectName: "deleteButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !page.isNew
                enabled: !page.busy
                onClicked: page.remove()
            }
        }
    }
    Component {
        id: memberSheet
        Column {
            id: members
            property var sheet
            width: parent ? parent.width : 400
            BottomSheetTitle {
                width: parent.width
                title: "select_devices"
                sheet: members.sheet
            }
            MultiSelection {
                objectName: "memberChoice"
                width: parent.width
                height: 0.55 * (Window.height > 0 ? Window.height : 600) - 70
                providerKey: "selection"
                items: page.candidates
            }
        }
    }
    Component {
        id: iconSheet
        Item {
            id: icons
            property var sheet
            readonly property StateProvider provider: iconRef.provider
            readonly property string current: provider ? provider.value : ""
            ProviderRef {
                id: iconRef
                key: "icon"
            }
            implicitHeight: iconTitle.height + row.height + 20
            BottomSheetTitle {
                id: iconTitle
                width: parent.width
                title: "sel_icon"
                sheet: icons.sheet
            }
            ListView {
                id: row
                objectName: "iconList"
                anchors.top: iconTitle.bottom
                anchors.topMargin: 10
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                height: 100
                orientation: ListView.Horizontal
                spacing: 10
                clip: true
                cacheBuffer: 100 * count
                model: KestilIcons.groupIconNames
                delegate: StdIconButton {
                    required property string modelData
                    // The current icon: it takes the keys as the sheet opens.
                    readonly property bool chosen: modelData === icons.current
                    objectName: "iconChoice_" + modelData
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    size: 70
                    iconSize: 60
                    asset: KestilIcons.groupIconMap[modelData] ?? "assets/icons/default_group.svg"
                    iconColor: modelData === icons.current ? KestilColors.active : KestilColors.fontBlack
                    onClicked: {
                        if (icons.provider)
                            icons.provider.value = modelData
                        icons.sheet.finish(modelData)
                    }
                }
                Component.onCompleted: {
                    const names = Array.from(KestilIcons.groupIconNames)
                    positionViewAtIndex(Math.max(0, names.indexOf(icons.current)), ListView.Beginning)
                }
            }
        }
    }
}
