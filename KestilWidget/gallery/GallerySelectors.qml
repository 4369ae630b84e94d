pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// The gallery's "Selectors" tab: every slider, selection, wheel and date control, each bound to
// a provider of its own. Providers already registered under these keys are used as they are.
Item {
    id: gallery
    property bool ready: false

    readonly property var fruit: [
        { wordkey: "Fruit", title: "true" },
        { wordkey: "Apple", icon: "assets/icons/cooling.svg" },
        { wordkey: "Pear" },
        { wordkey: "Plum" },
    ]
    readonly property var fruitMap: ({ a: { wordkey: "Apple" }, p: { wordkey: "Plum" },
                                       q: { wordkey: "Quince" } })
    readonly property var days: [{ wordkey: "Monday" }, { wordkey: "Tuesday" },
                                 { wordkey: "Wednesday" }, { wordkey: "Thursday" },
                                 { wordkey: "Friday" }]

    // Registers a provider of `type` under `key` unless one is there.
    function ensure(key, type, value) {
        if (Ksys.getProvider(key) !== null)
            return
        try {
            const provider = Qt.createQmlObject("import Kestil.Controls; " + type + " {}", gallery)
            provider.value = value
            Ksys.setProvider(key, provider)
        } catch (e) {
            console.warn("gallery: no provider for", key, e)
        }
    }

    Component.onCompleted: {
        const now = new Date()
        ensure("gallery_sp", "OwnRealProvider", 22.5)
        ensure("gallery_setback", "OwnBoolProvider", true)
        ensure("gallery_range", "OwnRangeProvider", { start: 18, end: 26 })
        ensure("gallery_index", "OwnIntProvider", 1)
        ensure("gallery_key", "OwnTextProvider", "p")
        ensure("gallery_multi", "OwnListProvider", [0, 2])
        ensure("gallery_mode", "OwnTextProvider", "Auto")
        ensure("gallery_time", "OwnTextProvider", "07:30")
        ensure("gallery_date", "OwnDateProvider", now)
        ensure("gallery_hour", "OwnTextProvider", "12:00")
        ensure("gallery_yearmonth", "OwnListProvider", [now.getFullYear(), now.getMonth() + 1])
        ensure("gallery_year", "OwnTextProvider", String(now.getFullYear()))
        ready = true
    }

    ComponentSlot {
        anchors.fill: parent
        fillWidth: true
        fillHeight: true
        active: gallery.ready
        sourceComponent: Flickable {
            contentHeight: column.implicitHeight + 20
            clip: true
            Column {
                id: column
                y: 10
                width: parent.width
                spacing: 10

                ValueSlider {
                    width: parent.width
                    providerKey: "gallery_sp"
                    unit: "DEG"
                    min: 16
                    max: 32
                    interval: 0.5
                    usage: "sp"
                    setback: "gallery_setback"
                }
                RangeValueSlider {
                    width: parent.width
                    providerKey: "gallery_range"
                    min: 16
                    max: 32
                }
                SelectionButton {
                    objectName: "gallerySelection"
                    anchors.horizontalCenter: parent.horizontalCenter
                    providerKey: "gallery_index"
                    items: gallery.fruit
                    title: "Fruit"
                }
                // The same choice where it cannot be changed: flat, no chevron, no Tab stop.
                SelectionButton {
                    objectName: "galleryFixedSelection"
                    anchors.horizontalCenter: parent.horizontalCenter
                    providerKey: "gallery_index"
                    items: gallery.fruit
                    title: "Fruit"
                    enable: false
                }
                SelectionButton2 {
                    anchors.horizontalCenter: parent.horizontalCenter
                    providerKey: "gallery_key"
                    items: gallery.fruitMap
                    title: "Fruit"
                    hintText: "Pick one"
                }
                MultiSelectionButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    providerKey: "gallery_multi"
                    title: "Days"
                    items: gallery.days
                    subData: ["Mo", "Tu", "We", "Th", "Fr"]
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    InputSelector {
                        providerKey: "gallery_mode"
                        items: ["Auto", "Cool", "Heat", "Fan", "Dry"]
                        boxWidth: 100
                    }
                    TimeSelector {
                        objectName: "galleryTime"
                        providerKey: "gallery_time"
                        interval: 5
                    }
                }
                DateTimeSelection {
                    anchors.horizontalCenter: parent.horizontalCenter
                    providerKey: "gallery_date"
                    providerTime: "gallery_hour"
                }
                YearMonthSelection {
                    anchors.horizontalCenter: parent.horizontalCenter
                    providerYearMonth: "gallery_yearmonth"
                }
                YearMonthSelection {
                    anchors.horizontalCenter: parent.horizontalCenter
                    providerYear: "gallery_year"
                }
                // A key-based list placed on its own, as the IR brand and model pages place it.
                SelectorCard {
                    anchors.horizontalCenter: parent.horizontalCenter
                    SelectableList2 {
                        objectName: "galleryList"
                        width: parent.width
                        items: gallery.fruitMap
                        provider: "gallery_key"
                    }
                }
                SelectorCard {
                    anchors.horizontalCenter: parent.horizontalCenter
                    MultiSelection {
                        objectName: "galleryMulti"
                        width: parent.width
                        height: implicitHeight
                        providerKey: "gallery_multi"
                        items: gallery.days
                    }
                }
            }
        }
    }
}
