import QtQuick
import Ambrelix

// A chart's pull-down button: shows or hides the settings panel, by a tap or, in the Tab order, by
// Enter or Space. The chart turns it to show which way it goes.
Image {
    id: button

    required property SpectrumLineChartHelper chart

    Accessible.role: Accessible.Button
    Accessible.name: button.chart.isPullDown ? qsTr("Hide settings") : qsTr("Show settings")
    Accessible.onPressAction: button.chart.onPulldown()
    activeFocusOnTab: visible
    Keys.onReturnPressed: button.chart.onPulldown()
    Keys.onEnterPressed: button.chart.onPulldown()
    Keys.onSpacePressed: button.chart.onPulldown()
    FocusRing { shown: button.activeFocus; cornerRadius: width / 2 + 3 }
    TapHandler { onTapped: button.chart.onPulldown() }
}
