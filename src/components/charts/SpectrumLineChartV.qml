import QtQuick
import Ambrelix

// Spectrum chart of the phone layout, in a vertical column: status line and pull-down button, the two
// marker buttons beside their read-outs, the main read-out, and below the column the shared plot
// panel. Texts are sized to be read on a five-inch screen.
SpectrumChartLayout {
    id: root

    readonly property int markerSize: 60
    pullDownClass: "qrc:/Ambrelix/assets/chart/pullDownV.svg"
    bottomBarHeight: Math.round(34 * Theme.textScale)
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

                // The status line above, both lines' modems below it: the page says what it shows.
                Text {
                    id: statusLine
                    objectName: "statusLine"
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.right: pullDownPicture.visible ? pullDownPicture.left : parent.right
                    anchors.rightMargin: 10
                    anchors.top: parent.top
                    anchors.topMargin: 2
                    anchors.bottom: lineAddresses.top
                    verticalAlignment: Text.AlignVCenter
                    text: root.chartTitle
                    // Carries addresses and server words: shown as they are, never as markup.
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: 2
                    // Two lines shrink the text to fit rather than cut it.
                    fontSizeMode: Text.VerticalFit
                    minimumPixelSize: 12
                    font.pixelSize: Math.round(18 * Theme.textScale)
                    color: Theme.statusText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Row {
                    id: lineAddresses
                    objectName: "lineAddresses"
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 4
                    spacing: 14
                    Text {
                        objectName: "lineAAddress"
                        text: "1: " + (root.appModel && root.appModel.modemAOption && root.appModel.modemAOption.ip.length > 0 ? root.appModel.modemAOption.ip : "\u2013")
                        textFormat: Text.PlainText
                        font.pixelSize: Math.round(14 * Theme.textScale)
                        color: Theme.lineAText
                    }
                    Text {
                        objectName: "lineBAddress"
                        text: "2: " + (root.appModel && root.appModel.modemBOption && root.appModel.modemBOption.ip.length > 0 ? root.appModel.modemBOption.ip : "\u2013")
                        textFormat: Text.PlainText
                        font.pixelSize: Math.round(14 * Theme.textScale)
                        color: Theme.lineBText
                    }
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
                    backgroundColor: Theme.rgbOf(Theme.markerAButton)
                    onClicked: root.setBtnAPosition()
                }
                ChartMarkerButton {
                    id: markerB
                    size: root.markerSize
                    label: "B"
                    fontSize: 22
                    backgroundColor: Theme.rgbOf(Theme.markerBButton)
                    onClicked: root.setBtnBPosition()
                }
            }

            // Each marker's read-out on a row of its own under the buttons, labelled with its letter.
            Column {
                x: 12
                Row {
                    spacing: 6
                    Text {
                        id: readoutALetter
                        objectName: "readoutALetter"
                        visible: readoutA.visible
                        // Level with the read-out's first line, also when its row wraps.
                        y: (readoutA.height - height) / 2
                        text: "A"
                        font.pixelSize: Math.round(16 * Theme.textScale)
                        font.bold: true
                        color: Theme.markerAText
                    }
                    MeasureDisplayV {
                        id: readoutA
                        state: "phone"
                        fontSize: 16
                        visible: false
                        maxRowWidth: root.width - 24 - readoutALetter.width - 6
                    }
                    // Room for a row wrapped below at a large text size.
                    Item {
                        visible: readoutA.visible
                        width: 1
                        height: readoutA.contentHeight
                    }
                }
                // Under the read-out's values: the phone has no room beside them.
                ReferenceDeltaCaption {
                    objectName: "markerADeltaRef"
                    x: readoutA.x
                    visible: readoutA.visible && text.length > 0
                    place: qsTr("Marker A")
                    text: root.referenceOverlay.markerADelta
                    font.pixelSize: Math.round(14 * Theme.textScale)
                }
                Row {
                    spacing: 6
                    Text {
                        id: readoutBLetter
                        objectName: "readoutBLetter"
                        visible: readoutB.visible
                        // Level with the read-out's first line, also when its row wraps.
                        y: (readoutB.height - height) / 2
                        text: "B"
                        font.pixelSize: Math.round(16 * Theme.textScale)
                        font.bold: true
                        color: Theme.markerBText
                    }
                    MeasureDisplayV {
                        id: readoutB
                        state: "phone"
                        fontSize: 16
                        visible: false
                        maxRowWidth: root.width - 24 - readoutBLetter.width - 6
                    }
                    // Room for a row wrapped below at a large text size.
                    Item {
                        visible: readoutB.visible
                        width: 1
                        height: readoutB.contentHeight
                    }
                }
                // Under the read-out's values: the phone has no room beside them.
                ReferenceDeltaCaption {
                    objectName: "markerBDeltaRef"
                    x: readoutB.x
                    visible: readoutB.visible && text.length > 0
                    place: qsTr("Marker B")
                    text: root.referenceOverlay.markerBDelta
                    font.pixelSize: Math.round(14 * Theme.textScale)
                }
            }

            MeasureDisplayV {
                id: mainReadout
                cueA: root.lineACue
                cueB: root.lineBCue
                x: 12
                state: "phone"
                fontSize: 18
                maxRowWidth: root.width - 24
            }
            // Room for a row wrapped below at a large text size.
            Item {
                width: 1
                height: Math.max(0, mainReadout.contentHeight - mainReadout.height)
            }
            ReferenceDeltaCaption {
                objectName: "mainDeltaRef"
                x: 18
                place: qsTr("Read-out")
                text: root.referenceOverlay.mainDelta
                font.pixelSize: Math.round(14 * Theme.textScale)
            }
        }
    }
}
