pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A row of icon cells of which one is selected: the cell whose value the text provider found
// under `providerKey` holds (none for the empty text). A press selects that cell alone and
// writes its value. Its summary is the word of the selected value's label. A cell without an
// icon asset shows its label's word.
KestilWidget {
    id: tabs
    property string providerKey
    property StateProvider provider: providerRef.provider
    property var icons: []
    property var labels: []
    property var values: []
    property color iconColor: KestilColors.fontGray
    // Which cells show as selected; kept for the life of the control.
    property var isSelected: []
    readonly property string held: provider !== null && provider.value !== undefined ? String(provider.value) : ""

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    ProviderRef {
        id: providerRef
        key: tabs.providerKey
    }

    Component.onCompleted: {
        const start = []
        for (let i = 0; i < icons.length; ++i)
            start.push(false)
        isSelected = start
        markHeld()
    }
    onHeldChanged: markHeld()

    // The held value's cell shows selected. A value written from outside the row selects its
    // cell alone rather than adding it to an earlier press; the empty text or an unknown value
    // leaves the cells as they are.
    function markHeld() {
        const at = values.indexOf(held)
        if (held === "" || at < 0 || at >= isSelected.length || isSelected[at])
            return
        const next = []
        for (let j = 0; j < isSelected.length; ++j)
            next.push(j === at)
        isSelected = next
    }

    function press(i) {
        const next = []
        for (let j = 0; j < icons.length; ++j)
            next.push(j === i)
        isSelected = next
        if (provider)
            provider.value = values[i]
    }

    function getSubtitleOutput(ref) {
        const at = values.indexOf(held)
        return at >= 0 && at < labels.length ? Ksys.word(labels[at], Ksys.wordRevision) : ""
    }

    Row {
        id: row

        Repeater {
            id: cells
            model: tabs.icons.length

            IconStateButton {
                id: cell
                required property int index
                objectName: "tab_" + (tabs.values[index] === undefined ? index : tabs.values[index])
                asset: tabs.icons[index]
                iconColor: tabs.iconColor
                selected: tabs.isSelected[index] === true
                onClicked: tabs.press(cell.index)

                // A choice without an icon shows its label's word instead.
                Text {
                    anchors.fill: parent
                    visible: cell.asset === ""
                    text: Ksys.word(tabs.labels[cell.index] === undefined ? "" : tabs.labels[cell.index],
                                    Ksys.wordRevision)
                    textFormat: Text.PlainText
                    font: KestilStyle.iconLabel
                    color: tabs.iconColor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 7
                }
            }
        }
    }
}
