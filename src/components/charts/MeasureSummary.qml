import QtQuick
import Ambrelix

// The tilt per line and the limits' verdict at the plot's bottom left. The verdict is an alert for
// screen readers, so its changes are announced.
Column {
    id: summary

    property ChannelLevelOverlayBase levels: null
    property int fontSize: 12
    // The widest the verdict may grow before it wraps; the column is as wide as its texts.
    property real maxWidth: 400

    spacing: 2

    Repeater {
        model: summary.levels ? summary.levels.tilts : []
        delegate: Text {
            required property string modelData
            objectName: "tiltText"
            text: modelData
            font.pixelSize: Math.round(summary.fontSize * Theme.textScale) // qmllint disable unqualified
            color: Theme.chartText
        }
    }
    Rectangle {
        objectName: "verdictStrip"
        visible: summary.levels ? summary.levels.verdict.length > 0 : false
        width: Math.min(verdictText.implicitWidth, summary.maxWidth - 12) + 12
        height: verdictText.height + 6
        radius: 3
        color: summary.levels && summary.levels.verdict === "Pass" ? Theme.passBg : Theme.failBg
        Accessible.role: Accessible.AlertMessage
        Accessible.name: summary.levels ? summary.levels.verdict : ""
        Accessible.ignored: !visible
        Text {
            id: verdictText
            anchors.centerIn: parent
            // Wraps on a narrow plot rather than running past it.
            width: Math.min(implicitWidth, summary.maxWidth - 12)
            wrapMode: Text.Wrap
            text: summary.levels ? summary.levels.verdict : ""
            font.pixelSize: Math.round(summary.fontSize * Theme.textScale)
            font.bold: true
            color: Theme.verdictText
        }
    }
}
