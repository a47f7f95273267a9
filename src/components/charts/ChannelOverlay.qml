import QtQuick
import Ambrelix

// The channel grid over the plot area: a faint band per channel tinted by its worst alert level, with
// a thin line at each channel's lower edge. It takes no input, so touches reach the chart below.
ChannelOverlayBase {
    id: root

    property real tintOpacity: 0.22

    clip: true

    // Delegates read this file's id (marked for qmllint): tying a component to its file needs Qt 6.5.
    Repeater {
        model: root.bands
        delegate: Item {
            required property var modelData
            x: modelData.x
            width: modelData.width
            // Repeater items are children of the overlay itself.
            height: parent ? parent.height : 0

            Rectangle {
                anchors.fill: parent
                color: parent.modelData.color
                opacity: root.tintOpacity // qmllint disable unqualified
                visible: parent.modelData.tinted
            }
            Rectangle {
                width: 1
                height: parent.height
                color: "#7a8591"
                opacity: 0.5
                visible: parent.modelData.startsAtEdge
            }
        }
    }
}
