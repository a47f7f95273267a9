import QtQuick
import Ambrelix

// The look of toggle and radio buttons: a gradient face, an outline and a centred label. Every
// selected state marks the selection in orange; the unselected states look alike. The host binds
// `text`, `selected`, `down` and `over` (typically `checked`, `down`, `hovered` of a button);
// `enabled` is inherited.
Item {
    id: skin
    objectName: "ToggleRadioButtonSkin"

    property string text
    property bool selected: false
    property bool down: false
    property bool over: false
    property bool focusRingVisible: false
    // Tints the face and the outline; the label keeps its colour.
    property color chromeColor: "transparent"
    property real cornerRadius: 4

    property alias labelDisplay: label
    property alias outline: outlineRect
    property alias grad: faceGradient

    implicitWidth: Math.max(88, label.implicitWidth + 28)
    implicitHeight: 44

    state: SkinStates.toggleState(enabled, down, over, selected)

    Rectangle {
        id: face
        anchors.fill: parent
        radius: skin.cornerRadius
        gradient: Gradient {
            id: faceGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.tint(Theme.toggleTop, skin.chromeColor) }
            GradientStop { id: secondStop; position: 1; color: Qt.tint(Theme.toggleBottom, skin.chromeColor) }
        }
    }

    Rectangle {
        id: outlineRect
        anchors.fill: parent
        radius: skin.cornerRadius
        color: "transparent"
        border.color: Qt.tint(Theme.toggleBorder, skin.chromeColor)
        border.width: 1
    }

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        text: skin.text
        font.pixelSize: Math.round(16 * Theme.textScale)
        color: Theme.toggleText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    FocusRing {
        shown: skin.focusRingVisible
        cornerRadius: skin.cornerRadius + 3
    }

    states: [
        State { name: "up" },
        State { name: "over" },
        State { name: "down" },
        State { name: "disabled" },
        State {
            name: "upAndSelected"
            PropertyChanges { target: outlineRect; border.color: Theme.toggleSelectedBorder; border.width: 3 }
            PropertyChanges { target: label; color: Theme.toggleSelectedText }
            PropertyChanges { target: faceGradient; orientation: Gradient.Vertical }
            PropertyChanges { target: secondStop; color: Theme.toggleBg; position: 0.7 }
        },
        State { name: "overAndSelected"; extend: "upAndSelected" },
        State { name: "downAndSelected"; extend: "upAndSelected" },
        State { name: "disabledAndSelected"; extend: "upAndSelected" }
    ]
}
