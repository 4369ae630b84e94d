pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Home

// The tiles of a list of points in a centred wrap; for favourites, the empty view when none.
DeviceScreenModel {
    id: screen

    EmptyScreen {
        anchors.centerIn: parent
        visible: screen.favorite && screen.tiles !== null && screen.tiles.count === 0
        icon: "assets/icons/add_to_favorite.svg"
        title: "no_fav_dev"
    }
    Flickable {
        id: scroller
        objectName: "deviceScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: flow.implicitHeight + 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Flow {
            id: flow
            readonly property int perRow: Math.max(1, Math.floor(scroller.width / 180))
            width: perRow * 180
            x: (scroller.width - width) / 2
            y: 5
            Repeater {
                model: screen.tiles
                DeviceTile {
                    required property int index
                    onTapped: screen.tap(index)
                    onStarTapped: screen.toggleFavorite(index)
                }
            }
        }
    }
}
