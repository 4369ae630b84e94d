import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestil.Shell
import Kestil.Controls

// One value on a slider, bound to a real provider by `providerKey`. The provider holds the value
// in the controller's unit; the slider shows it in the display unit ("sp": set-point conversion,
// "temp": temperature conversion, else none) and writes every move back at once. An optional
// `setback` key names a bool provider whose tick box stands before the slider.
Item {
    id: control
    property string providerKey
    property string unit
    property real min: 0
    property real max: 100
    property real interval: 1
    property string setback: ""
    property string usage: ""

    // Fixed when the slider is completed.
    property StateProvider provider: providerRef.provider
    property StateProvider setbackProvider: setbackRef.provider
    property real displayMin: 0
    property real displayMax: 0
    property real displayInterval: 1
    property int decimals: 1
    property bool ready: false

    readonly property real displayValue: convert(provider ? Number(provider.value) : 0, Ksys.wordRevision)
    readonly property alias slider: slider

    // `revision` is Ksys.wordRevision, which a unit change bumps too: a binding that passes it
    // converts again in the new unit.
    function convert(v, revision) {
        if (usage === "sp")
            return Ksys.spConvert(v)
        if (usage === "temp")
            return Ksys.tempConvert(v)
        return v
    }
    function revert(x) {
        if (usage === "sp")
            return Ksys.spRevConvert(x)
        if (usage === "temp")
            return Ksys.tempRevConvert(x)
        return x
    }

    // The one-line summary of the editor (read by the switchable setting card). `ref` is the
    // asker; the binding that calls this follows every provider read here.
    function getSubtitleOutput(ref) {
        const v = provider ? Number(provider.value) : 0
        if (setbackProvider && setbackProvider.value !== true)
            return "--"
        return SelectorLogic.fixed(convert(v, Ksys.wordRevision), decimals) + Ksys.word(unit, Ksys.wordRevision)
    }
    readonly property string subtitleOutput: getSubtitleOutput(control)

    // A new display value from the slider: kept to the step and the decimals, written in the
    // controller's unit.
    function move(x) {
        if (!provider)
            return
        const shown = SelectorLogic.snapToStep(x, displayMin, displayMax, displayInterval, decimals)
        provider.value = revert(shown)
    }

    implicitWidth: 300
    implicitHeight: 45 + row.implicitHeight

    ProviderRef {
        id: providerRef
        key: control.providerKey
    }
    ProviderRef {
        id: setbackRef
        key: control.setback
    }

    Component.onCompleted: {
        let lo = min, hi = max, step = interval
        if (usage === "sp") {
            lo = Ksys.spConvert(min)
            hi = Ksys.spConvert(max)
            if (Ksys.tempUnit() === "F")
                step = 1
        } else if (usage === "temp") {
            lo = Ksys.tempConvert(min)
            hi = Ksys.tempConvert(max)
        }
        displayMin = lo
        displayMax = hi
        displayInterval = step
        decimals = SelectorLogic.decimalsForInterval(step)
        ready = true
        slider.value = displayValue
    }
    onDisplayValueChanged: if (ready) slider.value = displayValue

    component TickBox: Item {
        id: tick
        property StateProvider target: null
        readonly property bool checked: target !== null && target.value === true
        implicitWidth: 16
        implicitHeight: 16
        Rectangle {
            anchors.fill: parent
            radius: 2
            border.width: 1
            border.color: KestilColors.active
            color: tick.checked ? KestilColors.active : KestilColors.white
            KestilIcon {
                anchors.centerIn: parent
                visible: tick.checked
                asset: "assets/icons/check.svg"
                color: KestilColors.white
                iconWidth: 14
                iconHeight: 14
            }
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            onClicked: if (tick.target) tick.target.value = !tick.checked
        }
        FocusFrame {
            onActivated: if (tick.target) tick.target.value = !tick.checked
        }
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.top: parent.top
        anchors.topMargin: 45
        spacing: 0

        TickBox {
            objectName: "setbackBox"
            visible: control.setbackProvider !== null
            target: control.setbackProvider
            Layout.leftMargin: 5
        }
        Text {
            objectName: "minLabel"
            Layout.leftMargin: 5
            Layout.rightMargin: 5
            text: SelectorLogic.labelNumber(control.displayMin) + Ksys.word(control.unit, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.fontGray
        }
        Slider {
            id: slider
            objectName: "slider"
            Layout.fillWidth: true
            padding: 0
            implicitHeight: 28
            from: control.displayMin
            to: control.displayMax
            stepSize: control.displayInterval
            snapMode: Slider.SnapAlways
            onMoved: control.move(value)
            // Up and Down step it as Right and Left do, so the page under it never moves by them.
            Keys.onUpPressed: step(true)
            Keys.onDownPressed: step(false)
            function step(up) {
                const before = value
                if (up)
                    increase()
                else
                    decrease()
                if (value !== before)
                    control.move(value)
            }

            // The arrow keys move it: the ring shows while it has them.
            FocusFrame {
                keyboard: false
                focusHolder: slider
            }

            background: Item {
                x: slider.leftPadding + slider.handle.width / 2
                y: slider.topPadding + slider.availableHeight / 2 - 1.5
                width: slider.availableWidth - slider.handle.width
                height: 3
                Rectangle {
                    width: parent.width
                    height: 3
                    radius: 1.5
                    color: KestilColors.inactive
                }
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: 3
                    radius: 1.5
                    color: KestilColors.active
                }
            }
            handle: Item {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 20
                height: 20
                // The knob fills the handle, so does its shadow (a deferred handle may hold no ids).
                KestilShadow {
                    anchors.fill: parent
                    anchors.margins: -padding
                    radius: 10
                    offsetY: 1
                    blur: 2
                    color: Qt.rgba(0, 0, 0, 0.3)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: KestilColors.white
                }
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

    SliderTooltipShape {
        objectName: "tooltip"
        anchors.fill: parent
        z: 1
        readonly property real trackStart: row.x + slider.x + slider.leftPadding + slider.handle.width / 2
        text: SelectorLogic.tooltipNumber(slider.value)
        font: KestilStyle.sized(13, 400, Ksys.wordRevision)
        color: KestilColors.active
        textColor: KestilColors.white
        thumbX: row.x + slider.x + slider.handle.x + slider.handle.width / 2
        thumbY: row.y + slider.y + slider.handle.y + slider.handle.height / 2
        trackLeft: trackStart
        trackRight: trackStart + slider.availableWidth - slider.handle.width
        anchorHeight: 12
    }
}
