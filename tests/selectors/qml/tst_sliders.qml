import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Controls

Item {
    id: root
    width: 420
    height: 300

    Component {
        id: valueSlider
        ValueSlider { width: 400 }
    }
    Component {
        id: rangeSlider
        RangeValueSlider { width: 400 }
    }

    TestCase {
        name: "ValueSlider"
        when: windowShown

        function cleanup() {
            CppSide.setTempUnit("C")
        }

        function test_moves_snap_to_the_step_and_limits_data() {
            return [
                { tag: "between steps", x: 21.3, expected: 21.5 },
                { tag: "just below a step", x: 21.2, expected: 21.0 },
                { tag: "above max", x: 40, expected: 32 },
                { tag: "below min", x: 3, expected: 16 },
            ]
        }
        function test_moves_snap_to_the_step_and_limits(data) {
            CppSide.registerReal("sp", 24)
            const s = createTemporaryObject(valueSlider, root, { providerKey: "sp", unit: "DEG",
                                                                 min: 16, max: 32, interval: 0.5,
                                                                 usage: "sp" })
            compare(s.decimals, 1)
            s.move(data.x)
            compare(CppSide.value("sp"), data.expected)
            compare(s.slider.value, data.expected)
            CppSide.removeProvider("sp")
        }

        function test_a_tap_on_the_track_writes_a_step() {
            CppSide.registerReal("level", 50)
            const s = createTemporaryObject(valueSlider, root, { providerKey: "level", unit: "%",
                                                                 min: 0, max: 100, interval: 5 })
            compare(s.decimals, 0)
            const track = s.slider
            // About 31 % along the track: the nearest step is 30.
            mouseClick(track, track.handle.width / 2 + 0.31 * (track.availableWidth - track.handle.width),
                       track.height / 2)
            compare(CppSide.value("level") % 5, 0)
            verify(Math.abs(CppSide.value("level") - 30) <= 5)
            compare(s.getSubtitleOutput(s), CppSide.value("level") + "%")
            CppSide.removeProvider("level")
        }

        function test_fahrenheit_set_point() {
            CppSide.setTempUnit("F")
            CppSide.registerReal("spF", 22)
            const s = createTemporaryObject(valueSlider, root, { providerKey: "spF", unit: "DEG",
                                                                 min: 16, max: 32, interval: 0.5,
                                                                 usage: "sp" })
            compare(s.displayInterval, 1)
            compare(s.decimals, 0)
            compare(s.displayMin, Ksys.spConvert(16))
            compare(s.displayMax, Ksys.spConvert(32))
            s.move(72)
            compare(CppSide.value("spF"), Ksys.spRevConvert(72))
            compare(s.subtitleOutput, "72°F")
            CppSide.removeProvider("spF")
        }

        function test_temperature_keeps_its_interval_in_fahrenheit() {
            CppSide.setTempUnit("F")
            CppSide.registerReal("t", 20)
            const s = createTemporaryObject(valueSlider, root, { providerKey: "t", unit: "DEG",
                                                                 min: 0, max: 40, interval: 0.5,
                                                                 usage: "temp" })
            compare(s.displayInterval, 0.5)
            compare(s.displayMin, Ksys.tempConvert(0))
            CppSide.removeProvider("t")
        }

        function test_setback_summary_and_box() {
            CppSide.registerReal("sb", 24.5)
            CppSide.registerBool("sbOn", false)
            const s = createTemporaryObject(valueSlider, root, { providerKey: "sb", unit: "DEG",
                                                                 min: 16, max: 32, interval: 0.5,
                                                                 usage: "sp", setback: "sbOn" })
            compare(s.subtitleOutput, "--")
            const box = findChild(s, "setbackBox")
            verify(box.visible)
            mouseClick(box)
            compare(CppSide.value("sbOn"), true)
            compare(s.subtitleOutput, "24.5°C")
            CppSide.setValue("sb", 21)
            compare(s.subtitleOutput, "21.0°C")
            CppSide.removeProvider("sb")
            CppSide.removeProvider("sbOn")
        }

        function test_without_provider_moves_store_nothing() {
            const s = createTemporaryObject(valueSlider, root, { providerKey: "nobody", unit: "DEG",
                                                                 min: 16, max: 32, interval: 0.5,
                                                                 setback: "nobodyEither" })
            compare(s.provider, null)
            compare(s.setbackProvider, null)
            s.move(20)
            compare(Ksys.getProvider("nobody"), null)
            verify(!findChild(s, "setbackBox").visible)
            compare(findChild(s, "minLabel").text, "16.0°C")
        }
    }

    TestCase {
        name: "RangeValueSlider"
        when: windowShown

        function cleanup() {
            CppSide.setTempUnit("C")
        }

        function test_moves_write_both_ends_and_equal_ends_write_nothing() {
            CppSide.registerRange("band", 18, 26)
            const s = createTemporaryObject(rangeSlider, root, { providerKey: "band", min: 16, max: 32 })
            compare(s.slider.first.value, 18)
            compare(s.slider.second.value, 26)
            s.moveRange(20, 25)
            compare(CppSide.value("band").start, 20)
            compare(CppSide.value("band").end, 25)
            s.moveRange(22, 22)
            compare(CppSide.value("band").start, 20)
            compare(CppSide.value("band").end, 25)
            compare(s.subtitleOutput, "20.0°C - 25.0°C")
            CppSide.removeProvider("band")
        }

        function test_dragging_the_lower_thumb_past_the_upper_keeps_the_order() {
            CppSide.registerRange("band2", 20, 24)
            const s = createTemporaryObject(rangeSlider, root, { providerKey: "band2", min: 16, max: 32 })
            const h = s.slider.first.handle
            mouseDrag(h, h.width / 2, h.height / 2, s.slider.width * 0.8, 0)
            const v = CppSide.value("band2")
            verify(v.start <= v.end, JSON.stringify(v))
            verify(v.start > 20, JSON.stringify(v))
            compare(v.end, 24)
            CppSide.removeProvider("band2")
        }

        function test_fahrenheit_summary_has_no_decimals() {
            CppSide.setTempUnit("F")
            CppSide.registerRange("bandF", 16, 32)
            const s = createTemporaryObject(rangeSlider, root, { providerKey: "bandF", min: 16, max: 32 })
            compare(s.displayInterval, 1)
            compare(s.decimals, 0)
            compare(s.subtitleOutput, SelectorLogic.fixed(Ksys.spConvert(16), 0) + "°F - "
                                      + SelectorLogic.fixed(Ksys.spConvert(32), 0) + "°F")
            s.moveRange(65, 80)
            compare(CppSide.value("bandF").start, Ksys.spRevConvert(65))
            compare(CppSide.value("bandF").end, Ksys.spRevConvert(80))
            CppSide.removeProvider("bandF")
        }
    }
}
