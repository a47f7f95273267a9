import QtQuick
import QtQuick.Shapes
import Ambrelix

// The look of title windows: a title bar with the title and a close button, the content, and in the
// "...WithControlBar" states a control bar below the content. The host binds `active` and
// `controlBarVisible`; `enabled` is inherited. Children go into `contentGroup`, `controlBarContent`
// into `controlBarGroup`.
Item {
    id: skin

    property string title
    property bool active: true
    property bool controlBarVisible: false
    property bool closeButtonVisible: true
    // Set to the window item to let the title bar drag it.
    property Item moveTarget: null

    // Styles.
    property bool borderVisible: true
    property bool dropShadowVisible: true
    property real cornerRadius: 6
    property color borderColor: Theme.dialogBorder
    property real borderAlpha: Theme.dialogBorderOpacity
    property color backgroundColor: Theme.dialog
    property real backgroundAlpha: 1
    // Tints the title bar and the control bar.
    property color chromeColor: "transparent"

    readonly property real borderInset: borderVisible ? 1 : 0
    // Only a control bar closes the window at the bottom with rounded corners (set by the states).
    property real bottomCornerRadius: 0

    property alias titleDisplay: titleText
    property alias contentGroup: contentArea
    property alias controlBarGroup: controlBarGroupItem
    property alias controlBarContent: controlBarRow.data
    property alias closeButton: closeButtonItem
    property alias moveArea: moveAreaItem
    property alias background: backgroundFrame
    property alias border: borderFrame
    property alias dropShadow: shadow
    default property alias content: contentArea.data

    signal closeClicked()

    implicitWidth: 320
    implicitHeight: 240

    state: SkinStates.titleWindowState(enabled, active, controlBarVisible)

    Item {
        id: shadow
        property real distance: 11
        width: parent.width
        height: parent.height
        y: distance
        visible: skin.dropShadowVisible
        opacity: 0.32
        // Stacked rings, each a little larger and all translucent, fake a blurred edge.
        Repeater {
            model: 6
            // The rings follow the skin's corner; set from here, where the skin is in scope.
            onItemAdded: function (i, ring) { ring.cornerRadius = Qt.binding(function () { return skin.cornerRadius }) }
            Rectangle {
                required property int index
                property real cornerRadius: 0
                anchors.fill: parent
                anchors.margins: index - 5
                radius: cornerRadius + 5 - index
                color: "black" // a shadow: the same in every look
                opacity: 0.3
            }
        }
    }

    SkinFrame {
        id: backgroundFrame
        anchors.fill: parent
        anchors.margins: skin.borderInset
        topRadius: Math.max(0, skin.cornerRadius - skin.borderInset)
        bottomRadius: Math.max(0, skin.bottomCornerRadius - skin.borderInset)
        fillColor: Qt.rgba(skin.backgroundColor.r, skin.backgroundColor.g, skin.backgroundColor.b,
                           skin.backgroundAlpha)
    }

    SkinFrame {
        id: titleBar
        property color topColor: Theme.dialog
        property color bottomColor: Theme.dialogTitle
        x: skin.borderInset
        y: skin.borderInset
        width: parent.width - 2 * skin.borderInset
        height: 34
        topRadius: Math.max(0, skin.cornerRadius - skin.borderInset)
        fillGradient: LinearGradient {
            x1: 0; y1: 0; x2: 0; y2: titleBar.height
            GradientStop { position: 0; color: Qt.tint(titleBar.topColor, skin.chromeColor) }
            GradientStop { position: 1; color: Qt.tint(titleBar.bottomColor, skin.chromeColor) }
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.dialogRule
        }

        Item {
            id: moveAreaItem
            anchors.left: parent.left
            anchors.right: closeButtonItem.visible ? closeButtonItem.left : parent.right
            height: parent.height
            DragHandler {
                target: skin.moveTarget
                enabled: skin.moveTarget !== null
            }
        }

        Text {
            id: titleText
            anchors.left: parent.left
            anchors.right: closeButtonItem.visible ? closeButtonItem.left : parent.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: skin.title
            font.pixelSize: Math.round(15 * Theme.textScale)
            font.bold: true
            color: Theme.dialogTitleText
            elide: Text.ElideRight
        }

        Item {
            id: closeButtonItem
            anchors.right: parent.right
            width: parent.height
            height: parent.height
            visible: skin.closeButtonVisible
            Image {
                anchors.centerIn: parent
                source: ImageAssets.closeIcon
                sourceSize.width: 20
                sourceSize.height: 20
                opacity: closeTap.pressed ? 0.6 : 1
            }
            TapHandler {
                id: closeTap
                onTapped: skin.closeClicked()
            }
        }
    }

    Item {
        id: contentArea
        x: skin.borderInset
        y: titleBar.y + titleBar.height
        width: parent.width - 2 * skin.borderInset
        height: (controlBarGroupItem.visible ? controlBarGroupItem.y : parent.height - skin.borderInset) - y
        clip: true
    }

    SkinFrame {
        id: controlBarGroupItem
        x: skin.borderInset
        y: parent.height - skin.borderInset - height
        width: parent.width - 2 * skin.borderInset
        height: Math.max(44, controlBarRow.implicitHeight + 16)
        visible: false
        bottomRadius: Math.max(0, skin.cornerRadius - skin.borderInset)
        fillColor: Qt.tint(Theme.dialogBar, skin.chromeColor)

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.dialogBarRule
        }

        Row {
            id: controlBarRow
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
        }
    }

    SkinFrame {
        id: borderFrame
        anchors.fill: parent
        visible: skin.borderVisible
        topRadius: skin.cornerRadius
        bottomRadius: skin.bottomCornerRadius
        strokeWidth: 1
        strokeColor: Qt.rgba(skin.borderColor.r, skin.borderColor.g, skin.borderColor.b, skin.borderAlpha)
    }

    states: [
        State { name: "normal" },
        State {
            name: "inactive"
            PropertyChanges { target: shadow; opacity: 0.22; distance: 7 }
            PropertyChanges { target: titleBar; topColor: Theme.dialogInactive; bottomColor: Theme.dialogTitleInactive }
        },
        State {
            name: "disabled"
            PropertyChanges { target: skin; opacity: 0.5 }
        },
        State {
            name: "normalWithControlBar"
            extend: "normal"
            PropertyChanges { target: controlBarGroupItem; visible: true }
            PropertyChanges { target: skin; bottomCornerRadius: skin.cornerRadius }
        },
        State {
            name: "inactiveWithControlBar"
            extend: "inactive"
            PropertyChanges { target: controlBarGroupItem; visible: true }
            PropertyChanges { target: skin; bottomCornerRadius: skin.cornerRadius }
        },
        State {
            name: "disabledWithControlBar"
            extend: "disabled"
            PropertyChanges { target: controlBarGroupItem; visible: true }
            PropertyChanges { target: skin; bottomCornerRadius: skin.cornerRadius }
        }
    ]
}
