import QtQuick
import QtQuick.Layouts
import Ambrelix

// The look of the action bar: a background image behind the navigation group (left), the title
// (centre) and the action group (right). The title is either the custom `titleContent` or the text
// `title`. The state follows which groups have content; every state has the same look.
Item {
    id: skin

    property string title

    property alias navigationGroup: navigationRow
    property alias titleGroup: titleItem
    property alias actionGroup: actionRow
    property alias titleDisplay: titleText
    property alias navigationContent: navigationRow.data
    property alias titleContent: titleItem.data
    property alias actionContent: actionRow.data

    implicitWidth: 480
    implicitHeight: 56

    // Whether each group has content; a host that fills a group through a Loader says so itself.
    property bool hasTitleContent: titleItem.children.length > 0
    property bool hasAction: actionRow.children.length > 0
    property bool hasNavigation: navigationRow.children.length > 0

    state: SkinStates.actionBarState(hasTitleContent, hasAction, hasNavigation)

    Image {
        anchors.fill: parent
        source: Theme.name === "daylight" ? "../assets/images/actionBarBackgroundDaylight.svg"
                                          : "../assets/images/actionBarBackground.svg"
        sourceSize.width: Math.max(1, width)
        sourceSize.height: Math.max(1, height)
        fillMode: Image.Stretch
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.bottomMargin: 2
        spacing: 8

        Row {
            id: navigationRow
            Layout.fillHeight: true
            spacing: 4
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Custom title content stays inside its area: it never runs under the action group.
            Item {
                id: titleItem
                anchors.fill: parent
                visible: false
                clip: true
            }

            Text {
                id: titleText
                anchors.fill: parent
                anchors.leftMargin: 4
                text: skin.title
                color: Theme.barText
                font.pixelSize: Math.round(20 * Theme.textScale)
                font.bold: true
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }

        Row {
            id: actionRow
            Layout.fillHeight: true
            spacing: 4
        }
    }

    // Custom title content replaces the title text; an empty group takes no room.
    states: [
        State {
            name: "titleContentWithActionAndNavigation"
            PropertyChanges { target: titleItem; visible: true }
            PropertyChanges { target: titleText; visible: false }
        },
        State {
            name: "titleContentWithNavigation"
            extend: "titleContentWithActionAndNavigation"
            PropertyChanges { target: actionRow; visible: false }
        },
        State {
            name: "titleContentWithAction"
            extend: "titleContentWithActionAndNavigation"
            PropertyChanges { target: navigationRow; visible: false }
        },
        State {
            name: "titleContent"
            extend: "titleContentWithNavigation"
            PropertyChanges { target: navigationRow; visible: false }
        },
        State { name: "titleWithActionAndNavigation" },
        State {
            name: "titleWithNavigation"
            PropertyChanges { target: actionRow; visible: false }
        },
        State {
            name: "titleWithAction"
            PropertyChanges { target: navigationRow; visible: false }
        },
        State {
            name: "title"
            extend: "titleWithNavigation"
            PropertyChanges { target: navigationRow; visible: false }
        }
    ]
}
