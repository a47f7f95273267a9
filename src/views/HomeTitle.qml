import QtQuick
import QtQuick.Controls
import Ambrelix

// The home screens' title group in the action bar: the logo and the application's name.
Row {
    spacing: 10
    Image {
        anchors.verticalCenter: parent.verticalCenter
        source: ImageAssets.logoClass48
        sourceSize: Qt.size(32, 32)
    }
    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Spectrum Analyzer")
        font.pixelSize: 20
        font.bold: true
        color: "white"
        elide: Text.ElideRight
    }
}
