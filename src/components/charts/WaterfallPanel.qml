import QtQuick
import Ambrelix

// The waterfall strip under the chart, with its colour bar's ends and the reading of a touch.
Item {
    id: panel

    property SpectrumModel appModel
    property int textSize: 12
    readonly property alias strip: stripItem

    visible: appModel ? appModel.showWaterfall : false

    WaterfallStrip {
        id: stripItem
        objectName: "waterfallStrip"
        anchors.fill: parent
        anchors.topMargin: 4
        appModel: panel.appModel
        active: panel.visible
        Accessible.role: Accessible.Chart
        Accessible.name: qsTr("Waterfall of line %1").arg(panel.appModel ? panel.appModel.waterfallLine + 1 : 1)
        Accessible.description: reading

        TapHandler {
            onTapped: (point) => stripItem.showReadingAt(point.position.x, point.position.y)
        }
        DragHandler {
            target: null
            onCentroidChanged: if (active) stripItem.showReadingAt(centroid.position.x, centroid.position.y)
        }
    }
    Text {
        anchors.right: parent.right
        anchors.rightMargin: stripItem.colourBarWidth + 4
        anchors.top: stripItem.top
        text: panel.appModel ? SettingValueLists.textOf(panel.appModel.vCenter + 5 * panel.appModel.vUnit) : ""
        font.pixelSize: Math.round(panel.textSize * Theme.textScale)
        color: Theme.imageText
        style: Text.Outline
        styleColor: Theme.imageTextOutline
    }
    Text {
        anchors.right: parent.right
        anchors.rightMargin: stripItem.colourBarWidth + 4
        anchors.bottom: stripItem.bottom
        text: panel.appModel ? SettingValueLists.textOf(panel.appModel.vCenter - 5 * panel.appModel.vUnit) : ""
        font.pixelSize: Math.round(panel.textSize * Theme.textScale)
        color: Theme.imageText
        style: Text.Outline
        styleColor: Theme.imageTextOutline
    }
    Text {
        objectName: "waterfallReading"
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.top: stripItem.top
        anchors.topMargin: 2
        visible: text.length > 0
        text: stripItem.reading
        font.pixelSize: Math.round(panel.textSize * Theme.textScale)
        color: Theme.imageText
        style: Text.Outline
        styleColor: Theme.imageTextOutline
    }
}
