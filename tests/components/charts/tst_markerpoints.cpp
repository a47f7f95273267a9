// The points under the placed markers, as an export gives them: each line's own bin at or just below
// the read-out's frequency (632.15 for a read-out of 632.17 on 0.05 MHz bins), while the read-out keeps
// its own value; nothing for a line that is off or a marker not placed.
#include "ChartPlotArea.h"
#include "LineSeries.h"
#include "MarkerPoints.h"
#include "MeasureDisplay.h"
#include "SpectrumLineChartHelper.h"
#include "TraceExport.h"
#include "model/SpectrumModel.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

class TstMarkerPoints : public QObject {
    Q_OBJECT

    static SharedPointList bins(double from, double step, int count, double level) {
        auto out = std::make_shared<PointList>();
        for (int i = 0; i < count; ++i)
            out->emplace_back(from + i * step, level + i, QStringLiteral("OK"));
        return out;
    }

private slots:
    void theBinsUnderTheMarkers() {
        SpectrumModel* model = SpectrumModel::getInstance();
        model->modemAOption()->setIsTurnOn(true);
        model->modemBOption()->setIsTurnOn(true);
        QQuickWindow window;
        auto* chart = new SpectrumLineChartHelper(window.contentItem());
        chart->setSize(QSizeF(800, 600));
        auto* plot = new ChartPlotArea(chart);
        plot->setSize(QSizeF(600, 400));
        chart->setAppModel(model);
        chart->setChart(plot);
        chart->setGrid(new QQuickItem(plot));
        chart->setSeriesHolder(new QQuickItem(plot));
        chart->setVLabelBar(new QQuickItem(chart));
        // Line A on 0.05 MHz bins from 632.00, line B (an older sweep) on 0.1 MHz bins.
        auto* a = new LineSeries(0);
        a->setDataProvider(bins(632, 0.05, 7, -3));
        auto* b = new LineSeries(1, 1, 0.8);
        b->setDataProvider(bins(632, 0.1, 4, 10));
        chart->setSeries({a, b});
        auto* dispA = new MeasureDisplay(chart);
        auto* dispB = new MeasureDisplay(chart);
        chart->setDispA(dispA);
        chart->setDispB(dispB);

        QVERIFY(MarkerPoints::of(chart).isEmpty());
        chart->setBtnAPosition();
        dispA->setFrequency(632.17);
        QList<TraceCsvWriter::Marker> markers = MarkerPoints::of(chart);
        QCOMPARE(markers.size(), 1);
        QCOMPARE(markers[0].name, QString("A"));
        QVERIFY(markers[0].points[0] && markers[0].points[1]);
        QCOMPARE(markers[0].points[0]->frequency, 632 + 3 * 0.05);
        QCOMPARE(markers[0].points[0]->amplitude, 0.0);
        QCOMPARE(markers[0].points[1]->frequency, 632.1);
        QCOMPARE(markers[0].points[1]->amplitude, 11.0);
        QCOMPARE(dispA->frequencyText(), QString("632.17"));

        // Through the export: the bin's frequency in the file, the read-out's on the screen.
        TraceExport exporter;
        exporter.setAppModel(model);
        exporter.setMarkerSource([chart] { return MarkerPoints::of(chart); });
        model->setLineDP(0, a->dataProvider());
        model->setLineDP(1, b->dataProvider());
        QVERIFY2(exporter.csv().contains("\r\nA,632.15,0,632.1,11\r\n"), exporter.csv().constData());

        // Marker B below both lines' first bin; line B off leaves its fields empty.
        chart->setBtnBPosition();
        dispB->setFrequency(631.9);
        model->modemBOption()->setIsTurnOn(false);
        markers = MarkerPoints::of(chart);
        QCOMPARE(markers.size(), 2);
        QVERIFY(markers[0].points[0] && !markers[0].points[1]);
        QCOMPARE(markers[1].name, QString("B"));
        QVERIFY(!markers[1].points[0] && !markers[1].points[1]);
        QVERIFY(exporter.csv().contains("\r\nB,,,,\r\n"));
    }
};

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tst_markerpoints"));
    TstMarkerPoints test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_markerpoints.moc"
