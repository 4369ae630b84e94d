import QtQuick
import Kestil.Shell
import Kestil.Controls

// One point's card: icon, name as the point holds it, the favourite star and the badges. A tap
// (or Space/Enter) opens the point's operation page; the star toggles the favourite.
PartsFrame {
    id: tile
    required property string pointId
    required property string name
    required property var badges
    required property string iconAsset
    required property string iconColor
    required property bool favoriteStar
    required property bool blank
    signal tapped
    signal starTapped
    // The tile's Tab stop took the keyboard focus.
    signal focused

    function takeFocus() {
        keys.forceActiveFocus(Qt.TabFocusReason)
    }

    objectName: "deviceTile_" + pointId
    frameWidth: 170
    margin: 5
    padding: 6

    Item {
        width: parent.width
        height: 60
        visible: !tile.blank

        MouseArea {
            anchors.fill: parent
            onClicked: tile.tapped()
        }
        FocusFrame {
            id: keys
            target: tile.face
            onActivated: tile.tapped()
            onActiveFocusChanged: {
                if (activeFocus)
                    tile.focused()
            }
        }
        Row {
            id: upper
            width: parent.width
            height: 36
            spacing: 4
            KestilIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: tile.iconAsset
                color: KestilColors[tile.iconColor]
                iconWidth: 38
                iconHeight: 32
            }
            Text {
                objectName: "tileName"
                anchors.verticalCenter: parent.verticalCenter
                width: upper.width - 42
                text: tile.name
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: tile.iconColor === "inactive" ? KestilColors.inactive : KestilColors.fontBlack
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Row {
            anchors.top: upper.bottom
            anchors.topMargin: 4
            width: parent.width
            height: 20
            spacing: 4
            KestilIcon {
                id: star
                objectName: "favoriteStar"
                anchors.verticalCenter: parent.verticalCenter
                asset: tile.favoriteStar ? "assets/icons/favorite_filled.svg" : "assets/icons/favorite_default.svg"
                iconHeight: 18
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    onClicked: tile.starTapped()
                }
                // Its own Tab stop after the tile's: Space or Enter toggles the favourite.
                FocusFrame {
                    objectName: "starKeys"
                    onActivated: tile.starTapped()
                    onActiveFocusChanged: {
                        if (activeFocus)
                            tile.focused()
                    }
                }
            }
            TileBadges {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - star.width - 4
                height: 20
                badges: tile.badges
            }
        }
    }
}
