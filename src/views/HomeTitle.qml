import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// A title group in the action bar: the logo and a title that gives way (elides) on narrow screens.
RowLayout {
    id: title
    property string text: qsTr("Spectrum Analyzer")
    // Lets tests find the label.
    property string labelObjectName: ""
    spacing: 10
    Image {
        Layout.alignment: Qt.AlignVCenter
        source: ImageAssets.logoClass48
        sourceSize.width: 32
        sourceSize.height: 32
    }
    Label {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        objectName: title.labelObjectName
        text: title.text
        font.pixelSize: Math.round(20 * Theme.textScale)
        font.bold: true
        color: Theme.barText
        // Narrow screens get a smaller title rather than a cut one.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 13
        elide: Text.ElideRight
    }
}
