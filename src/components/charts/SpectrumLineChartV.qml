import QtQuick
import Ambrelix

// Spectrum chart of the phone layout, in a vertical column: status line and pull-down button, the two
// marker buttons beside their read-outs, the main read-out, and below the column the shared plot
// panel. Texts are sized to be read on a five-inch screen.
SpectrumChartLayout {
    id: root

    readonly property int markerSize: 60
    pullDownClass: "qrc:/Ambrelix/assets/chart/pullDownV.svg"
    bottomBarHeight: 34
    plotTextSize: 16
    vLabelComponent: Component { ChartVLabel { styleFontSize: 16 } }
    deltaFontSize: 16
    markerLineWidth: 2
    highlightWidth: 3
    plotTopGap: 18
    plotRightInset: 8

    plotHost: wapper
    plotTop: canvas
    markerBar: markerRow
    measureDisp: mainReadout
    dispA: readoutA
    dispB: readoutB
    pullDownBtn: pullDownPicture

    Item {
        id: wapper
        anchors.fill: parent

        Column {
            id: canvas
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 6

            Item {
                id: topBar
                width: parent.width
                height: root.topBarHeight

                ChartTitleBar {}

                Text {
                    id: statusLine
                    objectName: "statusLine"
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.right: pullDownPicture.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.chartTitle
                    // Carries addresses and server words: shown as they are, never as markup.
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 18
                    color: "#2c333a"
                }
                ChartPullDownButton {
                    id: pullDownPicture
                    chart: root
                    anchors.right: parent.right
                    anchors.rightMargin: root.rightMargin
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    source: root.pullDownClass
                    sourceSize.width: 48
                    sourceSize.height: 48
                    visible: root.usePullBtn
                }
            }

            Row {
                id: markerRow
                x: 12
                height: root.markerSize
                spacing: 10

                ChartMarkerButton {
                    id: markerA
                    size: root.markerSize
                    label: "A"
                    fontSize: 22
                    backgroundColor: 0xF8BBD0
                    onClicked: root.setBtnAPosition()
                }
                ChartMarkerButton {
                    id: markerB
                    size: root.markerSize
                    label: "B"
                    fontSize: 22
                    backgroundColor: 0xD1C4E9
                    onClicked: root.setBtnBPosition()
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    MeasureDisplayV {
                        id: readoutA
                        state: "phone"
                        fontSize: 16
                        visible: false
                    }
                    MeasureDisplayV {
                        id: readoutB
                        state: "phone"
                        fontSize: 16
                        visible: false
                    }
                }
            }

            MeasureDisplayV {
                id: mainReadout
                cueA: root.lineACue
                cueB: root.lineBCue
                x: 12
                state: "phone"
                fontSize: 18
            }
        }
    }
}
