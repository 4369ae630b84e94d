import QtQuick
import QtQuick.Controls.Material

// Root view of the app; the start page and navigation replace this placeholder.
Pane {
    id: root
    objectName: "kestilApp"
    anchors.fill: parent
    Material.theme: Material.Light
    font.family: "Poppins"
    padding: 0

    Label {
        anchors.centerIn: parent
        text: "Kestil for Home"
        font.pixelSize: 28
        font.weight: Font.Medium
    }
}
