import QtQuick
import Kestil.Shell

// Stands in for a page that this version does not have yet.
KestilScreen {
    id: page
    property string routeName
    title: routeName

    EmptyScreen {
        anchors.centerIn: parent
        icon: "assets/icons/no_data.svg"
        title: "page_not_built"
        message: page.routeName
    }
}
