import QtQuick
import Ambrelix

// A chart's marker button: a square of the layout's marker size, named for screen readers by its letter.
BackgoundColorBtn {
    id: button

    property int size: 50

    width: size
    height: size
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Marker %1").arg(button.label)
    Accessible.onPressAction: button.clicked()
}
