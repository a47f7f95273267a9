import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The amplitude unit, in the look of the chart setting rows: the label of the vertical axis, of the
// vertical settings' captions and of the CSV export. The server sends no unit and nothing is
// converted; the choice is remembered.
Item {
    id: row

    implicitHeight: 70

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 10

        Image {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            source: ImageAssets.vUnitIcon
            sourceSize.width: 32
            sourceSize.height: 32
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("Amplitude unit")
            font.pixelSize: Math.round(16 * Theme.textScale)
            color: Theme.text
            elide: Text.ElideRight
        }
        ComboBox {
            id: unitBox
            objectName: "amplitudeUnit"
            Layout.preferredWidth: 120
            Layout.preferredHeight: 52
            model: SpectrumModel.amplitudeUnitChoices
            currentIndex: SpectrumModel.amplitudeUnitIndex
            onActivated: (index) => SpectrumModel.chooseAmplitudeUnit(index)
            font.pixelSize: Math.round(18 * Theme.textScale)
            Accessible.role: Accessible.ComboBox
            Accessible.name: qsTr("Amplitude unit")
            Accessible.description: displayText
            contentItem: Text {
                text: unitBox.displayText
                font: unitBox.font
                color: Theme.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                leftPadding: 8
                rightPadding: unitBox.indicator.width
            }
            background: Rectangle {
                radius: 6
                color: unitBox.down ? Theme.pressed : Theme.field
                border.width: 1
                border.color: unitBox.popup.visible ? Theme.focus : Theme.border
            }
        }
    }
}
