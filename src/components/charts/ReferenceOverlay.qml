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
    // The markers' letters over the plot, in its coordinates (empty while a marker is not placed): the
    // name keeps clear of them.
    property rect letterA: Qt.rect(0, 0, 0, 0)
    property rect letterB: Qt.rect(0, 0, 0, 0)
    readonly property point titleAt: root.titleSpot(referenceTitle.implicitWidth, referenceTitle.implicitHeight,
                                                    root.width, root.letterA, root.letterB)

    clip: true

    Shape {
        anchors.fill: parent
        visible: root.shown
        ShapePath {
            strokeColor: Theme.reference
            strokeWidth: 1.5
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 3]
            fillColor: "transparent"
            PathSvg { path: root.pathText }
        }
    }
    // Its name at the top left, clear of the markers' letters.
    Text {
        id: referenceTitle
        objectName: "referenceTitle"
        x: root.titleAt.x
        y: root.titleAt.y
        visible: root.shown
        text: qsTr("Reference: %1").arg(root.name)
        textFormat: Text.PlainText
        font.pixelSize: Math.round(root.fontSize * Theme.textScale)
        color: Theme.reference
        Accessible.ignored: !visible
    }
}
