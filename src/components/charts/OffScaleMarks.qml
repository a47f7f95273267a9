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
        styleColor: "#ffffff"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: mark.text
        onTextChanged: if (mark.text.length > 0 && mark.navigator) mark.navigator.announce(mark)
    }

    readonly property bool sameEdge: lineAMark.visible && lineBMark.visible && lineAMark.above === lineBMark.above

    Mark {
        id: lineAMark
        objectName: "offScaleLineA"
        navigator: marks.navigator
        size: marks.fontSize
        text: marks.navigator ? marks.navigator.lineAMark : ""
        above: marks.navigator ? marks.navigator.lineAAbove : false
        color: "#0000ff"
        // Two marks at one edge stand side by side.
        anchors.horizontalCenterOffset: marks.sameEdge ? -width / 2 - 8 : 0
    }
    Mark {
        id: lineBMark
        objectName: "offScaleLineB"
        navigator: marks.navigator
        size: marks.fontSize
        text: marks.navigator ? marks.navigator.lineBMark : ""
        above: marks.navigator ? marks.navigator.lineBAbove : false
        color: "#009592"
        anchors.horizontalCenterOffset: marks.sameEdge ? width / 2 + 8 : 0
    }
}
