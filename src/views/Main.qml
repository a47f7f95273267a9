import QtQuick
import QtQuick.Controls
import Ambrelix

// The application window: an action bar over one stack of views, starting on the sign-in screen.
ApplicationWindow {
    id: window
    width: 1024
    height: 700
    visible: true
    title: qsTr("Ambrelix Spectrum")
    color: "#1b2430"

    header: ActionBarSkinBackground {
        id: actionBar
        height: 56
        titleContent: Loader {
            anchors.fill: parent
            sourceComponent: stack.currentItem && stack.currentItem.titleContent ? stack.currentItem.titleContent : null
        }
        actionContent: ActionContentComp {
            id: actionContent
            objectName: "actionContent"
            height: 56
            activeView: stack.currentItem
            onLoginViewRequested: stack.push("qrc:/Ambrelix/views/LoginView.qml", { navigator: stack })
        }
    }

    StackView {
        id: stack
        objectName: "viewStack"
        anchors.fill: parent
        // Keeps the focused field above the on-screen keyboard.
        anchors.bottomMargin: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height / Screen.devicePixelRatio : 0
        Component.onCompleted: push("qrc:/Ambrelix/views/LoginView.qml", { navigator: stack })
    }
}
