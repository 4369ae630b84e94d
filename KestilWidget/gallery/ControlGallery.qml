import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Gallery

// Every common control on one page, each bound to a provider, so a person can see and try them:
// the "Basic" tab (buttons, rows, inputs, frames, tabs, toggles, popup and radio choices) and the
// "Selectors" tab (sliders, selection buttons and lists, the time, number, drum, date and month
// selectors), the "Operation" tab (set-point dials, operation buttons, prohibitions, colour
// button) and the "Charts" tab (line and bar charts with their legends), each loaded when first
// shown; `startSection` scrolls the charts tab to the item of that name.
// Sheets and dialogs open over it through the app's own UI host view.
Rectangle {
    id: gallery
    property int startTab: 0
    property string startSection: ""
    readonly property alias tabProvider: tab
    readonly property alias basic: basic
    readonly property alias selectors: selectors
    readonly property alias operation: operation
    readonly property alias charts: charts

    color: KestilColors.background
    implicitWidth: 1280
    implicitHeight: 720

    OwnIntProvider {
        id: tab
    }
    Component.onCompleted: {
        tab.value = startTab
        Ksys.setProvider("gallery.tab", tab)
        bar.active = true
    }
    Component.onDestruction: if (Ksys.getProvider("gallery.tab") === tab) Ksys.removeProvider("gallery.tab")

    Loader {
        id: bar
        active: false
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 20, 600)
        sourceComponent: TabSelection {
            providerKey: "gallery.tab"
            labels: ["gallery_basic", "gallery_selectors", "gallery_operation", "gallery_charts"]
        }
    }
    Item {
        anchors.top: bar.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        GalleryBasicControls {
            id: basic
            anchors.fill: parent
            visible: Number(tab.value) === 0
        }
        Loader {
            id: selectors
            anchors.fill: parent
            visible: Number(tab.value) === 1
            active: false
            onVisibleChanged: if (visible) active = true
            source: Qt.resolvedUrl("GallerySelectors.qml")
        }
        Loader {
            id: operation
            anchors.fill: parent
            visible: Number(tab.value) === 2
            active: false
            onVisibleChanged: if (visible) active = true
            source: Qt.resolvedUrl("GalleryOperation.qml")
        }
        Loader {
            id: charts
            anchors.fill: parent
            visible: Number(tab.value) === 3
            active: false
            onVisibleChanged: if (visible) active = true
            source: Qt.resolvedUrl("GalleryCharts.qml")
            onLoaded: (item as GalleryCharts).section = gallery.startSection
        }
    }
    UiHostView {
        anchors.fill: parent
    }
}
