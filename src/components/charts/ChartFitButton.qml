import QtQuick
import Ambrelix

// "Fit": the vertical scale that shows every point of the lines that are on; beside the markers, and
// reached by keyboard as they are.
ChartMarkerButton {
    id: button

    property ChartNavigator navigator

    width: size * 1.3
    label: "Fit"
    backgroundColor: Theme.rgbOf(Theme.fitButton)
    Accessible.name: qsTr("Fit")
    Accessible.description: qsTr("Choose the vertical scale that shows the traces")
    onClicked: if (navigator) navigator.fit()
}
