pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Kestil.Shell
import Kestil.Controls

// The gallery's first tab: buttons and rows, inputs, frames, tabs, swipable sections, toggles,
// the popup selector and the radio buttons, each on a provider of its own (registered under
// "gallery.*" while the page lives) with the provider's value shown below the control.
Item {
    id: page
    // key -> provider, registered before the controls are made (they look keys up once).
    readonly property var providers: ({
        "gallery.pressed": pressed, "gallery.check": check, "gallery.switch": sw,
        "gallery.expand": expand, "gallery.lock": lock, "gallery.name": name,
        "gallery.mail": mail, "gallery.passwd": passwd, "gallery.value": value,
        "gallery.tab3": tab3, "gallery.tab5": tab5, "gallery.mode": mode,
        "gallery.cond": cond, "gallery.duration": duration, "gallery.radio": radio,
        "gallery.listswitch": listSwitch
    })
    readonly property alias content: content

    OwnTextProvider { id: pressed }
    OwnBoolProvider { id: check; value: true }
    OwnBoolProvider { id: sw }
    OwnBoolProvider { id: swOn; value: true }
    OwnBoolProvider { id: checkOff }
    OwnBoolProvider { id: expand; value: true }
    OwnTextProvider { id: lock; value: "close" }
    OwnTextProvider { id: name; value: "Living room" }
    OwnTextProvider { id: mail }
    OwnTextProvider { id: passwd }
    OwnTextProvider { id: value; value: "21.5" }
    OwnIntProvider { id: tab3; value: 1 }
    OwnIntProvider { id: tab5 }
    OwnTextProvider { id: mode; value: "C" }
    OwnBoolProvider { id: cond; value: true }
    OwnTextProvider { id: duration; value: "12" }
    OwnTextProvider { id: radio; value: "b" }
    OwnBoolProvider { id: listSwitch }

    Component.onCompleted: {
        for (const key in providers)
            Ksys.setProvider(key, providers[key])
        content.active = true
    }
    Component.onDestruction: {
        for (const key in providers) {
            if (Ksys.getProvider(key) === providers[key])
                Ksys.removeProvider(key)
        }
    }

    function shown(v) {
        return v === undefined ? "undefined" : JSON.stringify(v)
    }

    component Section: Column {
        id: section
        property string title
        property string reading
        default property alias body: bodyColumn.data
        width: 400
        spacing: 6

        Text {
            text: section.title
            textFormat: Text.PlainText
            font: KestilStyle.header
            color: KestilColors.fontGray
        }
        Column {
            id: bodyColumn
            width: parent.width
            spacing: 8
        }
        Text {
            visible: section.reading !== ""
            width: parent.width
            text: section.reading
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.active
            elide: Text.ElideRight
        }
    }

    component Page: Rectangle {
        property string word
        color: KestilColors.white
        radius: 8
        Text {
            anchors.centerIn: parent
            text: Ksys.word(parent.word, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.title
            color: KestilColors.fontBlack
        }
    }

    ComponentSlot {
        id: content
        anchors.fill: parent
        fillWidth: true
        fillHeight: true
        active: false
        sourceComponent: QQC.ScrollView {
            id: scroll
            contentWidth: availableWidth
            clip: true

            Flow {
                width: scroll.availableWidth
                padding: 16
                spacing: 24

                Section {
                    title: "PushButton, TextOpButton, DeleteButton"
                    reading: "pressed: " + page.shown(pressed.value)
                    PushButton {
                        objectName: "galleryPush"
                        label: "login"
                        buttonWidth: 300
                        onClicked: pressed.value = "PushButton"
                    }
                    PushButton {
                        label: "next"
                        buttonWidth: 300
                        interactive: false
                    }
                    Row {
                        spacing: 8
                        TextOpButton { label: "on"; onClicked: pressed.value = "TextOpButton on" }
                        TextOpButton { label: "off"; buttonWidth: 70; onClicked: pressed.value = "TextOpButton off" }
                        TextOpButton { label: "test"; buttonHeight: 35; onClicked: pressed.value = "TextOpButton test" }
                    }
                    DeleteButton {
                        buttonWidth: 300
                        onClicked: pressed.value = "DeleteButton"
                    }
                }
                Section {
                    title: "StdIconButton, OpIconButton, IndentCircle, ValueIcon"
                    reading: "pressed: " + page.shown(pressed.value)
                    Row {
                        spacing: 12
                        StdIconButton {
                            asset: "assets/icons/arrow_left.svg"
                            iconColor: KestilColors.fontBlack
                            onClicked: pressed.value = "StdIconButton back"
                        }
                        StdIconButton {
                            objectName: "galleryRun"
                            size: 44
                            circle: true
                            color: KestilColors.active
                            padding: 10
                            asset: "assets/icons/check.svg"
                            iconColor: KestilColors.white
                            onClicked: pressed.value = "StdIconButton run"
                        }
                        OpIconButton {
                            asset: "assets/icons/cooling.svg"
                            iconColor: KestilColors.cool
                            margin: 4
                            onClicked: pressed.value = "OpIconButton"
                        }
                        IndentCircle {
                            diameter: 35
                            icon: "assets/icons/ac_1.svg"
                            iconColor: KestilColors.active
                        }
                        IndentCircle {
                            diameter: 48
                            icon: "assets/icons/default_scene.svg"
                            iconColor: KestilColors.fontGray
                        }
                    }
                    Row {
                        spacing: 8
                        ValueIcon {
                            icon: "assets/icons/warning.svg"
                            backgroundColor: KestilColors.alertIcon
                            foregroundColor: KestilColors.alert
                        }
                        ValueIcon {
                            icon: "assets/icons/thermometer.svg"
                            value: "24.5"
                            unit: "DEG"
                            backgroundColor: KestilColors.disable
                            foregroundColor: KestilColors.fontBlack
                        }
                        ValueIcon {
                            icon: "assets/icons/humid.svg"
                            value: "45"
                            unit: "%"
                            backgroundColor: KestilColors.greenBg
                            foregroundColor: KestilColors.fontBlack
                        }
                        ValueIcon {
                            backgroundColor: KestilColors.disable
                        }
                    }
                }
                Section {
                    title: "CheckBox, StdSwitch"
                    reading: "check: " + page.shown(check.value) + ", " + page.shown(checkOff.value)
                             + "   switch: " + page.shown(sw.value) + ", " + page.shown(swOn.value)
                    Row {
                        spacing: 16
                        CheckBox { objectName: "galleryCheck"; provider: check; anchors.verticalCenter: parent.verticalCenter }
                        CheckBox { objectName: "galleryCheckOff"; provider: checkOff; anchors.verticalCenter: parent.verticalCenter }
                        StdSwitch { objectName: "gallerySwitch"; providerKey: "gallery.switch"; anchors.verticalCenter: parent.verticalCenter }
                        StdSwitch { objectName: "gallerySwitchOn"; provider: swOn; anchors.verticalCenter: parent.verticalCenter }
                        StdSwitch { anchors.verticalCenter: parent.verticalCenter } // no provider: no value
                    }
                }
                Section {
                    title: "ListButton, ListItem, ListTitle, ListItemButton, OperatableListItem"
                    reading: "pressed: " + page.shown(pressed.value)
                    PartsFrame {
                        frameWidth: 400
                        ListTitle {
                            width: parent.width
                            title: "schedule"
                            StdIconButton {
                                asset: "assets/icons/edit_1.svg"
                                iconColor: KestilColors.active
                                onClicked: pressed.value = "ListTitle edit"
                            }
                        }
                        ListButton {
                            width: parent.width
                            name: "dev_settings"
                            icon: "assets/icons/tab_setting_default.svg"
                            iconColor: KestilColors.fontGray
                            chevron: true
                            onClicked: pressed.value = "ListButton"
                        }
                        ListItem {
                            width: parent.width
                            title: "Meeting room 2 (a name)"
                            icon: "assets/icons/ac_1.svg"
                            value: "on"
                            trailingIcon: "assets/icons/cooling.svg"
                        }
                        ListItemButton {
                            width: parent.width
                            title: "group"
                            StdSwitch { provider: sw }
                        }
                        OperatableListItem {
                            width: parent.width
                            title: "limit_u"
                            value: "DEG"
                            ValueInput { providerKey: "gallery.value"; boxWidth: 60 }
                        }
                    }
                }
                Section {
                    title: "ListSwitchButton"
                    reading: "switched: " + page.shown(listSwitch.value) + "   pressed: " + page.shown(pressed.value)
                    ListSwitchButton {
                        objectName: "galleryListSwitch"
                        name: "Weekday morning (plain name)"
                        initialValue: true
                        frameWidth: 400
                        onClicked: pressed.value = "ListSwitchButton row"
                        onSwitched: v => listSwitch.value = v
                    }
                }
                Section {
                    title: "ExpandSwitchTile with ToggleIconTabs"
                    reading: "expand: " + page.shown(expand.value) + "   lock: " + page.shown(lock.value)
                    ExpandSwitchTile {
                        objectName: "galleryExpand"
                        title: "lock"
                        provider: expand
                        frameWidth: 400
                        ToggleIconTabs {
                            providerKey: "gallery.lock"
                            icons: ["assets/icons/lock_2.svg", "assets/icons/lock_1.svg"]
                            labels: ["open", "close"]
                            values: ["open", "close"]
                        }
                    }
                }
                Section {
                    title: "ToggleIconTabs, ToggleOnOff"
                    reading: "mode: " + page.shown(mode.value) + "   cond: " + page.shown(cond.value)
                    ToggleIconTabs {
                        objectName: "galleryModeTabs"
                        providerKey: "gallery.mode"
                        icons: [KestilIcons.getIconQml("mode", "C"), KestilIcons.getIconQml("mode", "H"),
                                KestilIcons.getIconQml("mode", "F"), KestilIcons.getIconQml("mode", "D"),
                                KestilIcons.getIconQml("mode", "A")]
                        labels: ["C", "H", "F", "D", "A"]
                        values: ["C", "H", "F", "D", "A"]
                    }
                    Row {
                        spacing: 12
                        ToggleOnOff { objectName: "galleryToggle"; providerKey: "gallery.cond"; falseLabel: "!="; trueLabel: "=" }
                        ToggleOnOff { providerKey: "gallery.cond"; falseLabel: "off"; trueLabel: "on"; toggleWidth: 150 }
                    }
                }
                Section {
                    title: "TextInputKestil, PasswdInput, ValueInput"
                    reading: "name: " + page.shown(name.value) + "   mail: " + page.shown(mail.value)
                             + "   passwd: " + String(passwd.value).length + " characters   value: " + page.shown(value.value)
                    TextInputKestil {
                        providerKey: "gallery.name"
                        hint: "name"
                        initialText: name.value
                        counterText: true
                        frameWidth: 400
                    }
                    TextInputKestil {
                        providerKey: "gallery.mail"
                        hint: "mailaddr"
                        keyboardType: "email"
                        length: 50
                        frameWidth: 400
                    }
                    TextInputKestil {
                        providerKey: "gallery.name"
                        hint: "usrname"
                        initialText: "admin"
                        readOnly: true
                        frameWidth: 400
                    }
                    PasswdInput {
                        providerKey: "gallery.passwd"
                        frameWidth: 400
                    }
                    ValueInput {
                        providerKey: "gallery.value"
                        boxWidth: 80
                    }
                }
                Section {
                    title: "TabSelection (3 and 5 tabs)"
                    reading: "tab3: " + page.shown(tab3.value) + "   tab5: " + page.shown(tab5.value)
                    TabSelection {
                        objectName: "galleryTabs"
                        width: 400
                        providerKey: "gallery.tab3"
                        labels: ["day", "month", "year"]
                    }
                    TabSelection {
                        width: 400
                        providerKey: "gallery.tab5"
                        labels: ["day", "month", "year", "lifetime", "history"]
                    }
                }
                Section {
                    id: swipeSection
                    title: "SwipableSection, PositionIndication"
                    reading: "page: " + page.shown(swipe.index.value)
                    SwipableSection {
                        id: swipe
                        width: 400
                        Page { word: "1" }
                        Page { word: "2" }
                        Page { word: "3" }
                        Page { word: "4" }
                        Page { word: "5" }
                        Page { word: "6" }
                        Page { word: "7" }
                    }
                    Row {
                        spacing: 16
                        PositionIndication { count: 4; current: 2 }
                        PositionIndication { count: 8; current: 0 }
                        PositionIndication { count: 8; current: 4 }
                    }
                }
                Section {
                    title: "PopupSelector"
                    reading: "duration: " + page.shown(duration.value)
                    PopupSelector {
                        providerKey: "gallery.duration"
                        value: duration.value
                        items: [{value: "6", label: "6 h"}, {value: "12", label: "12 h"},
                                {value: "24", label: "24 h"}, {value: "48", label: "48 h"}]
                    }
                }
                Section {
                    title: "RadioButtons, RadioTile"
                    reading: "radio: " + page.shown(radio.value)
                    RadioButtons {
                        objectName: "galleryRadio"
                        providerKey: "gallery.radio"
                        tileWidth: 400
                        items: ({
                            "a": {view: "Controller A  192.168.0.10", active: true},
                            "b": {view: "Controller B  192.168.0.11", active: true},
                            "c": {view: "Controller C  (registered)", active: false}
                        })
                    }
                }
            }
        }
    }
}
