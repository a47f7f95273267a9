import QtQuick
import Ambrelix

// Each channel's level per line near the top of its band (line 1's colour above line 2's), where it
// covers no other layer, and the channels outside the limits outlined. Takes no input, so touches
// reach the chart below.
ChannelLevelOverlayBase {
    id: root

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
                border.color: Theme.limitOutline
                border.width: 2
                visible: parent.modelData.outlined
            }
            Column {
                objectName: "levelTexts"
                x: 3
                y: band.modelData.labelY
                visible: band.modelData.labelShown
                Text {
                    visible: text.length > 0
                    text: band.modelData.levelA
                    color: Theme.lineAText
                    font.pixelSize: Math.round(root.fontSize * Theme.textScale) // qmllint disable unqualified
                }
                Text {
                    visible: text.length > 0
                    text: band.modelData.levelB
                    color: Theme.lineBText
                    font.pixelSize: Math.round(root.fontSize * Theme.textScale) // qmllint disable unqualified
                }
            }
        }
    }
}
