pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A time box showing a text provider's "HH:MM" as it is; a tap opens a 150-high bottom sheet
// with a TimeSelectorDrum whose minutes step by `interval`.
Item {
    id: control
    property string providerKey
    property int interval: 1
    property real margin: 0
    property StateProvider provider: providerRef.provider

    readonly property string value: provider && provider.value !== undefined && provider.value !== null
                                    ? String(provider.value) : ""

    function open() {
        UiHost.showSafeModalBottomSheet(sheetContent, { backgroundColor: KestilColors.background,
                                                        height: 150 })
    }

    implicitWidth: Math.max(50, valueText.implicitWidth + 20) + 2 * margin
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
            id: valueText
            objectName: "valueText"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: control.value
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
        TimeSelectorDrum {
            provider: control.provider
            interval: control.interval
        }
    }
}
