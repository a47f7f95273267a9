import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The application window: an action bar over one stack of views, starting on the sign-in screen.
ApplicationWindow {
    id: window
    width: 1024
    height: 700
    visible: true
    title: qsTr("Ambrelix Spectrum")

    header: ToolBar {
        id: actionBar
        height: 56
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 8
            Loader {
                id: titleGroup
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: stack.currentItem && stack.currentItem.titleContent ? stack.currentItem.titleContent : null
            }
        }
    }

    StackView {
        id: stack
        objectName: "viewStack"
        anchors.fill: parent
        // Keeps the focused field above the on-screen keyboard.
        anchors.bottomMargin: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height / Screen.devicePixelRatio : 0
        initialItem: "qrc:/Ambrelix/views/LoginView.qml"
    }
}
