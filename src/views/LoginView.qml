import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The sign-in screen: the logo and the server-settings form; its title group goes to the action bar.
LoginViewBase {
    id: view
    objectName: "loginView"

    property Item navigator: null
    // The form's outcomes, for the window that owns the view stack.
    signal signedIn()
    signal signInClosed()
    property Component titleContent: Component {
        Row {
            spacing: 10
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: ImageAssets.logoClass48
                sourceSize.width: 32
                sourceSize.height: 32
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Spectrum Analyzer — Server")
                font.pixelSize: 20
                font.bold: true
                color: "white"
            }
        }
    }

    MyPopupSkin {
        id: skin
        objectName: "loginSkin"
        anchors.fill: parent
        cornerRadius: 0
        dropShadowVisible: false
        enabled: view.enabled

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            width: Math.min(scroller.width - 32, 520)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 20

            Image {
                Layout.alignment: Qt.AlignHCenter
                source: ImageAssets.logoClass
                sourceSize.width: 96
                sourceSize.height: 96
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
            }

            ServerSettingCompV {
                id: form
                objectName: "serverSettings"
                Layout.fillWidth: true
                onSignedIn: view.signedIn()
                onClosed: view.signInClosed()
                // Keeps the focused field in sight when the on-screen keyboard narrows the view.
                onFocusedFieldChanged: if (focusedField) scroller.contentY = Math.max(0, Math.min(
                    focusedField.mapToItem(content, 0, 0).y + content.y - 24,
                    scroller.contentHeight - scroller.height))
            }
        }
    }
    }
}
