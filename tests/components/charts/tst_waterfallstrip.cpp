#include "WaterfallStrip.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "utils/navigation/WaterfallRows.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The strip as drawn: each sweep's row where the ring puts it, newest on top, after every frame
// (the scene graph takes the ring's rows into images of its own, one while the other is shown).
class TstWaterfallStrip : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QQuickView* m_view = nullptr;
    WaterfallStrip* m_strip = nullptr;
    // One pixel a row: the strip is as high as the rows it keeps.
    static constexpr int rows = WaterfallRows::defaultRows;

    // A flat sweep over the chart's frequencies, at `level` of the vertical scale (0 bottom, 1 top;
    // fifths, so that no colour lies half-way between two of the palette's).
    static void deliver(double level) {
        SpectrumModel* m = SpectrumModel::getInstance();
        const double fMin = m->centerFrequency() - 5 * m->hUnit(), span = 10 * m->hUnit();
        const double amplitude = m->vCenter() - 5 * m->vUnit() + level * 10 * m->vUnit();
        auto points = std::make_shared<PointList>();
        for (int i = 0; i <= 2000; ++i)
            points->emplace_back(fMin + span * i / 2000, amplitude, QStringLiteral("OK"));
        m->setLineDP(0, points);
    }
    static QRgb colourOf(double level) {
        SpectrumModel* m = SpectrumModel::getInstance();
        const double low = m->vCenter() - 5 * m->vUnit(), high = m->vCenter() + 5 * m->vUnit();
        return WaterfallRows::colourOf(low + level * (high - low), low, high);
    }
    static bool close(QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
               std::abs(qBlue(a) - qBlue(b)) <= 1;
    }
    // The rows drawn, top down, against the levels delivered, newest first; empty rows below.
    QString drawnAgainst(const QList<double>& newestFirst) const {
        const QImage shown = m_view->grabWindow();
        const QPointF origin = m_strip->mapToScene(QPointF(0, 0));
        const int x = int(origin.x()) + 40, top = int(origin.y());
        for (int age = 0; age < rows; ++age) {
            const QRgb want = age < newestFirst.size() ? colourOf(newestFirst[age]) : WaterfallRows::empty;
            const QRgb got = shown.pixel(x, top + age);
            if (!close(got, want))
                return QStringLiteral("row %1: %2, expected %3")
                    .arg(age)
                    .arg(got, 8, 16, QLatin1Char('0'))
                    .arg(want, 8, 16, QLatin1Char('0'));
        }
        return {};
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        storage::LocalStore::instance().setFileName(m_dir.filePath("store.ini"));
        SpectrumModel* m = SpectrumModel::getInstance();
        m->setWaterfallLine(0);
        m_view = new QQuickView;
        m_view->resize(360, rows + 20);
        m_strip = new WaterfallStrip(m_view->contentItem());
        m_strip->setPosition(QPointF(10, 10));
        m_strip->setSize(QSizeF(300 + m_strip->colourBarWidth() + 2, rows));
        m_strip->setAppModel(m);
        m_strip->setActive(true);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
    }
    void cleanupTestCase() { delete m_view; }

    void rowsAsTheRingHoldsThem() {
        QList<double> delivered; // newest first
        const auto add = [&](double level) {
            deliver(level);
            delivered.prepend(level);
        };
        QCOMPARE(drawnAgainst(delivered), QString());
        // A frame after each sweep, then two sweeps between frames (both rows go over at once).
        for (int n = 0; n < 7; ++n) {
            add((n % 6) / 5.0);
            QCOMPARE(drawnAgainst(delivered), QString());
        }
        add(0.2);
        add(0.8);
        QCOMPARE(drawnAgainst(delivered), QString());
        // Round the ring, past its end: the oldest rows make room.
        for (int n = 0; n < rows + 11; ++n) {
            add((n % 6) / 5.0);
            if (n % 37 == 0 || n == rows + 10)
                QCOMPARE(drawnAgainst(delivered.mid(0, rows)), QString());
        }
        QCOMPARE(m_strip->rowCount(), rows);
        // Another vertical scale recolours every kept row.
        SpectrumModel* m = SpectrumModel::getInstance();
        const double oldLow = m->vCenter() - 5 * m->vUnit(), oldSpan = 10 * m->vUnit();
        m->setVCenter(m->vCenter() + 2 * m->vUnit());
        const double low = m->vCenter() - 5 * m->vUnit(), span = 10 * m->vUnit();
        QList<double> shifted;
        for (double level : delivered.mid(0, rows))
            shifted << (oldLow + level * oldSpan - low) / span;
        QCOMPARE(drawnAgainst(shifted), QString());
    }
};

QTEST_MAIN(TstWaterfallStrip)
#include "tst_waterfallstrip.moc"
