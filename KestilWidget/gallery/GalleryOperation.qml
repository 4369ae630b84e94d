pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation
import Kestil.Gallery

// The gallery's "operation" tab: the air conditioner's set-point dial in its three operating
// states at the bottom, middle and top of its range, the infrared dial likewise, the value and
// on/off buttons of the device panels, the level input, the prohibition boxes of both kinds and
// the colour button, each with its provider's value beside it. The unit switch shows the dials
// in °C or °F.
Item {
    id: page
    readonly property alias content: scroll
    // The dials' providers in Celsius: rows C, H, F; columns bottom, middle, top of the range.
    readonly property var dialValues: [[18, 25, 32], [16, 22, 28], [18, 24, 30]]
    readonly property var records: [
        { "actual_mode": "C", "temp": 26.5, "sp_step": 0.5, "csp": 24, "csp_limit_valid": false,
          "csp_limit": [20, 28], "csp_range": [18, 32] },
        { "actual_mode": "H", "temp": 19.2, "sp_step": 0.5, "hsp": 21, "hsp_limit_valid": true,
          "hsp_limit": [16, 28], "hsp_range": [16, 30] },
        { "actual_mode": "F", "temp": 23.4, "sp_step": 1, "hsp": 20, "csp_range": [18, 32],
          "hsp_range": [16, 30] }
    ]
    readonly property var providers: ({
        "gallery.op.unit": unitTab, "gallery.op.mode": mode, "gallery.op.fanstep": fanstep,
        "gallery.op.flap": flap, "gallery.op.vmode": vmode, "gallery.op.fanspeed": fanspeed,
        "gallery.op.stat": stat, "gallery.op.lock": lock, "gallery.op.eco": eco,
        "gallery.op.rgb": rgb, "av": av
    })

    OwnIntProvider { id: unitTab; onValueChanged: GalleryUnits.setTempUnit(value === 1 ? "F" : "C") }
    OwnTextProvider { id: mode; value: "H" }
    OwnTextProvider { id: fanstep; value: "M" }
    OwnTextProvider { id: flap; value: "2" }
    OwnTextProvider { id: vmode; value: "X" }
    OwnTextProvider { id: fanspeed; value: "low" }
    OwnBoolProvider { id: stat; value: true }
    OwnBoolProvider { id: lock }
    OwnBoolProvider { id: eco; value: true }
    OwnColorProvider { id: rgb; value: "#C8FF8800" }
    OwnTextProvider { id: av; value: "45" }
    OwnListProvider { id: acProh; value: [true, false, true, false] }
    OwnListProvider { id: hrvProh; value: [true] }

    // The unit the gallery found, put back when the tab goes.
    property string unitBefore: "C"

    Component.onCompleted: {
        unitBefore = GalleryUnits.tempUnit()
        unitTab.value = unitBefore === "F" ? 1 : 0
        for (const key in providers)
            Ksys.setProvider(key, providers[key])
    }
    Component.onDestruction: {
        if (GalleryUnits.tempUnit() !== unitBefore)
            GalleryUnits.setTempUnit(unitBefore)
        for (const key in providers) {
            if (Ksys.getProvider(key) === providers[key])
                Ksys.removeProvider(key)
        }
    }

    function shown(v) {
        return v === undefined ? "undefined" : JSON.stringify(v)
    }
    function celsius(v) {
        return Math.round(Number(v) * 100) / 100 + " °C"
    }

    component Reading: Text {
        textFormat: Text.PlainText
        font: KestilStyle.message
        color: KestilColors.active
    }
    component Title: Text {
        textFormat: Text.PlainText
        font: KestilStyle.header
        color: KestilColors.fontGray
    }
    // A control with its provider's value on its right.
    component Beside: Row {
        id: beside
        property string reading
        default property alias control: slot.data
        spacing: 10
        Item {
            id: slot
            width: childrenRect.width
            height: childrenRect.height
        }
        Reading {
            anchors.verticalCenter: parent.verticalCenter
            text: beside.reading
        }
    }

    QQC.ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        Row {
            padding: 16
            spacing: 28

            Column {
                spacing: 6
                Row {
                    spacing: 12
                    Title {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "SetpointPanel: C, H, F at the bottom, middle and top"
                    }
                    TabSelection {
                        width: 160
                        providerKey: "gallery.op.unit"
                        labels: ["°C", "°F"]
                    }
                }
                Grid {
                    columns: 3
                    columnSpacing: 28
                    rowSpacing: 4
                    Repeater {
                        model: 9
                        delegate: Column {
                            id: cell
                            required property int index
                            // Room under the dial's buttons for their focus ring.
                            spacing: 4
                            readonly property int row: Math.floor(index / 3)
                            OwnRealProvider {
                                id: point
                                value: page.dialValues[cell.row][cell.index % 3]
                            }
                            SetpointPanel {
                                objectName: "galleryDial" + cell.index
                                pointId: "gallery"
                                provider: point
                                record: page.records[cell.row]
                            }
                            Reading {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: page.records[cell.row].actual_mode + ": " + page.celsius(point.value)
                            }
                        }
                    }
                }
            }
            Column {
                spacing: 4
                Title { text: "SimpleSetpointPanel" }
                Repeater {
                    model: [18, 24, 30]
                    delegate: Column {
                        id: simpleCell
                        spacing: 4
                        required property int index
                        required property real modelData
                        OwnRealProvider {
                            id: sp
                            value: simpleCell.modelData
                        }
                        SimpleSetpointPanel {
                            objectName: "gallerySimpleDial" + simpleCell.index
                            pointId: "ir1"
                            provider: sp
                        }
                        Reading {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "sp: " + page.celsius(sp.value)
                        }
                    }
                }
            }
            Column {
                spacing: 14
                width: 520

                Title { text: "OperationButton" }
                Flow {
                    width: parent.width
                    spacing: 16
                    Beside {
                        reading: page.shown(mode.value)
                        OperationButton {
                            objectName: "galleryMode"
                            providerKey: "gallery.op.mode"
                            buttonWidth: 55
                            wordKey: "mode"
                            icons: OperationValues.valueSet("mode", { "ch_master": true,
                                "mode_cap": { "C": true, "H": true, "F": true, "D": true, "A": true } })
                        }
                    }
                    Beside {
                        reading: page.shown(fanstep.value)
                        OperationButton {
                            providerKey: "gallery.op.fanstep"
                            buttonWidth: 55
                            wordKey: "fanstep"
                            icons: OperationValues.valueSet("fanstep", { "type": "Ac",
                                "fanstep_cap": { "S": 3, "Q": true } })
                        }
                    }
                    Beside {
                        reading: page.shown(flap.value)
                        OperationButton {
                            providerKey: "gallery.op.flap"
                            buttonWidth: 55
                            wordKey: "flap"
                            icons: OperationValues.valueSet("flap", {
                                "flap_cap": { "D": 3, "S": true, "A": true } })
                        }
                    }
                    Beside {
                        reading: page.shown(vmode.value) + " (not in the set)"
                        OperationButton {
                            providerKey: "gallery.op.vmode"
                            buttonWidth: 55
                            wordKey: "vmode"
                            icons: OperationValues.valueSet("vmode", {})
                        }
                    }
                    Beside {
                        reading: page.shown(fanspeed.value)
                        OperationButton {
                            providerKey: "gallery.op.fanspeed"
                            buttonWidth: 55
                            wordKey: "fanspeed"
                            icons: ({ "low": "assets/icons/fan3_1.svg", "mid": "assets/icons/fan3_2.svg",
                                      "high": "assets/icons/fan3_3.svg" })
                        }
                    }
                    Beside {
                        reading: "no provider"
                        OperationButton {
                            providerKey: "gallery.op.none"
                            icons: OperationValues.valueSet("hum", {})
                        }
                    }
                }

                Title { text: "OperationStateButton" }
                Flow {
                    width: parent.width
                    spacing: 16
                    Beside {
                        id: statRow
                        reading: page.shown(stat.value) + ", summary " + page.shown(power.getSubtitleOutput(statRow))
                        OperationStateButton {
                            id: power
                            objectName: "galleryPower"
                            providerKey: "gallery.op.stat"
                            iconAsset: "assets/icons/power.svg"
                            wordKeyOn: "on"
                            wordKeyOff: "off"
                        }
                    }
                    Beside {
                        reading: page.shown(lock.value)
                        OperationStateButton {
                            objectName: "galleryLock"
                            providerKey: "gallery.op.lock"
                            iconAsset: "assets/icons/lock_1.svg"
                            wordKeyOn: "close"
                            wordKeyOff: "open"
                        }
                    }
                    Beside {
                        reading: page.shown(eco.value)
                        OperationStateButton {
                            providerKey: "gallery.op.eco"
                            iconAsset: "assets/icons/econo_mode.svg"
                            wordKeyOn: "on"
                            wordKeyOff: "off"
                        }
                    }
                    Beside {
                        reading: "no provider, no words"
                        OperationStateButton {
                            providerKey: "gallery.op.none"
                            iconAsset: "assets/icons/execute.svg"
                        }
                    }
                }

                Title { text: "ValueInputOperation" }
                Beside {
                    id: avRow
                    reading: page.shown(av.value) + ", summary " + page.shown(level.getSubtitleOutput(avRow))
                    ValueInputOperation {
                        id: level
                        unit: "%"
                    }
                }

                Title { text: "RcProh: Ac, Hrv" }
                Row {
                    spacing: 16
                    Column {
                        id: acColumn
                        RcProh {
                            id: acBoxes
                            objectName: "galleryRcProhAc"
                            mode: "Ac"
                            listProvider: acProh
                        }
                        Reading { text: page.shown(acProh.value) }
                        Reading { text: "summary " + page.shown(acBoxes.getSubtitleOutput(acColumn)) }
                    }
                    Column {
                        id: hrvColumn
                        RcProh {
                            id: hrvBoxes
                            mode: "Hrv"
                            listProvider: hrvProh
                        }
                        Reading { text: page.shown(hrvProh.value) }
                        Reading { text: "summary " + page.shown(hrvBoxes.getSubtitleOutput(hrvColumn)) }
                    }
                }

                Title { text: "OperationRgbButton" }
                Beside {
                    id: rgbRow
                    reading: OperationValues.hexText(rgb.value) + ", summary "
                             + page.shown(colour.getSubtitleOutput(rgbRow))
                    OperationRgbButton {
                        id: colour
                        objectName: "galleryColor"
                        providerKey: "gallery.op.rgb"
                    }
                }
            }
        }
    }
}
