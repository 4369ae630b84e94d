pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A raised button with the title's word over a one-line summary of the chosen items (their
// `subData` words, or else their own words, joined by ","). A tap opens a bottom sheet of the
// default height with a MultiSelection on the same provider and items; ticks there change the
// provider at once, and closing the sheet writes nothing.
Item {
    id: control
    property string providerKey
    property string title
    property var items: []
    property real margin: 0
    property var subData: null
    property StateProvider provider: providerRef.provider

    function selectedItems() {
        const sel = provider && provider.value ? provider.value : []
        return SelectorLogic.multiSelectionSummary(sel, items || [], subData || [], Ksys.wordRevision)
    }
    readonly property string summary: selectedItems()

    function open() {
        UiHost.showSafeModalBottomSheet(sheetContent, { backgroundColor: KestilColors.background,
                                                        isDefaultHeight: true })
    }

    implicitWidth: face.width + 2 * margin
    implicitHeight: face.height + 2 * margin

    ProviderRef {
        id: providerRef
        key: control.providerKey
    }

    Item {
        id: face
        x: control.margin
        y: control.margin
        width: 0.9 * (Window.width > 0 ? Window.width : 400)
        height: Math.max(44, texts.implicitHeight + 12)

        KestilShadow {
            anchors.fill: box
            anchors.margins: -padding
            radius: 5
            offsetY: 3
            blur: 5
            color: Qt.rgba(0, 0, 0, 0.2)
        }
        Rectangle {
            id: box
            anchors.fill: parent
            radius: 5
            color: tap.pressed ? Qt.darker(KestilColors.background, 1.04) : KestilColors.background
            Column {
                id: texts
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.right: chevron.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: Ksys.word(control.title, Ksys.wordRevision)
                    font: KestilStyle.std
                    color: KestilColors.fontBlack
                }
                Text {
                    objectName: "summaryText"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: control.summary
                    font: KestilStyle.message
                    color: KestilColors.fontBlack
                }
            }
            KestilIcon {
                id: chevron
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                asset: "assets/icons/chevron_down.svg"
                color: KestilColors.fontGray
                iconHeight: 12
            }
        }
        MouseArea {
            id: tap
            anchors.fill: parent
            onClicked: control.open()
        }
        FocusFrame {
            onActivated: control.open()
        }
    }

    Component {
        id: sheetContent
        Item {
            id: sheetRoot
            property var sheet
            BottomSheetTitle {
                id: header
                width: parent.width
                title: control.title
                sheet: sheetRoot.sheet
            }
            MultiSelection {
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                providerKey: control.providerKey
                items: control.items
            }
        }
    }
}
