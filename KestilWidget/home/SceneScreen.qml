import QtQuick
import Kestil.Shell

// The scene tiles come with the scene list; until then the screen takes its arguments and says
// it is not built.
Item {
    id: screen
    property var sceneIds: []
    property StateProvider reloadTick: null
    property bool favorite: false

    EmptyScreen {
        anchors.centerIn: parent
        icon: "assets/icons/tab_scene_active.svg"
        title: "scene"
        message: "page_not_built"
    }
}
