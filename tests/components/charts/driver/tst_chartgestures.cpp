// Gestures on the real chart view with the monitoring driver behind it and a scripted remote: two
// fingers (Qt's touch test API), the wheel, a double tap, Fit and the edge marks. During a gesture
// only the model and the shown values change; when it ends each changed setting goes out once, so a
// line is re-profiled at most once per changed horizontal setting.
#include "ChartNavigator.h"
#include "FrequencyChartBase.h"
#include "ScriptedRemote.h"
#include "SpectrumLineChartHelper.h"
#include "bus/EventBus.h"
#include "controller/SpectrumController.h"
#include "events/FreqChangedEvent.h"
#include "events/HUnitChangedEvent.h"
#include "events/ModemItemEvent.h"
#include "events/VCenterChangedEvent.h"
#include "events/VUnitChangedEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {
const QString X = "10.0.0.1";
const QString Y = "10.0.0.2";

QVariant sweep(double amplitude, double first = 573, int count = 121) {
    auto list = std::make_shared<PointList>();
    for (int i = 0; i < count; ++i)
        list->emplace_back(first + i * 0.5, amplitude, "OK");
    return QVariant::fromValue(list);
}
} // namespace

class TstChartGestures : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    SpectrumModel* m = nullptr;
    QPointingDevice* m_touch = nullptr;
    std::unique_ptr<SpectrumController> m_controller;
    std::shared_ptr<ScriptedRemote> m_remote;
    std::unique_ptr<QQuickView> m_view;
    QStringList m_events;

    FrequencyChartBase* driver() const { return m_view->rootObject()->findChild<FrequencyChartBase*>(); }
    SpectrumLineChartHelper* chart() const { return driver()->chart(); }
    ChartNavigator* navigator() const { return chart()->findChild<ChartNavigator*>("chartNavigator"); }
    static void run(const std::shared_ptr<bus::Event>& e) { bus::EventBus::instance().dispatchEvent(e); }
    int calls(const QString& operation) const {
        int n = 0;
        for (const auto& c : m_remote->calls)
            n += c.operation == operation;
        return n;
    }
    int updates() const { return calls("updateSpectrumAnalysisProfile"); }
    void startLine(int i, const QString& ip) {
        m->modemOption(i)->setIp(ip);
        m->modemOption(i)->setIsTurnOn(true);
        const int before = calls("startMonitoring");
        run(std::make_shared<ModemItemEvent>(ModemItemEvent::ON_SHOW_MODEM, true, ip, nullptr, i, ip));
        if (calls("startMonitoring") > before)
            m_remote->calls.last().answer(true);
    }
    // Answers the fetches asked for, with a flat sweep of each line.
    void answerFetches(double a, double b) {
        for (const auto& c : m_remote->calls) {
            if (c.operation == "fetchAnalysisData" && c.responder) {
                c.answer(sweep(c.args.value(0).toString() == X ? a : b));
            }
        }
        m_remote->calls.erase(
            std::remove_if(m_remote->calls.begin(), m_remote->calls.end(),
                           [](const ScriptedCall& c) { return c.operation == "fetchAnalysisData"; }),
            m_remote->calls.end());
    }
    // A point of the plot area in the window.
    QPoint at(double fx, double fy) const {
        ChartPlotArea* plot = chart()->chart();
        return plot->mapToScene(QPointF(fx * plot->width(), fy * plot->height())).toPoint();
    }
    void tap(QPoint p) {
        QTest::touchEvent(m_view.get(), m_touch).press(0, p);
        QTest::touchEvent(m_view.get(), m_touch).release(0, p);
        frame();
    }
    // Qt Quick merges touch moves up to the next frame.
    void frame() { QTest::qWait(20); }
    void wheel(int delta, Qt::KeyboardModifiers mods) {
        const QPointF p = at(0.5, 0.5);
        QWheelEvent e(p, m_view->mapToGlobal(p.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_view.get(), &e);
    }

private slots:
    // Every case in both layouts.
    void initTestCase_data() {
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet") << false;
        QTest::newRow("phone") << true;
    }

    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        storage::LocalStore::instance().setFileName(m_dir.filePath("store.ini"));
        m = SpectrumModel::getInstance();
        // Before any chart: the charts then take touch input.
        m_touch = QTest::createTouchDevice();
    }

    void init() {
        m_remote = testsupport::wireScriptedCommands(m_controller);
        auto& b = bus::EventBus::instance();
        m_events.clear();
        b.addEventListener(HUnitChangedEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << "hUnit:" + QString::number(static_cast<HUnitChangedEvent*>(e.get())->value);
        });
        b.addEventListener(FreqChangedEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << "centre:" + QString::number(static_cast<FreqChangedEvent*>(e.get())->freqency);
        });
        b.addEventListener(VUnitChangedEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << "vUnit:" + QString::number(static_cast<VUnitChangedEvent*>(e.get())->value);
        });
        b.addEventListener(VCenterChangedEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << "vCenter:" + QString::number(static_cast<VCenterChangedEvent*>(e.get())->vCenter);
        });
        for (int i = 0; i < 2; ++i) {
            m->modemOption(i)->setIp("");
            m->modemOption(i)->setIsTurnOn(false);
            m->modemOption(i)->setIsHold(false);
            m->modemOption(i)->setMonitorSuccess(false);
            m->setLineDP(i, nullptr);
        }
        m->setDisplayMode("live");
        m->setCenterFrequency(603);
        m->setHUnit(6);
        m->setVCenter(2);
        m->setVUnit(0.5);
        // No poll tick while a case runs: a tick clears the status line ("H. Center: 597" checked
        // below) and asks for a sweep, so on a loaded machine a case that outlasted one refresh
        // period failed. The cases that poll call timeUp() themselves.
        m->setRefreshTime(3600000);
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(1000, 700);
        QFETCH_GLOBAL(bool, phone);
        m_view->setInitialProperties({{"phone", phone}});
        m_view->setSource(QUrl(QStringLiteral("qrc:/driverfixture/ChartHost.qml")));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QVERIFY(QTest::qWaitFor([this] { return driver() && chart() && chart()->vLabels().size() == 11; }));
        QCOMPARE(chart()->chart()->inputMode(), ChartPlotArea::InputMode::Touch);
        QVERIFY(navigator());
        startLine(0, X);
        startLine(1, Y);
        answerFetches(1, 2);
        QCOMPARE(updates(), 0);
    }

    void cleanup() { m_view.reset(); }

    void pinchAndDragReprofileOncePerChangedSetting() {
        // One finger reads out.
        QTest::touchEvent(m_view.get(), m_touch).press(0, at(0.4, 0.5));
        QTest::touchEvent(m_view.get(), m_touch).move(0, at(0.45, 0.5));
        frame();
        const double readAt = chart()->highlightBox()->x();
        QVERIFY(readAt > 0);
        // A second finger: the read-out stops; spreading them threefold along x steps H. Unit 6 -> 3 -> 2.
        QTest::touchEvent(m_view.get(), m_touch).stationary(0).press(1, at(0.55, 0.5));
        frame();
        QStringList seen;
        for (int step = 1; step <= 10; ++step) {
            const double half = 0.05 + 0.01 * step; // 0.05 ... 0.15 either side of 0.5
            QTest::touchEvent(m_view.get(), m_touch)
                .move(0, at(0.5 - half, 0.5))
                .move(1, at(0.5 + half, 0.5));
            frame();
            seen << QString::number(m->hUnit());
        }
        QVERIFY2(seen.contains("3") && seen.last() == "2", qPrintable(seen.join(' ')));
        QCOMPARE(chart()->highlightBox()->x(), readAt);
        // Nothing went out while the fingers moved.
        QCOMPARE(updates(), 0);
        QVERIFY(m_events.isEmpty());
        QTest::touchEvent(m_view.get(), m_touch).release(0, at(0.35, 0.5)).release(1, at(0.65, 0.5));
        frame();
        QCOMPARE(m_events, QStringList{"hUnit:2"});
        // One update per line for the one changed horizontal setting.
        QCOMPARE(updates(), 2);
        QCOMPARE(storage::LocalStore::instance().number("hUnit"), std::optional<double>(2));

        // A two-finger drag: right by a division (2 MHz at unit 2, so a channel of 6 is not reached
        // until three divisions) and down by two divisions of V.
        m_events.clear();
        const int before = updates();
        QTest::touchEvent(m_view.get(), m_touch).press(0, at(0.3, 0.3)).press(1, at(0.5, 0.3));
        for (int step = 1; step <= 8; ++step) {
            const double dx = 0.04 * step, dy = 0.025 * step; // to 0.32 and 0.2 of the plot
            QTest::touchEvent(m_view.get(), m_touch)
                .move(0, at(0.3 + dx, 0.3 + dy))
                .move(1, at(0.5 + dx, 0.3 + dy));
            frame();
        }
        QCOMPARE(updates(), before);
        QTest::touchEvent(m_view.get(), m_touch).release(0, at(0.62, 0.5)).release(1, at(0.82, 0.5));
        frame();
        // 3.2 divisions of 2 MHz to the right: 603 - 6.4, snapped to 597; two divisions of 0.5 down.
        QCOMPARE(m->centerFrequency(), 597.0);
        QCOMPARE(m->vCenter(), 3.0);
        QCOMPARE(m->hUnit(), 2.0);
        QCOMPARE(m_events, (QStringList{"centre:597", "vCenter:3"}));
        QCOMPARE(updates(), before + 2);
        QCOMPARE(chart()->chartTitle(), QString("H. Center: 597"));

        // A double tap returns to the values before that drag, once; the highlight stays put.
        m_events.clear();
        const double highlight = chart()->highlightBox()->x();
        tap(at(0.7, 0.5));
        tap(at(0.7, 0.5));
        const double tapped = chart()->highlightBox()->x();
        QVERIFY(tapped != highlight);
        QCOMPARE(m->centerFrequency(), 603.0);
        QCOMPARE(m->vCenter(), 2.0);
        QCOMPARE(m->hUnit(), 2.0);
        QCOMPARE(m_events, (QStringList{"centre:603", "vCenter:2"}));
        QCOMPARE(updates(), before + 4);
        // Nothing left to return to.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        tap(at(0.7, 0.5));
        tap(at(0.7, 0.5));
        QCOMPARE(m->centerFrequency(), 603.0);
        QCOMPARE(updates(), before + 4);
        QCOMPARE(chart()->highlightBox()->x(), tapped);
    }

    void aVerticalPinchStepsVUnitOnly() {
        QTest::touchEvent(m_view.get(), m_touch).press(0, at(0.5, 0.4)).press(1, at(0.5, 0.6));
        for (int step = 1; step <= 5; ++step)
            QTest::touchEvent(m_view.get(), m_touch)
                .move(0, at(0.5, 0.4 + 0.018 * step))
                .move(1, at(0.5, 0.6 - 0.018 * step));
        QTest::touchEvent(m_view.get(), m_touch).release(0, at(0.5, 0.49)).release(1, at(0.5, 0.51));
        frame();
        // Pinched to a tenth: 0.5 a division would be 5, the list ends at 2.
        QCOMPARE(m->vUnit(), 2.0);
        QCOMPARE(m->hUnit(), 6.0);
        QCOMPARE(m_events, QStringList{"vUnit:2"});
        QCOMPARE(updates(), 0); // the vertical scale is the client's own
    }

    void middleButtonPans() {
        QTest::mousePress(m_view.get(), Qt::MiddleButton, {}, at(0.5, 0.5));
        for (int step = 1; step <= 6; ++step) {
            QTest::mouseMove(m_view.get(), at(0.5 - 0.05 * step, 0.5));
            frame();
        }
        QCOMPARE(updates(), 0);
        QTest::mouseRelease(m_view.get(), Qt::MiddleButton, {}, at(0.2, 0.5));
        // Three divisions to the left: 18 MHz higher.
        QCOMPARE(m->centerFrequency(), 621.0);
        QCOMPARE(m_events, QStringList{"centre:621"});
        QCOMPARE(updates(), 2);
    }

    void wheelBurstIsOneChange() {
        // Ctrl + wheel: two notches in one burst go out as one change.
        wheel(120, Qt::ControlModifier);
        wheel(120, Qt::ControlModifier);
        QCOMPARE(m->hUnit(), 2.0);
        QCOMPARE(updates(), 0);
        QTRY_COMPARE(m_events, QStringList{"hUnit:2"});
        QCOMPARE(updates(), 2);
        // Shift + wheel steps V. Unit; a plain wheel leaves the scale alone.
        wheel(-120, Qt::ShiftModifier);
        wheel(120, Qt::NoModifier);
        QCOMPARE(m->vUnit(), 0.6);
        QTRY_COMPARE(m_events.size(), 2);
        QCOMPARE(m_events.last(), QString("vUnit:0.6"));
        QCOMPARE(updates(), 2);
    }

    void fitAndEdgeMarks() {
        // The traces at 0 to 3 with V. Center 10 and V. Unit 1: the plot shows 5 to 15, both gone.
        m->setVCenter(10);
        m->setVUnit(1);
        run(std::make_shared<VUnitChangedEvent>(1));
        answerFetches(0, 3);
        const auto poll = [this](double a, double b) {
            driver()->timeUp();
            answerFetches(a, b);
        };
        poll(0, 3);
        QCOMPARE(navigator()->lineAMark(), QString("▼ line 1 below"));
        QCOMPARE(navigator()->lineBMark(), QString("▼ line 2 below"));
        auto* markA = chart()->findChild<QQuickItem*>("offScaleLineA");
        QVERIFY(markA && markA->isVisible());
        m_events.clear();
        QMetaObject::invokeMethod(navigator(), "fit");
        QCOMPARE(m->vUnit(), 0.5);
        QCOMPARE(m->vCenter(), 1.0);
        QCOMPARE(m_events, (QStringList{"vUnit:0.5", "vCenter:1"}));
        QVERIFY(navigator()->lineAMark().isEmpty());
        QVERIFY(!markA->isVisible());
        // Line 1 alone far above: only its mark.
        poll(40, 2);
        QCOMPARE(navigator()->lineAMark(), QString("▲ line 1 above"));
        QVERIFY(navigator()->lineAAbove());
        QVERIFY(navigator()->lineBMark().isEmpty());
        // Switched off, a line shows no mark.
        m->modemOption(0)->setIsTurnOn(false);
        QVERIFY(navigator()->lineAMark().isEmpty());
    }
};

QTEST_MAIN(TstChartGestures)
#include "tst_chartgestures.moc"
