import QtQuick
import QtQuick.Shapes
import Ambrelix

// The shown reference: a dashed dark trace (distinct from both lines and the markers) with its name.
// Its "Δ ref" texts stand beside the read-outs, where each layout places a ReferenceDeltaCaption.
ReferenceOverlayBase {
    id: root

    property int fontSize: 12
    // The name's caption, for the layers that keep clear of it.
    readonly property Item titleItem: referenceTitle

    clip: true

    Shape {
        anchors.fill: parent
        visible: root.shown
        ShapePath {
            strokeColor: "#212121"
            strokeWidth: 1.5
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 3]
            fillColor: "transparent"
            PathSvg { path: root.pathText }
        }
    }
    // Its name at the top left, clear of marker A's letter at the left edge.
    Text {
        id: referenceTitle
        objectName: "referenceTitle"
        x: 24
        y: 4
        visible: root.shown
        text: qsTr("Reference: %1").arg(root.name)
        textFormat: Text.PlainText
        font.pixelSize: Math.round(root.fontSize * Theme.textScale)
        color: "#212121"
        Accessible.ignored: !visible
    }
}
