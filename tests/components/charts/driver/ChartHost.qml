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
    // A scale the screen loads into the model while it is built, after its chart view was created.
    property real storedVCenter: NaN
    // False: no view until buildScreen() makes one inside the shown window, as a pushed screen is.
    property bool useLoader: true

    Loader {
        id: loader
        objectName: "loader"
        width: parent.width
        height: host.pageHeight < 0 ? parent.height : host.pageHeight
        active: host.useLoader
        sourceComponent: host.phone ? phoneChart : tabletChart
    }
    Component {
        id: tabletChart
        Item {
            Component.onCompleted: host.loadStoredScale()
            FrequecyChart { appModel: SpectrumModel }
        }
    }
    Component {
        id: phoneChart
        Item {
            Component.onCompleted: host.loadStoredScale()
            FrequecyChartV { appModel: SpectrumModel }
        }
    }

    function buildScreen() {
        tabletChart.createObject(host, { width: host.width, height: host.height })
    }

    function loadStoredScale() {
        if (!isNaN(storedVCenter))
            SpectrumModel.vCenter = storedVCenter
    }
}
