pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Automation

// The scene tiles in a column as wide as the list; a spinner while the list is built, the
// timeout word when that failed, an empty state when nothing is listed. `favorite` lists only
// the scenes marked as favourites (the dashboard's section).
SceneScreenModel {
    id: screen

    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        visible: screen.listState === "loading"
        running: visible
    }
    Text {
        objectName: "timeout"
        anchors.centerIn: parent
        visible: screen.listState === "failed"
        text: Ksys.word("connection_timeout", Ksys.wordRevision)
        font: KestilStyle.sized(24, 400, Ksys.wordRevision)
        color: KestilColors.fontBlack
    }
    EmptyScreen {
        objectName: "emptyList"
        anchors.centerIn: parent
        visible: screen.listState === "loaded" && screen.tiles.length === 0
        icon: screen.favorite ? "assets/icons/add_to_favorite.svg" : "assets/icons/no_scene.svg"
        title: screen.favorite ? "no_fav_scene" : "no_scene"
    }
    Flickable {
        objectName: "sceneList"
        anchors.fill: parent
        visible: screen.listState === "loaded"
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: parent.width
            Repeater {
                model: screen.tiles
                delegate: SceneTile {
                    required property var modelData
                    sceneScreen: screen
                    sceneId: modelData.sceneId
                    name: modelData.name
                    icon: modelData.icon
                    owner: modelData.owner
                }
            }
        }
    }
}
