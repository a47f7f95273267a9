import QtQuick
import QtQuick.Shapes

// A rectangle whose top and bottom corners have their own radius (a window frame that is rounded
// only at the top unless something closes it at the bottom). Filled with `fillColor` or
// `fillGradient`, outlined with `strokeColor` when `strokeWidth` is above 0.
Shape {
    id: frame

    property real topRadius: 0
    property real bottomRadius: 0
    property color fillColor: "transparent"
    property alias fillGradient: path.fillGradient
    property color strokeColor: "transparent"
    property real strokeWidth: 0

    // The stroke is centred on the edge, so it is drawn half a width inside the item.
    readonly property real inset: strokeWidth / 2
    readonly property real topArc: Math.min(topRadius, height / 2, width / 2)
    readonly property real bottomArc: Math.min(bottomRadius, height / 2, width / 2)

    antialiasing: true

    ShapePath {
        id: path
        fillColor: frame.fillColor
        strokeColor: frame.strokeWidth > 0 ? frame.strokeColor : "transparent"
        strokeWidth: frame.strokeWidth
        joinStyle: ShapePath.MiterJoin

        startX: frame.inset + frame.topArc
        startY: frame.inset
        PathLine { x: frame.width - frame.inset - frame.topArc; y: frame.inset }
        PathArc {
            x: frame.width - frame.inset; y: frame.inset + frame.topArc
            radiusX: frame.topArc; radiusY: frame.topArc
        }
        PathLine { x: frame.width - frame.inset; y: frame.height - frame.inset - frame.bottomArc }
        PathArc {
            x: frame.width - frame.inset - frame.bottomArc; y: frame.height - frame.inset
            radiusX: frame.bottomArc; radiusY: frame.bottomArc
        }
        PathLine { x: frame.inset + frame.bottomArc; y: frame.height - frame.inset }
        PathArc {
            x: frame.inset; y: frame.height - frame.inset - frame.bottomArc
            radiusX: frame.bottomArc; radiusY: frame.bottomArc
        }
        PathLine { x: frame.inset; y: frame.inset + frame.topArc }
        PathArc {
            x: frame.inset + frame.topArc; y: frame.inset
            radiusX: frame.topArc; radiusY: frame.topArc
        }
    }
}
