import QtQuick
import Ambrelix

// A decorative bar: a shaded band in the look's colours with a hairline under it, filling its parent.
Item {
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.chartTitleTop }
            GradientStop { position: 1; color: Theme.chartTitleBottom }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.plotBorder
    }
}
