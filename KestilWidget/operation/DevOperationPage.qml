pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation

// Operates one point: the centre (its icon, or the set-point dial of an air conditioner), the
// band of controls for its type and, for administrators, the advanced sheet. The controls write
// the page's providers; the page model sends.
DevOperationPageModel {
    id: page
    readonly property real cardWidth: Math.min(0.9 * (page.width > 0 ? page.width : 400), 520)

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    OperationAppBar {
        id: bar
        text: page.name
        // Grey while the device does not answer, as its tile's name.
        textColor: page.answering ? KestilColors.fontBlack : KestilColors.inactive
        onBackClicked: Navigator.back(page)
    }
    Column {
        id: lines
        anchors.top: bar.bottom
        width: parent.width
        DisconnectedLine {
            visible: page.disconnected
        }
        // The link holds but the device does not answer the controller.
        DisconnectedLine {
            objectName: "notAnswering"
            visible: !page.disconnected && !page.answering
            text: Ksys.word("E01", Ksys.wordRevision)
        }
    }

    // One control of the button row, by its descriptor.
    Component {
        id: stateButton
        OperationStateButton {
            property var spec
            margin: 5
            providerKey: spec.key
            iconAsset: spec.icon
            wordKeyOn: spec.on
            wordKeyOff: spec.off
        }
    }
    Component {
        id: valueButton
        OperationButton {
            property var spec
            margin: 5
            buttonWidth: 55
            providerKey: spec.key
            wordKey: spec.key
            icons: spec.icons
        }
    }
    Component {
        id: rgbButton
        OperationRgbButton {
            property var spec
            margin: 5
            providerKey: spec.key
        }
    }
    Component {
        id: shutterButton
        OpIconButton {
            property var spec
            margin: 5
            asset: spec.icon
            iconSize: 32
            iconColor: KestilColors.fontBlack
            onClicked: page.sendShutter(spec.value)
        }
    }
    // Rows of the main column and of the advanced sheet.
    Component {
        id: sliderRow
        ValueSlider {
            property var spec
            width: page.cardWidth
            providerKey: spec.key
            unit: spec.unit
            min: spec.min
            max: spec.max
            interval: spec.interval
            usage: spec.usage
        }
    }
    Component {
        id: timerRow
        PartsFrame {
            property var spec
            frameWidth: page.cardWidth
            margin: 5
            OperatableListItem {
                width: page.cardWidth
                icon: "assets/icons/timer.svg"
                iconColor: KestilColors.fontBlack
                title: "off_timer"
                StdSwitch {
                    objectName: "offTimerSwitch"
                    providerKey: "off_timer"
                }
            }
        }
    }
    Component {
        id: filterRow
        PartsFrame {
            property var spec
            frameWidth: page.cardWidth
            margin: 5
            OperatableListItem {
                width: page.cardWidth
                icon: "assets/icons/clean_filter.svg"
                iconColor: KestilColors.fontBlack
                TextOpButton {
                    objectName: "cleanFilter"
                    label: "cl_filter"
                    labelColor: KestilColors.active
                    onClicked: page.cleanFilter()
                }
            }
        }
    }
    Component {
        id: durationRow
        PartsFrame {
            property var spec
            frameWidth: page.cardWidth
            margin: 5
            OperatableListItem {
                width: page.cardWidth
                title: "off_timer_duration"
                TimeSelector {
                    objectName: "durationSelector"
                    providerKey: "off_duration"
                    interval: 5
                }
            }
        }
    }
    Component {
        id: prohRow
        PartsFrame {
            id: proh
            property var spec
            frameWidth: page.cardWidth
            margin: 5
            OperatableListItem {
                width: page.cardWidth
                title: proh.spec.key
                StdSwitch {
                    objectName: "prohSwitch_" + proh.spec.key
                    providerKey: proh.spec.key
                }
            }
        }
    }
    Component {
        id: limitRow
        ExpandSwitchTile {
            id: limit
            property var spec
            frameWidth: page.cardWidth
            margin: 5
            title: Ksys.word("op_limit", Ksys.wordRevision) + ": " + Ksys.word(spec.title, Ksys.wordRevision)
            providerKey: spec.valid
            RangeValueSlider {
                width: limit.frameWidth - 20
                providerKey: limit.spec.key
                min: limit.spec.min
                max: limit.spec.max
            }
        }
    }
    Component {
        id: setbackRow
        ExpandSwitchTile {
            id: setback
            property var spec
            frameWidth: page.cardWidth
            margin: 5
            title: spec.key
            providerKey: spec.enable
            ValueSlider {
                width: setback.frameWidth - 20
                providerKey: setback.spec.key
                unit: "DEG"
                min: setback.spec.min
                max: setback.spec.max
                interval: 0.5
                usage: "sp"
            }
        }
    }
    function componentOf(kind) {
        switch (kind) {
        case "state": return stateButton
        case "value": return valueButton
        case "rgb": return rgbButton
        case "shutter": return shutterButton
        case "slider": return sliderRow
        case "timer": return timerRow
        case "filter": return filterRow
        case "duration": return durationRow
        case "proh": return prohRow
        case "limit": return limitRow
        case "setback": return setbackRow
        }
        return null
    }

    Component {
        id: advancedSheet
        Item {
            id: sheetContent
            property var sheet
            // A row of the list held the keys when they last moved.
            property bool keysInList: false
            function within(item: Item, outer: Item): bool {
                for (let at = item; at; at = at.parent) {
                    if (at === outer)
                        return true
                }
                return false
            }
            function closeButton(at: Item): Item {
                if (at.objectName === "sheetClose")
                    return at
                for (let i = 0; i < at.children.length; ++i) {
                    const found = closeButton(at.children[i])
                    if (found)
                        return found
                }
                return null
            }
            // Rows that stop taking keys under them hand them to the close button, whose ring
            // shows, not to nothing.
            Connections {
                target: sheetContent.Window.window
                function onActiveFocusItemChanged() {
                    const item = sheetContent.Window.activeFocusItem
                    if (sheetContent.within(item, advancedList)) {
                        sheetContent.keysInList = true
                        return
                    }
                    const lost = sheetContent.keysInList && !advancedList.enabled
                    sheetContent.keysInList = false
                    // Once the rows are all disabled, not while Qt disables them.
                    if (lost)
                        keysToClose.restart()
                }
            }
            Timer {
                id: keysToClose
                interval: 0
                onTriggered: {
                    const item = sheetContent.Window.activeFocusItem
                    const close = sheetContent.closeButton(sheetTitle)
                    if (!close || advancedList.enabled || (item && item.activeFocusOnTab))
                        return
                    // The button's Tab stop, which draws its ring.
                    const stop = close.nextItemInFocusChain(true)
                    const target = sheetContent.within(stop, close) ? stop : close
                    target.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            BottomSheetTitle {
                id: sheetTitle
                width: parent.width
                title: "advanced"
                sheet: sheetContent.sheet
            }
            // The device stops answering while the sheet is open: said so, as on the page.
            DisconnectedLine {
                id: sheetSilent
                objectName: "sheetNotAnswering"
                anchors.top: sheetTitle.bottom
                visible: !page.answering
                text: Ksys.word("E01", Ksys.wordRevision)
            }
            Flickable {
                id: advancedList
                objectName: "advancedList"
                anchors.top: sheetSilent.visible ? sheetSilent.bottom : sheetTitle.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                contentHeight: advancedColumn.implicitHeight
                clip: true
                // Its rows take no tap once the device stops answering, and look it.
                enabled: page.answering
                opacity: enabled ? 1 : 0.45
                Column {
                    id: advancedColumn
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 5
                    bottomPadding: 15
                    Repeater {
                        model: page.advancedRows
                        delegate: OperationPart { componentOf: page.componentOf }
                    }
                }
            }
        }
    }

    Item {
        id: body
        anchors.top: lines.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        readonly property real advancedHeight: advancedButton.visible ? advancedButton.height + 10 : 0

        Item {
            id: centre
            objectName: "centre"
            anchors.top: parent.top
            anchors.bottom: band.top
            width: parent.width
            readonly property bool dial: page.dialKey !== ""
            // Made again whenever the centre names another key, so the dial finds that provider.
            readonly property string dialKey: page.dialKey
            Repeater {
                model: centre.dialKey !== "" ? [centre.dialKey] : []
                delegate: SetpointPanel {
                    required property string modelData
                    objectName: "dial"
                    anchors.centerIn: parent
                    // Drawn smaller where the window is short, clear of the title and the band.
                    scale: Math.min(1, Math.max(0, centre.height - 8) / implicitHeight)
                    pointId: page.pointId
                    providerKey: modelData
                }
            }
            KestilIcon {
                objectName: "centreIcon"
                visible: !centre.dial && page.centreIcon !== ""
                anchors.centerIn: parent
                asset: page.centreIcon
                iconHeight: Math.min(0.3 * page.width, centre.height - 10)
                color: !page.answering ? KestilColors.inactive
                       : page.centreOn ? KestilColors.active : KestilColors.fontGray
            }
        }
        Item {
            id: band
            objectName: "band"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: body.advancedHeight
            width: parent.width
            height: 200
            // The controls take no tap while the device does not answer, as its tile takes none.
            enabled: page.answering
            opacity: enabled ? 1 : 0.45
            Flickable {
                id: controls
                anchors.fill: parent
                contentWidth: width
                contentHeight: mainColumn.y + mainColumn.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                clip: true
                Column {
                    id: mainColumn
                    width: controls.width
                    // A short column sits in the middle of the band; a tall one scrolls from its top.
                    y: Math.max(0, (controls.height - mainColumn.implicitHeight) / 2)
                    spacing: 5
                    Flickable {
                        id: buttonStrip
                        objectName: "buttonRow"
                        visible: page.buttons.length > 0
                        width: Math.min(buttonRow.implicitWidth, parent.width)
                        height: buttonRow.implicitHeight
                        anchors.horizontalCenter: parent.horizontalCenter
                        contentWidth: buttonRow.implicitWidth
                        flickableDirection: Flickable.HorizontalFlick
                        interactive: page.scrollingRow && contentWidth > width
                        clip: true
                        // Room for the buttons' shadows, which fall past their margins; the
                        // strip clips (it scrolls on a narrow window).
                        Row {
                            id: buttonRow
                            padding: 10
                            Repeater {
                                model: page.buttons
                                delegate: OperationPart { componentOf: page.componentOf }
                            }
                        }
                    }
                    Repeater {
                        model: page.mainRows
                        delegate: OperationPart {
                            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                            componentOf: page.componentOf
                        }
                    }
                }
            }
        }
        TextOpButton {
            id: advancedButton
            objectName: "advanced"
            visible: page.admin && page.advancedRows.length > 0
            enabled: page.answering
            opacity: enabled ? 1 : 0.45
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 5
            anchors.horizontalCenter: parent.horizontalCenter
            label: "advanced"
            labelColor: KestilColors.active
            onClicked: UiHost.showSafeModalBottomSheet(advancedSheet,
                { "backgroundColor": KestilColors.background, "isDefaultHeight": true })
        }
    }
}
