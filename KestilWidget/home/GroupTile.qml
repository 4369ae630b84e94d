import QtQuick
import Kestil.Shell
import Kestil.Controls

// One group's card: the icon in an indent, the name as held, the favourite star
// and the badges. A tap (Space/Enter) opens the contents; a long press (the menu key or
// Shift+F10) asks for the sheet.
PartsFrame {
    id: tile
    required property string groupId
    required property string name
    required property var badges
    required property string iconAsset
    required property string iconColor
    required property bool favoriteStar
    required property bool blank
    signal tapped
    signal longPressed
    signal starTapped
    // The tile's Tab stop took the keyboard focus.
    signal focused

    function takeFocus() {
        focus.forceActiveFocus(Qt.TabFocusReason)
    }

    objectName: "groupTile_" + groupId
    frameWidth: -1
    leftMargin: 10
    rightMargin: 10
    topMargin: 5
    bottomMargin: 5
    padding: 6

    Item {
        width: parent.width
        height: 52
        visible: !tile.blank

        MouseArea {
            anchors.fill: parent
            onClicked: tile.tapped()
            onPressAndHold: tile.longPressed()
        }
        FocusFrame {
            id: focus
            target: tile.face
            onActivated: tile.tapped()
            onActiveFocusChanged: {
                if (activeFocus)
                    tile.focused()
            }
            Keys.onMenuPressed: tile.longPressed()
            Keys.onReleased: event => {
                if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                    event.accepted = true
                    tile.longPressed()
                }
            }
        }
        IndentCircle {
            id: circle
            anchors.verticalCenter: parent.verticalCenter
            icon: tile.iconAsset
            iconColor: KestilColors[tile.iconColor]
        }
        Column {
            anchors.left: circle.right
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "tileName"
                width: parent.width
                text: tile.name
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.fontBlack
                elide: Text.ElideRight
            }
            Row {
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
}
