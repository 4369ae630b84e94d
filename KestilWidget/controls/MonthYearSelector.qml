pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A month-and-year box over the [year, month] provider registered under "yearmonth" (or
// `providerKey`), written in the saved language's order; a tap opens a bottom sheet with a
// MonthYearSelectorDrum over firstYear..lastYear (a missing bound is the current year - 2 or
// + 1).
Item {
    id: control
    property var lastYear: null
    property var firstYear: null
    property string providerKey: "yearmonth"
    property real margin: 0
    property StateProvider provider: providerRef.provider
    readonly property var yearRange: SelectorLogic.yearRange(lastYear, firstYear)

    readonly property string text: {
        const pair = provider && provider.value ? provider.value : null
        if (!pair || pair.length < 2)
            return ""
        return SelectorLogic.monthYearText(Number(pair[0]), Number(pair[1]), Ksys.wordRevision)
    }
    readonly property int order: provider ? SelectorLogic.wheelOrder(Ksys.wordRevision) : 1

    function open() {
        UiHost.showSafeModalBottomSheet(sheetContent, { backgroundColor: KestilColors.background })
    }

    // Wide enough for the longest form (Vietnamese writes the month in full).
    implicitWidth: Math.max(140, monthYear.implicitWidth + 20) + 2 * margin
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
            id: monthYear
            objectName: "monthYearText"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: control.text
            textFormat: Text.PlainText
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
        MonthYearSelectorDrum {
            provider: control.provider
            firstYear: control.yearRange[0]
            lastYear: control.yearRange[1]
            order: control.order
        }
    }
}
