import QtQuick
import Ambrelix

// The row of a read-out: the frequency with its unit as a caption of its own, then one group per line
// (its number, its value and, on the main read-out, its sweep's age). Each group sits on a tint of its
// own with room between the groups, so an age is read with its own line and never with the next one.
Row {
    id: row

    required property MeasureDisplayBase readout
    property StaleDataCue cueA: null
    property StaleDataCue cueB: null
    property real frequencyWidth: readout.fontSize * 5.2
    property real valueWidth: readout.fontSize * 4
    property color textColor: "#1d2125"
    property color captionColor: "#5a6570"

    spacing: 6

    ReadoutText {
        id: fDisplay
        objectName: "fDisplay"
        anchors.verticalCenter: parent.verticalCenter
        width: row.frequencyWidth
        readout: row.readout
        part: ReadoutText.Frequency
        pixelSize: row.readout.fontSize
        bold: true
        color: row.textColor
        Accessible.role: Accessible.StaticText
        Accessible.name: accessibleText
    }
    Text {
        objectName: "frequencyUnit"
        anchors.baseline: fDisplay.baseline
        visible: !fDisplay.empty
        text: "MHz"
        font.pixelSize: row.readout.fontSize - 3
        color: row.captionColor
    }
    ReadoutLineGroup {
        anchors.verticalCenter: parent.verticalCenter
        line: 0
        readout: row.readout
        cue: row.cueA
        fontSize: row.readout.fontSize
        valueWidth: row.valueWidth
        textColor: row.textColor
    }
    ReadoutLineGroup {
        anchors.verticalCenter: parent.verticalCenter
        line: 1
        readout: row.readout
        cue: row.cueB
        fontSize: row.readout.fontSize
        valueWidth: row.valueWidth
        textColor: row.textColor
    }
}
