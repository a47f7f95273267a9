import QtQuick
import Ambrelix

// A setting control with a value drop-down (the look of IconLabelCalloutBase).
IconLabelCalloutBase {
    id: control
    implicitWidth: 320
    property alias look: look
    IconLabelCalloutLook { id: look; anchors.fill: parent; host: control }
}
