import QtQuick

// A decorative bar: a shaded picture with a hairline under it, filling its parent.
Item {
    anchors.fill: parent

    Image {
        anchors.fill: parent
        source: "qrc:/Ambrelix/assets/chart/titleBar.svg"
        sourceSize.width: 100
        sourceSize.height: 60
        fillMode: Image.Stretch
        smooth: true
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#b9c0c8"
    }
}
