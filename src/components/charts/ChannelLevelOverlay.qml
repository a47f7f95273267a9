import QtQuick
import Ambrelix

// Each channel's level per line at the top of its band (line 1's colour above line 2's), and the
// channels outside the limits outlined. Takes no input, so touches reach the chart below.
ChannelLevelOverlayBase {
    id: root

    property int fontSize: 11

    clip: true

    Repeater {
        model: root.bands
        delegate: Item {
            id: band
            required property var modelData
            x: modelData.x
            width: modelData.width
            // Repeater items are children of the overlay itself.
            height: parent ? parent.height : 0

            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.color: "#d50000"
                border.width: 2
                visible: parent.modelData.outlined
            }
            Column {
                x: 3
                y: 56
                Text {
                    text: band.modelData.levelA
                    color: "#0000ff"
                    font.pixelSize: Math.round(root.fontSize * Theme.textScale) // qmllint disable unqualified
                }
                Text {
                    text: band.modelData.levelB
                    color: "#007a78"
                    font.pixelSize: Math.round(root.fontSize * Theme.textScale) // qmllint disable unqualified
                }
            }
        }
    }
}
