import QtQuick
import Ambrelix

// Spectrum chart of the tablet layout, in a scrolling viewport: status line, main read-out and the
// pull-down button on top, then the marker buttons with their read-outs, the plot area with the value
// labels at its left, and the frequencies of its edges and centre below it.
SpectrumLineChartHelper {
    id: root

    property real leftMargin: 40
    property real rightMargin: 10
    property int topBarHeight: 60
    readonly property int markerSize: 50
    property bool usePullBtn: true
    // The channel grid over the plot area; off unless the settings switch it on.
    property bool showChannels: false
    property url pullDownClass: "qrc:/Ambrelix/assets/chart/pullDown.svg"
    readonly property int labelBarWidth: 50
    readonly property int bottomBarHeight: 26

    chart: plotArea
    seriesHolder: seriesHolderItem
    highlightBox: highlight
    grid: gridItem
    vLabelBar: labelBar
    vLabelComponent: Component { ChartVLabel { styleFontSize: 13 } }
    lineA: markerLineA
    lineB: markerLineB
    measureDisp: mainReadout
    dispA: readoutA
    dispB: readoutB
    pullDownBtn: pullDownPicture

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

    Flickable {
        id: wapper
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, 360)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: canvas
            width: wapper.contentWidth
            height: wapper.contentHeight

            Item {
                id: topBar
                anchors.left: parent.left
                anchors.right: parent.right
                height: root.topBarHeight

                ChartTitleBar {}

                Text {
                    id: statusLine
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.right: mainReadout.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.chartTitle
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    color: "#2c333a"
                }
                MeasureDisplay {
                    id: mainReadout
                    cueA: cueLineA
                    cueB: cueLineB
                    anchors.right: pullDownPicture.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 400
                    fontSize: 15
                }
                Image {
                    id: pullDownPicture
                    anchors.right: parent.right
                    anchors.rightMargin: root.rightMargin
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    source: root.pullDownClass
                    sourceSize.width: 40
                    sourceSize.height: 40
                    visible: root.usePullBtn
                    TapHandler { onTapped: root.onPulldown() }
                }
            }

            Row {
                id: markerRow
                anchors.top: topBar.bottom
                anchors.topMargin: 6
                anchors.left: parent.left
                anchors.leftMargin: root.leftMargin
                height: root.markerSize
                spacing: 10

                BackgoundColorBtn {
                    id: markerA
                    width: root.markerSize
                    height: root.markerSize
                    label: "A"
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Marker A")
                    Accessible.onPressAction: root.setBtnAPosition()
                    backgroundColor: 0xF8BBD0
                    onClicked: root.setBtnAPosition()
                }
                MeasureDisplayV {
                    id: readoutA
                    anchors.verticalCenter: parent.verticalCenter
                    fontSize: 14
                    visible: false
                }
                Item { width: 10; height: 1 }
                BackgoundColorBtn {
                    id: markerB
                    width: root.markerSize
                    height: root.markerSize
                    label: "B"
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Marker B")
                    Accessible.onPressAction: root.setBtnBPosition()
                    backgroundColor: 0xD1C4E9
                    onClicked: root.setBtnBPosition()
                }
                MeasureDisplayV {
                    id: readoutB
                    anchors.verticalCenter: parent.verticalCenter
                    fontSize: 14
                    visible: false
                }
            }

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
                anchors.top: markerRow.bottom
                anchors.topMargin: 16
                anchors.left: parent.left
                anchors.leftMargin: root.leftMargin + root.labelBarWidth - 30
                anchors.right: parent.right
                anchors.rightMargin: root.rightMargin + 6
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
                    width: 1.5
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
                    width: 1.5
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
                    fontSize: 14
                    delta.markerA: readoutA
                    delta.markerB: readoutB
                    delta.placedA: root.showLineA
                    delta.placedB: root.showLineB
                    delta.lineAOn: root.appModel && root.appModel.modemAOption ? root.appModel.modemAOption.isTurnOn : false
                    delta.lineBOn: root.appModel && root.appModel.modemBOption ? root.appModel.modemBOption.isTurnOn : false
                }
                Rectangle {
                    id: highlight
                    width: 2
                    height: parent.height
                    color: "#ff8c00"
                    opacity: 0.85
                    visible: false
                }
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
                    font.pixelSize: 13
                    color: "#3b4046"
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.centerFrequencyText.length > 0 ? root.centerFrequencyText + " MHz" : ""
                    font.pixelSize: 13
                    font.bold: true
                    color: "#3b4046"
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.rightFrequencyText
                    font.pixelSize: 13
                    color: "#3b4046"
                }
            }
        }
    }
}
