pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Signin

// Find controllers (network search or QR files), choose one and register it.
ControllerRegistrationPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }

    StdIconButton {
        objectName: "back"
        visible: !page.firsttime
        x: 10
        y: 10
        asset: "assets/icons/arrow_left.svg"
        iconSize: 20
        iconColor: KestilColors.fontBlack
        onClicked: page.back()
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: 50
        contentHeight: body.height + 40
        clip: true
        Column {
            id: body
            width: parent.width
            spacing: 16

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Ksys.word("register_controller", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.pageTitleL
                color: KestilColors.fontBlack
            }
            PartsFrame {
                anchors.horizontalCenter: parent.horizontalCenter
                ListButton {
                    objectName: "scanQr"
                    width: parent.width
                    name: "scan_qr"
                    icon: "assets/icons/scan.svg"
                    onClicked: UiHost.showSafeModalBottomSheet(qrSheet, { height: page.height * 0.35 })
                }
                ListButton {
                    objectName: "search"
                    width: parent.width
                    name: "ctrl_search"
                    icon: "assets/icons/search.svg"
                    onClicked: page.startSearch()
                }
            }
            Text {
                visible: page.tiles.count > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Ksys.word("select_controller", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.fontGray
            }
            // One card per found controller; a registered one is greyed and cannot be chosen.
            Column {
                id: foundTiles
                objectName: "found"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: page.tiles.count > 0
                readonly property StateProvider provider: selectionRef.provider
                ProviderRef {
                    id: selectionRef
                    key: "ctrl_sel"
                }
                Repeater {
                    model: page.tiles
                    RadioTile {
                        id: tile
                        required property string mac
                        required property string name
                        required property string modelName
                        required property string version
                        required property string ipaddr
                        required active
                        tileId: mac
                        provider: foundTiles.provider
                        view: tileView

                        // ControllerInfo: name and model, version, address and MAC.
                        Component {
                            id: tileView
                            Column {
                                padding: 5
                                width: parent ? parent.width : page.width * 0.75
                                Row {
                                    width: parent.width - 10
                                    Text {
                                        width: parent.width * 0.6
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                        text: tile.name
                                        font: KestilStyle.tileTitle
                                        color: KestilColors.fontBlack
                                    }
                                    Text {
                                        width: parent.width * 0.4
                                        horizontalAlignment: Text.AlignRight
                                        textFormat: Text.PlainText
                                        text: "QMV" + tile.modelName
                                        font: KestilStyle.message
                                        color: KestilColors.fontGray
                                    }
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: "Ver." + tile.version
                                    font: KestilStyle.message
                                    color: KestilColors.fontGray
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: tile.ipaddr + "  " + tile.mac
                                    font: KestilStyle.message
                                    color: KestilColors.fontGray
                                }
                            }
                        }
                    }
                }
            }
            PushButton {
                objectName: "register"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: page.chosen !== ""
                label: "ctrl_reg"
                onClicked: page.startRegister()
            }
        }
    }

    Component {
        id: qrSheet
        Column {
            id: qrChoice
            property var sheet
            width: page.width
            BottomSheetTitle {
                width: parent.width
                title: "qr_fselect"
                sheet: parent.sheet
            }
            Rectangle { width: parent.width; height: 1; color: KestilColors.lightGray }
            Item { width: 1; height: 10 }
            PartsFrame {
                anchors.horizontalCenter: parent.horizontalCenter
                ListButton {
                    objectName: "qrGallery"
                    width: parent.width
                    verticalPadding: 10
                    iconSize: 40
                    iconColor: KestilColors.fontBlack
                    font: KestilStyle.tileTitle
                    name: "qr_fgallery"
                    icon: "assets/icons/picture.svg"
                    onClicked: { qrChoice.sheet.finish(null); page.openQrScan(true) }
                }
                ListButton {
                    objectName: "qrCamera"
                    width: parent.width
                    verticalPadding: 10
                    iconSize: 40
                    iconColor: KestilColors.fontBlack
                    font: KestilStyle.tileTitle
                    name: "qr_fcamera"
                    icon: "assets/icons/camera_qr.svg"
                    onClicked: { qrChoice.sheet.finish(null); page.openQrScan(false) }
                }
            }
        }
    }
}
