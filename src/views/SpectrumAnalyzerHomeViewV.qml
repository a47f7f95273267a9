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
    // What the switch leads to.
    property string switchLabel: qsTr("Chart")
    property url switchIcon: ImageAssets.chartClass
    property Component navigationContent: Component {
        Item {
            id: switchGroup
            objectName: "switchGroup"
            implicitWidth: switchRow.implicitWidth + 16
            implicitHeight: 56
            height: parent ? parent.height : 56

            Accessible.role: Accessible.Button
            Accessible.name: view.switchLabel
            Accessible.onPressAction: view.settingBtnHandler()

            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                radius: 4
                color: switchTap.pressed ? "#2c3a4d" : "transparent"
            }
            Row {
                id: switchRow
                anchors.centerIn: parent
                spacing: 6
                Image {
                    id: switchBtn
                    objectName: "switchBtn"
                    anchors.verticalCenter: parent.verticalCenter
                    source: view.switchIcon
                    sourceSize: Qt.size(28, 28)
                }
                Label {
                    objectName: "switchLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.switchLabel
                    color: "white"
                    font.pixelSize: 16
                    font.bold: true
                }
            }
            TapHandler {
                id: switchTap
                onTapped: view.settingBtnHandler()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#1b2430"
    }

    HomeSettingsColumn {
        id: settings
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
            }
        }
    }

    // Pulled up, the phone's chart would leave its plot area hidden: the switch is the way back.
    Binding {
        target: freqChart.chart
        property: "usePullBtn"
        value: false
    }

    PromptStrip {
        home: view
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
    }

    states: [
        State {
            name: "showSettings"
            PropertyChanges { target: settings; visible: true }
            PropertyChanges { target: chartGroup; visible: false }
            PropertyChanges { target: view; switchLabel: qsTr("Chart"); switchIcon: ImageAssets.chartClass }
        },
        State {
            name: "hideSettings"
            PropertyChanges { target: settings; visible: false }
            PropertyChanges { target: chartGroup; visible: true }
            PropertyChanges { target: view; switchLabel: qsTr("Setting"); switchIcon: ImageAssets.settingClass }
        }
    ]
}
