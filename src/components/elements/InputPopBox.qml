import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The address entry pop-up, drawn with the pop-up skin: the field on top (it has the focus as soon as
// the pop-up opens), the recent addresses below it, then OK and Cancel.
InputPopBoxBase {
    id: box
    state: ipInput.activeFocus ? "edit" : "disp"
    states: [ State { name: "disp" }, State { name: "edit" } ]

    property alias popup: popup
    property alias ipInput: ipInput
    property alias ipListComp: ipListComp
    property alias okBtn: okBtn
    property alias cancelBtn: cancelBtn
    // Untyped on purpose: the input method's type is not known to tooling.
    readonly property var inputMethod: Qt.inputMethod

    Popup {
        id: popup
        objectName: "inputPopup"
        parent: Overlay.overlay
        modal: true
        focus: true
        padding: 0
        margins: 0
        closePolicy: Popup.CloseOnEscape
        x: box.popupPosition.x
        // Above the on-screen keyboard, so the field stays in sight while typing.
        y: Math.max(0, Math.min(box.popupPosition.y,
                                (box.inputMethod.visible && Qt.inputMethod.keyboardRectangle.height > 0
                                 ? Qt.inputMethod.keyboardRectangle.y : (parent ? parent.height : 0)) - height))
        width: box.popupWidth
        visible: box.opened
        onOpened: {
            ipInput.forceActiveFocus()
            ipInput.selectAll()
        }
        onClosed: box.cancel()
        background: null

        // A child rather than the contentItem: a contentItem holding ids would not be deferred. The
        // pop-up takes its height from its only child.
        MyPopupSkin {
            id: skin
            objectName: "popupSkin"
            anchors.fill: parent
            closed: !popup.visible
            contentPadding: 12
            implicitHeight: column.implicitHeight + 24

            ColumnLayout {
                id: column
                width: skin.width - 24
                spacing: 8

                Label {
                    text: qsTr("Modem address")
                    color: Theme.textMuted
                    font.pixelSize: Math.round(14 * Theme.textScale)
                }
                TextField {
                    id: ipInput
                    objectName: "ipInput"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 52
                    font.pixelSize: Math.round(18 * Theme.textScale)
                    color: Theme.text
                    text: box.ip
                    placeholderText: "10.0.0.1"
                    placeholderTextColor: Theme.placeholder
                    inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    selectByMouse: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTr("Modem address")
                    onTextEdited: box.ip = text
                    onAccepted: box.submit()
                    background: Rectangle {
                        radius: 6
                        color: Theme.field
                        border.width: ipInput.activeFocus ? 2 : 1
                        border.color: ipInput.activeFocus ? Theme.focus : Theme.border
                    }
                }
                ListView {
                    id: ipListComp
                    objectName: "ipListComp"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(count, 4) * 48
                    visible: count > 0
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: box.suggestions
                    Accessible.role: Accessible.List
                    Accessible.name: qsTr("Recent addresses")
                    // The rows read this file's id (marked for qmllint): tying a component to its file
                    // needs Qt 6.5.
                    delegate: ItemDelegate {
                        id: suggestion
                        required property int index
                        required property string modelData
                        width: ListView.view.width
                        height: 48
                        text: modelData
                        font.pixelSize: Math.round(16 * Theme.textScale)
                        Accessible.role: Accessible.ListItem
                        Accessible.name: modelData
                        onClicked: box.chooseSuggestion(index) // qmllint disable unqualified
                        contentItem: Text {
                            text: suggestion.text
                            textFormat: Text.PlainText
                            font: suggestion.font
                            color: Theme.text
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        background: Rectangle {
                            color: suggestion.down ? Theme.pressed : Theme.field
                            border.color: Theme.border
                            border.width: 1
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Button {
                        id: cancelBtn
                        objectName: "cancelBtn"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 52
                        text: qsTr("Cancel")
                        font.pixelSize: Math.round(18 * Theme.textScale)
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("Cancel")
                        onClicked: box.cancel()
                    }
                    Button {
                        id: okBtn
                        objectName: "okBtn"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 52
                        text: qsTr("OK")
                        font.pixelSize: Math.round(18 * Theme.textScale)
                        font.bold: true
                        highlighted: true
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("OK")
                        onClicked: box.submit()
                    }
                }
            }
        }
    }
}
