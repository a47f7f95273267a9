import QtQuick
import QtQuick.Shapes
import Ambrelix

// The shown reference: a dashed dark trace (distinct from both lines and the markers) with its name,
// and "Δ ref" for the main read-out and the markers' at the plot's top left.
ReferenceOverlayBase {
    id: root

    property int fontSize: 12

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
    Column {
        // Clear of marker A's letter at the left edge.
        x: 24
        y: 4
        visible: root.shown
        // Hidden, its captions are not offered to screen readers either.
        Accessible.ignored: !root.shown
        Text {
            text: qsTr("Reference: %1").arg(root.name)
            font.pixelSize: Math.round(root.fontSize * Theme.textScale)
            color: "#212121"
        }
        Text {
            objectName: "mainDelta"
            text: root.mainDelta
            font.pixelSize: Math.round(root.fontSize * Theme.textScale)
            color: "#212121"
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Read-out %1").arg(text)
        }
        Text {
            objectName: "markerADelta"
            visible: root.chart ? root.chart.showLineA : false
            text: qsTr("A: %1").arg(root.markerADelta)
            font.pixelSize: Math.round(root.fontSize * Theme.textScale)
            color: "#c2185b"
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Marker %1").arg(text)
        }
        Text {
            objectName: "markerBDelta"
            visible: root.chart ? root.chart.showLineB : false
            text: qsTr("B: %1").arg(root.markerBDelta)
            font.pixelSize: Math.round(root.fontSize * Theme.textScale)
            color: "#6a1b9a"
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Marker %1").arg(text)
        }
    }
}
