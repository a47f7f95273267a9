import QtQuick
import Ambrelix

// The ring drawn around a control that has the keyboard focus, the same on every screen. Place it as a
// child of the control's background (or the control itself) and bind `shown` to its visual focus.
Rectangle {
    property bool shown: false
    property real cornerRadius: 8
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius
    color: "transparent"
    border.width: 2
    border.color: Theme.focus
    visible: shown
}
