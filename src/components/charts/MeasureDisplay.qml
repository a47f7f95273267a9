import QtQuick
import Ambrelix

// Read-out: the frequency, then line 1 and line 2, each with its sweep's age when given.
MeasureDisplayBase {
    id: readout

    property color textColor: Theme.readoutText
    // The age of each line's last sweep beside its value (the main read-out's only).
    property StaleDataCue cueA: null
    property StaleDataCue cueB: null
    // Where the shown texts begin: the row keeps to the right of the read-out's width.
    readonly property real contentLeft: row.x

    implicitHeight: 30

    ReadoutRow {
        id: row
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        readout: readout
        cueA: readout.cueA
        cueB: readout.cueB
        textColor: readout.textColor
        frequencyWidth: readout.fontSize * 4.4 * Theme.textScale
        valueWidth: readout.fontSize * 3.4 * Theme.textScale
    }
}
