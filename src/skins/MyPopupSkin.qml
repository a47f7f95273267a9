import QtQuick
import Ambrelix

// The look of pop-up containers (the sign-in screen, the address entry pop-up). Children go into
// `contentGroup`. The state follows the host: `enabled` is inherited, `closed` is bound by the host
// (a pop-up that is not open); a host may also set `state` itself.
Item {
    id: skin

    property bool closed: false
    property real cornerRadius: 8
    property real contentPadding: 0
    property color backgroundColor: Theme.callout
    property color borderColor: Theme.border
    property bool dropShadowVisible: true
    // Set by the states rather than `visible` itself: a state entered while the skin is not yet on
    // screen would otherwise remember "invisible" and restore it when the pop-up opens.
    property bool chromeShown: true

    property alias background: backgroundRect
    property alias chrome: chromeGroup
    property alias contentGroup: contentArea
    default property alias content: contentArea.data

    implicitWidth: contentArea.childrenRect.width + 2 * contentPadding
    implicitHeight: contentArea.childrenRect.height + 2 * contentPadding

    state: SkinStates.popupState(enabled, closed)

    Item {
        id: chromeGroup
        anchors.fill: parent
        visible: skin.chromeShown

        Rectangle {
            anchors.fill: backgroundRect
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            visible: skin.dropShadowVisible
            radius: skin.cornerRadius
            color: "black" // a shadow: the same in every look
            opacity: 0.28
        }

        Rectangle {
            id: backgroundRect
            anchors.fill: parent
            radius: skin.cornerRadius
            border.color: skin.borderColor
            border.width: 1
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.lighter(skin.backgroundColor, 1.18) }
                GradientStop { position: 1; color: skin.backgroundColor }
            }
        }

        Item {
            id: contentArea
            anchors.fill: parent
            anchors.margins: skin.contentPadding
        }
    }

    states: [
        State { name: "normal" },
        State {
            name: "disabled"
            PropertyChanges { target: skin; opacity: 0.5 }
        },
        State {
            name: "closed"
            PropertyChanges { target: skin; chromeShown: false }
        },
        State {
            name: "disabledAndClosed"
            extend: "closed"
        }
    ]
}
