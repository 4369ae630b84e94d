pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation

// Operates every member of a group at once: the group's icon and name, the tabs its capability
// sets give, and the rows of the chosen tab. No row shows present values.
GroupOperationPageModel {
    id: page
    readonly property real cardWidth: Math.min(0.9 * (page.width > 0 ? page.width : 400), 560)

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    OperationAppBar {
        id: bar
        text: Ksys.word(page.title, Ksys.wordRevision)
        onBackClicked: Navigator.back(page)
    }
    DisconnectedLine {
        id: disconnectedLine
        anchors.top: bar.bottom
        visible: page.disconnected
    }

    // A row's title and its control(s); `under` puts them below the title.
    component RowTitle: Text {
        textFormat: Text.PlainText
        font: KestilStyle.std
        color: KestilColors.fontBlack
        elide: Text.ElideRight
    }
    component Card: PartsFrame {
        frameWidth: page.cardWidth
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        padding: 10
        spacing: 5
    }

    Component {
        id: onOffRow
        Card {
            id: card
            property var spec
            Item {
                width: card.cardWidth - 20
                height: Math.max(onOffTitle.implicitHeight, onOffButtons.height)
                RowTitle {
                    id: onOffTitle
                    anchors.left: parent.left
                    anchors.right: onOffButtons.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: Ksys.word(card.spec.key, Ksys.wordRevision)
                }
                Row {
                    id: onOffButtons
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: ["on", "off"]
                        delegate: TextOpButton {
                            required property string modelData
                            objectName: card.spec.key + "_" + modelData
                            label: modelData
                            onClicked: page.send(card.spec.key, modelData)
                        }
                    }
                }
            }
        }
    }
    Component {
        id: enableRow
        Card {
            id: card
            property var spec
            RowTitle {
                width: card.cardWidth - 20
                text: Ksys.word(card.spec.key, Ksys.wordRevision)
            }
            Row {
                x: card.cardWidth - 20 - width
                Repeater {
                    model: [["enable", true], ["disable", false]]
                    delegate: TextOpButton {
                        required property var modelData
                        objectName: card.spec.key + "_" + modelData[0]
                        label: modelData[0]
                        onClicked: page.send(card.spec.key, modelData[1])
                    }
                }
            }
        }
    }
    Component {
        id: spRow
        Card {
            id: card
            property var spec
            RowTitle { text: Ksys.word("sp", Ksys.wordRevision) }
            ValueSlider {
                objectName: "spSlider"
                width: card.cardWidth - 20
                providerKey: "sp"
                unit: "DEG"
                min: 16
                max: 32
                interval: 0.5
                usage: "sp"
            }
        }
    }
    Component {
        id: humRow
        Card {
            id: card
            property var spec
            RowTitle {
                width: card.cardWidth - 20
                text: Ksys.word("hum_sp", Ksys.wordRevision)
                font: KestilStyle.tileTitle
                maximumLineCount: 1
            }
            ValueSlider {
                objectName: "humSlider"
                width: card.cardWidth - 20
                providerKey: "hum_sp"
                unit: "%"
                min: 30
                max: 80
                interval: 1
            }
        }
    }
    Component {
        id: iconsRow
        Card {
            id: card
            property var spec
            Item {
                width: card.cardWidth - 20
                height: Math.max(iconsTitle.implicitHeight, iconButtons.height)
                RowTitle {
                    id: iconsTitle
                    anchors.left: parent.left
                    anchors.right: iconButtons.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: Ksys.word(card.spec.key, Ksys.wordRevision)
                }
                Row {
                    id: iconButtons
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Repeater {
                        model: card.spec.values
                        delegate: OpIconButton {
                            required property var modelData
                            objectName: card.spec.key + "_" + modelData.value
                            margin: 3
                            asset: modelData.icon
                            iconSize: card.spec.iconWidth > 0 ? card.spec.iconWidth : 24
                            iconColor: KestilColors.fontBlack
                            onClicked: page.send(card.spec.key, modelData.value)
                        }
                    }
                }
            }
        }
    }
    Component {
        id: durationRow
        Card {
            id: card
            property var spec
            Item {
                width: card.cardWidth - 20
                height: Math.max(durationTitle.implicitHeight, durationSelector.height)
                RowTitle {
                    id: durationTitle
                    anchors.left: parent.left
                    anchors.right: durationSelector.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: Ksys.word("off_timer_duration", Ksys.wordRevision)
                }
                TimeSelector {
                    id: durationSelector
                    objectName: "durationSelector"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    providerKey: "duration"
                    interval: 5
                }
            }
        }
    }
    // Setback and limit rows: the title with "disable" at the right, the slider under it.
    Component {
        id: sideRow
        Card {
            id: card
            property var spec
            readonly property bool limit: spec.kind === "limit"
            Item {
                width: card.cardWidth - 20
                height: Math.max(sideTitle.implicitHeight, disable.height)
                RowTitle {
                    id: sideTitle
                    anchors.left: parent.left
                    anchors.right: disable.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.limit
                          ? Ksys.word("op_limit", Ksys.wordRevision) + ": " + Ksys.word(card.spec.title, Ksys.wordRevision)
                          : Ksys.word(card.spec.title, Ksys.wordRevision)
                }
                TextOpButton {
                    id: disable
                    objectName: card.spec.key + "_disable"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    label: "disable"
                    onClicked: card.limit ? page.disableLimit(card.spec.side)
                                          : page.disableSetback(card.spec.side)
                }
            }
            ValueSlider {
                objectName: card.spec.key + "_slider"
                visible: !card.limit
                width: card.cardWidth - 20
                providerKey: card.limit ? "" : (card.spec.side === "C" ? "setback_c" : "setback_h")
                unit: "DEG"
                min: card.spec.side === "C" ? 24 : 12
                max: card.spec.side === "C" ? 35 : 20
                interval: 0.5
                usage: "sp"
            }
            RangeValueSlider {
                objectName: card.spec.key + "_range"
                visible: card.limit
                width: card.cardWidth - 20
                providerKey: card.limit ? (card.spec.side === "C" ? "sp_range_c" : "sp_range_h") : ""
                min: 16
                max: 32
            }
        }
    }
    function componentOf(kind) {
        switch (kind) {
        case "onoff": return onOffRow
        case "enable": return enableRow
        case "sp": return spRow
        case "hum": return humRow
        case "icons": return iconsRow
        case "duration": return durationRow
        case "setback": return sideRow
        case "limit": return sideRow
        }
        return null
    }

    Flickable {
        id: body
        objectName: "body"
        anchors.top: page.disconnected ? disconnectedLine.bottom : bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true
        Column {
            id: column
            width: body.width
            spacing: 10
            bottomPadding: 20
            Item {
                width: parent.width
                height: 140
                PartsFrame {
                    objectName: "largeIcon"
                    anchors.centerIn: parent
                    frameWidth: 100
                    padding: 15
                    KestilIcon {
                        asset: page.icon
                        iconWidth: 70
                        iconHeight: 70
                    }
                }
            }
            Text {
                objectName: "groupName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: page.name
                font: KestilStyle.pageTitle
                color: KestilColors.fontBlack
                bottomPadding: 10
            }
            TabSelection {
                objectName: "tabs"
                visible: page.tabs.length > 0
                width: page.cardWidth
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "tabs"
                labels: page.tabs
            }
            Repeater {
                model: page.rows
                delegate: OperationPart {
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    componentOf: page.componentOf
                }
            }
        }
    }
}
