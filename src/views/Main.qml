import QtQuick
import QtQuick.Controls
import Ambrelix

// The application window: an action bar over one stack of views, starting on the sign-in screen.
// On the desktop the application places it where it was left, or at most of the available screen on
// a first run, and can be resized; phones and tablets show it full screen (app/main.cpp).
ApplicationWindow {
    id: window
    width: Math.min(1024, Screen.desktopAvailableWidth)
    height: Math.min(700, Screen.desktopAvailableHeight)
    minimumWidth: 320
    minimumHeight: 400
    visible: true
    title: qsTr("Ambrelix Spectrum")
    color: Theme.window
    // Texts that set no size of their own (and every pop-up) take the platform's at the chosen size.
    font.pointSize: Theme.fontPointSize

    // Untyped on purpose: a view may or may not offer a title group; the input method's type is not
    // known to tooling.
    readonly property var topView: stack.currentItem
    readonly property var inputMethod: Qt.inputMethod

    // The application that loaded the window; the alerts that commands raise come from it.
    property AmbrelixApplication application: null

    // Shows an alert over the view on top of the stack, each in its own pop-up.
    function showAlert(message, title) {
        const popUp = alertPopUp.createObject(window.topView) as MyPopUpContainerBase
        return popUp.showAlert(window.topView, message, title)
    }

    Connections {
        target: window.application
        function onAlertRequested(message: string, title: string) { window.showAlert(message, title) }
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
            sourceComponent: window.topView && window.topView.navigationContent
                             ? window.topView.navigationContent : null
        }
        // The navigation group serves the view it came from.
        Binding {
            target: navigationLoader.item
            property: "view"
            value: window.topView
            when: navigationLoader.item !== null
        }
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
            onRecordingChosen: function (file) { shell.openRecording(file) }
            onPresetsRequested: shell.presetsRequested()
        }
    }

    AppShell {
        id: shell
        onPushScreen: function (screen) { stack.push(screen, { navigator: stack }) }
        onReplaceStackWith: function (screen) { stack.replace(null, screen, { navigator: stack }) }
        onReturnTo: function (screen) { stack.pop(screen) }
        onPushPlayback: function (screen, player) { stack.push(screen, { navigator: stack, player: player }) }
        onPopScreen: stack.pop()
    }

    // The sign-in screen's outcomes.
    Connections {
        target: stack.currentItem
        ignoreUnknownSignals: true
        function onSignedIn() { shell.signedIn() }
        function onSignInClosed() { shell.signInClosed() }
        // The playback's and the presets screen's.
        function onScreenClosed() { shell.screenClosed() }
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
