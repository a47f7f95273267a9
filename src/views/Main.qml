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

    // Untyped on purpose: a view may or may not offer a title group; the input method's type is not
    // known to tooling.
    readonly property var topView: stack.currentItem
    readonly property var inputMethod: Qt.inputMethod

    header: ActionBarSkinBackground {
        id: actionBar
        height: 56
        titleContent: Loader {
            anchors.fill: parent
            sourceComponent: window.topView && window.topView.titleContent ? window.topView.titleContent : null
        }
        actionContent: ActionContentComp {
            id: actionContent
            objectName: "actionContent"
            height: 56
            activeView: stack.currentItem
            onServerConnectionRequested: function (view) { shell.serverConnectionRequested(view) }
        }
    }

    AppShell {
        id: shell
        onPushScreen: function (screen) { stack.push(screen, { navigator: stack }) }
        onReplaceStackWith: function (screen) { stack.replace(null, screen, { navigator: stack }) }
        onReturnTo: function (screen) { stack.pop(screen) }
    }

    // The sign-in screen's outcomes.
    Connections {
        target: stack.currentItem
        ignoreUnknownSignals: true
        function onSignedIn() { shell.signedIn() }
        function onSignInClosed() { shell.signInClosed() }
    }

    StackView {
        id: stack
        objectName: "viewStack"
        anchors.fill: parent
        // Keeps the focused field above the on-screen keyboard.
        anchors.bottomMargin: window.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height / Screen.devicePixelRatio : 0
        Component.onCompleted: shell.start()
    }
}
