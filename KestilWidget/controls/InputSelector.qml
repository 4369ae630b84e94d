pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A small value box showing the word of a text provider's value (also when it is no item), or
// the value as held when it is the name of an item {"text": name}; a tap opens a bottom sheet
// with a DrumSelector over `items`. `createDataFromNumber` and
// `createHourlyData` build the usual item lists (also on `SelectorLogic`).
Item {
    id: control
    property string providerKey
    property var items: []
    property real boxWidth: 60
    property bool looping: false
    property real margin: 0
    property real selectorHeight: 150
    property int textAlign: Text.AlignHCenter
    property StateProvider provider: providerRef.provider

    readonly property string value: provider && provider.value !== undefined && provider.value !== null
                                    ? String(provider.value) : ""
    readonly property string shownText: {
        if (value === "")
            return ""
        const held = Array.from(items || []).some(item => item !== null && typeof item === "object"
                                                          && String(item.text) === value)
        return held ? value : Ksys.word(value, Ksys.wordRevision)
    }

    function createDataFromNumber(max, min) { return SelectorLogic.createDataFromNumber(max, min) }
    function createHourlyData() { return SelectorLogic.createHourlyData() }
    function open() {
        UiHost.showSafeModalBottomSheet(sheetContent, { backgroundColor: KestilColors.background })
    }

    implicitWidth: boxWidth + 2 * margin
    implicitHeight: 25 + 2 * margin

    ProviderRef {
        id: providerRef
        key: control.providerKey
    }

    Rectangle {
        x: control.margin
        y: control.margin
        width: control.width - 2 * control.margin
        height: control.height - 2 * control.margin
        radius: 5
        color: KestilColors.disable
        Text {
            objectName: "valueText"
            anchors.fill: parent
            anchors.leftMargin: 2
            anchors.rightMargin: 2
            horizontalAlignment: control.textAlign
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: control.shownText
            font: KestilStyle.sized(14, 400, Ksys.wordRevision)
            color: KestilColors.fontBlack
        }
        MouseArea {
            anchors.fill: parent
            onClicked: control.open()
        }
        FocusFrame {
            onActivated: control.open()
        }
    }

    Component {
        id: sheetContent
        DrumSelector {
            provider: control.provider
            items: control.items
            looping: control.looping
            implicitHeight: control.selectorHeight
        }
    }
}
