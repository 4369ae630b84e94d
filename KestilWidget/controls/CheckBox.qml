import QtQuick
import Kestil.Shell

// A 16 x 16 tick box on a bool provider (given as the object or by `providerKey`): filled in the
// active colour with a white tick while the provider holds true. A tap writes the negation of
// what the box shows; without a provider it shows false and stores nothing.
Item {
    id: box
    property StateProvider provider: providerRef.provider
    property string providerKey
    property real margin: 0
    readonly property bool checked: provider !== null && provider.value === true

    ProviderRef {
        id: providerRef
        key: box.providerKey
    }

    implicitWidth: 16 + 2 * margin
    implicitHeight: 16 + 2 * margin

    Rectangle {
        x: box.margin
        y: box.margin
        width: 16
        height: 16
        border.width: 1
        border.color: KestilColors.active
        color: box.checked ? KestilColors.active : KestilColors.white

        KestilIcon {
            anchors.centerIn: parent
            asset: "assets/icons/check.svg"
            color: KestilColors.white
            iconWidth: 14
            iconHeight: 14
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: if (box.provider) box.provider.value = !box.checked
    }
    FocusFrame {
        onActivated: if (box.provider) box.provider.value = !box.checked
    }
}
