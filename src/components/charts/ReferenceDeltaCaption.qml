import QtQuick
import Ambrelix

// "Δ ref 1: +0.52 2: -0.10" beside a read-out while a reference is shown: each line's amplitude there
// minus the reference's. A caption of its own, so the read-out keeps its three values and widths.
Text {
    id: caption

    // The read-out it stands beside, as screen readers hear it ("Marker A").
    property string place: ""

    visible: text.length > 0
    textFormat: Text.PlainText
    color: Theme.chartText
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("%1 %2").arg(caption.place).arg(caption.text)
    Accessible.ignored: !visible
}
