import QtQuick
import QtQuick.Controls
import Ambrelix

// The look of the alert pop-up: a title window with the text and an "OK" button in its control bar,
// over a dimmed screen. The pop-up's own item only carries size and position; the window is drawn in
// the overlay above everything.
MyPopUpContainerBase {
    id: root

    readonly property real margin: 16
    readonly property real titleHeight: 34
    readonly property real barHeight: 60

    width: Math.min(440, Math.max(200, (owner ? owner.width : 440) - 2 * margin))
    height: Math.min(titleHeight + disp.implicitHeight + 2 * margin + barHeight + 2,
                     Math.max(160, (owner ? owner.height : 480) - 2 * margin))

    Popup {
        id: popup
        objectName: "alertPopup"
        parent: root.owner
        x: root.x
        y: root.y
        width: root.width
        height: root.height
        padding: 0
        modal: true
        dim: true
        focus: true
        // Only its own button closes it.
        closePolicy: Popup.NoAutoClose
        visible: root.isOpen
        background: null
        // The alert takes the keyboard focus: Enter or Space is OK, Escape closes it too.
        onOpened: {
            okButton.forceActiveFocus()
            root.announce(alertWindow)
        }
        Overlay.modal: Rectangle { color: "#80000000" }

        // A child rather than the contentItem: the window's parts have ids.
        MyTitleWindowSkin {
            id: alertWindow
            objectName: "alertWindow"
            anchors.fill: parent
            title: root.titleText
            active: root.active
            enabled: root.enabled
            controlBarVisible: true
            closeButtonVisible: false
            titleDisplay.textFormat: Text.PlainText

            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.titleText
            Accessible.description: root.containText

            Flickable {
                id: scroller
                anchors.fill: parent
                anchors.margins: root.margin
                contentWidth: width
                contentHeight: disp.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Text {
                    id: disp
                    objectName: "disp"
                    width: scroller.width
                    text: root.containText
                    // Messages come from servers and users: shown as they are, never as markup.
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Math.round(16 * Theme.textScale)
                    color: Theme.dialogText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            controlBarContent: Button {
                id: okButton
                objectName: "okButton"
                text: root.btnLabel
                font.pixelSize: Math.round(16 * Theme.textScale)
                implicitWidth: Math.max(96, implicitContentWidth + leftPadding + rightPadding)
                implicitHeight: 44
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: root.onClose()
                Keys.onReturnPressed: root.onClose()
                Keys.onEnterPressed: root.onClose()
                Keys.onEscapePressed: root.onClose()
                FocusRing { shown: okButton.activeFocus }
            }
        }
    }
}
