pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell

// The app's tabs under the bottom navigation bar. A tab's page is made when the tab is first
// shown and kept while the account offers the tab; the bar shows only with two or more tabs.
MainPageModel {
    id: page

    component KestilNavigationBar: Rectangle {
        id: bar
        property var tabs: []
        property int currentIndex: 0
        readonly property int labelSize: 12
        readonly property int iconWidth: 30
        signal tapped(int index)

        implicitHeight: 64
        color: "white"

        KestilShadow {
            anchors.fill: parent
            anchors.margins: -padding
            offsetY: -1
            blur: 6
            color: Qt.rgba(0, 0, 0, 0.12)
        }
        Rectangle {
            anchors.fill: parent
            color: bar.color
        }
        Row {
            anchors.fill: parent
            Repeater {
                objectName: "menuItems"
                model: bar.tabs
                delegate: Item {
                    id: item
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === bar.currentIndex
                    readonly property string iconAsset: selected ? modelData.activeIcon
                                                                 : modelData.icon
                    readonly property color itemColor: selected ? KestilColors.active
                                                                : KestilColors.fontGray
                    objectName: "navItem_" + modelData.name
                    width: bar.width / Math.max(1, bar.tabs.length)
                    height: bar.height

                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        KestilIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            asset: item.iconAsset
                            color: item.itemColor
                            iconWidth: bar.iconWidth
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: Ksys.word(item.modelData.name, Ksys.wordRevision)
                            textFormat: Text.PlainText
                            font: KestilStyle.sized(bar.labelSize, 400, Ksys.wordRevision)
                            color: item.itemColor
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: bar.tapped(item.index)
                    }
                    FocusFrame {
                        onActivated: bar.tapped(item.index)
                    }
                }
            }
        }
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: navigationBar.visible ? navigationBar.top : parent.bottom

        Repeater {
            model: page.tabs
            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                // The tab's page, made the first time the tab is shown.
                property var tabPage: null
                property bool pageFailed: false
                readonly property bool shown: index === (page.tabs.length < 2 ? 0 : page.currentIndex)
                objectName: "tabBody_" + modelData.name
                anchors.fill: parent
                visible: shown

                function showPage() {
                    if (!shown || tabPage || pageFailed)
                        return
                    const made = page.contentsPage(index)
                    if (!made) {
                        pageFailed = true
                        return
                    }
                    made.parent = slot
                    made.anchors.fill = slot
                    tabPage = made
                }
                onShownChanged: showPage()
                Component.onCompleted: showPage()
                Text {
                    anchors.centerIn: parent
                    visible: slot.pageFailed
                    text: Ksys.word("fatal_error", Ksys.wordRevision)
                    textFormat: Text.PlainText
                    font: KestilStyle.sized(32, 400, Ksys.wordRevision)
                    color: KestilColors.alert
                }
                // Tab pages that have no contents yet say so.
                EmptyScreen {
                    anchors.centerIn: parent
                    visible: !!slot.tabPage && slot.tabPage.children.length === 0
                    icon: slot.modelData.activeIcon
                    title: slot.modelData.name
                    message: "page_not_built"
                }
            }
        }
    }

    KestilNavigationBar {
        id: navigationBar
        objectName: "navigationBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: page.tabs.length >= 2
        tabs: page.tabs
        currentIndex: page.currentIndex
        onTapped: index => page.select(index)
    }
}
