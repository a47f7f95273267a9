import QtQuick
import Ambrelix

// A recording played back on the tablet chart: the playback driver with the chart filling it. The
// pull-down button stays away: the settings it would show are the live screen's.
PlaybackDriverBase {
    id: view
    objectName: "PlaybackChart"
    anchors.fill: parent
    chart: spectrumChart
    property bool showChannels: false

    SpectrumLineChart {
        id: spectrumChart
        objectName: "spectrumChart"
        anchors.fill: parent
        appModel: view.appModel
        showChannels: view.showChannels
        usePullBtn: false
    }
}
