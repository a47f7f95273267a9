import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The settings of a home screen, top to bottom: the two line inputs, optionally the display-mode
// selector, the five chart settings (each with its unit as a caption beside the value), the amplitude
// unit and the channel-view switch. Scrolls when the screen is short.
Flickable {
    id: column

    property bool withDisplayMode: true
    // The screen whose settings these are; it keeps the channel-view choice.
    property HomeViewHelperBase home: null
    // The screen's monitoring view, for the field tools.
    property FrequencyChartBase driver: null
    property alias modemA: modemAInput
    property alias modemB: modemBInput
    property alias holdingGroup: holdingGroupItem
    property alias hUnitInput: hUnitInputItem
    property alias centerInput: centerInputItem
    property alias vUnitInput: vUnitInputItem
    property alias vCenterInput: vCenterInputItem
    property alias refreshItem: refreshItemControl
    // The label of the amplitudes: a caption only, nothing is converted.
    readonly property string amplitudeUnit: SpectrumModel.amplitudeUnit

    // Every sweep of both lines into a recording while the "Record" switch is on.
    SweepRecorder {
        id: recorder
    }

    component SettingSwitch: Switch {
        id: settingSwitch
        Layout.fillWidth: true
        implicitHeight: 48
        font.pixelSize: Math.round(17 * Theme.textScale)
        contentItem: Text {
            leftPadding: settingSwitch.indicator.width + settingSwitch.spacing
            text: settingSwitch.text
            font: settingSwitch.font
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
        }
        FocusRing { shown: settingSwitch.visualFocus }
        Accessible.role: Accessible.CheckBox
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: checked
    }

    contentWidth: width
    contentHeight: content.implicitHeight + 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // Shows that more settings lie below when the screen is too short for all of them.
    ScrollIndicator.vertical: ScrollIndicator { active: column.contentHeight > column.height }

    ColumnLayout {
        id: content
        x: 8
        y: 8
        width: column.width - 16
        spacing: 4

        ModemItemInput {
            id: modemAInput
            objectName: "modemA"
            Layout.fillWidth: true
            lineIdx: 0
            referenceButtonShown: true
            onSaveReferenceRequested: fieldTools.askToSave(0)
            title: qsTr("Line 1")
        }
        ModemItemInput {
            id: modemBInput
            objectName: "modemB"
            Layout.fillWidth: true
            lineIdx: 1
            referenceButtonShown: true
            onSaveReferenceRequested: fieldTools.askToSave(1)
            title: qsTr("Line 2")
        }
        HoldMinMaxComp {
            id: holdingGroupItem
            objectName: "holdingGroup"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            visible: column.withDisplayMode
        }
        HunitItem {
            id: hUnitInputItem
            labelText: "MHz/div"
            objectName: "hUnitInput"
            Layout.fillWidth: true
        }
        CenterFreqlItem {
            id: centerInputItem
            labelText: "MHz"
            objectName: "centerInput"
            Layout.fillWidth: true
        }
        VUnitItem {
            id: vUnitInputItem
            labelText: column.amplitudeUnit + "/div"
            objectName: "vUnitInput"
            Layout.fillWidth: true
        }
        VCenterItem {
            id: vCenterInputItem
            labelText: column.amplitudeUnit
            objectName: "vCenterInput"
            Layout.fillWidth: true
        }
        RefreshItem {
            id: refreshItemControl
            labelText: "ms"
            objectName: "refreshItem"
            Layout.fillWidth: true
        }
        Switch {
            id: channelSwitch
            objectName: "channelSwitch"
            Layout.fillWidth: true
            Layout.topMargin: 4
            implicitHeight: 48
            text: qsTr("Channel view")
            font.pixelSize: Math.round(17 * Theme.textScale)
            // The panel is dark: the caption in the panel's text colour, after the indicator.
            contentItem: Text {
                leftPadding: channelSwitch.indicator.width + channelSwitch.spacing
                text: channelSwitch.text
                font: channelSwitch.font
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
            }
            FocusRing { shown: channelSwitch.visualFocus }
            checked: column.home ? column.home.showChannels : false
            onToggled: if (column.home) column.home.showChannels = checked
            Accessible.role: Accessible.CheckBox
            Accessible.name: qsTr("Channel view")
            Accessible.checkable: true
            Accessible.checked: checked
        }
        AmplitudeUnitRow {
            objectName: "amplitudeUnitRow"
            Layout.fillWidth: true
        }
        FieldToolsPanel {
            id: fieldTools
            Layout.fillWidth: true
            driver: column.driver
        }
        SweepViewSettings {
            Layout.fillWidth: true
        }
        SettingSwitch {
            objectName: "recordSwitch"
            text: qsTr("Record")
            checked: recorder.recording
            onToggled: recorder.recording = checked
        }
        SettingSwitch {
            objectName: "daylightSwitch"
            text: qsTr("Daylight look")
            checked: Theme.name === "daylight"
            onToggled: Theme.name = checked ? "daylight" : "classic"
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("Text size")
                color: Theme.text
                font.pixelSize: Math.round(17 * Theme.textScale)
            }
            ComboBox {
                id: textSizeBox
                objectName: "textSizeBox"
                Layout.fillWidth: true
                model: Theme.textSizeLabels
                currentIndex: Theme.textSizeIndex
                onActivated: index => Theme.textSizeIndex = index
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTr("Text size")
            }
        }
    }
}
