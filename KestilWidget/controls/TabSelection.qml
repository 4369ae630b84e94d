pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell

// The tab bar: the selected tab is the index held by the int provider found under `providerKey`
// (an index outside the tabs shows the first one, leaving the provider as it is); a tap writes
// the tab's index. With 5 tabs or more the bar scrolls sideways, else the tabs share the width.
// Without a provider the first tab shows selected and taps store nothing.
Item {
    id: bar
    property string providerKey
    property StateProvider provider: providerRef.provider
    property var labels: []
    property real margin: 0
    property real leftMargin: margin
    property real rightMargin: margin
    property real topMargin: margin
    property real bottomMargin: margin
    readonly property int count: labels ? labels.length : 0
    readonly property int held: provider !== null ? Number(provider.value) : 0
    readonly property int shownIndex: held >= 0 && held <= count - 1 ? held : 0
    readonly property bool scrollable: count >= 5
    readonly property alias flickable: strip
    readonly property real barWidth: Math.max(0, width - leftMargin - rightMargin)

    ProviderRef {
        id: providerRef
        key: bar.providerKey
    }

    implicitWidth: 0.9 * (Window.width > 0 ? Window.width : 400) + leftMargin + rightMargin
    implicitHeight: 48 + topMargin + bottomMargin

    function tabAt(i) {
        return tabs.itemAt(i)
    }

    Flickable {
        id: strip
        x: bar.leftMargin
        y: bar.topMargin
        width: bar.barWidth
        height: 48
        contentWidth: row.width
        contentHeight: height
        interactive: bar.scrollable
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: row
            height: parent.height

            Repeater {
                id: tabs
                model: bar.labels

                Item {
                    id: tab
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === bar.shownIndex
                    width: bar.scrollable ? Math.max(90, label.implicitWidth + 32)
                                          : bar.barWidth / Math.max(1, bar.count)
                    height: row.height

                    Rectangle {
                        anchors.fill: parent
                        color: KestilColors.active
                        opacity: tap.pressed ? 0.12 : 0
                    }
                    // What the ring goes round: the tab less the underline at its foot and room
                    // for the ring's outer edge, so the ring neither covers the chosen tab's
                    // underline nor is cut by the strip.
                    Item {
                        id: face
                        objectName: "tabFace"
                        x: 3
                        y: 3
                        width: parent.width - 6
                        height: parent.height - 8

                        Text {
                            id: label
                            anchors.fill: parent
                            anchors.leftMargin: 9
                            anchors.rightMargin: 9
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: Ksys.word(tab.modelData, Ksys.wordRevision)
                            textFormat: Text.PlainText
                            font: KestilStyle.titleS
                            color: tab.selected ? KestilColors.active : "#9E9E9E"
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        FocusFrame {
                            onActivated: if (bar.provider) bar.provider.value = tab.index
                        }
                    }
                    MouseArea {
                        id: tap
                        anchors.fill: parent
                        onClicked: if (bar.provider) bar.provider.value = tab.index
                    }
                }
            }
        }
        Rectangle {
            objectName: "indicator"
            readonly property Item target: tabs.count > bar.shownIndex ? tabs.itemAt(bar.shownIndex) : null
            visible: target !== null
            x: target ? target.x : 0
            width: target ? target.width : 0
            y: parent.height - height
            height: 2
            color: KestilColors.active
            Behavior on x { NumberAnimation { duration: 200 } }
            Behavior on width { NumberAnimation { duration: 200 } }
        }
    }
}
