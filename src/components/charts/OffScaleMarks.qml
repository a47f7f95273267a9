import QtQuick
import Ambrelix

// Over the plot area: a line whose trace lies wholly above or below the plot says so at that edge, in
// the line's colour, and is announced to screen readers.
Item {
    id: marks

    property ChartNavigator navigator
    property int fontSize: 14

    component Mark: Text {
        id: mark
        property bool above: false
        property ChartNavigator navigator
        property int size: 14
        anchors.horizontalCenter: mark.parent.horizontalCenter
        y: mark.above ? 4 : mark.parent.height - mark.height - 4
        visible: mark.text.length > 0
        font.pixelSize: Math.round(mark.size * Theme.textScale)
        font.bold: true
        style: Text.Outline
        styleColor: Theme.plot
        Accessible.role: Accessible.AlertMessage
        Accessible.name: mark.text
        onTextChanged: if (mark.text.length > 0 && mark.navigator) mark.navigator.announce(mark)
    }

    // The marks themselves, for the layers that keep clear of them.
    readonly property Item lineAMark: lineAMarkItem
    readonly property Item lineBMark: lineBMarkItem
    readonly property bool sameEdge: lineAMarkItem.visible && lineBMarkItem.visible && lineAMarkItem.above === lineBMarkItem.above

    Mark {
        id: lineAMarkItem
        objectName: "offScaleLineA"
        navigator: marks.navigator
        size: marks.fontSize
        text: marks.navigator ? marks.navigator.lineAMark : ""
        above: marks.navigator ? marks.navigator.lineAAbove : false
        color: Theme.lineAText
        // Two marks at one edge stand side by side.
        anchors.horizontalCenterOffset: marks.sameEdge ? -width / 2 - 8 : 0
    }
    Mark {
        id: lineBMarkItem
        objectName: "offScaleLineB"
        navigator: marks.navigator
        size: marks.fontSize
        text: marks.navigator ? marks.navigator.lineBMark : ""
        above: marks.navigator ? marks.navigator.lineBAbove : false
        color: Theme.lineBText
        anchors.horizontalCenterOffset: marks.sameEdge ? width / 2 + 8 : 0
    }
}
