#include "ChannelLevelOverlay.h"
#include "LineSeries.h"
#include "MeasureDisplay.h"
#include "PeakFinder.h"
#include "ReferenceOverlay.h"
#include "SpectrumLineChartHelper.h"
#include "model/LevelLimits.h"
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"
#include "skins/Theme.h"
#include "storage/LocalStore.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// The measuring overlays in the real tablet chart: they follow the model's traces by themselves;
// levels, limits and the verdict, peak search moving the selected marker, a shown reference and Δ ref.
class TstFieldOverlays : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QQuickView* m_view = nullptr;
    SpectrumLineChartHelper* m_chart = nullptr;

    template <typename T> T* part(const char* name) const {
        return m_chart->findChild<T*>(QLatin1String(name));
    }
    // A line's new sweep as the driver hands it on: into the model, then a new series for the line.
    void deliver(int line, PointList points) {
        SpectrumModel* model = SpectrumModel::getInstance();
        model->setLineDP(line, std::make_shared<PointList>(std::move(points)));
        QList<LineSeries*> series;
        for (int l = 0; l < 2; ++l) {
            auto* s = new LineSeries(l, 1, l == 1 ? 0.8 : 1);
            s->setXField(QStringLiteral("frequency"));
            s->setYField(QStringLiteral("amplitude"));
            s->setDataProvider(model->lineDP(l));
            series << s;
        }
        m_chart->setSeries(series);
        m_chart->updateMarkersDisplay();
    }
    // 573–633 every 0.05 MHz: each channel flat at `level(channel index from 570)`, one spike.
    static PointList sweep(double base, double spikeAt, double spike) {
        PointList out;
        for (int i = 0; i < 1200; ++i) {
            const double f = 573 + 0.05 * i;
            const int channel = int((f - 570) / 6);
            double a = base + 0.5 * channel;
            if (std::fabs(f - spikeAt) < 1e-9)
                a = spike;
            out.emplace_back(f, a, QStringLiteral("OK"));
        }
        return out;
    }

    // Every item under `root` (a Repeater's delegates are its parent item's children in the item tree
    // only).
    static QList<QQuickItem*> allItems(QQuickItem* root) {
        QList<QQuickItem*> out;
        for (QQuickItem* child : root->childItems())
            out << child << allItems(child);
        return out;
    }
    // How many channels show their levels' texts, once laid out; -1 when one covers another text or
    // box over the plot or leaves the plot.
    int clearLevelTexts() const {
        m_view->grabWindow(); // lays the texts out
        static const QStringList layerNames{
            "markerDelta",   "channelLegend", "referenceTitle", "verdictStrip",  "tiltText",
            "noAnswerBanner", "offScaleLineA", "offScaleLineB", "markerLetterA", "markerLetterB"};
        QList<QPair<QString, QRectF>> layers;
        for (QQuickItem* item : allItems(m_chart)) {
            if (layerNames.contains(item->objectName()) && item->isVisible() && item->width() > 0)
                layers.append({item->objectName(), item->mapRectToScene(item->boundingRect())});
        }
        auto* overlay = part<ChannelLevelOverlay>("channelLevels");
        const QRectF plot = overlay->mapRectToScene(overlay->boundingRect());
        int shown = 0;
        for (QQuickItem* texts : allItems(m_chart)) {
            if (texts->objectName() != QLatin1String("levelTexts") || !texts->isVisible())
                continue;
            ++shown;
            const QRectF r = texts->mapRectToScene(texts->childrenRect());
            if (!plot.contains(r)) {
                qWarning() << "level texts" << r << "outside the plot" << plot;
                return -1;
            }
            for (const auto& [name, layer] : std::as_const(layers)) {
                if (r.intersects(layer)) {
                    qWarning() << "level texts" << r << "cover" << name << layer;
                    return -1;
                }
            }
        }
        return shown;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("tst_fieldoverlays"));
        storage::LocalStore::instance().setFileName(m_dir.filePath("store.ini"));
        SpectrumModel* model = SpectrumModel::getInstance();
        model->references()->setFolder(m_dir.filePath("references"));
        model->levelLimits()->clear();
        model->modemAOption()->setIsTurnOn(true);
        model->modemBOption()->setIsTurnOn(true);
        model->modemAOption()->setIp(QStringLiteral("10.1.0.7"));
        m_view = new QQuickView;
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(1000, 640);
        m_view->setSource(QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/SpectrumLineChart.qml")));
        m_chart = qobject_cast<SpectrumLineChartHelper*>(m_view->rootObject());
        QVERIFY(m_chart);
        m_chart->setProperty("appModel", QVariant::fromValue(model));
        m_view->show();
        QVERIFY(QTest::qWaitFor([this] { return m_chart->isCreationComplete(); }, 5000));
        QVERIFY(part<ChannelLevelOverlay>("channelLevels"));
        QVERIFY(part<PeakFinder>("peakFinder"));
        QVERIFY(part<ReferenceOverlay>("referenceOverlay"));
    }
    void cleanupTestCase() { delete m_view; }

    void levelsAndVerdictFollowTheSweeps() {
        auto* levels = part<ChannelLevelOverlay>("channelLevels");
        deliver(0, sweep(1, 0, 0));
        deliver(1, sweep(-1, 0, 0));
        // Off by default: nothing measured, nothing drawn.
        QVERIFY(!levels->active());
        QVERIFY(levels->bands().isEmpty());
        QVERIFY(levels->verdict().isEmpty());

        m_chart->setProperty("showChannels", true);
        QCOMPARE(levels->bands().size(), 11);
        const QVariantMap second = levels->rows()[1].toMap();
        QCOMPARE(second.value("name").toString(), QString::fromUtf8("576–582"));
        QCOMPARE(second.value("levelA").toString(), QStringLiteral("1.5"));
        QCOMPARE(second.value("levelB").toString(), QStringLiteral("-0.5"));
        QCOMPARE(levels->tilts(),
                 (QStringList{QString::fromUtf8("Tilt 1: +4.0 dB (576–582 → 624–630 MHz)"),
                              QString::fromUtf8("Tilt 2: +4.0 dB (576–582 → 624–630 MHz)")}));

        // A lower limit: line 2's channels at -1.0 and -0.5 are below 0.0, and outlined.
        QCOMPARE(SpectrumModel::getInstance()->levelLimits()->apply("0", "", ""), QString());
        QCOMPARE(levels->verdict(), QStringLiteral("Line 2: 2 channels below 0.0 dBmV"));
        QVERIFY(levels->bands()[0].toMap().value("outlined").toBool());
        QVERIFY(!levels->bands()[2].toMap().value("outlined").toBool());
        // A new sweep of line 2 that passes, arriving on its own.
        deliver(1, sweep(1, 0, 0));
        QCOMPARE(levels->verdict(), QStringLiteral("Pass"));
        QVERIFY(levels->tableCsv().startsWith(
            "Channel low (MHz),Channel high (MHz),Line 1 level,Line 2 level\n570,576,1.0,1.0\n"));

        // Switching line 2 off leaves it out.
        SpectrumModel::getInstance()->modemBOption()->setIsTurnOn(false);
        QCOMPARE(levels->tilts().size(), 1);
        SpectrumModel::getInstance()->modemBOption()->setIsTurnOn(true);
        SpectrumModel::getInstance()->levelLimits()->clear();
        QVERIFY(levels->verdict().isEmpty());
        m_chart->setProperty("showChannels", false);
    }

    void peakMovesTheSelectedMarker() {
        auto* peaks = part<PeakFinder>("peakFinder");
        deliver(0, sweep(0, 600.5, 20)); // line 1: the spike at 600.5, then the flat top channels
        deliver(1, sweep(0, 590, 30));   // line 2 higher, but line 1 is searched while it is on
        QVERIFY(!m_chart->showLineA());
        QCOMPARE(peaks->selectedMarker(), 0);
        QVERIFY(peaks->peak());
        // Before any marker, A: placed on the peak, its read-out reading that point.
        QVERIFY(m_chart->showLineA());
        QCOMPARE(m_chart->dispA()->frequencyText(), QStringLiteral("600.50"));
        QCOMPARE(m_chart->dispA()->lineAText(), QStringLiteral("20.00"));
        // The main read-out was not moved by it.
        QVERIFY(m_chart->highlightBox()->x() < 1);

        // Next peak: the highest at least 6 MHz away: the channels rise to the view's edge, so the
        // plateau 630–632.95 is the one maximum left; its middle point.
        QVERIFY(peaks->nextPeak());
        QCOMPARE(m_chart->dispA()->frequencyText(), QStringLiteral("631.45"));
        const double next = m_chart->dispA()->frequency();
        QVERIFY(!peaks->nextPeak());
        QCOMPARE(peaks->status(), QStringLiteral("No further peak"));

        // Marker B placed by its button becomes the selected one.
        m_chart->setBtnBPosition();
        QCOMPARE(peaks->selectedMarker(), 1);
        QVERIFY(peaks->peak());
        QCOMPARE(m_chart->dispB()->frequencyText(), QStringLiteral("600.50"));
        QCOMPARE(m_chart->dispA()->frequency(), next); // A stays

        // With line 1 off the search reads line 2.
        SpectrumModel::getInstance()->modemAOption()->setIsTurnOn(false);
        QVERIFY(peaks->peak());
        QCOMPARE(m_chart->dispB()->frequencyText(), QStringLiteral("590.00"));
        SpectrumModel::getInstance()->modemAOption()->setIsTurnOn(true);

        // The table: up to five rows per line (here the two maxima) while open, refreshed with the
        // next sweep.
        QVERIFY(peaks->rowsA().isEmpty());
        peaks->setTableOpen(true);
        QCOMPARE(peaks->rowsA().size(), 2);
        QCOMPARE(peaks->rowsA()[1].toMap().value("frequency").toString(), QStringLiteral("631.45"));
        QCOMPARE(peaks->rowsA()[0].toMap().value("frequency").toString(), QStringLiteral("600.50"));
        deliver(0, sweep(0, 610, 25));
        QCOMPARE(peaks->rowsA()[0].toMap().value("frequency").toString(), QStringLiteral("610.00"));
        peaks->setTableOpen(false);
    }

    // The levels' texts cover none of the other texts and boxes over the plot, wherever those stand
    // (the legend, B − A, the reference's name, the markers' letters, the tilts and the verdict, the
    // banner, the edge marks), and stay inside the plot; a text its band is too narrow for is left out.
    void levelTextsKeepClear() {
        SpectrumModel* model = SpectrumModel::getInstance();
        deliver(0, sweep(1, 0, 0));
        deliver(1, sweep(-1, 0, 0));
        ReferenceTrace trace;
        trace.name = QStringLiteral("a reference with a long name, to reach across a few channels");
        trace.time = QDateTime::currentDateTimeUtc();
        trace.points = *model->lineDP(0);
        const QString id = model->references()->save(trace, false);
        QVERIFY(!id.isEmpty());
        model->references()->setShownId(id);
        QCOMPARE(model->levelLimits()->apply("0", "", ""), QString());
        m_chart->setProperty("showChannels", true);
        // Both markers placed: B − A stands at the top right.
        m_chart->setBtnAPosition();
        m_chart->setBtnBPosition();
        QVERIFY(m_chart->findChild<QQuickItem*>("markerDelta")->isVisible());

        // Every channel has its texts: those under B − A, the legend and the name move down.
        QCOMPARE(clearLevelTexts(), 11);
        // A short plot: the tilts and the verdict rise to the texts.
        const double fullHeight = m_view->height();
        m_view->resize(m_view->width(), 260);
        QTRY_COMPARE(m_view->height(), 260);
        QVERIFY(clearLevelTexts() > 0);
        // Narrow channels (a wide span on a narrow plot): none of the texts would fit its band.
        model->setHUnit(100);
        QCOMPARE(clearLevelTexts(), 0);
        model->setHUnit(6);
        m_view->resize(m_view->width(), int(fullHeight));

        model->references()->remove(id);
        model->levelLimits()->clear();
        m_chart->setProperty("showChannels", false);
    }

    // The reference's name never sits under a marker's letter, wherever the markers stand, and stays
    // on the plot: beside the letters in its row, else below them.
    void referenceNameClearOfTheLetters() {
        SpectrumModel* model = SpectrumModel::getInstance();
        deliver(0, sweep(0, 0, 0));
        deliver(1, sweep(-1, 0, 0));
        ReferenceTrace trace;
        trace.name = QStringLiteral("before the repair");
        trace.time = QDateTime::currentDateTimeUtc();
        trace.points = *model->lineDP(0);
        const QString id = model->references()->save(trace, false);
        QVERIFY(!id.isEmpty());
        model->references()->setShownId(id);
        const auto cleanUp = qScopeGuard([&] {
            m_chart->clearMarkersDisplay();
            model->references()->remove(id);
        });
        auto* title = m_chart->findChild<QQuickItem*>("referenceTitle");
        auto* letterA = m_chart->findChild<QQuickItem*>("markerLetterA");
        auto* letterB = m_chart->findChild<QQuickItem*>("markerLetterB");
        auto* overlay = part<ReferenceOverlay>("referenceOverlay");
        QVERIFY(title && letterA && letterB);
        const auto box = [](QQuickItem* item) { return item->mapRectToScene(item->boundingRect()); };
        const QRectF plot = box(overlay);
        const QRectF alone = box(title);
        int moved = 0;
        // Marker A, then B beside it, stepped over the name's place at the top left and past it.
        for (double ax = 0; ax < alone.right() - plot.left() + 30; ax += 9) {
            for (double bx : {-1.0, ax + 40, ax - 30}) {
                m_chart->highlightBox()->setX(ax);
                m_chart->setBtnAPosition();
                if (bx >= 0) {
                    m_chart->highlightBox()->setX(bx);
                    m_chart->setBtnBPosition();
                } else {
                    m_chart->clearMarkersDisplay();
                    m_chart->highlightBox()->setX(ax);
                    m_chart->setBtnAPosition();
                }
                const QRectF t = box(title);
                const QString where = QStringLiteral("A at %1, B at %2: name %3,%4 %5 wide")
                                          .arg(ax)
                                          .arg(bx)
                                          .arg(t.x())
                                          .arg(t.y())
                                          .arg(t.width());
                QVERIFY2(!t.intersects(box(letterA)), qPrintable(where));
                QVERIFY2(!letterB->isVisible() || !t.intersects(box(letterB)), qPrintable(where));
                QVERIFY2(plot.contains(t), qPrintable(where));
                if (t.topLeft() != alone.topLeft())
                    ++moved;
            }
        }
        // Where no letter is in its way, the name keeps its place.
        QVERIFY(moved > 0);
        m_chart->clearMarkersDisplay();
        QCOMPARE(box(title).topLeft(), alone.topLeft());
    }

    // With the channel view on, B − A and the markers' letters leave the legend clear, on a wide or a
    // narrow plot, at each text size.
    void legendClearOfDeltaAndLetters() {
        deliver(0, sweep(1, 0, 0));
        deliver(1, sweep(-1, 0, 0));
        m_chart->setProperty("showChannels", true);
        const QSize wide = m_view->size();
        const auto cleanUp = qScopeGuard([&] {
            m_chart->setProperty("showChannels", false);
            m_chart->clearMarkersDisplay();
            Theme::instance()->setTextSize(100);
            m_view->resize(wide);
        });
        const auto box = [this](const char* name) {
            auto* item = m_chart->findChild<QQuickItem*>(QLatin1String(name));
            return item && item->isVisible() ? item->mapRectToScene(item->boundingRect()) : QRectF();
        };
        for (int width : {wide.width(), 412}) {
            m_view->resize(width, wide.height());
            QTRY_COMPARE(m_view->width(), width);
            for (int percent : {100, 150}) {
                Theme::instance()->setTextSize(percent);
                m_chart->highlightBox()->setX(2);
                m_chart->setBtnAPosition();
                m_chart->highlightBox()->setX(m_chart->highlightBox()->parentItem()->width() / 2);
                m_chart->setBtnBPosition();
                m_view->grabWindow();
                const QRectF legend = box("channelLegend");
                QVERIFY(!legend.isEmpty());
                const QString where = QStringLiteral("%1 wide at %2 %").arg(width).arg(percent);
                for (const char* other : {"markerDelta", "markerLetterA", "markerLetterB"}) {
                    const QRectF r = box(other);
                    QVERIFY2(!r.isEmpty(), other);
                    QVERIFY2(!r.intersects(legend),
                             qPrintable(where + QLatin1String(": ") + QLatin1String(other)));
                }
            }
        }
    }

    void shownReferenceAndDelta() {
        SpectrumModel* model = SpectrumModel::getInstance();
        auto* ref = part<ReferenceOverlay>("referenceOverlay");
        deliver(0, sweep(0, 0, 0));
        ReferenceTrace trace;
        trace.name = QStringLiteral("before");
        trace.modem = QStringLiteral("10.1.0.7");
        trace.time = QDateTime::currentDateTimeUtc();
        trace.displayMode = QStringLiteral("live");
        trace.points = *model->lineDP(0);
        const QString id = model->references()->save(trace, false);
        QVERIFY(!id.isEmpty());
        QVERIFY(!ref->shown());
        QVERIFY(ref->pathText().isEmpty());

        model->references()->setShownId(id);
        QVERIFY(ref->shown());
        QVERIFY(ref->pathText().startsWith("M "));
        // It is no entry of the chart's pair of series.
        QCOMPARE(m_chart->series().size(), 2);
        // The line 1.25 above the reference; line 2 equal to it.
        PointList up = *model->lineDP(0);
        for (auto& p : up)
            p.amplitude += 1.25;
        deliver(1, *model->lineDP(0));
        deliver(0, up);
        m_chart->setBtnAPosition();
        QCOMPARE(ref->markerADelta(), QString::fromUtf8("Δ ref 1: +1.25 2: 0.00"));
        // Hidden, it leaves neither a trace nor a Δ ref.
        model->references()->setShownId(QString());
        QVERIFY(ref->markerADelta().isEmpty());
        QVERIFY(ref->pathText().isEmpty());
        // Shown again, the deltas follow the read-outs again.
        model->references()->setShownId(id);
        for (auto& p : up)
            p.amplitude += 1.25;
        deliver(0, up);
        m_chart->setBtnAPosition();
        QCOMPARE(ref->markerADelta(), QString::fromUtf8("Δ ref 1: +2.50 2: 0.00"));
    }
};

QTEST_MAIN(TstFieldOverlays)
#include "tst_fieldoverlays.moc"
