pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Signin

// The terms of use and the privacy policy (fixed English text, the same in every language).
TermsConditionPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    // The back arrow in a bar of its own: the text scrolls away at the bar's lower edge, clear
    // of the arrow and its ring.
    PageTitleBar {
        id: titleBar
        onBackClicked: Navigator.pop()
    }
    Flickable {
        objectName: "body"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 20
        contentHeight: column.height
        clip: true
        Column {
            id: column
            width: parent.width
            spacing: 10
            Repeater {
                model: page.entries
                Text {
                    required property var modelData
                    width: column.width
                    wrapMode: Text.Wrap
                    color: KestilColors.fontBlack
                    horizontalAlignment: modelData.kind === "title" ? Text.AlignHCenter : Text.AlignLeft
                    textFormat: modelData.kind === "definition" ? Text.StyledText : Text.PlainText
                    font: KestilStyle.sized(
                              modelData.kind === "title" ? KestilStyle.largeValue.pixelSize
                              : modelData.kind === "heading" ? KestilStyle.title.pixelSize
                              : modelData.kind === "definition" ? KestilStyle.std.pixelSize * 1.1
                              : KestilStyle.std.pixelSize,
                              modelData.kind === "title" ? Math.min(900, KestilStyle.largeValue.weight + 300)
                              : modelData.kind === "heading" ? Math.min(900, KestilStyle.title.weight + 300)
                              : Font.Normal,
                              Ksys.wordRevision)
                    text: modelData.kind === "definition"
                          ? "<b>" + page.escape(modelData.term) + "</b> " + page.escape(modelData.text)
                          : modelData.text
                }
            }
        }
    }
}
