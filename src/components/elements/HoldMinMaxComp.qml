import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The display-mode selector: three exclusive choices in a bordered holder, drawn with the toggle skin
// (the selected one is marked in orange). It shows the model's mode.
HoldMinMaxCompBase {
    id: comp
    implicitWidth: parent ? parent.width : 360
    implicitHeight: 70

    property alias rGroup: rGroup

    component Choice: RadioButton {
        id: choice
        required property string mode
        // The selector and group it belongs to, handed in where the choices are laid out.
        required property HoldMinMaxCompBase selector
        required property ButtonGroup group
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        padding: 0
        indicator: null
        contentItem: Item {}
        // The model's mode decides; a tap only asks for it.
        checked: choice.selector.displayMode === choice.mode
        ButtonGroup.group: choice.group
        Accessible.role: Accessible.RadioButton
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: checked
        onClicked: choice.selector.choose(choice.mode)
        background: ToggleRadioButtonSkin {
            text: choice.text
            selected: choice.checked
            down: choice.down
            over: choice.hovered
            focusRingVisible: choice.visualFocus
        }
    }

    ButtonGroup { id: rGroup; exclusive: true }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.color: Theme.border
        border.width: 1

        RowLayout {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
            Choice { objectName: "liveChoice"; mode: comp.LIVE; selector: comp; group: rGroup; text: qsTr("Live") }
            Choice { objectName: "maxChoice"; mode: comp.MAX; selector: comp; group: rGroup; text: qsTr("Max hold") }
            Choice { objectName: "minChoice"; mode: comp.MIN; selector: comp; group: rGroup; text: qsTr("Min hold") }
        }
    }
}
