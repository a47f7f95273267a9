import QtQuick
import QtQuick.Controls
import Ambrelix

// The centre-frequency control: the shared setting row, and beside its list a column of jump buttons
// that joins the drop-down once the control has been shown.
CenterFreqlItemBase {
    id: control
    implicitWidth: 320
    property alias look: look

    IconLabelCalloutLook {
        id: look
        anchors.fill: parent
        host: control
        besideList: control.hasJumpColumn ? jumpColumn : null
    }

    // Delegates read this file's id (marked for qmllint): tying a component to its file needs Qt 6.5.
    Component {
        id: jumpColumn
        Column {
            objectName: "jumpColumn"
            spacing: 1
            Repeater {
                model: control.jumpLabels // qmllint disable unqualified
                delegate: Button {
                    id: jump
                    required property string modelData
                    objectName: "jump" + modelData
                    width: 50
                    // Nine buttons share the drop-down's height (less its frame and the gaps).
                    height: (control.calloutHeight - 2 - 8) / 9 // qmllint disable unqualified
                    padding: 0
                    text: modelData
                    font.pixelSize: Math.round(16 * Theme.textScale)
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Jump to %1").arg(modelData)
                    onClicked: control.jumpTo(modelData) // qmllint disable unqualified
                    Keys.onReturnPressed: control.jumpTo(modelData) // qmllint disable unqualified
                    Keys.onEnterPressed: control.jumpTo(modelData) // qmllint disable unqualified
                    // The list's dark look.
                    contentItem: Text {
                        text: jump.text
                        font: jump.font
                        color: Theme.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        color: jump.down ? Theme.pressed : Theme.field
                        border.width: 1
                        border.color: Theme.border
                        FocusRing { shown: jump.visualFocus; anchors.margins: 1; cornerRadius: 2 }
                    }
                }
            }
        }
    }
}
