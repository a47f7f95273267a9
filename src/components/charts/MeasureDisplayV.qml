import QtQuick
import Ambrelix

// Narrow read-out, 280 by 30; its row may reach past that width on a large text size.
MeasureDisplayVBase {
    id: readout

    property color textColor: Theme.readoutText
    // The age of each line's last sweep beside its value (the main read-out's only).
    property StaleDataCue cueA: null
    property StaleDataCue cueB: null
    readonly property real contentWidth: row.implicitWidth

    state: "tablet"
    states: [
        State { name: "tablet" },
        State { name: "phone" }
    ]

    ReadoutRow {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        readout: readout
        cueA: readout.cueA
        cueB: readout.cueB
        textColor: readout.textColor
        frequencyWidth: readout.fontSize * 4.2
        valueWidth: readout.fontSize * 3.2
        spacing: 4
    }
}
