// The waterfall in the real application against the simulated server, on each layout: switched on
// from the settings, it takes a row per sweep of the chosen line, and a finger on it reads that
// row's time and the amplitude there (Qt's touch test API). The strip's clock is the test's, so each
// row's time names the sweep it was made from; the sweeps are the server's own.
#include "RunningApp.h"
#include "SimServer.h"
#include "components/charts/WaterfallStrip.h"
#include "components/elements/ModemItemInput.h"
#include "model/SpectrumModel.h"
#include "utils/NumberFormatUtils.h"
#include "views/HomeViewHelper.h"

#include <QAccessible>
#include <QDateTime>
#include <QPointer>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>

class TstWaterfallTouch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    testsupport::RunningApp m_ui;
    SpectrumModel* m = nullptr;
    QPointingDevice* m_touch = nullptr;

    HomeViewHelper* home() const { return m_ui.home(); }

    // A finger down and up at a point of the strip (its own coordinates, whole window pixels).
    void touch(WaterfallStrip* strip, QPointF at) {
        const QPoint p = strip->mapToScene(at).toPoint();
        QTest::touchEvent(m_ui.window(), m_touch).press(0, p);
        QTest::touchEvent(m_ui.window(), m_touch).release(0, p);
    }

    // Scrolls the settings column, as a finger would, until the item stands inside it.
    static void scrollIntoView(QQuickItem* item) { QVERIFY(testsupport::RunningApp::scrollIntoView(item)); }

    struct Reading {
        bool valid = false;
        QString time;
        double frequency = 0;
        QString amplitude;
    };
    static Reading parse(const QString& text) {
        static const QRegularExpression form(
            QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d)  (\\d+\\.\\d\\d) MHz  (-?\\d+\\.\\d\\d|nan)$"));
        const auto match = form.match(text);
        Reading r;
        if (!match.hasMatch())
            return r;
        r.valid = true;
        r.time = match.captured(1);
        r.frequency = match.captured(2).toDouble();
        r.amplitude = match.captured(3);
        return r;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
        m_touch = QTest::createTouchDevice();
    }
    void init() {
        testsupport::RunningApp::resetState(m_dir);
        m->setHUnit(6);
        m->setCenterFrequency(603);
        m->setVUnit(0.5);
        m->setVCenter(2);
        m->setDisplayMode("live");
        m->setShowWaterfall(false);
    }
    void cleanup() { m_ui.stop(); }

    void touchReadsTheRow_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet 1280 x 800") << QSize(1280, 800) << false;
        QTest::newRow("phone 412 x 860") << QSize(412, 860) << true;
    }
    void touchReadsTheRow() {
        QFETCH(QSize, size);
        QFETCH(bool, phone);
        m_ui.setPhone(phone);
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        m_ui.start(size);
        m_ui.signIn(sim);
        if (QTest::currentTestFailed())
            return;
        m->setRefreshTime(300);

        auto* strip = m_ui.window()->findChild<WaterfallStrip*>("waterfallStrip");
        QVERIFY(strip);
        // Each row stamped one second after the one before, and the sweep it was made from kept.
        const qint64 start = QDateTime(QDate(2026, 12, 31), QTime(12, 3, 0)).toMSecsSinceEpoch();
        std::map<QString, PointList> sweepAt; // by the row's time as the strip shows it
        qint64 now = start;
        QStringList times;
        // The test's clock only while the test's records live.
        struct OwnClock {
            QPointer<WaterfallStrip> strip;
            ~OwnClock() {
                if (strip)
                    strip->setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
            }
        } ownClock{strip};
        strip->setClock([&] {
            now += 1000;
            const QString time = QDateTime::fromMSecsSinceEpoch(now).toString("HH:mm:ss");
            sweepAt[time] = *m->lineDP(0);
            times << time;
            return now;
        });

        m_ui.enterAddress(home()->modemA(), "10.1.2.3");
        m_ui.switchLine(home()->modemA(), true);

        // Switched on as a user does, from the settings.
        m_ui.showPage(true);
        QQuickItem* onOff = home()->findChild<QQuickItem*>("waterfallSwitch");
        QVERIFY(onOff);
        QVERIFY(!m->showWaterfall());
        scrollIntoView(onOff);
        if (QTest::currentTestFailed())
            return;
        m_ui.tap(onOff);
        QTRY_VERIFY(m->showWaterfall());
        m_ui.showPage(false);
        QTRY_VERIFY(strip->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(strip->rowCount() >= 12, 20000);
        QVERIFY(strip->width() > 100 && strip->height() > 50);
        QCOMPARE(strip->reading(), QString());

        // A finger at the top, a quarter across the rows: the newest rows' time, the frequency a
        // quarter into the shown span, and the highest amplitude of that row's sweep in the column
        // under the finger (or, where the sweep has no point in it, its nearest point's).
        const double rowsWidth = strip->width() - strip->colourBarWidth() - 2;
        touch(strip, QPointF(rowsWidth / 4, 0.5));
        const Reading top = parse(strip->reading());
        QVERIFY2(top.valid, qPrintable(strip->reading()));
        QVERIFY2(times.mid(times.size() - 3).contains(top.time),
                 qPrintable(top.time + " " + times.join(' ')));
        const double fMin = m->centerFrequency() - 5 * m->hUnit(), span = 10 * m->hUnit();
        const double column = span / strip->rows().columns();
        QVERIFY2(std::abs(top.frequency - (fMin + span / 4)) <= 2 * column,
                 qPrintable(QString::number(top.frequency)));

        const auto checkAmplitude = [&](const Reading& r) {
            const PointList& sweep = sweepAt.at(r.time);
            // The column's edges, widened and narrowed by the shown frequency's rounding.
            const double slack = 0.006;
            double inner = -INFINITY, outer = -INFINITY;
            QStringList nearby;
            for (const auto& p : sweep) {
                const double gap = std::abs(p.frequency - r.frequency);
                if (gap <= column / 2 + slack)
                    outer = std::max(outer, p.amplitude);
                if (gap <= column / 2 - slack)
                    inner = std::max(inner, p.amplitude);
                if (gap <= 2 * column)
                    nearby << NumberFormatUtils::twoDecimals(p.amplitude);
            }
            if (std::isfinite(outer)) {
                const double shown = r.amplitude.toDouble();
                QVERIFY2(
                    shown >= inner - 0.005 && shown <= outer + 0.005,
                    qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(r.amplitude).arg(inner).arg(outer)));
            } else {
                QVERIFY2(nearby.contains(r.amplitude),
                         qPrintable(r.amplitude + " not in " + nearby.join(' ')));
            }
        };
        checkAmplitude(top);
        if (QTest::currentTestFailed())
            return;
        // What a screen reader hears of the strip.
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(strip);
        QVERIFY(a11y);
        QCOMPARE(a11y->text(QAccessible::Description), strip->reading());
        // The read-out is shown on the strip.
        auto* shownText = m_ui.window()->findChild<QQuickItem*>("waterfallReading");
        QVERIFY(shownText);
        QTRY_VERIFY(shownText->isVisible());
        QCOMPARE(shownText->property("text").toString(), strip->reading());

        // Lower down and near the right edge: an older row, at least a few sweeps before.
        const double rowHeight = strip->height() / strip->rows().capacity();
        touch(strip, QPointF(rowsWidth * 0.9, 8 * rowHeight + 1));
        const Reading older = parse(strip->reading());
        QVERIFY2(older.valid, qPrintable(strip->reading()));
        QVERIFY2(times.indexOf(older.time) <= times.indexOf(top.time) - 5,
                 qPrintable(older.time + " " + top.time));
        QVERIFY(std::abs(older.frequency - (fMin + 0.9 * span)) <= 2 * column);
        checkAmplitude(older);
        if (QTest::currentTestFailed())
            return;

        // Below the rows made so far there is nothing to read.
        touch(strip, QPointF(rowsWidth / 2, strip->height() - 2));
        QCOMPARE(strip->reading(), QString());
        QTRY_VERIFY(!shownText->isVisible());
    }
};

QTEST_MAIN(TstWaterfallTouch)
#include "tst_waterfalltouch.moc"
