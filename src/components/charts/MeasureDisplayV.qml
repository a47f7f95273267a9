import QtQuick
import Ambrelix

// Narrow read-out, 280 by 30.
MeasureDisplayVBase {
    id: readout

    property color textColor: "#1d2125"
    // The age of each line's last sweep beside its value (the main read-out's only).
    property StaleDataCue cueA: null
    property StaleDataCue cueB: null

    state: "tablet"
    states: [
        State { name: "tablet" },
        State { name: "phone" }
    ]

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            id: fDisplay
            width: readout.fontSize * 4.4
            horizontalAlignment: Text.AlignRight
            text: readout.frequencyText
            font.pixelSize: readout.fontSize
            font.bold: true
            color: readout.textColor
        }
        Text {
            id: captionA
            leftPadding: 4
            text: "1:"
            font.pixelSize: readout.fontSize
            color: "#0000FF"
        }
        Text {
            id: lineA
            width: readout.fontSize * 3.6
            text: readout.lineAText
            font.pixelSize: readout.fontSize
            color: readout.textColor
        }
        Text {
            objectName: "ageA"
            visible: readout.cueA !== null && text.length > 0
            text: readout.cueA ? readout.cueA.text : ""
            font.pixelSize: readout.fontSize - 2
            color: readout.cueA ? readout.cueA.color : readout.textColor
        }
        Text {
            id: captionB
            text: "2:"
            font.pixelSize: readout.fontSize
            color: "#009592"
        }
        Text {
            id: lineB
            width: readout.fontSize * 3.6
            text: readout.lineBText
            font.pixelSize: readout.fontSize
            color: readout.textColor
        }
        Text {
            objectName: "ageB"
            visible: readout.cueB !== null && text.length > 0
            text: readout.cueB ? readout.cueB.text : ""
            font.pixelSize: readout.fontSize - 2
            color: readout.cueB ? readout.cueB.color : readout.textColor
        }
    }
}
