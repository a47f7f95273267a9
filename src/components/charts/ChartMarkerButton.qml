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
    // In the Tab order: Enter or Space drops the marker at the read-out cursor.
    activeFocusOnTab: true
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    Keys.onSpacePressed: button.clicked()
    FocusRing { shown: button.activeFocus }
}
