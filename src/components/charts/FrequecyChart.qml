import QtQuick
import Ambrelix

// The monitoring view of the tablet home screen: the driver with the tablet chart filling it.
FrequencyChartBase {
    id: view
    objectName: "FrequecyChart"
    anchors.fill: parent
    chart: spectrumChart
    property bool showChannels: false

    SpectrumLineChart {
        id: spectrumChart
        objectName: "spectrumChart"
        anchors.fill: parent
        appModel: view.appModel
        showChannels: view.showChannels
    }
}
