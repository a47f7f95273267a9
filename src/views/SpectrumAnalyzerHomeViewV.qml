import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The phone home screen: either the settings page or the chart page, flipped by the switch in the
// action bar's navigation area.
HomeViewHelperBase {
    id: view
    objectName: "SpectrumAnalyzerHomeViewV"
    property Item navigator: null
    property Component titleContent: Component { HomeTitle {} }
    property alias freqChart: freqChart
    property alias holdingGroup: holdingGroup

    modemA: settings.modemA
    modemB: settings.modemB
    hUnitInput: settings.hUnitInput
    centerInput: settings.centerInput
    vUnitInput: settings.vUnitInput
    vCenterInput: settings.vCenterInput
    refreshItem: settings.refreshItem
    // The switch in the action bar; the window hands it this screen.
    property Component navigationContent: Component { HomeSwitch {} }

    Rectangle {
        anchors.fill: parent
        color: Theme.window
    }

    HomeSettingsColumn {
        id: settings
        home: view
        driver: freqChart
        objectName: "settings"
        anchors.fill: parent
        withDisplayMode: false
    }

    Item {
        id: chartGroup
        objectName: "chartGroup"
        anchors.fill: parent
        visible: false

        HoldMinMaxComp {
            id: holdingGroup
            objectName: "holdingGroup"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 8
        }
        Item {
            anchors.top: holdingGroup.bottom
            anchors.topMargin: 4
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            FrequecyChartV {
                id: freqChart
                showChannels: view.showChannels
            }
        }
    }

    // Pulled up, the phone's chart would leave its plot area hidden: the switch is the way back.
    Binding {
        target: freqChart.chart
        property: "usePullBtn"
        value: false
    }

    // Above the chart's frequency labels, which it must not cover.
    PromptStrip {
        home: view
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        anchors.bottomMargin: 52
    }

    // Where the page not shown waits: outside the scene, so that neither the keyboard nor a screen
    // reader meets its controls.
    readonly property Item parking: Item { visible: false }

    states: [
        State {
            name: "showSettings"
            PropertyChanges { target: settings; visible: true }
            PropertyChanges { target: chartGroup; visible: false }
            ParentChange { target: chartGroup; parent: view.parking }
        },
        State {
            name: "hideSettings"
            PropertyChanges { target: settings; visible: false }
            PropertyChanges { target: chartGroup; visible: true }
            ParentChange { target: settings; parent: view.parking }
        }
    ]
}
