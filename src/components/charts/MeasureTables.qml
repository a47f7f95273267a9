import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The Channels table (each channel in view: edges, each line's level, Δ ref while a reference is
// shown) and the Peaks table (five per line), each in a pop-up over the window. The Peaks table is
// refreshed with each sweep while it is open.
Item {
    id: tables

    property SpectrumChartLayout layout: null

    function openChannels() { channelsPopup.open() }
    function openPeaks() {
        if (tables.layout)
            tables.layout.peakFinder.tableOpen = true
        peaksPopup.open()
    }

    component Cell: Label {
        Layout.fillWidth: true
        font.pixelSize: Math.round(14 * Theme.textScale)
    }

    Popup {
        id: channelsPopup
        objectName: "channelsTable"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 12
        ColumnLayout {
            Accessible.role: Accessible.Table
            Accessible.name: qsTr("Channels")
            Label { text: qsTr("Channels"); font.bold: true; font.pixelSize: Math.round(16 * Theme.textScale) }
            RowLayout {
                id: channelGrid
                readonly property bool withReference: tables.layout ? tables.layout.channelLevels.hasReference : false
                spacing: 16
                Cell { text: qsTr("MHz"); font.bold: true; Layout.preferredWidth: 90 }
                Cell { text: qsTr("Line 1"); font.bold: true; Layout.preferredWidth: 60 }
                Cell { text: qsTr("Line 2"); font.bold: true; Layout.preferredWidth: 60 }
                Cell { text: qsTr("\u0394 ref 1"); font.bold: true; Layout.preferredWidth: 60; visible: channelGrid.withReference }
                Cell { text: qsTr("\u0394 ref 2"); font.bold: true; Layout.preferredWidth: 60; visible: channelGrid.withReference }
            }
            Repeater {
                model: tables.layout ? tables.layout.channelLevels.rows : []
                delegate: RowLayout {
                    id: row
                    required property var modelData
                    spacing: 16
                    Cell { text: row.modelData.name; Layout.preferredWidth: 90 }
                    Cell { text: row.modelData.levelA; Layout.preferredWidth: 60 }
                    Cell { text: row.modelData.levelB; Layout.preferredWidth: 60 }
                    Cell { text: row.modelData.deltaA; Layout.preferredWidth: 60; visible: channelGrid.withReference } // qmllint disable unqualified
                    Cell { text: row.modelData.deltaB; Layout.preferredWidth: 60; visible: channelGrid.withReference } // qmllint disable unqualified
                }
            }
            Repeater {
                model: tables.layout ? tables.layout.channelLevels.tilts : []
                delegate: Label {
                    required property string modelData
                    text: modelData
                }
            }
            Button {
                text: qsTr("Close")
                onClicked: channelsPopup.close()
            }
        }
    }

    Popup {
        id: peaksPopup
        objectName: "peaksTable"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 12
        onClosed: if (tables.layout) tables.layout.peakFinder.tableOpen = false
        ColumnLayout {
            Accessible.role: Accessible.Table
            Accessible.name: qsTr("Peaks")
            Label { text: qsTr("Peaks"); font.bold: true; font.pixelSize: Math.round(16 * Theme.textScale) }
            Repeater {
                model: 2
                delegate: ColumnLayout {
                    id: lineTable
                    required property int index
                    Label { text: qsTr("Line %1").arg(lineTable.index + 1); font.bold: true }
                    Repeater {
                        model: !tables.layout ? [] : lineTable.index === 0 ? tables.layout.peakFinder.rowsA // qmllint disable unqualified
                                                                            : tables.layout.peakFinder.rowsB // qmllint disable unqualified
                        delegate: Label {
                            required property var modelData
                            text: qsTr("%1 MHz   %2").arg(modelData.frequency).arg(modelData.amplitude)
                            font.pixelSize: Math.round(14 * Theme.textScale)
                        }
                    }
                }
            }
            Button {
                text: qsTr("Close")
                onClicked: peaksPopup.close()
            }
        }
    }
}
