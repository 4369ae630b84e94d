import QtQuick
import Kestil.Shell

// An SVG asset of the app, drawn at `iconWidth` x `iconHeight` (a missing side follows the
// drawing's proportions), fitted and centred. With a `color` every drawn part takes that colour;
// without one the drawing keeps its own colours.
Image {
    id: icon
    property string asset
    property var color
    property real iconWidth: 0
    property real iconHeight: 0

    source: asset === "" ? "" : KestilIcons.url(asset, color)
    sourceSize.width: iconWidth > 0 ? iconWidth : -1
    sourceSize.height: iconHeight > 0 ? iconHeight : -1
    width: iconWidth > 0 ? iconWidth : implicitWidth
    height: iconHeight > 0 ? iconHeight : implicitHeight
    fillMode: Image.PreserveAspectFit
    horizontalAlignment: Image.AlignHCenter
    verticalAlignment: Image.AlignVCenter
    smooth: true
}
