import QtQuick
import Ambrelix

// Face of a colour button: shadow, solid fill in backgroundColor, shading, border and strokes, all
// with the corner radius of the "cornerRadius" style.
BtnBackGroundSkinBase {
    id: skin

    property string label: ""
    property int fontSize: 18

    labelDisplay: labelText

    Rectangle {
        id: shadow
        anchors.fill: parent
        anchors.topMargin: 1
        radius: skin.cornerRadius
        color: "#40000000"
    }
    Rectangle {
        id: fill
        anchors.fill: parent
        anchors.bottomMargin: 1
        radius: skin.cornerRadius
        color: skin.faceColor
    }
    Rectangle {
        id: lowlight
        anchors.fill: fill
        radius: skin.cornerRadius
        opacity: 0.25
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#00000000" }
            GradientStop { position: 1.0; color: "#80000000" }
        }
    }
    Rectangle {
        id: highlight
        anchors.left: fill.left
        anchors.right: fill.right
        anchors.top: fill.top
        height: fill.height / 2
        radius: skin.cornerRadius
        opacity: 0.35
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#ffffffff" }
            GradientStop { position: 1.0; color: "#40ffffff" }
        }
    }
    Rectangle {
        id: border
        anchors.fill: fill
        radius: skin.cornerRadius
        color: "transparent"
        border.color: "#8c000000"
        border.width: 1
    }
    Rectangle {
        id: highlightStroke
        anchors.fill: fill
        anchors.margins: 1
        radius: skin.cornerRadius
        color: "transparent"
        border.color: "#60ffffff"
        border.width: 1
    }
    Rectangle {
        id: hldownstroke1
        anchors.fill: fill
        anchors.margins: 1
        radius: skin.cornerRadius
        color: "transparent"
        border.color: "#38000000"
        border.width: 1
        visible: false
    }
    Rectangle {
        id: hldownstroke2
        anchors.fill: fill
        anchors.margins: 2
        radius: skin.cornerRadius
        color: "transparent"
        border.color: "#18000000"
        border.width: 1
        visible: false
    }
    Text {
        id: labelText
        anchors.centerIn: fill
        text: skin.label
        font.pixelSize: Math.round(skin.fontSize * Theme.textScale)
        font.bold: true
        color: Theme.buttonText
    }

    states: [
        State { name: "up" },
        State {
            name: "over"
            PropertyChanges { target: highlight; opacity: 0.55 }
            PropertyChanges { target: lowlight; opacity: 0.15 }
        },
        State {
            name: "down"
            PropertyChanges { target: highlight; opacity: 0.1 }
            PropertyChanges { target: lowlight; opacity: 0.55 }
            PropertyChanges { target: highlightStroke; visible: false }
            PropertyChanges { target: hldownstroke1; visible: true }
            PropertyChanges { target: hldownstroke2; visible: true }
        },
        State {
            name: "disabled"
            PropertyChanges { target: skin; opacity: 0.5 }
        }
    ]
}
