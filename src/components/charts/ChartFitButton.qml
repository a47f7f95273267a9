import QtQuick
import Ambrelix

// "Fit": the vertical scale that shows every point of the lines that are on; beside the markers.
BackgoundColorBtn {
    id: button

    property ChartNavigator navigator
    property int size: 50

    width: size * 1.3
    height: size
    label: "Fit"
    backgroundColor: 0xE0E4E8
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Fit")
    Accessible.description: qsTr("Choose the vertical scale that shows the traces")
    Accessible.onPressAction: button.clicked()
    onClicked: if (navigator) navigator.fit()
}
