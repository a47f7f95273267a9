import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// Averaging and the waterfall, in the look of the chart setting rows; both remembered. "Average" shows
// each line as the power mean of its last 4, 8 or 16 sweeps; the waterfall strip under the chart shows
// one line's sweeps over time.
ColumnLayout {
    id: settings

    spacing: 4

    component Choice: ComboBox {
        id: box
        property string name
        Layout.preferredWidth: 120
        Layout.preferredHeight: 52
        font.pixelSize: Math.round(18 * Theme.textScale)
        Accessible.role: Accessible.ComboBox
        Accessible.name: box.name
        Accessible.description: displayText
        contentItem: Text {
            text: box.displayText
            font: box.font
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            leftPadding: 8
            rightPadding: box.indicator.width
        }
        background: Rectangle {
            radius: 6
            color: box.down ? Theme.pressed : Theme.field
            border.width: 1
            border.color: box.popup.visible ? Theme.focus : Theme.border
        }
    }
    component Caption: Label {
        Layout.fillWidth: true
        font.pixelSize: Math.round(16 * Theme.textScale)
        color: Theme.text
        elide: Text.ElideRight
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 70
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        spacing: 10
        Image {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            source: ImageAssets.refreshIcon
            sourceSize.width: 32
            sourceSize.height: 32
        }
        Caption { text: qsTr("Average") }
        Choice {
            objectName: "averageSweeps"
            name: qsTr("Average")
            model: SpectrumModel.averageChoiceLabels
            currentIndex: SpectrumModel.averageIndex
            onActivated: (index) => SpectrumModel.chooseAverageIndex(index)
        }
    }
    Switch {
        id: waterfallSwitch
        objectName: "waterfallSwitch"
        Layout.fillWidth: true
        implicitHeight: 48
        text: qsTr("Waterfall")
        font.pixelSize: Math.round(17 * Theme.textScale)
        contentItem: Text {
            leftPadding: waterfallSwitch.indicator.width + waterfallSwitch.spacing
            text: waterfallSwitch.text
            font: waterfallSwitch.font
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
        }
        checked: SpectrumModel.showWaterfall
        onToggled: SpectrumModel.chooseShowWaterfall(checked)
        Accessible.role: Accessible.CheckBox
        Accessible.name: qsTr("Waterfall")
        Accessible.checkable: true
        Accessible.checked: checked
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 60
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        visible: SpectrumModel.showWaterfall
        spacing: 10
        Caption { text: qsTr("Waterfall of") }
        Choice {
            objectName: "waterfallLine"
            name: qsTr("Waterfall of")
            model: [qsTr("Line 1"), qsTr("Line 2")]
            currentIndex: SpectrumModel.waterfallLine
            onActivated: (index) => SpectrumModel.chooseWaterfallLine(index)
        }
    }
}
