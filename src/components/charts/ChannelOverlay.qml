import QtQuick
import Ambrelix

// The channel grid over the plot area: a faint band per channel tinted by its worst alert level, with
// a thin line at each channel's lower edge. It takes no input, so touches reach the chart below.
ChannelOverlayBase {
    id: root

    property real tintOpacity: 0.22
    // The legend's box, for the layers that keep clear of it.
    readonly property Item legendItem: legendBox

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
                color: Theme.channelEdge
                opacity: 0.5
                visible: parent.modelData.startsAtEdge
            }
        }
    }

    // What the tints say, in a corner of the plot (below the marker letters, left of B − A).
    Rectangle {
        id: legendBox
        objectName: "channelLegend"
        x: 6
        // Below the marker lines' letters, as they grow with the text.
        y: Math.round(38 * Theme.textScale)
        width: legendColumn.implicitWidth + 12
        height: legendColumn.implicitHeight + 8
        radius: 4
        color: Theme.legendBox
        border.color: Theme.plotBorder
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("Channel levels: red alert, yellow warning, green OK, grey no level; each channel shows the worst level of the lines that are on")

        Column {
            id: legendColumn
            x: 6
            y: 4
            spacing: 2
            Row {
                spacing: 10
                Repeater {
                    model: root.legend
                    delegate: Row {
                        required property var modelData
                        spacing: 4
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12
                            height: 12
                            radius: 2
                            color: parent.modelData.color
                            border.color: Theme.channelEdge
                        }
                        Text {
                            text: parent.modelData.label
                            font.pixelSize: Math.round(12 * Theme.textScale)
                            color: Theme.readoutText
                        }
                    }
                }
            }
            Text {
                text: qsTr("Each channel: the worst level of the lines that are on")
                font.pixelSize: Math.round(11 * Theme.textScale)
                color: Theme.chartText
            }
        }
    }
}
