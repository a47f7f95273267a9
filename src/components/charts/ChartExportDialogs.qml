import QtQuick
import QtQuick.Dialogs
import Ambrelix

// The desktop's export of what the chart shows: the platform's file dialog, then the CSV of the traces
// or the PNG record of `chartDriver`'s chart. Each outcome arrives as `finished` (ok, the file's path, the reason when
// not ok). Opened by the action-bar menu through exportCsv() and exportPng().
Item {
    id: root

    readonly property alias traceExport: csvWriter
    readonly property alias imageExport: pngWriter
    readonly property alias csvDialog: csvDialogItem
    readonly property alias pngDialog: pngDialogItem
    readonly property alias reportExport: reportWriter
    readonly property alias reportDialog: reportDialogItem
    // The driver of the chart a report describes.
    property QtObject chartDriver

    signal finished(bool ok, string path, string error)

    function exportCsv() {
        csvDialogItem.currentFolder = csvWriter.exportFolder
        csvDialogItem.selectedFile = csvWriter.suggestedFile("csv")
        csvDialogItem.open()
    }
    function exportPng() {
        pngDialogItem.currentFolder = csvWriter.exportFolder
        pngDialogItem.selectedFile = csvWriter.suggestedFile("png")
        pngDialogItem.open()
    }

    function exportReport() {
        reportDialogItem.currentFolder = csvWriter.exportFolder
        reportDialogItem.selectedFile = csvWriter.suggestedFile("pdf")
        reportDialogItem.open()
    }

    ReportExport {
        id: reportWriter
        onFinished: (ok, path) => root.finished(ok, path, lastError)
    }
    FileDialog {
        id: reportDialogItem
        title: qsTr("Save the report as PDF")
        parentWindow: root.Window.window
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF files (*.pdf)")]
        onAccepted: reportWriter.saveReport(root.chartDriver, selectedFile)
    }
    TraceExport {
        id: csvWriter
        onFinished: (ok, path) => root.finished(ok, path, lastError)
    }
    ChartImageExport {
        id: pngWriter
        onFinished: (ok, path) => {
            if (ok)
                csvWriter.rememberFolderOf(path)
            root.finished(ok, path, lastError)
        }
    }
    FileDialog {
        id: csvDialogItem
        title: qsTr("Export the traces as CSV")
        parentWindow: root.Window.window
        fileMode: FileDialog.SaveFile
        acceptLabel: qsTr("Save")
        defaultSuffix: "csv"
        nameFilters: [qsTr("CSV files (*.csv)")]
        onAccepted: csvWriter.saveCsv(selectedFile)
    }
    FileDialog {
        id: pngDialogItem
        title: qsTr("Save the chart as PNG")
        parentWindow: root.Window.window
        fileMode: FileDialog.SaveFile
        acceptLabel: qsTr("Save")
        defaultSuffix: "png"
        nameFilters: [qsTr("PNG images (*.png)")]
        onAccepted: pngWriter.savePng(root.chartDriver, csvWriter.chosenFile(selectedFile))
    }
}
