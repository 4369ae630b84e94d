import QtQuick
import QtQuick.Controls
import Kestil.Controls

// A strip of pages (given as the children) that the user swipes sideways, at most 145 high,
// with position dots below. The page shown lives in the section's own int provider, which starts
// at the first page whenever the section is made anew.
Item {
    id: section
    default property alias pages: view.contentData
    readonly property alias index: own
    readonly property alias view: view
    readonly property int count: view.count

    implicitWidth: 0.9 * (Window.width > 0 ? Window.width : 400)
    implicitHeight: 145 + dots.implicitHeight

    OwnIntProvider {
        id: own
    }

    SwipeView {
        id: view
        width: parent.width
        height: 145
        clip: true
        // Not a Tab stop itself (it would hand the focus to its page, which shows no ring): the
        // pages' own controls are.
        focusPolicy: Qt.NoFocus
        activeFocusOnTab: false
        currentIndex: 0
        onCurrentIndexChanged: own.value = currentIndex
    }
    PositionIndication {
        id: dots
        objectName: "dots"
        anchors.top: view.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        count: view.count
        current: Number(own.value)
    }
}
