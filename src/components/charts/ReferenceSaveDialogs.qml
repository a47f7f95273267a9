import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// "Save as reference": the dialog that picks the line and names the trace (the line's modem address and
// the local time unless changed), then, with the store full, asks before the oldest goes. The References
// panel, the line inputs and the menu each open one; the saver tells the outcome.
Item {
    id: dialogs

    property FrequencyChartBase driver: null
    property int line: 0
    // Which lines have a trace to save, as the dialog opened.
    property var savable: [false, false]
    // The name as offered, so picking the other line offers that line's name unless one was typed.
    property string offeredName: ""

    function ask(lineIdx) {
        dialogs.savable = [saver.canSave(0), saver.canSave(1)]
        dialogs.line = saver.offeredLine(lineIdx)
        dialogs.offeredName = saver.defaultName(dialogs.line)
        nameField.text = dialogs.offeredName
        saveDialog.open()
    }
    function pick(lineIdx) {
        if (nameField.text === dialogs.offeredName) {
            dialogs.offeredName = saver.defaultName(lineIdx)
            nameField.text = dialogs.offeredName
        }
        dialogs.line = lineIdx
    }

    ReferenceSaver {
        id: saver
        driver: dialogs.driver
    }

    Dialog {
        id: saveDialog
        objectName: "saveReferenceDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Save as reference")
        standardButtons: Dialog.Save | Dialog.Cancel
        onOpened: nameField.forceActiveFocus()
        ColumnLayout {
            RowLayout {
                Repeater {
                    model: 2
                    delegate: RadioButton {
                        required property int index
                        objectName: "referenceLine" + (index + 1)
                        text: qsTr("Line %1").arg(index + 1)
                        checked: dialogs.line === index // qmllint disable unqualified
                        enabled: dialogs.savable[index] // qmllint disable unqualified
                        onToggled: if (checked) dialogs.pick(index) // qmllint disable unqualified
                        Accessible.name: text
                    }
                }
            }
            TextField {
                id: nameField
                objectName: "referenceName"
                Layout.preferredWidth: 320
                Accessible.name: qsTr("Reference name")
                onAccepted: saveDialog.accept()
            }
        }
        onAccepted: {
            if (saver.save(dialogs.line, nameField.text, false) === "full")
                fullDialog.open()
        }
    }
    Dialog {
        id: fullDialog
        objectName: "referencesFullDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("References full")
        standardButtons: Dialog.Yes | Dialog.No
        contentWidth: 320
        Label {
            width: 320
            wrapMode: Text.Wrap
            text: qsTr("%1 references are stored. Delete the oldest, \u201C%2\u201D, to save this one?")
                .arg(50).arg(SpectrumModel.references ? SpectrumModel.references.oldestName : "")
        }
        onAccepted: saver.save(dialogs.line, nameField.text, true)
    }
}
