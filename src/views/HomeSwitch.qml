import QtQuick
import QtQuick.Controls
import Ambrelix

// The phone's switch in the action bar's navigation area: an image and the name of the page it leads
// to. The window hands it the home screen it serves.
Item {
    id: switchGroup
    objectName: "switchGroup"

    property HomeViewHelperBase view: null

    implicitWidth: switchRow.implicitWidth + 16
    implicitHeight: 56
    height: parent ? parent.height : 56

    Accessible.role: Accessible.Button
    Accessible.name: view ? view.switchLabel : ""
    Accessible.onPressAction: if (view) view.settingBtnHandler()
    // In the Tab order: Enter or Space switches the page.
    activeFocusOnTab: true
    Keys.onReturnPressed: if (view) view.settingBtnHandler()
    Keys.onEnterPressed: if (view) view.settingBtnHandler()
    Keys.onSpacePressed: if (view) view.settingBtnHandler()
    FocusRing { shown: switchGroup.activeFocus }

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        radius: 4
        color: switchTap.pressed ? Theme.pressed : "transparent"
    }
    Row {
        id: switchRow
        anchors.centerIn: parent
        spacing: 6
        Image {
            objectName: "switchBtn"
            anchors.verticalCenter: parent.verticalCenter
            source: switchGroup.view ? switchGroup.view.switchIcon : ""
            sourceSize.width: 28
            sourceSize.height: 28
        }
        Label {
            objectName: "switchLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: switchGroup.view ? switchGroup.view.switchLabel : ""
            color: Theme.barText
            font.pixelSize: Math.round(16 * Theme.textScale)
            font.bold: true
        }
    }
    TapHandler {
        id: switchTap
        onTapped: if (switchGroup.view) switchGroup.view.settingBtnHandler()
    }
}
