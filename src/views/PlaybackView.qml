import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// A recording played back, offline: the chart of the device's layout, and below it the time line
// (slider and times), step back, play or pause, step forward, the speed, the channel view and the
// reference to compare with. A recording that ends early says so above the chart.
PlaybackViewBase {
    id: view
    objectName: "playbackView"

    property Item navigator: null
    property Component titleContent: Component {
        HomeTitle {
            text: qsTr("Recording")
            labelObjectName: "playbackTitle"
        }
    }
    property Component navigationContent: Component {
        ToolButton {
            id: closeButton
            objectName: "closePlayback"
            property PlaybackViewBase view: null
            height: 56
            text: qsTr("‹ Close")
            font.pixelSize: Math.round(16 * Theme.textScale)
            font.bold: true
            Accessible.name: qsTr("Close recording")
            onClicked: if (closeButton.view) closeButton.view.close()
            contentItem: Text {
                text: closeButton.text
                font: closeButton.font
                color: Theme.barText
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
    readonly property QtObject chartDriver: chartLoader.item

    Rectangle {
        anchors.fill: parent
        color: Theme.window
    }

    component ControlButton: Button {
        id: control
        implicitHeight: 48
        implicitWidth: Math.max(64, implicitContentWidth + 24)
        font.pixelSize: Math.round(16 * Theme.textScale)
        Accessible.name: text
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        // Why the recording ends early, named with the file and the frame's offset.
        Label {
            objectName: "playbackProblem"
            Layout.fillWidth: true
            visible: text.length > 0
            text: view.player ? view.player.problem : ""
            wrapMode: Text.Wrap
            font.pixelSize: Math.round(14 * Theme.textScale)
            color: Theme.warningText
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Loader {
                id: chartLoader
                objectName: "playbackChartLoader"
                anchors.fill: parent
                sourceComponent: view.phoneLayout ? phoneChart : tabletChart
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Slider {
                id: timeSlider
                objectName: "timeSlider"
                Layout.fillWidth: true
                from: 0
                to: view.player ? Math.max(1, view.player.durationMs) : 1
                value: view.player ? view.player.elapsedMs : 0
                stepSize: 0
                onMoved: if (view.player) view.player.seek(value)
                Accessible.name: qsTr("Time line")
            }
            Label {
                objectName: "timeText"
                text: view.player ? view.player.timeText : ""
                font.pixelSize: Math.round(15 * Theme.textScale)
                color: Theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8

            ControlButton {
                objectName: "stepBack"
                text: qsTr("Step back")
                enabled: view.player !== null && !view.player.atStart
                onClicked: view.player.stepBack()
                // A quick second tap is a step too.
                onDoubleClicked: view.player.stepBack()
            }
            ControlButton {
                objectName: "playPause"
                text: view.player && view.player.playing ? qsTr("Pause") : qsTr("Play")
                enabled: view.player !== null
                onClicked: view.player.togglePlay()
            }
            ControlButton {
                objectName: "stepForward"
                text: qsTr("Step forward")
                enabled: view.player !== null && !view.player.atEnd
                onClicked: view.player.stepForward()
                onDoubleClicked: view.player.stepForward()
            }
            Row {
                spacing: 2
                Repeater {
                    model: view.player ? view.player.speeds : []
                    delegate: ControlButton {
                        required property int modelData
                        objectName: "speed" + modelData
                        implicitWidth: 56
                        checkable: true
                        checked: view.player !== null && view.player.speed === modelData // qmllint disable unqualified
                        text: modelData + "×"
                        Accessible.name: qsTr("Speed %1×").arg(modelData)
                        onClicked: view.player.speed = modelData // qmllint disable unqualified
                    }
                }
            }
            Switch {
                id: channelsSwitch
                objectName: "playbackChannels"
                implicitHeight: 48
                text: qsTr("Channel view")
                font.pixelSize: Math.round(16 * Theme.textScale)
                Accessible.role: Accessible.CheckBox
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: checked
                contentItem: Text {
                    leftPadding: channelsSwitch.indicator.width + channelsSwitch.spacing
                    text: channelsSwitch.text
                    font: channelsSwitch.font
                    color: Theme.text
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ComboBox {
                objectName: "playbackReference"
                implicitHeight: 48
                implicitWidth: 220
                font.pixelSize: Math.round(16 * Theme.textScale)
                model: view.referenceChoices
                currentIndex: view.referenceIndex
                onActivated: (index) => view.chooseReference(index)
                Accessible.name: qsTr("Reference")
            }
        }
    }

    Component {
        id: tabletChart
        PlaybackChart {
            player: view.player // qmllint disable unqualified
            showChannels: channelsSwitch.checked // qmllint disable unqualified
        }
    }
    Component {
        id: phoneChart
        PlaybackChartV {
            player: view.player // qmllint disable unqualified
            showChannels: channelsSwitch.checked // qmllint disable unqualified
        }
    }
}
