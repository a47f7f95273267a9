import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The look every chart setting control shares: icon, title and a value button whose drop-down lists
// the allowed values. `host` is the control.
Item {
    id: look

    required property IconLabelCalloutBase host
    // What stands beside the list in the drop-down (the centre control's jump column), if anything.
    property Component besideList: null
    property alias calloutGroup: calloutRow
    property alias theList: list
    property alias valueDisplay: valueButton
    property alias callout: popup
    readonly property real rowHeight: 48

    implicitHeight: 70

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 10

        Image {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            source: look.host.icon
            sourceSize.width: 32
            sourceSize.height: 32
            visible: String(source) !== ""
        }
        Label {
            Layout.fillWidth: true
            text: look.host.titleTxt
            textFormat: Text.PlainText
            font.pixelSize: Math.round(look.host.fontSize * Theme.textScale)
            color: Theme.text
            elide: Text.ElideRight
        }
        Label {
            visible: text !== ""
            text: look.host.labelText
            textFormat: Text.PlainText
            font.pixelSize: Math.round((look.host.fontSize - 2) * Theme.textScale)
            color: Theme.textMuted
        }
        Button {
            id: valueButton
            objectName: "valueDisplay"
            Layout.preferredWidth: 120
            Layout.preferredHeight: 52
            text: look.host.valueText
            font.pixelSize: Math.round((look.host.fontSize + 2) * Theme.textScale)
            Accessible.role: Accessible.ButtonDropDown
            Accessible.name: look.host.titleTxt
            Accessible.description: look.host.valueText
            onClicked: look.host.openCallout()
            // Space opens it as a click does; so does Enter.
            Keys.onReturnPressed: look.host.openCallout()
            Keys.onEnterPressed: look.host.openCallout()
            contentItem: RowLayout {
                spacing: 4
                Text {
                    Layout.fillWidth: true
                    text: valueButton.text
                    textFormat: Text.PlainText
                    font: valueButton.font
                    color: Theme.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                Text {
                    text: "\u25BE"
                    font.pixelSize: Math.round(14 * Theme.textScale)
                    color: Theme.textMuted
                }
            }
            background: Rectangle {
                radius: 6
                color: valueButton.down ? Theme.pressed : Theme.field
                border.width: 1
                border.color: look.host.calloutOpen ? Theme.focus : Theme.border
                FocusRing { shown: valueButton.visualFocus }
            }

            Popup {
                id: popup
                objectName: "callout"
                x: valueButton.width - width
                width: look.host.calloutWidth
                height: look.host.calloutHeight
                padding: 1
                margins: 0
                // The keys work in the list; Escape is the list's too, so it can give the focus back.
                focus: true
                closePolicy: Popup.CloseOnPressOutside
                visible: look.host.calloutOpen
                // Placed whole in the window (below the button, else above it, else shifted), never
                // made shorter than its designed height.
                onAboutToShow: {
                    y = look.host.calloutY(valueButton.mapToItem(null, 0, 0).y, valueButton.height, height,
                                           valueButton.Window.height)
                }
                onOpened: {
                    list.forceActiveFocus()
                    // Once the list has its size: the chosen row whole at the top.
                    if (look.host.selectedIndex >= 0)
                        list.positionViewAtIndex(look.host.selectedIndex, ListView.Beginning)
                }
                onClosed: look.host.closeCallout()
                background: Rectangle {
                    color: Theme.callout
                    border.color: Theme.border
                    radius: 4
                }

                // A child rather than the contentItem: a contentItem holding ids would not be deferred.
                RowLayout {
                    id: calloutRow
                    objectName: "calloutGroup"
                    anchors.fill: parent
                    spacing: 1
                    // Escape closes without a choice, from the list or the buttons beside it.
                    Keys.onEscapePressed: {
                        look.host.closeCallout()
                        valueButton.forceActiveFocus()
                    }

                    ListView {
                        id: list
                        objectName: "theList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: look.host.labels
                        // Rows out of view are not made: screen readers see only the rows on screen.
                        cacheBuffer: 0
                        keyNavigationEnabled: false
                        // The selected row is the list's current one, the row a screen reader reads.
                        currentIndex: look.host.selectedIndex
                        Keys.onUpPressed: look.host.moveSelection(-1)
                        Keys.onDownPressed: look.host.moveSelection(1)
                        Keys.onReturnPressed: { look.host.chooseSelected(); valueButton.forceActiveFocus() }
                        Keys.onEnterPressed: { look.host.chooseSelected(); valueButton.forceActiveFocus() }
                        ScrollIndicator.vertical: ScrollIndicator {}
                        Accessible.role: Accessible.List
                        Accessible.name: look.host.titleTxt
                        // The rows read this file's id (marked for qmllint): tying a component to its
                        // file needs Qt 6.5.
                        delegate: ItemDelegate {
                            id: row
                            required property int index
                            required property string modelData
                            width: ListView.view.width
                            height: look.rowHeight // qmllint disable unqualified
                            text: modelData
                            font.pixelSize: Math.round(18 * Theme.textScale)
                            highlighted: index === look.host.selectedIndex // qmllint disable unqualified
                            Accessible.role: Accessible.ListItem
                            Accessible.name: modelData
                            Accessible.selected: highlighted
                            focusPolicy: Qt.NoFocus
                            onClicked: look.host.chooseIndex(index) // qmllint disable unqualified
                            contentItem: Text {
                                text: row.text
                                textFormat: Text.PlainText
                                font: row.font
                                color: row.highlighted ? Theme.calloutSelectedText : Theme.text
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                color: row.highlighted ? Theme.calloutHighlight : (row.down ? Theme.pressed : "transparent")
                            }
                        }
                        Connections {
                            target: look.host
                            // The list's own row height and range decide where a row can come to the top.
                            function onScrollToRow(row) { list.positionViewAtIndex(row, ListView.Beginning) }
                            function onShowRow(row) { list.positionViewAtIndex(row, ListView.Contain) }
                        }
                    }
                    Loader {
                        id: beside
                        objectName: "besideList"
                        Layout.fillHeight: true
                        Layout.preferredWidth: item ? (item as Item).implicitWidth : 0
                        active: look.besideList !== null
                        visible: active
                        sourceComponent: look.besideList
                    }
                }
            }
        }
    }
}
