import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// A line input: title, the address area (tap to enter an address), the on/off switch, the hold
// button and, where the screen offers it, "Save as reference" for the line's trace. The accessible
// names number the lines from 1.
ModemItemInputBase {
    id: input
    implicitWidth: 360
    implicitHeight: 64
    state: editing ? "edit" : "default"
    states: [ State { name: "default" }, State { name: "edit" } ]

    property string addressName: qsTr("Line %1 address").arg(lineIdx + 1)
    property string switchName: qsTr("Line %1 on").arg(lineIdx + 1)
    property string holdName: qsTr("Line %1 hold").arg(lineIdx + 1)
    // Named like its neighbours, so a screen reader tells it from the settings panel's
    // "Save line 1 as reference".
    property string saveReferenceName: qsTr("Line %1 save as reference").arg(lineIdx + 1)
    // The screen that keeps references shows the button and answers its press.
    property bool referenceButtonShown: false
    signal saveReferenceRequested()

    property alias titleLabel: titleLabel
    property alias ipInput: ipInput
    property alias inputGroup: inputGroup
    property alias checkBox: checkBox
    property alias holdBtn: holdBtn
    property alias saveReferenceBtn: saveReferenceBtn

    popBoxComponent: Component { InputPopBox {} }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        // Tight, so the address keeps its room beside four controls.
        spacing: 6

        Label {
            id: titleLabel
            objectName: "titleLabel"
            text: input.title
            textFormat: Text.PlainText
            font.pixelSize: Math.round(input.fontSize * Theme.textScale)
            color: Theme.text
            visible: text !== ""
        }

        Rectangle {
            id: inputGroup
            objectName: "inputGroup"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            radius: 6
            color: tap.pressed ? Theme.pressed : Theme.field
            border.width: input.state === "edit" ? 2 : 1
            border.color: input.state === "edit" ? Theme.focus : Theme.border
            Accessible.role: Accessible.Button
            Accessible.name: input.addressName
            Accessible.description: input.ip
            Accessible.onPressAction: input.getInput()
            // In the Tab order; Enter or Space opens the address pop-up, and the focus comes back here
            // when it closes.
            activeFocusOnTab: true
            property bool refocus: false
            function openByKey() { refocus = true; input.getInput() }
            Keys.onReturnPressed: openByKey()
            Keys.onEnterPressed: openByKey()
            Keys.onSpacePressed: openByKey()
            Connections {
                target: input
                function onEditingChanged() {
                    if (!input.editing && inputGroup.refocus) {
                        inputGroup.refocus = false
                        inputGroup.forceActiveFocus()
                    }
                }
            }
            FocusRing { shown: inputGroup.activeFocus }

            Label {
                id: ipInput
                objectName: "ipInput"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                // Typed text is shown as typed, never as markup.
                textFormat: Text.PlainText
                text: input.ip
                font.pixelSize: Math.round((input.fontSize + 2) * Theme.textScale)
                // A long address shrinks a little rather than being cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.max(10, input.fontSize - 4)
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            TapHandler {
                id: tap
                onTapped: input.getInput()
            }
        }

        Switch {
            id: checkBox
            objectName: "checkBox"
            Layout.preferredWidth: 56
            Layout.preferredHeight: 48
            checked: input.isTurnOn
            FocusRing { shown: checkBox.visualFocus }
            Accessible.role: Accessible.CheckBox
            Accessible.name: input.switchName
            // Only the user's toggle reaches the input; the switch then shows the line again.
            onToggled: {
                input.onChecked(checked)
                checked = Qt.binding(function () { return input.isTurnOn })
            }
        }

        ToolButton {
            id: holdBtn
            objectName: "holdBtn"
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            icon.source: input.holdIcon
            icon.width: 28
            icon.height: 28
            icon.color: "transparent"
            checkable: false
            focusPolicy: Qt.StrongFocus
            Keys.onReturnPressed: input.onHold()
            Keys.onEnterPressed: input.onHold()
            FocusRing { shown: holdBtn.visualFocus }
            Accessible.role: Accessible.Button
            Accessible.name: input.holdName
            Accessible.checkable: true
            Accessible.checked: input.isHold
            onClicked: input.onHold()
        }

        ToolButton {
            id: saveReferenceBtn
            objectName: "saveReferenceBtn"
            visible: input.referenceButtonShown
            Layout.preferredWidth: 40
            Layout.preferredHeight: 48
            icon.source: "qrc:/Ambrelix/assets/images/referenceIcon.svg"
            icon.width: 28
            icon.height: 28
            icon.color: "transparent"
            // A line that is off has no trace to keep.
            enabled: input.isTurnOn
            opacity: enabled ? 1 : 0.4
            focusPolicy: Qt.StrongFocus
            Keys.onReturnPressed: input.saveReferenceRequested()
            Keys.onEnterPressed: input.saveReferenceRequested()
            FocusRing { shown: saveReferenceBtn.visualFocus }
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("Save as reference")
            Accessible.role: Accessible.Button
            Accessible.name: input.saveReferenceName
            onClicked: input.saveReferenceRequested()
        }
    }
}
