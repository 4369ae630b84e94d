import QtQuick
import QtQuick.Controls.Material
import QtWebEngine
import Kestil.Shell
import Kestil.Signin

// Qt 6.4's qmllint flags every use of this file's ids from inside its components and delegates
// unless the file binds them (pragma ComponentBehavior: Bound), and binding breaks the
// components of this file that are made elsewhere (by the sheet host, a Loader): such uses are
// marked line by line.
// The activation page between its two instruction texts. The page shows once it has come; a
// spinner stands in until then, and a plain message when no activation page is set up.
QrWebViewBase {
    id: web

    readonly property bool configured: String(web.address) !== ""
    implicitWidth: 360
    implicitHeight: column.height

    // A profile of this view's own: nothing of the page is kept on disk, and its downloads come
    // here to be checked.
    WebEngineProfile {
        id: scanProfile
        offTheRecord: true
        onDownloadRequested: (download) => web.handleDownload(download)
    }

    Column {
        id: column
        width: web.width

        Text {
            width: parent.width
            padding: 10
            // Without a page the instructions would point at nothing.
            opacity: web.configured ? 1 : 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Ksys.word("qr_scan_msg", Ksys.wordRevision)
            font: KestilStyle.std
            color: KestilColors.fontBlack
        }
        Item {
            id: box
            width: parent.width
            height: 320

            Loader {
                objectName: "webLoader"
                anchors.fill: parent
                active: web.configured && !web.closed
                sourceComponent: WebEngineView {
                    objectName: "webEngineView"
                    profile: scanProfile // qmllint disable unqualified
                    url: web.address // qmllint disable unqualified
                    visible: web.notifier.value // qmllint disable unqualified
                    onLoadingChanged: (info) => {
                        if (info.status === WebEngineView.LoadSucceededStatus)
                            web.addressSeen()
                    }
                    onFeaturePermissionRequested: (securityOrigin, feature) =>
                        grantFeaturePermission(securityOrigin, feature,
                                               web.permissionAllowed(securityOrigin))
                    Component.onCompleted: web.view = this
                }
            }
            BusyIndicator {
                objectName: "spinner"
                anchors.centerIn: parent
                visible: web.configured && !web.notifier.value
                running: visible
                Material.accent: KestilColors.active
            }
            Text {
                objectName: "unsetMessage"
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 420)
                visible: !web.configured
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Ksys.word("qr_activation_unset", Ksys.wordRevision)
                font: KestilStyle.tileTitle
                color: KestilColors.alert
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 320
            opacity: web.configured ? 1 : 0
            topPadding: 10
            bottomPadding: 10
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Ksys.word("qr_scaned", Ksys.wordRevision)
            font: KestilStyle.message
            color: KestilColors.fontBlack
        }
    }
}
