import QtQuick
import Ambrelix

// A stand-in home screen: it gives the model and hosts one chart view, tablet or phone.
Item {
    id: host
    width: 1000
    height: 700
    property bool phone: false
    // Below 0 the page has the host's height.
    property real pageHeight: -1

    Loader {
        id: loader
        objectName: "loader"
        width: parent.width
        height: host.pageHeight < 0 ? parent.height : host.pageHeight
        sourceComponent: host.phone ? phoneChart : tabletChart
    }
    Component {
        id: tabletChart
        FrequecyChart { appModel: SpectrumModel }
    }
    Component {
        id: phoneChart
        FrequecyChartV { appModel: SpectrumModel }
    }
}
