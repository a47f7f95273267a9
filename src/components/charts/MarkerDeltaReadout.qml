import QtQuick
import Ambrelix

// The B − A read-out of the two markers, in a corner of the plot area: frequency difference, then each
// line's amplitude difference. Shown only while both markers are placed; takes no input.
Rectangle {
    id: readout

    property int fontSize: 14
    property color textColor: Theme.readoutText
    readonly property alias delta: deltaValues
    // Past this width (a large text size on a narrow plot) the line differences wrap below.
    property real maxWidth: 100000

    visible: deltaValues.active
    implicitWidth: row.width + 12
    implicitHeight: row.implicitHeight + 6
    radius: 4
    color: Theme.deltaBox
    border.color: Theme.plotBorder
    border.width: 1

    MarkerDelta {
        id: deltaValues
    }

    Flow {
        id: row
        anchors.centerIn: parent
        spacing: 4
        width: Math.min(frequencyPart.width + lineAPart.width + lineBPart.width + 2 * spacing,
                        readout.maxWidth - 12)

        Row {
            id: frequencyPart
            spacing: 4
            Text {
                text: "B \u2212 A"
                font.pixelSize: Math.round(readout.fontSize * Theme.textScale)
                font.bold: true
                color: Theme.markerBText
            }
            Text {
                id: deltaFrequencyText
                objectName: "deltaFrequency"
                leftPadding: 4
                text: deltaValues.frequencyText
                font.pixelSize: Math.round(readout.fontSize * Theme.textScale)
                font.bold: true
                color: readout.textColor
            }
            Text {
                objectName: "deltaFrequencyUnit"
                anchors.baseline: deltaFrequencyText.baseline
                visible: deltaValues.frequencyText.length > 0
                text: "MHz"
                font.pixelSize: Math.round((readout.fontSize - 3) * Theme.textScale)
                color: Theme.captionText
            }
        }
        Row {
            id: lineAPart
            spacing: 4
            Text {
                leftPadding: 4
                text: "1:"
                font.pixelSize: Math.round(readout.fontSize * Theme.textScale)
                color: Theme.lineAText
            }
            Text {
                objectName: "deltaLineA"
                text: deltaValues.lineAText
                font.pixelSize: Math.round(readout.fontSize * Theme.textScale)
                color: readout.textColor
            }
        }
        Row {
            id: lineBPart
            spacing: 4
            Text {
                leftPadding: 4
                text: "2:"
                font.pixelSize: Math.round(readout.fontSize * Theme.textScale)
                color: Theme.lineBText
            }
            Text {
                objectName: "deltaLineB"
                text: deltaValues.lineBText
                font.pixelSize: Math.round(readout.fontSize * Theme.textScale)
                color: readout.textColor
            }
        }
    }
}
