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

    Loader {
        objectName: "webLoader"
        anchors.fill: parent
        active: String(scan.address) !== "" && !scan.closed
        sourceComponent: WebEngineView {
            objectName: "webEngineView"
            profile: scanProfile // qmllint disable unqualified
            url: scan.address // qmllint disable unqualified
            visible: scan.shown // qmllint disable unqualified
            onLoadingChanged: (info) => {
                if (info.status === WebEngineView.LoadSucceededStatus)
                    scan.addressSeen() // qmllint disable unqualified
            }
            onFeaturePermissionRequested: (securityOrigin, feature) =>
                grantFeaturePermission(securityOrigin, feature,
                                       scan.permissionAllowed(securityOrigin)) // qmllint disable unqualified
            Component.onCompleted: scan.view = this // qmllint disable unqualified
        }
    }
}
