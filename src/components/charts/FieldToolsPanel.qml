import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// What a field meter adds, in the settings panel below the chart settings: reference traces (save
// from a line, show one, rename, delete), limits for the channel levels, peak search and the Channels
// and Peaks tables. Everything here is a button or a field, so touch, keyboard and screen readers
// reach it alike.
ColumnLayout {
    id: panel

    property FrequencyChartBase driver: null
    readonly property SpectrumChartLayout layout: panel.driver ? panel.driver.chart as SpectrumChartLayout : null
    readonly property ReferenceStore store: SpectrumModel.references
    readonly property LevelLimits limits: SpectrumModel.levelLimits
    property color textColor: Theme.text

    // "Save as reference" for a line: the line inputs beside the panel ask here too.
    function askToSave(lineIdx) { saveDialogs.ask(lineIdx) }

    spacing: 4

    ReferenceSaveDialogs {
        id: saveDialogs
        driver: panel.driver
    }

    component Heading: Label {
        Layout.topMargin: 8
        font.pixelSize: Math.round(15 * Theme.textScale)
        font.bold: true
        color: panel.textColor // qmllint disable unqualified
    }
    component Note: Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: Math.round(13 * Theme.textScale)
        color: panel.textColor // qmllint disable unqualified
    }

    Heading { text: qsTr("References") }
    RowLayout {
        Layout.fillWidth: true
        Repeater {
            model: 2
            delegate: Button {
                required property int index
                objectName: "saveReference" + (index + 1)
                Layout.fillWidth: true
                text: qsTr("Save line %1 as reference").arg(index + 1)
                // Its whole caption, also when a large text size elides it.
                Accessible.name: text
                onClicked: panel.askToSave(index) // qmllint disable unqualified
            }
        }
    }
    Repeater {
        model: panel.store ? panel.store.references : []
        delegate: RowLayout {
            id: entry
            required property var modelData
            Layout.fillWidth: true
            readonly property bool isShown: panel.store.shownId === modelData.id // qmllint disable unqualified
            Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: entry.modelData.name
                font.pixelSize: Math.round(13 * Theme.textScale)
                font.bold: entry.isShown
                color: panel.textColor // qmllint disable unqualified
            }
            Button {
                text: entry.isShown ? qsTr("Hide") : qsTr("Show")
                Accessible.name: (entry.isShown ? qsTr("Hide reference %1") : qsTr("Show reference %1")).arg(entry.modelData.name)
                onClicked: panel.store.shownId = entry.isShown ? "" : entry.modelData.id // qmllint disable unqualified
            }
            Button {
                text: qsTr("Rename")
                Accessible.name: qsTr("Rename reference %1").arg(entry.modelData.name)
                onClicked: {
                    renameDialog.referenceId = entry.modelData.id // qmllint disable unqualified
                    renameField.text = entry.modelData.name // qmllint disable unqualified
                    renameDialog.open() // qmllint disable unqualified
                }
            }
            Button {
                text: qsTr("Delete")
                Accessible.name: qsTr("Delete reference %1").arg(entry.modelData.name)
                onClicked: panel.store.remove(entry.modelData.id) // qmllint disable unqualified
            }
        }
    }
    Repeater {
        model: panel.store ? panel.store.problems : []
        delegate: Note {
            required property string modelData
            text: modelData
            color: Theme.warningText
        }
    }

    Heading { text: qsTr("Limits") }
    GridLayout {
        Layout.fillWidth: true
        columns: 2
        Note { text: qsTr("Lowest level"); Layout.fillWidth: false }
        TextField {
            id: lowerField
            objectName: "lowerLimit"
            Layout.fillWidth: true
            text: panel.limits ? panel.limits.lowerText : ""
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: qsTr("Lowest level")
        }
        Note { text: qsTr("Highest level"); Layout.fillWidth: false }
        TextField {
            id: upperField
            objectName: "upperLimit"
            Layout.fillWidth: true
            text: panel.limits ? panel.limits.upperText : ""
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: qsTr("Highest level")
        }
        Note { text: qsTr("Largest tilt (dB)"); Layout.fillWidth: false }
        TextField {
            id: tiltField
            objectName: "maxTilt"
            Layout.fillWidth: true
            text: panel.limits ? panel.limits.maxTiltText : ""
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: qsTr("Largest tilt")
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Button {
            objectName: "applyLimits"
            Layout.fillWidth: true
            text: qsTr("Apply limits")
            onClicked: limitsMessage.text = panel.limits.apply(lowerField.text, upperField.text, tiltField.text)
        }
        Button {
            Layout.fillWidth: true
            text: qsTr("Clear limits")
            onClicked: {
                panel.limits.clear()
                limitsMessage.text = ""
            }
        }
    }
    Note {
        id: limitsMessage
        visible: text.length > 0
        color: Theme.warningText
    }

    Heading { text: qsTr("Peaks and tables") }
    RowLayout {
        Layout.fillWidth: true
        Button {
            objectName: "peakButton"
            Layout.fillWidth: true
            text: qsTr("Peak")
            enabled: panel.layout !== null
            onClicked: panel.layout.peakFinder.peak()
        }
        Button {
            objectName: "nextPeakButton"
            Layout.fillWidth: true
            text: qsTr("Next peak")
            enabled: panel.layout !== null
            onClicked: panel.layout.peakFinder.nextPeak()
        }
    }
    Note {
        visible: text.length > 0
        text: panel.layout ? panel.layout.peakFinder.status : ""
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    RowLayout {
        Layout.fillWidth: true
        Button {
            objectName: "channelsTableButton"
            Layout.fillWidth: true
            text: qsTr("Channels")
            enabled: panel.layout !== null
            onClicked: tables.openChannels()
        }
        Button {
            objectName: "peaksTableButton"
            Layout.fillWidth: true
            text: qsTr("Peaks")
            enabled: panel.layout !== null
            onClicked: tables.openPeaks()
        }
    }

    MeasureTables {
        id: tables
        layout: panel.layout
    }

    Dialog {
        id: renameDialog
        property string referenceId
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Rename reference")
        standardButtons: Dialog.Ok | Dialog.Cancel
        TextField {
            id: renameField
            width: 320
            Accessible.name: qsTr("Reference name")
        }
        onAccepted: panel.store.rename(renameDialog.referenceId, renameField.text)
    }
}
