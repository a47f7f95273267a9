import QtQuick
import QtQuick.Controls
import Ambrelix

// The phone home screen. The chart, the line inputs and the settings come with the monitoring screens.
HomeViewHelperBase {
    id: view
    objectName: "SpectrumAnalyzerHomeViewV"
    property Item navigator: null
    property Component titleContent: Component {
        Row {
            spacing: 10
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: ImageAssets.logoClass48
                sourceSize.width: 32
                sourceSize.height: 32
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Spectrum Analyzer")
                font.pixelSize: 20
                font.bold: true
                color: "white"
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#1b2430"
    }
    Label {
        anchors.centerIn: parent
        text: qsTr("Signed in to %1").arg(SpectrumModel.host)
        color: "#e8eef5"
        font.pixelSize: 18
    }
}
