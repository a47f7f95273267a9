import QtQuick
import Ambrelix

// Push button with a settable face colour, drawn by BtnBackGroundSkin.
BackgoundColorBtnBase {
    id: button

    property int fontSize: 18

    implicitWidth: 50
    implicitHeight: 50
    skin: BtnBackGroundSkin {
        label: button.label
        fontSize: button.fontSize
    }
}
