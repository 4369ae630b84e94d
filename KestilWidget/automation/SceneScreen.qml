pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Automation

// The scene tiles in a column as wide as the list; an empty state when nothing is listed, or
// when the scenes were not read. `favorite` lists only the scenes marked as favourites (the
// dashboard's section).
SceneScreenModel {
    id: screen

    EmptyScreen {
        objectName: "emptyList"
        anchors.centerIn: parent
        visible: screen.tiles.count === 0
        icon: screen.favorite ? "assets/icons/add_to_favorite.svg" : "assets/icons/no_scene.svg"
        title: screen.unreadWord !== "" ? screen.unreadWord
                                        : screen.favorite ? "no_fav_scene" : "no_scene"
    }
    // Only the tiles in sight (and a few around them) exist: a hundred scenes would otherwise
    // all be made, laid out and held.
    ListView {
        id: list
        objectName: "sceneList"

        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: screen.tiles
        delegate: SceneTile {
            required property int index
            sceneScreen: screen
            onFocused: list.positionViewAtIndex(index, ListView.Contain)
        }
    }
}
