import QtQuick
import Ambrelix

// Narrow read-out, 280 by 30; its row may reach past that width on a large text size, up to
// `maxRowWidth`, and then wraps below (its holder makes room for `contentHeight`).
MeasureDisplayVBase {
    id: readout

    property color textColor: Theme.readoutText
    // The age of each line's last sweep beside its value (the main read-out's only).
    property StaleDataCue cueA: null
    property StaleDataCue cueB: null
    readonly property real contentWidth: row.implicitWidth
    readonly property real contentHeight: row.implicitHeight
    property real maxRowWidth: 100000

    state: "tablet"
    states: [
        State { name: "tablet" },
        State { name: "phone" }
    ]

    ReadoutRow {
        id: row
        // Centred in the box; a wrapped row runs down from its top.
        y: Math.max(0, (readout.height - height) / 2)
        readout: readout
        cueA: readout.cueA
        cueB: readout.cueB
        textColor: readout.textColor
        frequencyWidth: readout.fontSize * 4.2 * Theme.textScale
        valueWidth: readout.fontSize * 3.2 * Theme.textScale
        maxWidth: readout.maxRowWidth
        spacing: 4
    }
}
