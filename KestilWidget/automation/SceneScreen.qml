pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Automation

// The scene tiles in a column as wide as the list; an empty state when nothing is listed.
// `favorite` lists only the scenes marked as favourites (the dashboard's section).
SceneScreenModel {
    id: screen

    EmptyScreen {
        objectName: "emptyList"
        anchors.centerIn: parent
        visible: screen.tiles.count === 0
        icon: screen.favorite ? "assets/icons/add_to_favorite.svg" : "assets/icons/no_scene.svg"
        title: screen.favorite ? "no_fav_scene" : "no_scene"
    }
    // Only the tiles in sight (and a few around them) exist: a hundred scenes would otherwise
    // all be made, laid out and held.
    ListView {
        id: list
        objectName: "sceneList"

        // Tab walks the tiles in list order, scrolling the next one into sight first: delegates
        // are made as they come into view, so their order in the item tree is no guide.
        function focusTile(row, last) {
            if (row < 0 || row >= count)
                return false
            positionViewAtIndex(row, ListView.Contain)
            const next = itemAtIndex(row) as SceneTile
            if (!next)
                return false
            if (last)
                next.takeLastFocus()
            else
                next.takeFocus()
            return true
        }

        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: screen.tiles
        delegate: SceneTile {
            required property int index
            sceneScreen: screen
            onFocused: list.positionViewAtIndex(index, ListView.Contain)
            Keys.onTabPressed: event => {
                event.accepted = lastStopFocused && list.focusTile(index + 1, false)
            }
            Keys.onBacktabPressed: event => {
                event.accepted = firstStopFocused && list.focusTile(index - 1, true)
            }
        }
    }
}
