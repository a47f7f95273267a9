import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The tablet home screen: the settings panel beside the chart. Hiding the settings takes the panel
// out of the row (its controls live on, parked, and keep their values) and gives the chart the room.
HomeViewHelperBase {
    id: view
    objectName: "SpectrumAnalyzerHomeView"
    property Item navigator: null
    property Component titleContent: Component { HomeTitle {} }
    property alias freqChart: freqChart
    property alias holdingGroup: settings.holdingGroup

    modemA: settings.modemA
    modemB: settings.modemB
    hUnitInput: settings.hUnitInput
    centerInput: settings.centerInput
    vUnitInput: settings.vUnitInput
    vCenterInput: settings.vCenterInput
    refreshItem: settings.refreshItem

    Rectangle {
        anchors.fill: parent
        color: Theme.window
    }

    RowLayout {
        id: mainContent
        objectName: "mainContent"
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Rectangle {
            id: settingsPanel
            objectName: "settingsPanel"
            Layout.preferredWidth: 380
            Layout.fillHeight: true
            color: Theme.field
            radius: 6

            HomeSettingsColumn {
                id: settings
                home: view
                driver: freqChart
                anchors.fill: parent
            }
        }

        Item {
            id: chartGroup
            objectName: "chartGroup"
            Layout.fillWidth: true
            Layout.fillHeight: true

            FrequecyChart {
                id: freqChart
                showChannels: view.showChannels
            }
        }
    }

    // Where the settings panel waits while it is out of the row: outside the scene, so that neither
    // the keyboard nor a screen reader meets its controls.
    readonly property Item parking: Item { visible: false }

    // Above the chart's frequency labels, which it must not cover.
    PromptStrip {
        home: view
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 44
    }

    states: [
        State { name: "showSettings" },
        State {
            name: "hideSettings"
            ParentChange { target: settingsPanel; parent: view.parking }
        }
    ]
}
