import QtQuick
import QtQuick.Controls
import Ambrelix

// The application window: an action bar over one stack of views, starting on the sign-in screen.
// On the desktop it opens as large as the available screen allows, up to 1024 x 700, and can be
// resized; phones and tablets show it full screen (app/main.cpp).
ApplicationWindow {
    id: window
    width: Math.min(1024, Screen.desktopAvailableWidth)
    height: Math.min(700, Screen.desktopAvailableHeight)
    minimumWidth: 320
    minimumHeight: 400
    visible: true
    title: qsTr("Ambrelix Spectrum")
    color: "#1b2430"

    // Shows an alert over the view on top of the stack, each in its own pop-up.
    function showAlert(message, title) {
        const popUp = alertPopUp.createObject(stack.currentItem) as MyPopUpContainerBase
        return popUp.showAlert(stack.currentItem, message, title)
    }

    Component {
        id: alertPopUp
        MyPopUpContainer {}
    }

    header: ActionBarSkinBackground {
        id: actionBar
        objectName: "actionBar"
        height: 56
        hasNavigation: navigationLoader.sourceComponent !== null
        navigationContent: Loader {
            id: navigationLoader
            height: 56
            sourceComponent: stack.currentItem && stack.currentItem.navigationContent
                             ? stack.currentItem.navigationContent : null
        }
        // The navigation group serves the view it came from.
        Binding {
            target: navigationLoader.item
            property: "view"
            value: stack.currentItem
            when: navigationLoader.item !== null
        }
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
