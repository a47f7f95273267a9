import QtQuick
import Ambrelix

// What the tablet and the phone chart share, placed once: the parts the helper drives, the plot area
// with its layers (grid, channel grid, traces, marker lines, B − A read-out, highlight box), the value
// labels at its left and the frequencies of its edges and centre below it. A variant adds only what
// differs: its container, what stands above the plot (status line, read-outs, marker and pull-down
// buttons) and its sizes. It names the item the plot panel sits in (`plotHost`) and the item of that
// container the panel starts below (`plotTop`); the panel then fills the rest of the container.
SpectrumLineChartHelper {
    id: root

    property real leftMargin: 40
    property real rightMargin: 10
    property int topBarHeight: 60
    property bool usePullBtn: true
    // The channel grid over the plot area; off unless the settings switch it on.
    property bool showChannels: false
    property url pullDownClass
    readonly property int labelBarWidth: 50

    // The variant's sizes of the shared parts.
    property int bottomBarHeight: 26
    property int plotTextSize: 13
    property int deltaFontSize: 14
    property real markerLineWidth: 1.5
    property real highlightWidth: 2
    property int plotTopGap: 16
    property int plotRightInset: 6

    property Item plotHost: root
    property Item plotTop: null
    // The row of the marker buttons: "Fit" joins it.
    property Item markerBar: null

    // Shared with the variant's read-outs.
    readonly property alias lineACue: cueLineA
    readonly property alias lineBCue: cueLineB

    chart: plotArea
    seriesHolder: seriesHolderItem
    highlightBox: highlight
    grid: gridItem
    vLabelBar: labelBar
    vLabelComponent: Component { ChartVLabel { styleFontSize: 13 } }
    lineA: markerLineA
    lineB: markerLineB

    // Pinch, drag, wheel and double tap on the plot; Fit; the edge marks of traces off the plot.
    ChartNavigator {
        id: navigator
        objectName: "chartNavigator"
        chart: root
    }
    ChartFitButton {
        objectName: "fitButton"
        parent: root.markerBar
        visible: root.markerBar !== null
        size: root.markerBar ? root.markerBar.height : 50
        navigator: navigator
    }

    PlotDescription {
        id: plotDescription
        appModel: root.appModel
    }
    StaleDataCue {
        id: cueLineA
        appModel: root.appModel
        lineIdx: 0
    }
    StaleDataCue {
        id: cueLineB
        appModel: root.appModel
        lineIdx: 1
    }

    Rectangle {
        anchors.fill: parent
        color: "#eef0f3"
    }

    Item {
        id: plotPanel
        parent: root.plotHost
        readonly property real startY: root.plotTop ? root.plotTop.y + root.plotTop.height + root.plotTopGap : 0
        y: startY
        width: parent ? parent.width : 0
        height: parent ? Math.max(0, parent.height - startY) : 0

        Item {
            id: labelBar
            anchors.top: plotArea.top
            anchors.bottom: plotArea.bottom
            anchors.right: plotArea.left
            anchors.rightMargin: 4
            width: root.labelBarWidth
        }

        ChartPlotArea {
            id: plotArea
            Accessible.role: Accessible.Chart
            Accessible.name: qsTr("Spectrum chart")
            Accessible.description: plotDescription.text
            // In the Tab order: the arrow and Page keys move the read-out cursor, A and B drop the
            // markers there.
            activeFocusOnTab: true
            Keys.onPressed: (event) => { event.accepted = root.chartKey(event.key) }
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.leftMargin: root.leftMargin + root.labelBarWidth - 30
            anchors.right: parent.right
            anchors.rightMargin: root.rightMargin + root.plotRightInset
            anchors.bottom: bottomBar.top

            Rectangle {
                anchors.fill: parent
                color: "#ffffff"
                border.color: "#b9c0c8"
                border.width: 1
            }
            Item {
                id: gridItem
                anchors.fill: parent
            }
            // A layer of its own: the chart's redraw empties the grid.
            ChannelOverlay {
                id: channelLayer
                objectName: "channelOverlay"
                anchors.fill: parent
                visible: root.showChannels
                chart: root.showChannels ? root : null
            }
            Item {
                id: maskGroup
                anchors.fill: parent
                clip: true

                Rectangle {
                    id: maskRect
                    anchors.fill: parent
                    color: "transparent"
                }
                Item {
                    id: seriesHolderItem
                    anchors.fill: parent
                }
            }
            Rectangle {
                id: markerLineA
                width: root.markerLineWidth
                height: parent.height
                color: "#c2185b"
                opacity: 0.9
                visible: root.showLineA
                // Its letter at the top, so a marker is never taken for a trace.
                Text {
                    x: 4
                    y: 2
                    text: "A"
                    font.pixelSize: 14
                    font.bold: true
                    color: parent.color
                }
            }
            Rectangle {
                id: markerLineB
                width: root.markerLineWidth
                height: parent.height
                color: "#6a1b9a"
                opacity: 0.9
                visible: root.showLineB
                // Its letter at the top, so a marker is never taken for a trace.
                Text {
                    x: 4
                    y: 18
                    text: "B"
                    font.pixelSize: 14
                    font.bold: true
                    color: parent.color
                }
            }
            MarkerDeltaReadout {
                id: markerDelta
                objectName: "markerDelta"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                // Below the marker lines' letters.
                anchors.topMargin: 38
                fontSize: root.deltaFontSize
                delta.markerA: root.dispA
                delta.markerB: root.dispB
                delta.placedA: root.showLineA
                delta.placedB: root.showLineB
                delta.lineAOn: root.appModel && root.appModel.modemAOption ? root.appModel.modemAOption.isTurnOn : false
                delta.lineBOn: root.appModel && root.appModel.modemBOption ? root.appModel.modemBOption.isTurnOn : false
            }
            FocusRing { shown: plotArea.activeFocus; cornerRadius: 2 }
            OffScaleMarks {
                anchors.fill: parent
                navigator: navigator
                fontSize: root.plotTextSize + 1
            }
            Rectangle {
                id: highlight
                width: root.highlightWidth
                height: parent.height
                color: "#ff8c00"
                opacity: 0.85
                visible: false
            }
        }

        // The vertical axis's unit, under its value labels (a label only: nothing is converted).
        Text {
            objectName: "amplitudeAxisUnit"
            anchors.right: labelBar.right
            anchors.bottom: bottomBar.bottom
            anchors.bottomMargin: 2
            visible: text.length > 0
            text: SpectrumModel.amplitudeUnit
            font.pixelSize: root.plotTextSize - 1
            color: "#5a6570"
        }

        Item {
            id: bottomBar
            anchors.left: plotArea.left
            anchors.right: plotArea.right
            anchors.bottom: parent.bottom
            height: root.bottomBarHeight

            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.leftFrequencyText
                font.pixelSize: root.plotTextSize
                color: "#3b4046"
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    id: centerFrequencyLabel
                    objectName: "centerFrequency"
                    text: root.centerFrequencyText
                    font.pixelSize: root.plotTextSize
                    font.bold: true
                    color: "#3b4046"
                }
                // The horizontal axis's unit.
                Text {
                    objectName: "frequencyAxisUnit"
                    anchors.baseline: centerFrequencyLabel.baseline
                    visible: centerFrequencyLabel.text.length > 0
                    text: "MHz"
                    font.pixelSize: root.plotTextSize - 1
                    color: "#5a6570"
                }
            }
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.rightFrequencyText
                font.pixelSize: root.plotTextSize
                color: "#3b4046"
            }
        }
    }
}
