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
    captionBeforeReadout: true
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

                // The status line takes what the read-out's texts leave free and wraps to a second
                // line rather than being cut.
                Text {
                    id: statusLine
                    objectName: "statusLine"
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.right: mainReadout.left
                    anchors.rightMargin: 10 - mainReadout.contentLeft
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.chartTitle
                    // Carries addresses and server words: shown as they are, never as markup.
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: Math.round(15 * Theme.textScale)
                    color: Theme.statusText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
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
                // Under the main read-out, right-aligned with it.
                ReferenceDeltaCaption {
                    objectName: "mainDeltaRef"
                    anchors.right: mainReadout.right
                    anchors.top: mainReadout.bottom
                    place: qsTr("Read-out")
                    text: root.referenceOverlay.mainDelta
                    font.pixelSize: Math.round(13 * Theme.textScale)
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

            // The marker buttons, then each marker's read-out on a row of its own, labelled with its
            // letter, so the read-outs stay inside the chart however narrow it is.
            Row {
                id: markerRow
                anchors.top: topBar.bottom
                anchors.topMargin: 6
                anchors.left: parent.left
                anchors.leftMargin: root.leftMargin
                height: Math.max(root.markerSize, markerReadouts.implicitHeight)
                spacing: 10

                ChartMarkerButton {
                    id: markerA
                    anchors.verticalCenter: parent.verticalCenter
                    size: root.markerSize
                    label: "A"
                    backgroundColor: Theme.rgbOf(Theme.markerAButton)
                    onClicked: root.setBtnAPosition()
                }
                ChartMarkerButton {
                    id: markerB
                    anchors.verticalCenter: parent.verticalCenter
                    size: root.markerSize
                    label: "B"
                    backgroundColor: Theme.rgbOf(Theme.markerBButton)
                    onClicked: root.setBtnBPosition()
                }
                Column {
                    id: markerReadouts
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        spacing: 6
                        Text {
                            objectName: "readoutALetter"
                            visible: readoutA.visible
                            anchors.verticalCenter: parent.verticalCenter
                            text: "A"
                            font.pixelSize: Math.round(14 * Theme.textScale)
                            font.bold: true
                            color: Theme.markerAText
                        }
                        MeasureDisplayV {
                            id: readoutA
                            fontSize: 14
                            visible: false
                        }
                        // What the read-out's row reaches past its width keeps "Fit" clear of it (the
                        // reference caption does so while shown).
                        Item {
                            visible: readoutA.visible && !deltaRefA.visible
                            width: Math.max(0, readoutA.contentWidth - readoutA.width)
                            height: 1
                        }
                        // Right of the read-out's texts, beside its width; "Fit" moves along.
                        ReferenceDeltaCaption {
                            id: deltaRefA
                            objectName: "markerADeltaRef"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: readoutA.visible && text.length > 0
                            leftPadding: Math.max(0, readoutA.contentWidth - readoutA.width) + 4
                            place: qsTr("Marker A")
                            text: root.referenceOverlay.markerADelta
                            font.pixelSize: Math.round(13 * Theme.textScale)
                        }
                    }
                    Row {
                        spacing: 6
                        Text {
                            objectName: "readoutBLetter"
                            visible: readoutB.visible
                            anchors.verticalCenter: parent.verticalCenter
                            text: "B"
                            font.pixelSize: Math.round(14 * Theme.textScale)
                            font.bold: true
                            color: Theme.markerBText
                        }
                        MeasureDisplayV {
                            id: readoutB
                            fontSize: 14
                            visible: false
                        }
                        // What the read-out's row reaches past its width keeps "Fit" clear of it (the
                        // reference caption does so while shown).
                        Item {
                            visible: readoutB.visible && !deltaRefB.visible
                            width: Math.max(0, readoutB.contentWidth - readoutB.width)
                            height: 1
                        }
                        // Right of the read-out's texts, beside its width; "Fit" moves along.
                        ReferenceDeltaCaption {
                            id: deltaRefB
                            objectName: "markerBDeltaRef"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: readoutB.visible && text.length > 0
                            leftPadding: Math.max(0, readoutB.contentWidth - readoutB.width) + 4
                            place: qsTr("Marker B")
                            text: root.referenceOverlay.markerBDelta
                            font.pixelSize: Math.round(13 * Theme.textScale)
                        }
                    }
                }
            }
        }
    }
}
