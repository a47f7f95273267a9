import QtQuick
import Ambrelix

// The monitoring view of the phone home screen: the driver with the phone chart filling it.
FrequencyChartBase {
    id: view
    objectName: "FrequecyChartV"
    anchors.fill: parent
    chart: spectrumChart
    property bool showChannels: false

    SpectrumLineChartV {
        id: spectrumChart
        objectName: "spectrumChart"
        anchors.fill: parent
        appModel: view.appModel
        showChannels: view.showChannels
    }
}
