pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation

// One scene as a card: its icon, its name over the favourite star, and the run button. A tap
// (Space/Enter) opens the scene editor; a long press (the menu key or Shift+F10) offers editing
// and deletion to an account that may change the scene.
PartsFrame {
    id: tile
    required property SceneScreenModel sceneScreen
    required property string sceneId
    required property string name
    required property string iconAsset
    required property string owner
    // The star, read again whenever this tile's star changes.
    property bool starred: sceneScreen.isFavorite(sceneId)
    // Its first and last Tab stops: a list moves on from the last and back from the first.
    readonly property bool firstStopFocused: keys.activeFocus
    readonly property bool lastStopFocused: runButton.keyboardFocused
    // The tile's own Tab stop took the keyboard focus.
    signal focused

    objectName: "sceneTile_" + sceneId
    margin: 5
    frameWidth: -1 // as wide as the list

    function takeFocus() {
        keys.forceActiveFocus(Qt.TabFocusReason)
    }
    function takeLastFocus() {
        runButton.takeFocus()
    }

    function openMore() {
        if (tile.sceneScreen.mayChange(tile.owner))
            UiHost.showSafeModalBottomSheet(moreSheet, { "backgroundColor": KestilColors.background })
    }

    Connections {
        target: tile.sceneScreen
        function onStarChanged(id) {
            if (id === tile.sceneId)
                tile.starred = tile.sceneScreen.isFavorite(tile.sceneId)
        }
    }

    Item {
        width: tile.cardWidth
        height: 72
        MouseArea {
            objectName: "tileArea"
            anchors.fill: parent
            pressAndHoldInterval: 500
            onClicked: tile.sceneScreen.openEditor(tile.sceneId)
            onPressAndHold: tile.openMore()
        }
        FocusFrame {
            id: keys
            onActivated: tile.sceneScreen.openEditor(tile.sceneId)
            onActiveFocusChanged: {
                if (activeFocus)
                    tile.focused()
            }
            Keys.onMenuPressed: tile.openMore()
            Keys.onReleased: event => {
                if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                    event.accepted = true
                    tile.openMore()
                }
            }
        }
        IndentCircle {
            id: iconCircle
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            icon: tile.iconAsset
            iconColor: KestilColors.active
            iconSize: 24
            diameter: 48
        }
        Column {
            anchors.left: iconCircle.right
            anchors.leftMargin: 12
            anchors.right: runButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                objectName: "sceneName"
                width: parent.width
                elide: Text.ElideRight
                text: tile.name
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.fontBlack
            }
            StdIconButton {
                objectName: "star"
                size: 18
                iconSize: 18
                asset: tile.starred ? "assets/icons/favorite_filled.svg"
                                    : "assets/icons/favorite_default.svg"
                onClicked: tile.sceneScreen.setFavoriteScene(tile.sceneId, !tile.starred)
            }
        }
        StdIconButton {
            id: runButton
            objectName: "runButton"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            size: 44
            circle: true
            color: KestilColors.active
            asset: "assets/icons/execute.svg"
            iconColor: "white"
            iconSize: 22
            onClicked: tile.sceneScreen.execute(tile.sceneId)
        }
    }

    Component {
        id: moreSheet
        Column {
            id: more
            property var sheet
            width: parent ? parent.width : 0
            bottomPadding: 16
            Connections {
                target: tile.sceneScreen
                function onSheetDone() {
                    if (more.sheet)
                        more.sheet.finish(true)
                }
            }
            BottomSheetTitle {
                width: parent.width
                title: "more"
                sheet: more.sheet
            }
            PartsFrame {
                anchors.horizontalCenter: parent.horizontalCenter
                // The sheet closes first: the editor is a page, which a popup would cover.
                ListButton {
                    objectName: "editScene"
                    width: parent.width
                    // Its deletion went out: the scene is changed no more.
                    enabled: !Array.from(tile.sceneScreen.deletionsSent).includes(tile.sceneId)
                    opacity: enabled ? 1 : 0.4
                    name: "edit_scene"
                    icon: "assets/icons/edit_1.svg"
                    iconColor: KestilColors.fontBlack
                    textColor: KestilColors.fontBlack
                    onClicked: {
                        if (more.sheet)
                            more.sheet.finish(false)
                        tile.sceneScreen.openEditor(tile.sceneId)
                    }
                }
                ListButton {
                    objectName: "deleteScene"
                    width: parent.width
                    enabled: !Array.from(tile.sceneScreen.deletionsSent).includes(tile.sceneId)
                    opacity: enabled ? 1 : 0.4
                    name: "delete"
                    icon: "assets/icons/delete.svg"
                    iconColor: KestilColors.alert
                    textColor: KestilColors.alert
                    onClicked: tile.sceneScreen.deleteCallback(tile.sceneId)
                }
            }
        }
    }
}
