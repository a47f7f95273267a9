import QtQuick
import Ambrelix

// The look of RefreshItemBase: the shared setting row with its value drop-down.
RefreshItemBase {
    id: control
    implicitWidth: 320
    property alias look: look
    IconLabelCalloutLook { id: look; anchors.fill: parent; host: control }
}
