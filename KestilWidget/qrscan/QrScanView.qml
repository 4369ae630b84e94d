pragma ComponentBehavior: Bound
import QtQuick
import QtWebEngine
import Kestil.QrScan

// The activation page, once it has come; nothing before it (the app shows a spinner there).
QrScanViewBase {
    id: scan

    // A profile of this view's own: nothing of the page is kept on disk, and its downloads come
    // here to be checked.
    WebEngineProfile {
        id: scanProfile
        offTheRecord: true
        onDownloadRequested: (download) => scan.handleDownload(download)
    }

    // The web view while there is an address and the view is not closed. Made with createObject,
    // not by a Loader: Qt 6.4's Loader cannot make the bound components of this file.
    Item {
        id: webSlot
        objectName: "webLoader"
        anchors.fill: parent
        readonly property bool wanted: String(scan.address) !== "" && !scan.closed
        property Item item: null

        function update() {
            if (wanted && !item) {
                item = webView.createObject(webSlot)
            } else if (!wanted && item) {
                item.visible = false
                item.destroy()
                item = null
            }
        }
        onWantedChanged: update()
        Component.onCompleted: update()
    }
    Component {
        id: webView
        WebEngineView {
            objectName: "webEngineView"
            anchors.fill: parent
            profile: scanProfile
            url: scan.address
            visible: scan.shown
            onLoadingChanged: (info) => {
                if (info.status === WebEngineView.LoadSucceededStatus)
                    scan.addressSeen()
            }
            onFeaturePermissionRequested: (securityOrigin, feature) =>
                grantFeaturePermission(securityOrigin, feature,
                                       scan.permissionAllowed(securityOrigin))
            Component.onCompleted: scan.view = this
        }
    }
}
