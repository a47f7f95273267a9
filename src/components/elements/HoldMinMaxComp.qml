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
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        padding: 0
        indicator: null
        contentItem: Item {}
        // The model's mode decides; a tap only asks for it.
        checked: comp.displayMode === mode
        ButtonGroup.group: rGroup
        Accessible.role: Accessible.RadioButton
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: checked
        onClicked: comp.choose(mode)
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
        border.color: "#4b5f77"
        border.width: 1

        RowLayout {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
            Choice { objectName: "liveChoice"; mode: comp.LIVE; text: qsTr("Live") }
            Choice { objectName: "maxChoice"; mode: comp.MAX; text: qsTr("Max hold") }
            Choice { objectName: "minChoice"; mode: comp.MIN; text: qsTr("Min hold") }
        }
    }
}
