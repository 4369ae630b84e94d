import QtQuick
import Kestil.Shell
import Kestil.Controls

// A row of the brand and model lists: as wide as the list, its face the plain list's row.
Item {
    id: row
    required property int index
    required property string key
    required property string text
    property StateProvider provider: null

    function takeFocus() {
        choice.takeFocus()
    }

    width: ListView.view ? ListView.view.width : 0
    height: choice.height

    SelectableListItem2 {
        id: choice
        objectName: "choice_" + row.key
        x: 15
        width: row.width - 30
        text: row.text
        itemKey: row.key
        margin: 5
        tabStop: false
        provider: row.provider
    }
}
