import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The presets: a name and "Save" for the set-up the home screen shows (asking before one of that
// name is replaced), then each stored preset with "Recall", "Rename" and "Delete" (asked first).
PresetsViewBase {
    id: view
    objectName: "presetsView"

    property Item navigator: null
    property Component titleContent: Component {
        HomeTitle {
            text: qsTr("Presets")
            labelObjectName: "presetsTitle"
        }
    }
    property Component navigationContent: Component {
        ToolButton {
            id: closeButton
            objectName: "closePresets"
            property PresetsViewBase view: null
            height: 56
            text: qsTr("‹ Close")
            font.pixelSize: Math.round(16 * Theme.textScale)
            font.bold: true
            Accessible.name: qsTr("Close presets")
            onClicked: if (closeButton.view) closeButton.view.close()
            contentItem: Text {
                text: closeButton.text
                font: closeButton.font
                color: Theme.barText
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
    // The preset a dialog is about.
    property string chosen: ""

    Rectangle {
        anchors.fill: parent
        color: Theme.window
    }

    component ActionButton: Button {
        implicitHeight: 48
        font.pixelSize: Math.round(16 * Theme.textScale)
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator { active: scroller.contentHeight > scroller.height }

        ColumnLayout {
            id: content
            width: Math.min(scroller.width - 32, 640)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 10

            Label {
                Layout.fillWidth: true
                text: qsTr("Save the chart's set-up shown now: the four scale settings, the averaging, the channel view and both lines' addresses with their switches.")
                wrapMode: Text.Wrap
                font.pixelSize: Math.round(15 * Theme.textScale)
                color: Theme.text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TextField {
                    id: nameField
                    objectName: "presetName"
                    Layout.fillWidth: true
                    implicitHeight: 48
                    font.pixelSize: Math.round(16 * Theme.textScale)
                    placeholderText: qsTr("Preset name")
                    maximumLength: view.maxNameLength
                    Accessible.name: qsTr("Preset name")
                    onAccepted: saveButton.clicked()
                }
                ActionButton {
                    id: saveButton
                    objectName: "savePreset"
                    text: qsTr("Save")
                    enabled: nameField.text.trim().length > 0
                    Accessible.name: qsTr("Save preset")
                    onClicked: {
                        if (view.exists(nameField.text)) {
                            view.chosen = nameField.text
                            replaceDialog.open()
                        } else if (view.save(nameField.text)) {
                            nameField.clear()
                        }
                    }
                }
            }
            Label {
                objectName: "presetsMessage"
                Layout.fillWidth: true
                visible: text.length > 0
                text: view.message
                wrapMode: Text.Wrap
                font.pixelSize: Math.round(14 * Theme.textScale)
                color: Theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Label {
                Layout.topMargin: 8
                text: view.names.length > 0 ? qsTr("Stored presets") : qsTr("No preset is stored yet.")
                font.pixelSize: Math.round(16 * Theme.textScale)
                font.bold: true
                color: Theme.text
            }
            Repeater {
                model: view.names
                delegate: RowLayout {
                    id: entry
                    required property string modelData
                    Layout.fillWidth: true
                    spacing: 6
                    Label {
                        Layout.fillWidth: true
                        text: entry.modelData
                        elide: Text.ElideRight
                        font.pixelSize: Math.round(16 * Theme.textScale)
                        color: Theme.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: entry.modelData
                    }
                    ActionButton {
                        objectName: "recallPreset:" + entry.modelData
                        text: qsTr("Recall")
                        Accessible.name: qsTr("Recall preset %1").arg(entry.modelData)
                        onClicked: view.recall(entry.modelData) // qmllint disable unqualified
                    }
                    ActionButton {
                        objectName: "renamePreset:" + entry.modelData
                        text: qsTr("Rename")
                        Accessible.name: qsTr("Rename preset %1").arg(entry.modelData)
                        onClicked: {
                            view.chosen = entry.modelData // qmllint disable unqualified
                            renameField.text = entry.modelData
                            renameDialog.open()
                        }
                    }
                    ActionButton {
                        objectName: "deletePreset:" + entry.modelData
                        text: qsTr("Delete")
                        Accessible.name: qsTr("Delete preset %1").arg(entry.modelData)
                        onClicked: {
                            view.chosen = entry.modelData // qmllint disable unqualified
                            deleteDialog.open()
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: renameDialog
        objectName: "renamePresetDialog"
        anchors.centerIn: parent
        width: Math.min(view.width - 32, 420)
        modal: true
        title: qsTr("Rename preset \"%1\"").arg(view.chosen)
        standardButtons: Dialog.Ok | Dialog.Cancel
        onOpened: renameField.forceActiveFocus()
        TextField {
            id: renameField
            objectName: "renamePresetField"
            width: parent.width
            font.pixelSize: Math.round(16 * Theme.textScale)
            maximumLength: view.maxNameLength
            Accessible.name: qsTr("New name")
            onAccepted: renameDialog.accept()
        }
        onAccepted: view.rename(view.chosen, renameField.text)
    }
    Dialog {
        id: deleteDialog
        objectName: "deletePresetDialog"
        anchors.centerIn: parent
        width: Math.min(view.width - 32, 420)
        modal: true
        title: qsTr("Delete preset \"%1\"?").arg(view.chosen)
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: view.remove(view.chosen)
    }
    Dialog {
        id: replaceDialog
        objectName: "replacePresetDialog"
        anchors.centerIn: parent
        width: Math.min(view.width - 32, 420)
        modal: true
        title: qsTr("Replace preset \"%1\"?").arg(view.chosen)
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: if (view.save(view.chosen)) nameField.clear()
    }
}
