import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The sign-in screen: an image and the server-settings form; its title group goes to the action bar.
LoginViewBase {
    id: view
    objectName: "loginView"

    property Component titleContent: Component {
        Label {
            text: qsTr("Spectrum Analyzer")
            font.pixelSize: 20
            font.bold: true
            verticalAlignment: Text.AlignVCenter
            color: "white"
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#1b2430"
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Cable modem spectrum analysis")
            color: "#e8eef5"
            font.pixelSize: 22
        }
        Label {
            objectName: "credentialNotice"
            Layout.alignment: Qt.AlignHCenter
            visible: text.length > 0
            text: view.appModel.credentialStoreNotice
            color: "#ffb74d"
            wrapMode: Text.WordWrap
        }
    }
}
