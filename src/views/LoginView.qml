import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The sign-in screen: the logo and the server-settings form; its title group goes to the action bar.
LoginViewBase {
    id: view
    objectName: "loginView"

    property Item navigator: null
    property Component titleContent: Component { HomeTitle { text: qsTr("Spectrum Analyzer — Server") } }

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
                sourceSize: Qt.size(96, 96)
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
            }

            ServerSettingCompV {
                id: form
                objectName: "serverSettings"
                Layout.fillWidth: true
                onReplaceStackWithHome: function (homeScreen) {
                    if (view.navigator)
                        view.navigator.replace(null, homeScreen, { navigator: view.navigator })
                }
                onReturnToHome: function (homeScreen) {
                    if (view.navigator)
                        view.navigator.pop(homeScreen)
                }
                // Keeps the focused field in sight when the on-screen keyboard narrows the view.
                onFocusedFieldChanged: if (focusedField) scroller.contentY = Math.max(0, Math.min(
                    focusedField.mapToItem(content, 0, 0).y + content.y - 24,
                    scroller.contentHeight - scroller.height))
            }
        }
    }
    }
}
