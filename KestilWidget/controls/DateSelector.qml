pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls

// A date box showing a date provider's value (year-month-day or day-month-year by the saved
// language). A tap opens a calendar sheet from 730 days ago to 365 days ahead (fixed when the
// box is made) in the language's locale; OK writes the picked date, Cancel or a dismissal
// changes nothing.
Item {
    id: control
    property string providerKey
    property real margin: 0
    property StateProvider provider: providerRef.provider
    // "yyyy-MM-dd" bounds of the picker.
    readonly property string firstDay: SelectorLogic.isoDayFromToday(-730)
    readonly property string lastDay: SelectorLogic.isoDayFromToday(365)

    readonly property string text: provider && provider.value ? SelectorLogic.dateText(provider.value, Ksys.wordRevision) : ""

    function iso(y, m, d) {
        return y + "-" + (m < 10 ? "0" : "") + m + "-" + (d < 10 ? "0" : "") + d
    }
    function open() {
        UiHost.showSafeModalBottomSheet(calendarSheet, { backgroundColor: KestilColors.background })
    }
    // What OK does with the picked day (month 1..12).
    function pick(year, month, day) {
        if (provider)
            provider.value = new Date(year, month - 1, day)
    }

    implicitWidth: 100 + 2 * margin
    implicitHeight: 25 + 2 * margin

    ProviderRef {
        id: providerRef
        key: control.providerKey
    }

    Rectangle {
        x: control.margin
        y: control.margin
        width: control.width - 2 * control.margin
        height: control.height - 2 * control.margin
        radius: 5
        color: KestilColors.disable
        Text {
            objectName: "dateText"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: control.text
            textFormat: Text.PlainText
            font: KestilStyle.sized(14, 400, Ksys.wordRevision)
            color: KestilColors.fontBlack
        }
        MouseArea {
            anchors.fill: parent
            onClicked: control.open()
        }
        FocusFrame {
            onActivated: control.open()
        }
    }

    Component {
        id: calendarSheet
        Column {
            id: calendar
            property var sheet
            readonly property string localeName: SelectorLogic.pickerLocale(Ksys.wordRevision)
            // The initial date, held inside the picker's range.
            readonly property var initial: {
                const d = control.provider && control.provider.value ? control.provider.value : null
                // Today from the app's clock, as the range's bounds.
                let key = d ? control.iso(d.getFullYear(), d.getMonth() + 1, d.getDate())
                            : SelectorLogic.isoDayFromToday(0)
                if (key < control.firstDay)
                    key = control.firstDay
                if (key > control.lastDay)
                    key = control.lastDay
                const parts = key.split("-")
                return { year: Number(parts[0]), month: Number(parts[1]), day: Number(parts[2]) }
            }
            property int shownYear: initial.year
            property int shownMonth: initial.month // 1..12
            property var picked: initial
            // The day the keys are on, the picked one to start with.
            property var cursor: initial
            readonly property string cursorKey: control.iso(cursor.year, cursor.month, cursor.day)
            readonly property string firstMonth: control.firstDay.substring(0, 7)
            readonly property string lastMonth: control.lastDay.substring(0, 7)
            readonly property string shownKey: control.iso(shownYear, shownMonth, 1).substring(0, 7)

            function stepMonth(delta) {
                const next = SelectorLogic.stepMonth(shownYear, shownMonth, delta)
                const key = control.iso(next[0], next[1], 1).substring(0, 7)
                if (key < firstMonth || key > lastMonth)
                    return
                shownYear = next[0]
                shownMonth = next[1]
            }
            // The arrows: the day `days` from the cursor, within the picker's range; the month
            // shown follows it.
            function moveCursor(days) {
                const d = new Date(cursor.year, cursor.month - 1, cursor.day + days)
                const key = control.iso(d.getFullYear(), d.getMonth() + 1, d.getDate())
                if (key < control.firstDay || key > control.lastDay)
                    return
                cursor = { year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate() }
                shownYear = cursor.year
                shownMonth = cursor.month
            }
            // The keys come to the grid: onto the picked day when it is shown, else the month's
            // first day within the range.
            function placeCursor() {
                if (cursor.year === shownYear && cursor.month === shownMonth)
                    return
                if (picked.year === shownYear && picked.month === shownMonth) {
                    cursor = picked
                    return
                }
                let key = control.iso(shownYear, shownMonth, 1)
                if (key < control.firstDay)
                    key = control.firstDay
                const parts = key.split("-")
                cursor = { year: Number(parts[0]), month: Number(parts[1]), day: Number(parts[2]) }
            }
            function close() {
                if (sheet)
                    sheet.finish(null)
            }

            width: parent ? parent.width : 400
            topPadding: 8
            bottomPadding: 8
            spacing: 4

            Item {
                width: calendar.width
                height: 40
                StdIconButton {
                    objectName: "previousMonth"
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    size: 36
                    circle: true
                    padding: 8
                    asset: "assets/icons/chevron_left.svg"
                    iconColor: calendar.shownKey > calendar.firstMonth ? KestilColors.fontBlack : KestilColors.inactive
                    onClicked: calendar.stepMonth(-1)
                }
                Text {
                    objectName: "monthTitle"
                    anchors.centerIn: parent
                    text: SelectorLogic.formatPickerSkeleton(calendar.shownYear, calendar.shownMonth, 1, "yMMMM", Ksys.wordRevision)
                    textFormat: Text.PlainText
                    font: KestilStyle.title
                    color: KestilColors.fontBlack
                }
                StdIconButton {
                    objectName: "nextMonth"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    size: 36
                    circle: true
                    padding: 8
                    asset: "assets/icons/chevron_right.svg"
                    iconColor: calendar.shownKey < calendar.lastMonth ? KestilColors.fontBlack : KestilColors.inactive
                    onClicked: calendar.stepMonth(1)
                }
            }
            // The linter of Qt 6.4 has no type information for QLocale.
            DayOfWeekRow {
                width: Math.min(calendar.width - 32, 420)
                anchors.horizontalCenter: parent.horizontalCenter
                locale: Qt.locale(calendar.localeName) // qmllint disable type
                delegate: Text {
                    required property int day
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    // 7 January 2024 was a Sunday (day 0).
                    text: SelectorLogic.formatPickerDate(2024, 1, 7 + (day % 7), "EEEEE", Ksys.wordRevision)
                    textFormat: Text.PlainText
                    font: KestilStyle.header
                    color: KestilColors.fontGray
                }
            }
            // The month's six weeks, from the locale's first weekday and, like MonthGrid, always
            // with some days of the month before. Not a MonthGrid: it sets a "pressed" context
            // property on every day it makes, which this file's bound delegates refuse (a
            // warning per day).
            Grid {
                id: grid
                objectName: "monthGrid"
                readonly property int month: calendar.shownMonth - 1 // 0..11
                // The first day shown (a Date at local midnight).
                readonly property var first: {
                    const start = new Date(calendar.shownYear, month, 1)
                    let back = (start.getDay() - Qt.locale(calendar.localeName).firstDayOfWeek + 7) % 7
                    if (back === 0)
                        back = 7
                    return new Date(calendar.shownYear, month, 1 - back)
                }
                width: Math.min(calendar.width - 32, 420)
                height: 6 * 40
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 7
                rowSpacing: 6
                columnSpacing: 6
                // The whole month is one stop of the Tab chain: the arrows move the day, Space or
                // Enter picks it as a tap does.
                activeFocusOnTab: true
                // Showing the picked day, the month is the choice: the sheet opened by the keys
                // gives them here, onto that day, not to the month arrows above.
                readonly property bool chosen: calendar.picked.year === calendar.shownYear
                                               && calendar.picked.month === calendar.shownMonth
                onActiveFocusChanged: if (activeFocus) calendar.placeCursor()
                Keys.onPressed: event => {
                    const steps = { [Qt.Key_Left]: -1, [Qt.Key_Right]: 1, [Qt.Key_Up]: -7, [Qt.Key_Down]: 7 }
                    if (steps[event.key] !== undefined) {
                        event.accepted = true
                        calendar.moveCursor(steps[event.key])
                    } else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return
                               || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        calendar.picked = calendar.cursor
                    }
                }
                Repeater {
                    model: 42
                    delegate: Item {
                        id: cell
                        required property int index
                        readonly property var date: new Date(grid.first.getFullYear(), grid.first.getMonth(),
                                                             grid.first.getDate() + index)
                        readonly property int day: date.getDate()
                        readonly property int month: date.getMonth()
                        readonly property int year: date.getFullYear()
                        readonly property bool inMonth: month === grid.month
                        readonly property string key: control.iso(year, month + 1, day)
                        readonly property bool allowed: inMonth && key >= control.firstDay && key <= control.lastDay
                        readonly property bool isPicked: inMonth && calendar.picked.year === year
                                                        && calendar.picked.month === month + 1
                                                        && calendar.picked.day === day
                        objectName: inMonth ? "day_" + day : ""
                        width: (grid.width - 6 * grid.columnSpacing) / 7
                        height: (grid.height - 5 * grid.rowSpacing) / 6
                        Rectangle {
                            id: dot
                            anchors.centerIn: parent
                            width: 34
                            height: 34
                            radius: 17
                            visible: cell.inMonth
                            color: cell.isPicked ? KestilColors.active : "transparent"
                            border.width: cell.key === SelectorLogic.isoDayFromToday(0) && !cell.isPicked ? 1 : 0
                            border.color: KestilColors.active
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: cell.inMonth
                            text: cell.day
                            textFormat: Text.PlainText
                            font: KestilStyle.std
                            color: cell.isPicked ? KestilColors.white
                                                 : cell.allowed ? KestilColors.fontBlack : KestilColors.inactive
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: cell.allowed
                            onClicked: {
                                calendar.picked = { year: cell.year, month: cell.month + 1, day: cell.day }
                                calendar.cursor = calendar.picked
                            }
                        }
                        // The ring of the day the keys are on.
                        FocusFrame {
                            objectName: cell.inMonth && cell.key === calendar.cursorKey ? "dayRing" : ""
                            target: dot
                            keyboard: false
                            focusHolder: grid
                            visible: cell.inMonth && cell.key === calendar.cursorKey
                        }
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 16
                spacing: 8
                TextOpButton {
                    objectName: "calendarCancel"
                    label: "cancel"
                    onClicked: calendar.close()
                }
                TextOpButton {
                    objectName: "calendarOk"
                    label: "ok"
                    onClicked: {
                        control.pick(calendar.picked.year, calendar.picked.month, calendar.picked.day)
                        calendar.close()
                    }
                }
            }
        }
    }
}
