import QtQuick
import QtQuick.Controls
import Ambrelix

// The prompt strip of a home screen: one line of text over the bottom of the screen, shown while the
// screen's `showPrompt` holds; a tap hides it at once.
Rectangle {
    id: strip
    objectName: "promptDisp"

    required property HomeViewHelperBase home

    visible: home.showPrompt
    height: Math.max(48, promptLabel.implicitHeight + 20)
    radius: 6
    color: Theme.prompt
    border.color: Theme.warningText
    border.width: 1

    Accessible.role: Accessible.Button
    Accessible.name: home.prompt
    // Hidden, it is nothing a screen reader should offer.
    Accessible.ignored: !home.showPrompt
    Accessible.description: qsTr("Tap to hide")
    Accessible.onPressAction: strip.home.hidePrompt()

    Label {
        id: promptLabel
        objectName: "promptLabel"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: strip.home.prompt
        // Prompts carry addresses as typed and server texts: never markup.
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        color: Theme.promptText
        font.pixelSize: Math.round(16 * Theme.textScale)
    }

    TapHandler {
        onTapped: strip.home.hidePrompt()
    }
}
