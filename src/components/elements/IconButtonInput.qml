import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// A setting row without a drop-down: icon, title and the value as text.
IconButtonInputBase {
    id: control
    implicitWidth: 320

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 10
        Image {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            source: control.icon
            sourceSize.width: 32
            sourceSize.height: 32
            visible: String(source) !== ""
        }
        Label {
            Layout.fillWidth: true
            text: control.titleTxt
            textFormat: Text.PlainText
            font.pixelSize: Math.round(control.fontSize * Theme.textScale)
            color: Theme.text
            elide: Text.ElideRight
        }
        Label {
            text: control.valueText
            textFormat: Text.PlainText
            font.pixelSize: Math.round(control.fontSize * Theme.textScale)
            color: Theme.text
        }
    }
}
