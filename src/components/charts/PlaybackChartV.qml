import QtQuick
import Ambrelix

// A recording played back on the phone chart: the playback driver with the chart filling it. The
// pull-down button stays away: the settings it would show are the live screen's.
PlaybackDriverBase {
    id: view
    objectName: "PlaybackChartV"
    anchors.fill: parent
    chart: spectrumChart
    property bool showChannels: false

    SpectrumLineChartV {
        id: spectrumChart
        objectName: "spectrumChart"
        anchors.fill: parent
        appModel: view.appModel
        showChannels: view.showChannels
        usePullBtn: false
    }
}
