import QtQuick
import Ambrelix

// The B − A read-out of the two markers, in a corner of the plot area: frequency difference, then each
// line's amplitude difference. Shown only while both markers are placed; takes no input.
Rectangle {
    id: readout

    property int fontSize: 14
    property color textColor: Theme.readoutText
    readonly property alias delta: deltaValues

    visible: deltaValues.active
    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 6
    radius: 4
    color: "#ffffff"
    border.color: Theme.plotBorder
    border.width: 1

    MarkerDelta {
        id: deltaValues
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Text {
            text: "B \u2212 A"
            font.pixelSize: readout.fontSize
            font.bold: true
            color: Theme.markerBText
        }
        Text {
            id: deltaFrequencyText
            objectName: "deltaFrequency"
            leftPadding: 4
            text: deltaValues.frequencyText
            font.pixelSize: readout.fontSize
            font.bold: true
            color: readout.textColor
        }
        Text {
            objectName: "deltaFrequencyUnit"
            anchors.baseline: deltaFrequencyText.baseline
            visible: deltaValues.frequencyText.length > 0
            text: "MHz"
            font.pixelSize: readout.fontSize - 3
            color: "#5a6570"
        }
        Text {
            leftPadding: 4
            text: "1:"
            font.pixelSize: readout.fontSize
            color: Theme.lineAText
        }
        Text {
            objectName: "deltaLineA"
            text: deltaValues.lineAText
            font.pixelSize: readout.fontSize
            color: readout.textColor
        }
        Text {
            leftPadding: 4
            text: "2:"
            font.pixelSize: readout.fontSize
            color: Theme.lineBText
        }
        Text {
            objectName: "deltaLineB"
            text: deltaValues.lineBText
            font.pixelSize: readout.fontSize
            color: readout.textColor
        }
    }
}
