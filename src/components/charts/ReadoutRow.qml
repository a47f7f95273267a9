import QtQuick
import Ambrelix

// The row of a read-out: the frequency with its unit as a caption of its own, then one group per line
// (its number, its value and, on the main read-out, its sweep's age). Each group sits on a tint of its
// own with room between the groups, so an age is read with its own line and never with the next one.
// When the row would pass `maxWidth` (a large text size on a narrow screen), the line groups move to a
// line of their own below the frequency rather than leave the screen.
Flow {
    id: row

    required property MeasureDisplayBase readout
    property StaleDataCue cueA: null
    property StaleDataCue cueB: null
    property real frequencyWidth: readout.fontSize * 5.2 * Theme.textScale
    property real valueWidth: readout.fontSize * 4 * Theme.textScale
    property color textColor: Theme.readoutText
    property color captionColor: Theme.captionText
    property real maxWidth: 100000

    spacing: 6
    width: Math.min(frequencyRow.width + groups.width + spacing, maxWidth)

    Row {
        id: frequencyRow
        spacing: 6
        ReadoutText {
            id: fDisplay
            objectName: "fDisplay"
            // Level with the groups' texts, which sit 2 below their tint's top.
            y: 2
            width: row.frequencyWidth
            readout: row.readout
            part: ReadoutText.Frequency
            pixelSize: Math.round(row.readout.fontSize * Theme.textScale)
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
            font.pixelSize: Math.round((row.readout.fontSize - 3) * Theme.textScale)
            color: row.captionColor
        }
    }
    // The line groups move together: one never stands alone under the frequency.
    Flow {
        id: groups
        spacing: row.spacing
        width: Math.min(groupA.width + groupB.width + spacing, row.maxWidth)

        ReadoutLineGroup {
            id: groupA
            line: 0
            readout: row.readout
            cue: row.cueA
            fontSize: row.readout.fontSize
            valueWidth: row.valueWidth
            textColor: row.textColor
        }
        ReadoutLineGroup {
            id: groupB
            line: 1
            readout: row.readout
            cue: row.cueB
            fontSize: row.readout.fontSize
            valueWidth: row.valueWidth
            textColor: row.textColor
        }
    }
}
