pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation

// A new scene or a downloaded one: the icon, the name, one card per action and, for an existing
// scene, delete. "save" sends the scene; back leaves without sending. Read-only for an account
// that may not change the scene; a scene the controller no longer lists says so.
SceneEditPageModel {
    id: page

    function openIconSheet() {
        if (page.editable && !page.busy)
            UiHost.showSafeModalBottomSheet(iconSheet, { "backgroundColor": KestilColors.background })
    }

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.title
        showSave: page.editable
        backEnabled: !page.busy
        saveEnabled: !page.busy
        onBackClicked: page.back()
        onSaveClicked: page.save()
    }
    Column {
        id: head
        anchors.top: titleBar.bottom
        width: parent.width
        spacing: 6

        Text {
            objectName: "goneNote"
            visible: page.gone
            x: 0.05 * parent.width
            width: 0.9 * parent.width
            topPadding: 6
            text: Ksys.word("scene_gone", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.alert
            wrapMode: Text.Wrap
        }
        Item {
            width: parent.width
            height: 110
            Rectangle {
                id: iconFace
                objectName: "sceneIconButton"
                anchors.centerIn: parent
                width: 96
                height: 96
                radius: 10
                color: KestilColors.white
                border.color: KestilColors.lightGray
                KestilIcon {
                    objectName: "sceneIcon"
                    anchors.centerIn: parent
                    asset: page.iconAsset
                    color: KestilColors.fontBlack
                    iconHeight: 70
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: page.editable
                    onClicked: page.openIconSheet()
                }
                FocusFrame {
                    keyboard: page.editable
                    onActivated: page.openIconSheet()
                }
                StdIconButton {
                    objectName: "iconEdit"
                    visible: page.editable
                    anchors.horizontalCenter: parent.right
                    anchors.verticalCenter: parent.bottom
                    anchors.horizontalCenterOffset: -8
                    anchors.verticalCenterOffset: -8
                    size: 32
                    circle: true
                    padding: 7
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
            hint: "scene_name"
            counterText: true
            length: 30
            // Nothing would keep a change on a page that cannot save.
            readOnly: !page.editable
            onAccepted: page.save()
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
            text: Ksys.word("scene_action", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.std
            color: KestilColors.fontGray
        }
        ListTitle {
            visible: page.editable
            anchors.horizontalCenter: parent.horizontalCenter
            width: 0.9 * parent.width
            title: "select_devices"
            StdIconButton {
                objectName: "addAction"
                // Opens no page while a save or the deletion waits.
                enabled: !page.busy
                asset: "assets/icons/add.svg"
                iconColor: KestilColors.fontBlack
                iconSize: 24
                size: 40
                onClicked: page.addAction()
            }
        }
    }
    Flickable {
        id: body
        objectName: "actionList"
        anchors.top: head.bottom
        anchors.topMargin: 4
        anchors.bottom: deleteButton.visible ? deleteButton.top : parent.bottom
        anchors.bottomMargin: 6
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: rows.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: rows
            width: body.width
            // The rows open no page while a save or the deletion waits.
            enabled: !page.busy
            Repeater {
                model: page.rows
                delegate: SceneAction {
                    required property var modelData
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    row: modelData
                    editable: page.editable
                    onOpen: page.openAction(modelData.id)
                    onRemoveRequested: page.removeAction(modelData.id)
                }
            }
        }
    }
    DeleteButton {
        id: deleteButton
        objectName: "deleteButton"
        visible: !page.isNew && page.editable
        enabled: !page.busy
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        onClicked: page.remove()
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
            width: parent ? parent.width : 400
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
                height: 90
                orientation: ListView.Horizontal
                spacing: 10
                clip: true
                cacheBuffer: 80 * count
                model: KestilIcons.sceneIconNames
                delegate: StdIconButton {
                    required property string modelData
                    // The current icon: it takes the keys as the sheet opens.
                    readonly property bool chosen: modelData === icons.current
                    objectName: "iconChoice_" + modelData
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    size: 70
                    iconSize: 60
                    asset: KestilIcons.sceneIconMap[modelData] ?? "assets/icons/default_scene.svg"
                    iconColor: modelData === icons.current ? KestilColors.active : KestilColors.fontBlack
                    onClicked: {
                        if (icons.provider)
                            icons.provider.value = modelData
                        icons.sheet.finish(modelData)
                    }
                }
                // At the current icon when the row is too narrow for all; a key outside the table
                // opens it at its start.
                Component.onCompleted: {
                    const at = Array.from(KestilIcons.sceneIconNames).indexOf(icons.current)
                    positionViewAtIndex(Math.max(0, at), ListView.Beginning)
                }
            }
        }
    }
}
