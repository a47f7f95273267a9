import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Ambrelix

// The menu button and its drop-down.
ActionContentCompBase {
    id: root
    property Item activeView: null
    // The export entries: on the desktop, while a home screen or a recording played back is on top.
    readonly property bool exportShown: root.canExport(root.activeView)

    implicitWidth: menuButton.implicitWidth
    implicitHeight: menuButton.implicitHeight

    onCloseDropDown: dropDown.close()
    onCsvFileWanted: exportDialogs.exportCsv()
    onPngFileWanted: exportDialogs.exportPng()
    onReportFileWanted: exportDialogs.exportReport()
    onRecordingFileWanted: {
        recordingDialog.currentFolder = root.recordingsFolder()
        recordingDialog.open()
    }

    FileDialog {
        id: recordingDialog
        objectName: "recordingDialog"
        title: qsTr("Open a recording")
        parentWindow: root.Window.window
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Recordings (*.ambrec)"), qsTr("All files (*)")]
        onAccepted: root.recordingChosen(selectedFile)
    }

    ChartExportDialogs {
        id: exportDialogs
        chartDriver: root.driverOf(root.activeView)
        onFinished: (ok, path, error) => root.reportExport(ok, path, error)
    }

    // "Save as reference" from the menu: the same dialog as beside the line inputs.
    ReferenceSaveDialogs {
        id: referenceDialogs
        driver: root.driverOf(root.activeView) as FrequencyChartBase
    }

    ToolButton {
        id: menuButton
        objectName: "menuButton"
        anchors.fill: parent
        implicitWidth: 56
        implicitHeight: 56
        icon.source: "qrc:/Ambrelix/assets/actionbar/menu.svg"
        icon.color: Theme.barText
        icon.width: 28
        icon.height: 28
        onClicked: dropDown.open()
        Accessible.name: qsTr("Menu")
        background: Rectangle {
            color: menuButton.down || dropDown.visible ? Theme.pressed : "transparent"
            radius: 4
        }
    }

    component DropDownEntry: ItemDelegate {
        id: entry
        // Wider with the text size, so entries stay whole; never wider than the window.
        width: Math.min(Math.round(260 * Theme.textScale), entry.Window.width - 16)
        height: 56
        font.pixelSize: Math.round(17 * Theme.textScale)
        Accessible.role: Accessible.MenuItem
        Accessible.name: entry.text
        contentItem: Text {
            text: entry.text
            font: entry.font
            color: Theme.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            leftPadding: 8
        }
        background: Rectangle {
            color: entry.down ? Theme.calloutHighlight : (entry.hovered ? Theme.pressed : "transparent")
        }
    }

    // A pop-up rather than a Menu: the exit entry must leave it open until the application ends.
    Popup {
        id: dropDown
        objectName: "dropDown"
        // Takes the keyboard focus while open, so Escape closes it.
        focus: true
        y: menuButton.height
        x: menuButton.width - width
        padding: 4
        background: Rectangle {
            color: Theme.callout
            border.color: Theme.border
            radius: 6
        }
        Column {
            DropDownEntry {
                objectName: "connectionBtn"
                text: qsTr("Server connection")
                onClicked: root.serverConnectionClicked(root.activeView)
            }
            DropDownEntry {
                objectName: "openRecordingBtn"
                visible: root.canOpenRecording(root.activeView)
                text: qsTr("Open recording…")
                onClicked: root.openRecordingClicked()
            }
            DropDownEntry {
                objectName: "presetsBtn"
                visible: root.canOpenPresets(root.activeView)
                text: qsTr("Presets…")
                onClicked: root.presetsClicked()
            }
            DropDownEntry {
                objectName: "exportCsvBtn"
                visible: root.exportShown
                text: qsTr("Export traces (CSV)…")
                onClicked: root.exportCsvClicked(root.activeView, exportDialogs.traceExport)
            }
            DropDownEntry {
                objectName: "exportPngBtn"
                visible: root.exportShown
                text: qsTr("Save chart (PNG)…")
                onClicked: root.exportPngClicked(root.activeView, exportDialogs.imageExport)
            }
            DropDownEntry {
                objectName: "reportBtn"
                visible: root.canReport(root.activeView)
                text: qsTr("Report (PDF)…")
                onClicked: root.reportClicked(root.activeView, exportDialogs.reportExport)
            }
            DropDownEntry {
                objectName: "saveReferenceMenuBtn"
                visible: root.canReport(root.activeView)
                text: qsTr("Save as reference…")
                onClicked: {
                    dropDown.close()
                    referenceDialogs.ask(0)
                }
            }
            DropDownEntry {
                objectName: "exitBtn"
                text: qsTr("Exit")
                onClicked: root.doExit()
            }
        }
    }
}
