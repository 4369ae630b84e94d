import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation

// A square button on a text provider that steps through an ordered set of values, one per tap,
// showing the present value's icon and an optional caption. `icons` is an ordered map
// {value: icon asset}: a JS object, or a list of [value, icon] or {value, icon} (as
// OperationValues.valueSet gives). A value outside the set shows the first one; without a
// provider the button shows the first icon and ignores taps.
Item {
    id: button
    property string providerKey
    property StateProvider provider: providerRef.provider
    property var icons: ({})
    property real buttonWidth: 35
    property real margin: 0
    property string wordKey
    readonly property var entries: OperationValues.entries(icons)
    readonly property int position: provider && provider.value !== undefined
                                    ? Math.max(0, OperationValues.position(entries, String(provider.value)))
                                    : 0
    readonly property string presentValue: provider && entries.length > 0 ? entries[position].value : ""
    readonly property string asset: entries.length > 0 ? entries[position].icon : ""
    readonly property string caption: wordKey === "" ? "" : Ksys.word(wordKey, Ksys.wordRevision)

    ProviderRef {
        id: providerRef
        key: button.providerKey
    }

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    // A text laid out unseen in one size: whether it fits two lines of its width.
    component CaptionProbe: Text {
        readonly property bool fits: lineCount <= 2 && contentWidth <= width
        visible: false
        wrapMode: Text.WordWrap
        lineHeight: 0.9
        textFormat: Text.PlainText
    }

    function tap() {
        if (provider)
            provider.value = OperationValues.nextValue(entries, String(provider.value))
    }

    PartsFrame {
        id: frame
        frameWidth: button.buttonWidth
        margin: button.margin

        Rectangle {
            id: square
            width: button.buttonWidth
            height: button.buttonWidth
            radius: 5
            color: KestilColors.background

            Column {
                anchors.centerIn: parent
                KestilIcon {
                    objectName: "operationIcon"
                    anchors.horizontalCenter: parent.horizontalCenter
                    asset: button.asset
                    iconHeight: 23
                    iconWidth: 23
                }
                // A long caption takes a second line; one that would need a third, or holds a
                // word wider than the square, is drawn a size or two smaller.
                Text {
                    id: caption
                    objectName: "operationCaption"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: button.buttonWidth - 4
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    lineHeight: 0.9
                    visible: button.caption !== ""
                    text: button.caption
                    textFormat: Text.PlainText
                    font: usual.fits ? KestilStyle.iconLabel : smaller.fits ? smaller.font : smallest.font
                    color: KestilStyle.iconLabelColor
                }
            }
            CaptionProbe {
                id: usual
                width: caption.width
                text: caption.text
                font: KestilStyle.iconLabel
            }
            CaptionProbe {
                id: smaller
                width: caption.width
                text: caption.text
                font: KestilStyle.sized(8, KestilStyle.iconLabel.weight, Ksys.wordRevision)
            }
            CaptionProbe {
                id: smallest
                width: caption.width
                text: caption.text
                font: KestilStyle.sized(7, KestilStyle.iconLabel.weight, Ksys.wordRevision)
            }
        }
    }
    MouseArea {
        anchors.fill: frame
        anchors.margins: button.margin
        onClicked: button.tap()
    }
    FocusFrame {
        target: frame.face
        onActivated: button.tap()
    }
}
