pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Home

// The tiles of a list of points in a centred wrap; for favourites, the empty view when none, or
// why none is known while no point list was read.
DeviceScreenModel {
    id: screen

    EmptyScreen {
        objectName: "emptyList"
        anchors.centerIn: parent
        visible: screen.favorite && screen.tiles !== null && screen.tiles.count === 0
        icon: "assets/icons/add_to_favorite.svg"
        // None only once the controller's point list was read.
        title: screen.unreadWord !== "" ? screen.unreadWord : "no_fav_dev"
    }
    // Only the tiles in sight (and a row or so around them) exist: hundreds of starred points
    // would otherwise all be laid out and redrawn. Cells are the tiles' 170 + 2 x 5 margins.
    GridView {
        id: grid
        objectName: "deviceScroller"
        readonly property int perRow: Math.max(1, Math.floor(screen.width / cellWidth))

        width: perRow * cellWidth
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        topMargin: 5
        bottomMargin: 5
        cellWidth: 180
        cellHeight: 82
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: screen.tiles
        delegate: DeviceTile {
            required property int index
            onTapped: screen.tap(index)
            onStarTapped: screen.toggleFavorite(index)
            onFocused: grid.positionViewAtIndex(index, GridView.Contain)
        }
    }
}
