import QtQuick
import Ambrelix

// Spectrum chart of the tablet layout, in a scrolling viewport: status line, main read-out and the
// pull-down button on top, then the marker buttons with their read-outs, and below them the shared
// plot panel.
SpectrumChartLayout {
    id: root

    readonly property int markerSize: 50
    pullDownClass: "qrc:/Ambrelix/assets/chart/pullDown.svg"

    plotHost: canvas
    plotTop: markerRow
    markerBar: markerRow
    measureDisp: mainReadout
    dispA: readoutA
    dispB: readoutB
    pullDownBtn: pullDownPicture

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
                    objectName: "statusLine"
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.right: mainReadout.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.chartTitle
                    // Carries addresses and server words: shown as they are, never as markup.
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    color: "#2c333a"
                }
                MeasureDisplay {
                    id: mainReadout
                    cueA: root.lineACue
                    cueB: root.lineBCue
                    anchors.right: pullDownPicture.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 400
                    fontSize: 15
                }
                ChartPullDownButton {
                    id: pullDownPicture
                    chart: root
                    anchors.right: parent.right
                    anchors.rightMargin: root.rightMargin
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    source: root.pullDownClass
                    sourceSize.width: 40
                    sourceSize.height: 40
                    visible: root.usePullBtn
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

                ChartMarkerButton {
                    id: markerA
                    size: root.markerSize
                    label: "A"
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
                ChartMarkerButton {
                    id: markerB
                    size: root.markerSize
                    label: "B"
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
        }
    }
}
