import QtQuick
import Ambrelix

// Look of the value labels (the style "chartVLabel"): right-aligned, centred on its grid line, which
// lies 4 units below the label's top.
Text {
    property int styleFontSize: 13

    horizontalAlignment: Text.AlignRight
    verticalAlignment: Text.AlignTop
    topPadding: 4 - Math.round(fontInfo.pixelSize * 0.6)
    font.pixelSize: Math.round(styleFontSize * Theme.textScale)
    color: Theme.chartText
}
