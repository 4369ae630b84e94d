import QtQuick
import Kestil.Shell
import Kestil.Controls

// The level value "av" of a command as typed text, followed by its unit (shown as given).
KestilWidget {
    id: operation
    property string unit
    property StateProvider provider: providerRef.provider

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    ProviderRef {
        id: providerRef
        key: "av"
    }

    // "45%": the typed text and the unit; empty without the provider.
    function getSubtitleOutput(ref) {
        return provider ? String(provider.value === undefined ? "" : provider.value) + unit : ""
    }

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        ValueInput {
            objectName: "avInput"
            providerKey: "av"
            boxWidth: 100
            length: 20
            keyboardType: "text"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: operation.unit
            textFormat: Text.PlainText
            font: KestilStyle.unit
            color: KestilStyle.unitColor
        }
    }
}
