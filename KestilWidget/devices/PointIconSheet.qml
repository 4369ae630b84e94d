pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell

// The content of the point icon picker's bottom sheet: the title (`text`, the device's name drawn
// as held), then every point icon in the table's order in one row that opens at the icon the text
// provider under `providerKey` holds. A tap writes that icon's name there and closes the sheet.
// The IR device editor uses it too.
Item {
    id: iconSheet
    property var sheet
    property string text
    property string providerKey: "icon"
    readonly property StateProvider provider: providerRef.provider
    readonly property string current: provider ? provider.value : ""

    ProviderRef {
        id: providerRef
        key: iconSheet.providerKey
    }

    implicitHeight: header.height + icons.height + 20

    function choose(name) {
        if (provider)
            provider.value = name
        if (sheet)
            sheet.finish(name)
    }

    BottomSheetTitle {
        id: header
        width: parent.width
        text: iconSheet.text
        sheet: iconSheet.sheet
    }
    ListView {
        id: icons
        objectName: "iconList"
        anchors.top: header.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        height: 100
        orientation: ListView.Horizontal
        spacing: 10
        clip: true
        model: KestilIcons.pointIconNames
        // Every icon exists, so Tab reaches each one; the row follows the keyboard focus and the
        // mouse wheel.
        cacheBuffer: 100 * count
        readonly property Item focused: Window.activeFocusItem
        onFocusedChanged: {
            for (let at = focused; at; at = at.parent) {
                if (at.parent === contentItem) {
                    positionViewAtIndex(indexAt(at.x + 1, at.y + 1), ListView.Contain)
                    return
                }
            }
        }
        WheelHandler {
            onWheel: event => {
                const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                const last = icons.originX + icons.contentWidth - icons.width
                icons.contentX = Math.max(icons.originX, Math.min(last, icons.contentX - delta))
            }
        }
        delegate: StdIconButton {
            id: choice
            required property string modelData
            readonly property bool chosen: modelData === iconSheet.current
            objectName: "iconChoice_" + modelData
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            size: 70
            iconSize: 70
            asset: KestilIcons.pointIconMap[modelData] ?? "assets/icons/question.svg"
            iconColor: chosen ? KestilColors.active : KestilColors.fontBlack
            onClicked: iconSheet.choose(modelData)
        }
        Component.onCompleted: {
            const at = KestilIcons.pointIconNames.indexOf(iconSheet.current)
            positionViewAtIndex(Math.max(0, at), ListView.Beginning)
        }
    }
}
