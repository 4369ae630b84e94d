pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestil.Shell
import Kestil.Controls

// A lower and an upper set point on one two-thumb slider, bound to a range provider by
// `providerKey`. `min` and `max` are in degrees Celsius; the slider shows the display unit in
// steps of 0.5 (1 in Fahrenheit) and writes both ends back in Celsius.
Item {
    id: control
    property string providerKey
    property real min: 0
    property real max: 100
    readonly property string unit: "DEG"
    readonly property string usage: "sp"

    // Fixed when the slider is completed.
    property StateProvider provider: providerRef.provider
    property real displayMin: 0
    property real displayMax: 0
    property real displayInterval: 0.5
    property int decimals: 1
    property bool ready: false

    // The range shown: the provider's, in the display unit.
    readonly property var range: {
        if (!provider || !provider.value)
            return { start: displayMin, end: displayMax }
        return { start: convert(Number(provider.value.start), Ksys.wordRevision),
                 end: convert(Number(provider.value.end), Ksys.wordRevision) }
    }
    readonly property alias slider: slider

    // `revision` is Ksys.wordRevision, which a unit change bumps too: a binding that passes it
    // converts again in the new unit.
    function convert(v, revision) {
        return Ksys.spConvert(v)
    }
    function getSubtitleOutput(ref) {
        if (!provider || !provider.value)
            return ""
        const deg = Ksys.word("DEG", Ksys.wordRevision)
        return SelectorLogic.fixed(convert(Number(provider.value.start), Ksys.wordRevision), decimals) + deg
                + " - "
                + SelectorLogic.fixed(convert(Number(provider.value.end), Ksys.wordRevision), decimals) + deg
    }
    readonly property string subtitleOutput: getSubtitleOutput(control)

    // A new display range from the slider; equal ends change nothing.
    function moveRange(start, end) {
        if (!provider || start === end)
            return
        provider.value = { start: Ksys.spRevConvert(start), end: Ksys.spRevConvert(end) }
    }

    function sync() {
        if (ready)
            slider.setValues(range.start, range.end)
    }

    implicitWidth: 300
    implicitHeight: 45 + row.implicitHeight

    ProviderRef {
        id: providerRef
        key: control.providerKey
    }

    Component.onCompleted: {
        displayMin = Ksys.spConvert(min)
        displayMax = Ksys.spConvert(max)
        displayInterval = Ksys.tempUnit() === "F" ? 1 : 0.5
        decimals = SelectorLogic.decimalsForInterval(displayInterval)
        ready = true
        sync()
    }
    onRangeChanged: sync()

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.top: parent.top
        anchors.topMargin: 45
        spacing: 0

        Text {
            objectName: "minLabel"
            Layout.leftMargin: 5
            text: SelectorLogic.labelNumber(control.displayMin) + Ksys.word(control.unit, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.fontGray
        }
        RangeSlider {
            id: slider
            objectName: "slider"
            Layout.fillWidth: true
            Layout.leftMargin: 5
            padding: 0
            implicitHeight: 28
            from: control.displayMin
            to: control.displayMax
            stepSize: control.displayInterval
            snapMode: RangeSlider.SnapAlways
            first.onMoved: control.moveRange(first.value, second.value)
            second.onMoved: control.moveRange(first.value, second.value)
            // Up and Down step the knob that has the keys as Right and Left do, so the page under
            // it never moves by them.
            Keys.onUpPressed: (event) => step(event, true)
            Keys.onDownPressed: (event) => step(event, false)
            function step(event, up) {
                const node = first.handle.activeFocus ? first : (second.handle.activeFocus ? second : null)
                if (!node) {
                    event.accepted = false
                    return
                }
                const before = node.value
                if (up)
                    node.increase()
                else
                    node.decrease()
                if (node.value !== before)
                    control.moveRange(first.value, second.value)
            }

            // Each knob is a Tab stop of its own and the arrow keys move the one that has them:
            // the ring goes round that knob.
            FocusFrame {
                keyboard: false
                focusHolder: slider
                target: slider.second.handle.activeFocus ? slider.second.handle : slider.first.handle
                radius: 10
            }

            background: Item {
                x: slider.leftPadding + 10
                y: slider.topPadding + slider.availableHeight / 2 - 1.5
                width: slider.availableWidth - 20
                height: 3
                Rectangle {
                    width: parent.width
                    height: 3
                    radius: 1.5
                    color: KestilColors.inactive
                }
                Rectangle {
                    x: slider.first.visualPosition * parent.width
                    width: (slider.second.visualPosition - slider.first.visualPosition) * parent.width
                    height: 3
                    radius: 1.5
                    color: KestilColors.active
                }
            }
            first.handle: Knob {
                x: slider.leftPadding + slider.first.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
            }
            second.handle: Knob {
                x: slider.leftPadding + slider.second.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
            }
        }
        Text {
            objectName: "maxLabel"
            Layout.leftMargin: 5
            Layout.rightMargin: 5
            text: SelectorLogic.labelNumber(control.displayMax) + Ksys.word(control.unit, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.fontGray
        }
    }

    component Knob: Item {
        width: 20
        height: 20
        KestilShadow {
            anchors.fill: knobFace
            anchors.margins: -padding
            radius: 10
            offsetY: 1
            blur: 2
            color: Qt.rgba(0, 0, 0, 0.3)
        }
        Rectangle {
            id: knobFace
            anchors.fill: parent
            radius: 10
            color: KestilColors.white
        }
    }

    component Bubble: SliderTooltipShape {
        property var node
        readonly property real trackStart: row.x + slider.x + slider.leftPadding + 10
        anchors.fill: parent
        z: 1
        text: SelectorLogic.tooltipNumber(node.value)
        font: KestilStyle.sized(13, 400, Ksys.wordRevision)
        color: KestilColors.active
        textColor: KestilColors.white
        thumbX: row.x + slider.x + node.handle.x + node.handle.width / 2
        thumbY: row.y + slider.y + node.handle.y + node.handle.height / 2
        trackLeft: trackStart
        trackRight: trackStart + slider.availableWidth - 20
        anchorHeight: 12
    }
    Bubble {
        objectName: "firstTooltip"
        node: slider.first
    }
    Bubble {
        objectName: "secondTooltip"
        node: slider.second
    }
}
