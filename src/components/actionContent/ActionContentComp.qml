import QtQuick
import QtQuick.Controls
import Ambrelix

// The menu button and its drop-down.
ActionContentCompBase {
    id: root
    property Item activeView: null
    signal loginViewRequested()

    implicitWidth: menuButton.implicitWidth
    implicitHeight: menuButton.implicitHeight

    onPushLoginView: root.loginViewRequested()
    onCloseDropDown: dropDown.close()

    ToolButton {
        id: menuButton
        objectName: "menuButton"
        anchors.fill: parent
        implicitWidth: 56
        implicitHeight: 56
        icon.source: "qrc:/Ambrelix/assets/actionbar/menu.svg"
        icon.color: "white"
        icon.width: 28
        icon.height: 28
        onClicked: dropDown.open()
        Accessible.name: qsTr("Menu")
    }

    // A pop-up rather than a Menu: the exit entry must leave it open until the application ends.
    Popup {
        id: dropDown
        objectName: "dropDown"
        y: menuButton.height
        x: menuButton.width - width
        padding: 0
        Column {
            ItemDelegate {
                objectName: "connectionBtn"
                width: 240
                height: 56
                text: qsTr("Server connection")
                onClicked: root.serverConnectionClicked(root.activeView)
            }
            ItemDelegate {
                objectName: "exitBtn"
                width: 240
                height: 56
                text: qsTr("Exit")
                onClicked: root.doExit()
            }
        }
    }
}
