import QtQuick
import Ambrelix

// One line's group in a read-out: its number, its value and, when given, its sweep's age, on a tint
// of the line's own.
Rectangle {
    id: group

    property int line: 0
    // The read-out whose value for this line the group shows.
    property MeasureDisplayBase readout: null
    property StaleDataCue cue: null
    property int fontSize: 14
    property real valueWidth: fontSize * 4 * Theme.textScale
    property color textColor: Theme.readoutText

    objectName: line === 0 ? "groupA" : "groupB"
    width: groupRow.implicitWidth + 10
    height: groupRow.implicitHeight + 4
    radius: 4
    color: line === 0 ? Theme.lineATint : Theme.lineBTint

    Row {
        id: groupRow
        x: 5
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            text: group.line === 0 ? "1:" : "2:"
            font.pixelSize: Math.round(group.fontSize * Theme.textScale)
            color: group.line === 0 ? Theme.lineAText : Theme.lineBText
        }
        ReadoutText {
            objectName: group.line === 0 ? "valueA" : "valueB"
            anchors.verticalCenter: parent.verticalCenter
            minimumWidth: group.valueWidth
            readout: group.readout
            part: group.line === 0 ? ReadoutText.LineA : ReadoutText.LineB
            pixelSize: Math.round(group.fontSize * Theme.textScale)
            color: group.textColor
            Accessible.role: Accessible.StaticText
            Accessible.name: accessibleText
        }
        Text {
            objectName: group.line === 0 ? "ageA" : "ageB"
            anchors.baseline: caption.baseline
            visible: group.cue !== null && text.length > 0
            text: group.cue ? group.cue.text : ""
            font.pixelSize: Math.round((group.fontSize - 3) * Theme.textScale)
            color: group.cue ? group.cue.color : group.textColor
            Accessible.role: Accessible.StaticText
            Accessible.name: group.cue ? group.cue.accessibleText : ""
        }
    }
}
