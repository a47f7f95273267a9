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
        HomeTitle {
            text: qsTr("Spectrum Analyzer — Server")
            labelObjectName: "loginTitle"
        }
    }

    function keepInSight(item: Item) {
        scroller.contentY = form.contentYShowing(scroller.contentY, scroller.height, scroller.contentHeight,
            item.mapToItem(content, 0, 0).y + content.y, item.mapToItem(content, 0, item.height).y + content.y, 24)
    }
    function keepStatusInSight() {
        if (form.disp.length > 0)
            keepInSight(form.statusArea)
    }
    Connections {
        target: form.statusArea
        function onHeightChanged() { view.keepStatusInSight() }
    }
    Connections {
        target: scroller
        function onContentHeightChanged() { view.keepStatusInSight() }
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
        objectName: "loginScroller"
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
                // Only a field out of sight is scrolled to: a tap into a visible one never moves it.
                onFocusedFieldChanged: if (focusedField) view.keepInSight(focusedField)
                // A status, and the cause below it, is scrolled into sight as it comes and as it grows.
                onDispChanged: view.keepStatusInSight()
                onCauseLineChanged: view.keepStatusInSight()
            }
        }
    }
    }
}
