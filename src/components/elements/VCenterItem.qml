import QtQuick
import Ambrelix

// The look of VCenterItemBase: the shared setting row with its value drop-down.
VCenterItemBase {
    id: control
    implicitWidth: 320
    property alias look: look
    IconLabelCalloutLook { id: look; anchors.fill: parent; host: control }
}
