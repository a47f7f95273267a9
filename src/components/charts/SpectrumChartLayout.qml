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
    // The bar under the plot grows with the text: the amplitude unit stays clear of the lowest value label.
    property int bottomBarHeight: Math.round(26 * Theme.textScale)
    property int plotTextSize: 13
    property int deltaFontSize: 14
    property real markerLineWidth: 1.5
    property real highlightWidth: 2
    property int plotTopGap: 16
    property int plotRightInset: 6
    // The waterfall strip under the plot, when the settings switch it on.
    property int waterfallHeight: 110

    property Item plotHost: root
    property Item plotTop: null
    // The row of the marker buttons: "Fit" joins it.
    property Item markerBar: null
    // The averaging caption stands left of the main read-out (else right of it).
    property bool captionBeforeReadout: false

    // The field measurements, for the panels and tables.
    readonly property alias channelLevels: channelLevelsItem
    readonly property alias peakFinder: peakFinderItem
    readonly property alias referenceOverlay: referenceItem

    // Shared with the variant's read-outs.
    readonly property alias lineACue: cueLineA
    readonly property alias lineBCue: cueLineB
    readonly property alias noAnswer: noAnswerWatch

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

    // "avg 3/8" beside the main read-out while the averages fill.
    Text {
        objectName: "averageCaption"
        parent: root.measureDisp
        visible: text.length > 0
        text: root.appModel ? root.appModel.averageCaption : ""
        x: root.captionBeforeReadout ? -width - 8 : (parent ? parent.width + 8 : 0)
        y: parent ? (parent.height - height) / 2 : 0
        font.pixelSize: Math.round(root.plotTextSize * Theme.textScale)
        color: Theme.captionText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    PlotDescription {
        id: plotDescription
        appModel: root.appModel
    }
    NoAnswerWatch {
        id: noAnswerWatch
        appModel: root.appModel
        announcer: noAnswerBanner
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
        color: Theme.chartPanel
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
            // Value labels drawn larger than their boxes reach left of them: the plot makes way.
            anchors.leftMargin: root.leftMargin + root.labelBarWidth - 30
                                + Math.round(root.plotTextSize * 3 * (Theme.textScale - 1))
            anchors.right: parent.right
            anchors.rightMargin: root.rightMargin + root.plotRightInset
            anchors.bottom: bottomBar.top

            Rectangle {
                anchors.fill: parent
                color: Theme.plot
                border.color: Theme.plotBorder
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
            // The field measurements, each a layer of its own: levels and limits, the reference.
            ChannelLevelOverlay {
                id: channelLevelsItem
                objectName: "channelLevels"
                anchors.fill: parent
                chart: root
                active: root.showChannels
                unit: root.appModel ? root.appModel.amplitudeUnit : "dBmV"
                // Every other text and box over the plot.
                keepClearOf: [channelLayer.legendItem, referenceItem.titleItem, summary, noAnswerBanner,
                    markerLetterA, markerLetterB, markerDelta, offScaleMarks.lineAMark, offScaleMarks.lineBMark]
            }
            ReferenceOverlay {
                id: referenceItem
                objectName: "referenceOverlay"
                anchors.fill: parent
                chart: root
                letterA: markerLineA.visible ? Qt.rect(markerLineA.x + markerLetterA.x, markerLetterA.y,
                                                       markerLetterA.width, markerLetterA.height)
                                             : Qt.rect(0, 0, 0, 0)
                letterB: markerLineB.visible ? Qt.rect(markerLineB.x + markerLetterB.x, markerLetterB.y,
                                                       markerLetterB.width, markerLetterB.height)
                                             : Qt.rect(0, 0, 0, 0)
            }
            PeakFinder {
                id: peakFinderItem
                objectName: "peakFinder"
                chart: root
            }
            MeasureSummary {
                id: summary
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 6
                maxWidth: parent.width - 12
                levels: channelLevelsItem
            }
            Shortcut {
                sequence: "P"
                onActivated: peakFinderItem.peak()
            }
            Shortcut {
                sequence: "N"
                onActivated: peakFinderItem.nextPeak()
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
                // A silent line's trace, faded: a veil over it, the series' own opacity untouched.
                TraceVeil {
                    objectName: "veilA"
                    anchors.fill: parent
                    chart: root
                    lineIdx: 0
                    active: noAnswerWatch.lineASilent
                }
                TraceVeil {
                    objectName: "veilB"
                    anchors.fill: parent
                    chart: root
                    lineIdx: 1
                    active: noAnswerWatch.lineBSilent
                }
            }
            // Over the plot while a line has had no answer from the server.
            Rectangle {
                id: noAnswerBanner
                objectName: "noAnswerBanner"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                width: Math.min(parent.width - 16, bannerText.implicitWidth + 24)
                height: bannerText.implicitHeight + 12
                visible: noAnswerWatch.bannerShown
                radius: 6
                color: Theme.banner
                border.color: Theme.bannerBorder
                border.width: 1
                Accessible.role: Accessible.AlertMessage
                Accessible.name: noAnswerWatch.bannerText
                Accessible.ignored: !visible

                Text {
                    id: bannerText
                    objectName: "noAnswerText"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, noAnswerBanner.parent.width - 40)
                    text: noAnswerWatch.bannerText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Math.round((root.plotTextSize + 1) * Theme.textScale)
                    font.bold: true
                    color: Theme.bannerText
                }
            }
            Rectangle {
                id: markerLineA
                width: root.markerLineWidth
                height: parent.height
                color: Theme.markerA
                opacity: Theme.markerOpacity
                visible: root.showLineA
                // Its letter at the top, so a marker is never taken for a trace.
                Text {
                    id: markerLetterA
                    objectName: "markerLetterA"
                    x: 4
                    y: 2
                    text: "A"
                    font.pixelSize: Math.round(14 * Theme.textScale)
                    font.bold: true
                    color: Theme.markerAText
                }
            }
            Rectangle {
                id: markerLineB
                width: root.markerLineWidth
                height: parent.height
                color: Theme.markerB
                opacity: Theme.markerOpacity
                visible: root.showLineB
                // Its letter at the top, so a marker is never taken for a trace.
                Text {
                    id: markerLetterB
                    objectName: "markerLetterB"
                    x: 4
                    y: Math.round(18 * Theme.textScale)
                    text: "B"
                    font.pixelSize: Math.round(14 * Theme.textScale)
                    font.bold: true
                    color: Theme.markerBText
                }
            }
            Rectangle {
                id: highlight
                width: root.highlightWidth
                height: parent.height
                color: Theme.highlight
                opacity: Theme.highlightOpacity
                visible: false
            }
            // Above the marker lines and the highlight, which pass behind it.
            MarkerDeltaReadout {
                id: markerDelta
                objectName: "markerDelta"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                // Below the marker lines' letters; with the channel view on, beside its legend where the
                // plot is wide enough, else under it.
                anchors.topMargin: {
                    const belowLetters = Math.round(38 * Theme.textScale)
                    const legend = channelLayer.legendItem
                    if (!root.showChannels || !legend || !legend.visible)
                        return belowLetters
                    const left = plotArea.width - 4 - markerDelta.width
                    return left < legend.x + legend.width + 6 ? Math.max(belowLetters, legend.y + legend.height + 4)
                                                              : belowLetters
                }
                fontSize: root.deltaFontSize
                maxWidth: parent.width - 8
                delta.markerA: root.dispA
                delta.markerB: root.dispB
                delta.placedA: root.showLineA
                delta.placedB: root.showLineB
                delta.lineAOn: root.appModel && root.appModel.modemAOption ? root.appModel.modemAOption.isTurnOn : false
                delta.lineBOn: root.appModel && root.appModel.modemBOption ? root.appModel.modemBOption.isTurnOn : false
            }
            FocusRing { shown: plotArea.activeFocus; cornerRadius: 2 }
            OffScaleMarks {
                id: offScaleMarks
                anchors.fill: parent
                navigator: navigator
                fontSize: root.plotTextSize + 1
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
            font.pixelSize: Math.round((root.plotTextSize - 1) * Theme.textScale)
            color: Theme.captionText
        }

        WaterfallPanel {
            id: waterfall
            objectName: "waterfall"
            anchors.left: plotArea.left
            anchors.right: parent.right
            anchors.rightMargin: root.rightMargin
            anchors.bottom: parent.bottom
            height: visible ? root.waterfallHeight : 0
            appModel: root.appModel
            textSize: root.plotTextSize - 1
        }

        Item {
            id: bottomBar
            // At a large text size on a narrow plot the centre frequency takes a line below the edges'.
            readonly property bool crowded: leftFrequency.implicitWidth + centreFrequencyRow.implicitWidth
                                            + rightFrequency.implicitWidth + 24 > width
            anchors.left: plotArea.left
            anchors.right: plotArea.right
            anchors.bottom: waterfall.top
            height: crowded ? Math.max(root.bottomBarHeight, leftFrequency.implicitHeight + centreFrequencyRow.implicitHeight + 2)
                            : root.bottomBarHeight

            Text {
                id: leftFrequency
                anchors.left: parent.left
                y: bottomBar.crowded ? 0 : (parent.height - height) / 2
                text: root.leftFrequencyText
                font.pixelSize: Math.round(root.plotTextSize * Theme.textScale)
                color: Theme.chartText
            }
            Row {
                id: centreFrequencyRow
                anchors.horizontalCenter: parent.horizontalCenter
                y: bottomBar.crowded ? leftFrequency.height + 2 : (parent.height - height) / 2
                spacing: 4
                Text {
                    id: centerFrequencyLabel
                    objectName: "centerFrequency"
                    text: root.centerFrequencyText
                    font.pixelSize: Math.round(root.plotTextSize * Theme.textScale)
                    font.bold: true
                    color: Theme.chartText
                }
                // The horizontal axis's unit.
                Text {
                    objectName: "frequencyAxisUnit"
                    anchors.baseline: centerFrequencyLabel.baseline
                    visible: centerFrequencyLabel.text.length > 0
                    text: "MHz"
                    font.pixelSize: Math.round((root.plotTextSize - 1) * Theme.textScale)
                    color: Theme.captionText
                }
            }
            Text {
                id: rightFrequency
                anchors.right: parent.right
                y: bottomBar.crowded ? 0 : (parent.height - height) / 2
                text: root.rightFrequencyText
                font.pixelSize: Math.round(root.plotTextSize * Theme.textScale)
                color: Theme.chartText
            }
        }
    }
}
