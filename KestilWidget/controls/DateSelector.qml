import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls

// Qt 6.4's qmllint flags every use of this file's ids from inside its components and delegates
// unless the file binds them (pragma ComponentBehavior: Bound), and binding breaks the
// components of this file that are made elsewhere (by the sheet host, a Loader): such uses are
// marked line by line.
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
                const now = new Date()
                let d = control.provider && control.provider.value ? control.provider.value : now
                let key = control.iso(d.getFullYear(), d.getMonth() + 1, d.getDate())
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
            readonly property string firstMonth: control.firstDay.substring(0, 7) // qmllint disable unqualified
            readonly property string lastMonth: control.lastDay.substring(0, 7) // qmllint disable unqualified
            readonly property string shownKey: control.iso(shownYear, shownMonth, 1).substring(0, 7) // qmllint disable unqualified

            function stepMonth(delta) {
                const next = SelectorLogic.stepMonth(shownYear, shownMonth, delta)
                const key = control.iso(next[0], next[1], 1).substring(0, 7) // qmllint disable unqualified
                if (key < firstMonth || key > lastMonth)
                    return
                shownYear = next[0]
                shownMonth = next[1]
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
                    font: KestilStyle.header
                    color: KestilColors.fontGray
                }
            }
            MonthGrid {
                id: grid
                objectName: "monthGrid"
                width: Math.min(calendar.width - 32, 420)
                height: 6 * 40
                anchors.horizontalCenter: parent.horizontalCenter
                year: calendar.shownYear
                month: calendar.shownMonth - 1
                locale: Qt.locale(calendar.localeName) // qmllint disable type
                delegate: Item {
                    id: cell
                    required property int day
                    required property int month
                    required property int year
                    readonly property bool inMonth: month === grid.month // qmllint disable unqualified
                    readonly property string key: control.iso(year, month + 1, day) // qmllint disable unqualified
                    readonly property bool allowed: inMonth && key >= control.firstDay && key <= control.lastDay // qmllint disable unqualified
                    readonly property bool isPicked: inMonth && calendar.picked.year === year // qmllint disable unqualified
                                                    && calendar.picked.month === month + 1
                                                    && calendar.picked.day === day
                    objectName: inMonth ? "day_" + day : ""
                    Rectangle {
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
                        font: KestilStyle.std
                        color: cell.isPicked ? KestilColors.white
                                             : cell.allowed ? KestilColors.fontBlack : KestilColors.inactive
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: cell.allowed
                        onClicked: calendar.picked = { year: cell.year, month: cell.month + 1, day: cell.day } // qmllint disable unqualified
                    }
                    FocusFrame {
                        enabled: cell.allowed
                        onActivated: calendar.picked = { year: cell.year, month: cell.month + 1, day: cell.day } // qmllint disable unqualified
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
                        control.pick(calendar.picked.year, calendar.picked.month, calendar.picked.day) // qmllint disable unqualified
                        calendar.close()
                    }
                }
            }
        }
    }
}
