// The monitoring driver in its real chart view, hosted offscreen by a stand-in home screen, driven by
// bus events; the remote service is scripted by hand, so each reply comes when the test says.
#include "FrequencyChartBase.h"
#include "LineSeries.h"
#include "ScriptedRemote.h"
#include "SpectrumLineChartHelper.h"
#include "bus/EventBus.h"
#include "commands/StartMonitoringCommand.h"
#include "controller/SpectrumController.h"
#include "events/FreqChangedEvent.h"
#include "events/HUnitChangedEvent.h"
#include "events/ModemItemEvent.h"
#include "events/RefreshTimeChangedEvent.h"
#include "events/ServerChangedEvent.h"
#include "events/ShowAlertEvent.h"
#include "events/VCenterChangedEvent.h"
#include "events/VUnitChangedEvent.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "utils/Constants.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// The two modem addresses of the cases. Giving both lines X makes them share one modem; X and Y
// keep their requests apart.
const QString X = "10.0.0.1";
const QString Y = "10.0.0.2";
// The failure that ends monitoring of a line: a fetch failing with it switches the line off and
// raises an alert. Other failures here, such as "Server.Busy", leave the line on and only show a
// message.
const QString LOCK = "Application.SpectrumAnalyzer.LockUnavailable";

// Builds a fetch reply with one point per amplitude, 0.5 apart. The default first frequency is the
// low end of the scale set in init(): 603 - 5 * 6 = 573. Two sweeps of equal length therefore
// cover the same frequencies and can be merged point by point in "max" mode.
QVariant sweep(const QList<double>& amplitudes, double firstFrequency = 573) {
    auto list = std::make_shared<PointList>();
    for (int i = 0; i < amplitudes.size(); ++i)
        list->emplace_back(firstFrequency + i * 0.5, amplitudes[i], "OK");
    return QVariant::fromValue(list);
}

// Reduces a trace to its amplitudes, in order, so that a case can compare it with a plain list.
QList<double> amplitudesOf(const PointList& list) {
    QList<double> out;
    for (const auto& p : list)
        out << p.amplitude;
    return out;
}

// The stand-in home screen with its chart view, shown offscreen.
struct Host {
    // The view owns the root object, so root is only borrowed and is valid no longer than the
    // view.
    QQuickView view;
    QStringList warnings;
    QObject* root = nullptr;

    // A phone chart page of height 0 stands for one that starts hidden.
    explicit Host(bool startsHidden = false, double storedVCenter = qQNaN()) {
        // The import path, the warnings listener and the initial properties must all be in place
        // before setSource(), which loads and creates the screen.
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        // Collects what the QML engine reports from loading onwards; init() fails the case if
        // anything is in the list.
        QObject::connect(view.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& list) {
            for (const QQmlError& e : list)
                warnings << e.toString();
        });
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1000, 700);
        // NaN stands for "no stored value" and selects the loader. With a number the loader is off
        // and buildScreen is called further down.
        QVariantMap initial{{"storedVCenter", storedVCenter}, {"useLoader", std::isnan(storedVCenter)}};
        if (startsHidden)
            initial.insert({{"pageHeight", 0}, {"phone", true}});
        // Initial properties are applied while the root object is created, so bindings see them
        // from the start; set later they would arrive as changes.
        view.setInitialProperties(initial);
        view.setSource(QUrl(QStringLiteral("qrc:/driverfixture/ChartHost.qml")));
        root = view.rootObject();
        view.show();
        // Only for a stored V. Center: the screen is built once the window is exposed. buildScreen
        // is called by name because it belongs to the QML root, which has no C++ type here.
        if (root && !std::isnan(storedVCenter) && QTest::qWaitForWindowExposed(&view))
            QMetaObject::invokeMethod(root, "buildScreen");
    }
    // Looked up afresh on each call, so after the screen has swapped its chart view this returns
    // the new driver. Null if the screen failed to load or has no driver at the moment.
    FrequencyChartBase* driver() const { return root ? root->findChild<FrequencyChartBase*>() : nullptr; }
    SpectrumLineChartHelper* chart() const { return driver() ? driver()->chart() : nullptr; }
    // Shown, the chart created, and the driver's deferred start-up step done.
    bool ready() {
        // Without a driver there is nothing to wait for, so a broken screen fails at once rather
        // than after a timeout.
        if (!driver() || !QTest::qWaitForWindowExposed(&view))
            return false;
        // Eleven labels are the centre and five divisions either side. They are the sign that
        // start-up is done; the layout may still be pending, which the hidden page case relies on.
        return QTest::qWaitFor([this] { return chart() && chart()->vLabels().size() == 11; });
    }
};

} // namespace

// Each case follows one pattern: change the model, dispatch the matching event as the screen
// would, answer the remote call by hand, then check the model, the chart and the log of raised
// events. The model, the event bus and the store are singletons that outlive a case, so init()
// puts the state the cases depend on back to known values.
class TstFrequencyChart : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    SpectrumModel* m = nullptr;
    std::unique_ptr<SpectrumController> m_controller;
    // The scripted remote of the current case. Its calls stay in the order they were made and no
    // case here removes one, so counts and indexes run from init() onwards.
    std::shared_ptr<ScriptedRemote> m_remote;
    std::unique_ptr<Host> m_host;
    // Fetch, start and alert events as text, in the order raised. Compared with the remote's calls
    // it shows how many events led to how many requests.
    QStringList m_raised;
    // Each title shown by the chart that makeHost() created last, so that messages replaced within
    // one step can still be checked.
    QStringList m_titles;

    // Lines are numbered 0 and 1 here and in the events, but 1 and 2 in the titles and alerts.
    ModemOptionsVO* line(int i) const { return m->modemOption(i); }
    FrequencyChartBase* driver() const { return m_host->driver(); }
    SpectrumLineChartHelper* chart() const { return m_host->chart(); }
    // The cases check results straight after this returns, so they depend on listeners running
    // within the call.
    static void run(const std::shared_ptr<bus::Event>& e) { bus::EventBus::instance().dispatchEvent(e); }

    // What a line input does when the user switches its line on or off.
    void switchOn(int i, const QString& ip) {
        // The model is updated first, so whoever handles the event already finds the new address
        // and the line on.
        line(i)->setIp(ip);
        line(i)->setIsTurnOn(true);
        run(std::make_shared<ModemItemEvent>(ModemItemEvent::ON_SHOW_MODEM, true, ip, nullptr, i, ip));
    }
    void switchOff(int i) {
        // The stop event carries the address the line was running on, which is the one the remote
        // must be told to stop.
        const QString ip = line(i)->ip();
        line(i)->setIsTurnOn(false);
        run(std::make_shared<ModemItemEvent>(ModemItemEvent::STOP_MONITOR, false, ip, nullptr, i, ip));
    }
    // Returns copies, yet a copy still answers the original request. Cases use this to keep an old
    // call and let its reply arrive late.
    QList<ScriptedCall> calls(const QString& operation) const {
        QList<ScriptedCall> out;
        for (const auto& c : m_remote->calls)
            if (c.operation == operation)
                out << c;
        return out;
    }
    ScriptedCall lastCall(const QString& operation) const {
        // With no such call the index is -1, and value() then gives an empty call instead of
        // reading out of range.
        return calls(operation).value(calls(operation).size() - 1);
    }
    // Switches a line on and answers its start.
    void startLine(int i, const QString& ip) {
        // A line joining a modem that is already started makes no start request. Without the
        // count, startLine(1, X) after startLine(0, X) would answer the first line's start a
        // second time.
        const qsizetype before = calls("startMonitoring").size();
        switchOn(i, ip);
        if (calls("startMonitoring").size() > before)
            lastCall("startMonitoring").answer(true);
    }
    QString title() const { return chart()->chartTitle(); }

    // Replaces the current host and returns true once its chart is ready. It can be called again
    // within a case to get a second or differently configured screen.
    bool makeHost(bool startsHidden = false, double storedVCenter = qQNaN()) {
        m_host = std::make_unique<Host>(startsHidden, storedVCenter);
        if (!m_host->driver())
            return false;
        SpectrumLineChartHelper* shown = m_host->chart();
        // Connected before waiting for ready(), so titles from the start-up are recorded too. The
        // chart is both sender and context, so the connection ends with it.
        QObject::connect(shown, &SpectrumLineChartHelper::chartTitleChanged, shown,
                         [this, shown] { m_titles << shown->chartTitle(); });
        return m_host->ready();
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // The store writes to a temporary file, so the user's own settings are neither read nor
        // changed. The file is shared by all cases of the run; a value saved by one is still there
        // in the next.
        storage::LocalStore::instance().setFileName(m_dir.filePath("store.ini"));
        m = SpectrumModel::getInstance();
    }

    void init() {
        // A new remote and controller for each case, wired before the chart exists so that its
        // first request already reaches the script.
        m_remote = testsupport::wireScriptedCommands(m_controller);
        auto& b = bus::EventBus::instance();
        m_raised.clear();
        m_titles.clear();
        for (const QString& t : {FetchDataEvent::EVENT_TYPE, FetchDataEvent::EVENT_TYPE_B}) {
            b.addEventListener(t, [this](const bus::EventPtr& e) {
                auto* f = static_cast<FetchDataEvent*>(e.get());
                m_raised << QString("%1:%2:%3").arg(f->type(), f->ip).arg(f->timeout);
            });
        }
        b.addEventListener(StartMonitoringEvent::EVENT_START_MONITORING, [this](const bus::EventPtr& e) {
            auto* s = static_cast<StartMonitoringEvent*>(e.get());
            m_raised << QString("start:%1:%2:%3").arg(s->ip).arg(s->lineIdx).arg(s->timeout);
        });
        b.addEventListener(ShowAlertEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_raised << "alert:" + static_cast<ShowAlertEvent*>(e.get())->title;
        });
        // The model survives from the case before, so both lines are switched off, released and
        // emptied here.
        for (int i = 0; i < 2; ++i) {
            line(i)->setIp("");
            line(i)->setIsTurnOn(false);
            line(i)->setIsHold(false);
            line(i)->setMonitorSuccess(false);
            m->setLineDP(i, nullptr);
        }
        m->setDisplayMode("live");
        // The scale most expected numbers derive from: 603 with 6 a division spans 573 to 633, and
        // 2 with 0.5 a division puts the labels at 4.5 down to -0.5.
        m->setCenterFrequency(603);
        m->setHUnit(6);
        m->setVCenter(2);
        m->setVUnit(0.5);
        m->setRefreshTime(1000);
        // The screen comes last, so its driver starts on the reset model and with the listeners
        // above already recording.
        QVERIFY(makeHost());
        QVERIFY2(m_host->warnings.isEmpty(), qPrintable(m_host->warnings.join('\n')));
    }

    // Destroys the screen and its driver before the next init() resets the model and rewires the
    // commands.
    void cleanup() { m_host.reset(); }

    void profileFollowsTheHorizontalScale_data() {
        QTest::addColumn<double>("centre");
        QTest::addColumn<double>("unit");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // The range is the centre plus and minus five divisions: 603 - 30 = 573 and 603 + 30 =
        // 633.
        QTest::newRow("defaults") << 603.0 << 6.0 << 573 << 633;
        // 57 - 120 = -63 is raised to 50, while the upper end stays at 57 + 120 = 177.
        QTest::newRow("low end clamped") << 57.0 << 24.0 << 50 << 177;
        // 993 + 120 = 1113 is lowered to 990; the lower end is 993 - 120 = 873.
        QTest::newRow("high end clamped") << 993.0 << 24.0 << 873 << 990;
        // The unit is cut to 6 before it is multiplied, giving 570 and 630. With 6.9 the lower end
        // would be 600.5 - 34.5 = 566.
        QTest::newRow("fractions cut") << 600.5 << 6.9 << 570 << 630;
    }
    void profileFollowsTheHorizontalScale() {
        QFETCH(double, centre);
        QFETCH(double, unit);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        m->setCenterFrequency(centre);
        m->setHUnit(unit);
        // The second line is used so that index 1 in the event and [2] in the title are both
        // checked.
        switchOn(1, Y);
        QCOMPARE(m_raised.value(0), QString("start:10.0.0.2:1:60"));
        QCOMPARE(title(), QString("Connecting [2]:10.0.0.2"));
        const QVariantMap wire = lastCall("startMonitoring").args.value(1).toMap();
        QCOMPARE(wire.value("minimumFrequency").toInt(), minimum);
        QCOMPARE(wire.value("maximumFrequency").toInt(), maximum);
        // The span of a segment is one division in whole units; the number of bins stays 120
        // whatever the scale.
        QCOMPARE(wire.value("segmentFrequencySpan").toInt(), int(unit));
        QCOMPARE(wire.value("binsPerSegment").toInt(), 120);
    }

    void startSuccessFetchesAtOnceAndStartsTheTimer() {
        switchOn(0, X);
        // The timer waits for the start to succeed; a line that is still connecting must not be
        // polled.
        QVERIFY(!driver()->timerActive());
        lastCall("startMonitoring").answer(true);
        // The message of the successful start is cleared again by the time the first fetch is out,
        // hence the empty last title.
        QCOMPARE(m_titles, QStringList({"Connecting [1]:10.0.0.1", "StartMonitor:10.0.0.1", ""}));
        QCOMPARE(m_raised.last(), QString("fetchData:10.0.0.1:57"));
        QCOMPARE(lastCall("fetchAnalysisData").args, QVariantList({X, 57}));
        QVERIFY(driver()->inFetch(0));
        QVERIFY(driver()->timerActive());
        QCOMPARE(driver()->timerInterval(), 1000);
        lastCall("fetchAnalysisData").answer(sweep({1, 2, 3}));
        QVERIFY(!driver()->inFetch(0));
        QVERIFY(driver()->lineSeries(0));
        QCOMPARE(chart()->series().value(0), driver()->lineSeries(0));
        QCOMPARE(driver()->lineSeries(0)->pointCount(), size_t(3));
        QVERIFY(driver()->lineSeries(0)->isVisible());
        QVERIFY(!driver()->lineSeries(1)->isVisible());
        QCOMPARE(driver()->lineSeries(1)->opacity(), 0.8);
        QCOMPARE(driver()->lineSeries(0)->opacity(), 1.0);
    }

    void aTickSkipsALineWhoseFetchIsOutstanding() {
        startLine(0, X);
        QCOMPARE(calls("fetchAnalysisData").size(), 1);
        // Two ticks pass with the first fetch unanswered. A slow remote must not gather a queue of
        // requests for the same line.
        driver()->timeUp();
        driver()->timeUp();
        QCOMPARE(calls("fetchAnalysisData").size(), 1);
        lastCall("fetchAnalysisData").answer(sweep({1, 2}));
        driver()->timeUp();
        QCOMPARE(calls("fetchAnalysisData").size(), 2);
    }

    void twoLinesOnOneModemCostOneRequest() {
        startLine(0, X);
        // The second line joins while the first line's fetch is still out, so neither a start nor
        // a further fetch is sent.
        startLine(1, X);
        QCOMPARE(calls("startMonitoring").size(), 1);
        lastCall("fetchAnalysisData").answer(sweep({1, 2}));
        QVERIFY(!driver()->inFetch(0) && !driver()->inFetch(1));
        m_raised.clear();
        driver()->timeUp();
        // Each line raises its own event, but the two are served by one request, whose reply then
        // fills both traces and frees both lines.
        QCOMPARE(m_raised, QStringList({"fetchData:10.0.0.1:57", "fetchDataB:10.0.0.1:57"}));
        QCOMPARE(calls("fetchAnalysisData").size(), 2);
        QVERIFY(driver()->inFetch(0) && driver()->inFetch(1));
        lastCall("fetchAnalysisData").answer(sweep({5, 6, 7}));
        QVERIFY(!driver()->inFetch(0) && !driver()->inFetch(1));
        QCOMPARE(driver()->lineSeries(0)->pointCount(), size_t(3));
        QCOMPARE(driver()->lineSeries(1)->pointCount(), size_t(3));
        QCOMPARE(chart()->series(), QList<LineSeries*>({driver()->lineSeries(0), driver()->lineSeries(1)}));
    }

    // When the lines share a modem, each holds against its own trace: a result of line A that
    // arrives after line A was held must not carry A's frozen trace into line B's maximum.
    void holdsArePerLine() {
        m->setDisplayMode("max");
        startLine(0, X);
        startLine(1, X);
        lastCall("fetchAnalysisData").answer(sweep({1, 1}));
        line(1)->setIsHold(true);
        driver()->timeUp();
        lastCall("fetchAnalysisData").answer(sweep({4, 4}));
        QCOMPARE(amplitudesOf(*m->lineDP(0)), QList<double>({4, 4}));
        QCOMPARE(amplitudesOf(*m->lineDP(1)), QList<double>({1, 1}));
        line(1)->setIsHold(false);
        driver()->timeUp();
        QCOMPARE(calls("fetchAnalysisData").size(), 3);
        line(0)->setIsHold(true);
        lastCall("fetchAnalysisData").answer(sweep({2, 2}));
        QCOMPARE(amplitudesOf(*m->lineDP(0)), QList<double>({4, 4}));
        QCOMPARE(amplitudesOf(*m->lineDP(1)), QList<double>({2, 2}));
        QCOMPARE(amplitudesOf(*driver()->lineSeries(1)->dataProvider()), QList<double>({2, 2}));
        QVERIFY(!driver()->inFetch(0) && !driver()->inFetch(1));
    }

    void refreshChangeWithNoLineOnFetchesNothing() {
        m->setRefreshTime(20);
        run(std::make_shared<RefreshTimeChangedEvent>(20));
        QVERIFY(driver()->timerActive());
        QCOMPARE(driver()->timerInterval(), 20);
        // Long enough for several ticks of 20 ms, so the empty lists below show that ticks ran
        // without fetching.
        QTest::qWait(120);
        QVERIFY(m_raised.isEmpty());
        QVERIFY(m_remote->calls.isEmpty());
    }

    void theTimerPollsStartedLinesOnItsOwn() {
        // No event is sent for this change: the timer takes its interval from the model when the
        // line starts.
        m->setRefreshTime(30);
        startLine(0, X);
        lastCall("fetchAnalysisData").answer(sweep({1, 2}));
        QTRY_VERIFY_WITH_TIMEOUT(calls("fetchAnalysisData").size() >= 2, 2000);
        QCOMPARE(driver()->timerInterval(), 30);
    }

    void theLastLineOffStopsTheTimer() {
        startLine(0, X);
        startLine(1, Y);
        QVERIFY(driver()->timerActive());
        switchOff(0);
        QVERIFY(driver()->timerActive());
        QCOMPARE(lastCall("stopMonitoring").args.value(0).toString(), X);
        QVERIFY(!driver()->inFetch(0));
        switchOff(1);
        QVERIFY(!driver()->timerActive());
        QCOMPARE(calls("stopMonitoring").size(), 2);
        QCOMPARE(m->lineDP(1)->size(), size_t(0));
    }

    void centreChangeReprofilesEveryRunningLine() {
        startLine(0, X);
        startLine(1, Y);
        m->setCenterFrequency(609);
        run(std::make_shared<FreqChangedEvent>(609));
        // One update per running line, in line order. The new range is 609 - 30 = 579 to 609 + 30
        // = 639.
        const auto updates = calls("updateSpectrumAnalysisProfile");
        QCOMPARE(updates.size(), 2);
        QCOMPARE(updates[0].args.value(0).toString(), X);
        QCOMPARE(updates[1].args.value(0).toString(), Y);
        for (const auto& u : updates) {
            const QVariantMap wire = u.args.value(1).toMap();
            QCOMPARE(wire.value("minimumFrequency").toInt(), 579);
            QCOMPARE(wire.value("maximumFrequency").toInt(), 639);
            QCOMPARE(wire.value("segmentFrequencySpan").toInt(), 6);
            QCOMPARE(wire.value("binsPerSegment").toInt(), 120);
        }
        QCOMPARE(storage::LocalStore::instance().number(Constants::HCENTER), std::optional<double>(609));
        QCOMPARE(title(), QString("H. Center: 609"));
    }

    void settingChangesAreRemembered_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value");
        QTest::newRow("hUnit") << Constants::HUNIT << 12.0;
        QTest::newRow("vUnit") << Constants::VUNIT << 2.0;
        QTest::newRow("vCenter") << Constants::VCENTER << -10.0;
    }
    void settingChangesAreRemembered() {
        QFETCH(QString, key);
        QFETCH(double, value);
        // The store file outlives a case, so the key is removed first; otherwise an old value
        // could satisfy the check below.
        storage::LocalStore::instance().remove(key);
        if (key == Constants::HUNIT) {
            m->setHUnit(value);
            run(std::make_shared<HUnitChangedEvent>(value));
        } else if (key == Constants::VUNIT) {
            m->setVUnit(value);
            run(std::make_shared<VUnitChangedEvent>(value));
        } else {
            m->setVCenter(value);
            run(std::make_shared<VCenterChangedEvent>(qint32(value)));
        }
        QCOMPARE(storage::LocalStore::instance().number(key), std::optional<double>(value));
        // The top label is the visible maximum.
        const double top = m->vCenter() + 5 * m->vUnit();
        QCOMPARE(chart()->vLabels().value(0)->property("text").toString(), QString::number(top, 'f', 2));
    }

    void monitoringFailOfLineBLeavesLineAAndTheTimer() {
        startLine(0, X);
        startLine(1, Y);
        calls("fetchAnalysisData")[0].answer(sweep({1, 2}));
        calls("fetchAnalysisData")[1].answer(sweep({3, 4}));
        driver()->timeUp();
        calls("fetchAnalysisData")[3].fail(LOCK);
        QVERIFY(m_raised.contains("alert:Error for Line2"));
        QVERIFY(!line(1)->isTurnOn());
        QCOMPARE(m->lineDP(1)->size(), size_t(0));
        QCOMPARE(chart()->series().value(1)->pointCount(), size_t(0));
        QVERIFY(line(0)->isTurnOn());
        QVERIFY(driver()->timerActive());
        QVERIFY(!driver()->inFetch(1));
        calls("fetchAnalysisData")[2].answer(sweep({5, 6}));
        QCOMPARE(chart()->series().value(0)->pointCount(), size_t(2));
    }

    // Line B's fetch waits on line A's; when line A loses the lock, line B must not wait for good.
    void aSharedLineIsFreedWhenTheOtherLosesTheLock() {
        startLine(0, X);
        startLine(1, X);
        lastCall("fetchAnalysisData").answer(sweep({1, 2}));
        driver()->timeUp();
        QVERIFY(driver()->inFetch(0) && driver()->inFetch(1));
        lastCall("fetchAnalysisData").fail(LOCK);
        QVERIFY(!line(0)->isTurnOn());
        QVERIFY(line(1)->isTurnOn());
        QVERIFY(!driver()->inFetch(1));
        driver()->timeUp();
        QCOMPARE(calls("fetchAnalysisData").size(), 3);
        QVERIFY(driver()->inFetch(1));
    }

    void aHeldLineIsSkippedAndFetchedAfterRelease_data() {
        QTest::addColumn<bool>("reprofiled");
        QTest::addColumn<QList<double>>("expected");
        // Without an update the hold goes on: the maximum of 5, 1 and 2, 9 is 5, 9.
        QTest::newRow("max held across the pause") << false << QList<double>({5, 9});
        // The same first frequency after the update, but other bins: the hold starts anew.
        QTest::newRow("profile updated while held") << true << QList<double>({2, 9});
    }
    void aHeldLineIsSkippedAndFetchedAfterRelease() {
        QFETCH(bool, reprofiled);
        QFETCH(QList<double>, expected);
        m->setDisplayMode("max");
        startLine(0, X);
        lastCall("fetchAnalysisData").answer(sweep({5, 1}));
        line(0)->setIsHold(true);
        // A held line is passed over by the tick, so its frozen trace costs no request.
        driver()->timeUp();
        QCOMPARE(calls("fetchAnalysisData").size(), 1);
        if (reprofiled) {
            m->setHUnit(12);
            run(std::make_shared<HUnitChangedEvent>(12));
            // The update succeeds, but a held line does not fetch at once as a newly started one
            // does. The old trace stays on screen until the hold is released.
            lastCall("updateSpectrumAnalysisProfile").answer(true);
            QCOMPARE(title(), QString("StartMonitor:10.0.0.1"));
            QCOMPARE(calls("fetchAnalysisData").size(), 1);
        }
        QCOMPARE(amplitudesOf(*driver()->lineSeries(0)->dataProvider()), QList<double>({5, 1}));
        line(0)->setIsHold(false);
        driver()->timeUp();
        QCOMPARE(calls("fetchAnalysisData").size(), 2);
        lastCall("fetchAnalysisData").answer(sweep({2, 9}));
        QCOMPARE(amplitudesOf(*driver()->lineSeries(0)->dataProvider()), expected);
    }

    // A fetch raised before a profile update must not be combined with the new sweep's bins.
    void aFetchFromBeforeTheUpdateIsDropped() {
        m->setDisplayMode("max");
        startLine(0, X);
        lastCall("fetchAnalysisData").answer(sweep({5, 1}));
        driver()->timeUp();
        const ScriptedCall before = lastCall("fetchAnalysisData");
        // The centre is unchanged, yet the event alone causes a new profile. The earlier fetch is
        // still open, so two are now in flight for the same line.
        run(std::make_shared<FreqChangedEvent>(603));
        lastCall("updateSpectrumAnalysisProfile").answer(true);
        const ScriptedCall after = lastCall("fetchAnalysisData");
        QCOMPARE(calls("fetchAnalysisData").size(), 3);
        // The outdated failure must neither free the line nor show a message, since the newer
        // fetch is still expected.
        before.fail("Server.Busy");
        QVERIFY(driver()->inFetch(0));
        QVERIFY(title() != "Receive data for [1] failed.");
        // The result is 2, 0 and not the maximum 5, 1, so the trace from before the update was not
        // merged in either.
        after.answer(sweep({2, 0}));
        QCOMPARE(amplitudesOf(*m->lineDP(0)), QList<double>({2, 0}));
    }

    void aFetchFailureShowsOnlyForALineThatIsOn_data() {
        QTest::addColumn<bool>("switchedOff");
        QTest::newRow("on") << false;
        QTest::newRow("off") << true;
    }
    void aFetchFailureShowsOnlyForALineThatIsOn() {
        QFETCH(bool, switchedOff);
        startLine(1, Y);
        if (switchedOff)
            switchOff(1);
        // A known title to compare with: for a line that is off it must survive the failure
        // unchanged.
        driver()->showMsg("before");
        lastCall("fetchAnalysisData").fail("Server.Busy");
        QCOMPARE(title(), switchedOff ? QString("before") : QString("Receive data for [2] failed."));
        QVERIFY(!driver()->inFetch(1));
    }

    void aLateFailureOfTheOldAddressIsIgnored() {
        startLine(0, X);
        const ScriptedCall old = lastCall("fetchAnalysisData");
        // The same line moves to another modem while the first modem's fetch is open. From here on
        // a reply counts only if it matches the line's present address.
        switchOff(0);
        startLine(0, Y);
        QCOMPARE(lastCall("fetchAnalysisData").args.value(0).toString(), Y);
        QVERIFY(driver()->inFetch(0));
        old.fail("Server.Busy");
        // The same outcome as it would reach the view from any command.
        run(std::make_shared<FetchFailEvent>(X, 0));
        // Neither outcome of the old address may clear the busy state, or the tick below would
        // send a second fetch while the new modem's is open.
        run(std::make_shared<FetchSuccessEvent>(X, 0));
        QVERIFY(driver()->inFetch(0));
        QVERIFY(!m_titles.contains("Receive data for [1] failed."));
        driver()->timeUp();
        QCOMPARE(calls("fetchAnalysisData").size(), 2);
        // Even the data itself is dropped; otherwise the line would show the old modem's trace
        // under the new address.
        old.answer(sweep({1, 2}));
        QCOMPARE(m->lineDP(0)->size(), size_t(0));
    }

    void aLateStartSuccessOfTheOldAddressIsIgnored() {
        switchOn(0, X);
        const ScriptedCall old = lastCall("startMonitoring");
        switchOff(0);
        switchOn(0, Y);
        // The start of the old address succeeds after the line moved on. Accepting it would poll a
        // modem whose own start is not yet confirmed.
        old.answer(true);
        run(std::make_shared<MonitoringResultEvent>(MonitoringResultEvent::SUCCESS, X, 0));
        QVERIFY(!driver()->timerActive());
        QVERIFY(calls("fetchAnalysisData").isEmpty());
        QCOMPARE(title(), QString("Connecting [1]:10.0.0.2"));
    }

    // Line B took line A's start for its own; that start never happens for line B.
    void aStrandedSharedStartEndsWithLineBPolled_data() {
        QTest::addColumn<QString>("outcome");
        // Line B needs a start of its own; its success fetches at once.
        QTest::addColumn<bool>("ownStart");
        QTest::newRow("A's start faults") << "fault" << true;
        QTest::newRow("A's start faults without a record") << "faultWithoutRecord" << true;
        QTest::newRow("A off before its reply, then success") << "offThenSuccess" << false;
        QTest::newRow("A off before its reply, then fault") << "offThenFault" << true;
    }
    void aStrandedSharedStartEndsWithLineBPolled() {
        QFETCH(QString, outcome);
        QFETCH(bool, ownStart);
        switchOn(0, X);
        const ScriptedCall startA = lastCall("startMonitoring");
        switchOn(1, X);
        QCOMPARE(calls("startMonitoring").size(), 1);
        QVERIFY(!line(1)->monitorSuccess());
        if (outcome.startsWith("off"))
            switchOff(0);
        if (outcome == "faultWithoutRecord")
            startA.failWithoutRecord();
        else if (outcome.endsWith("Fault") || outcome == "fault")
            startA.fail("Server.Refused");
        else
            startA.answer(true);
        QCOMPARE(calls("startMonitoring").size(), ownStart ? 2 : 1);
        if (ownStart) {
            QVERIFY(!line(1)->monitorSuccess());
            QCOMPARE(lastCall("startMonitoring").args.value(0).toString(), X);
            lastCall("startMonitoring").answer(true);
        }
        QVERIFY(line(1)->isTurnOn());
        QVERIFY(line(1)->monitorSuccess());
        QVERIFY(!m_raised.contains("alert:Error for Line2"));
        if (!ownStart)
            driver()->timeUp();
        QCOMPARE(calls("fetchAnalysisData").size(), 1);
        QCOMPARE(lastCall("fetchAnalysisData").args.value(0).toString(), X);
        QVERIFY(driver()->inFetch(1));
        lastCall("fetchAnalysisData").answer(sweep({7, 8}));
        QCOMPARE(m->lineDP(1)->size(), size_t(2));
        QVERIFY(!driver()->inFetch(1));
        driver()->timeUp();
        QCOMPARE(calls("fetchAnalysisData").size(), 2);
        QVERIFY(driver()->inFetch(1));
    }

    void lineBsOwnStartFailingShowsItsAlert() {
        switchOn(0, X);
        const ScriptedCall startA = lastCall("startMonitoring");
        switchOn(1, X);
        startA.fail("Server.Refused");
        QVERIFY(m_raised.contains("alert:Error for Line1"));
        QVERIFY(!m_raised.contains("alert:Error for Line2"));
        lastCall("startMonitoring").fail("Server.Refused");
        QVERIFY(m_raised.contains("alert:Error for Line2"));
        QVERIFY(!line(1)->isTurnOn());
        QCOMPARE(calls("startMonitoring").size(), 2);
    }

    void serverChangeClearsBothScreensAndKeepsTheTimer() {
        startLine(0, X);
        lastCall("fetchAnalysisData").answer(sweep({1, 2}));
        // Switched off in the model only, without a stop event, so the clearing checked below
        // comes from the server change and not from a stop.
        line(0)->setIsTurnOn(false);
        run(std::make_shared<ServerChangedEvent>("h", "1"));
        QCOMPARE(m->lineDP(0)->size(), size_t(0));
        QCOMPARE(chart()->series().value(0)->pointCount(), size_t(0));
        QCOMPARE(title(), QString());
        QVERIFY(driver()->timerActive());
    }

    // The chart declines a pair without points; the driver must not keep (or leak) it.
    void aDeclinedPairIsDeleted() {
        // Counts the series that belong to the driver but are not in the chart; such a series
        // would stay in memory without being drawn.
        const auto strays = [this] {
            int n = 0;
            for (LineSeries* s : driver()->findChildren<LineSeries*>(Qt::FindDirectChildrenOnly))
                n += chart()->series().contains(s) ? 0 : 1;
            return n;
        };
        // No line has points yet, so the chart takes neither pair, whether all lines or just one
        // are refreshed.
        driver()->refreshLines();
        driver()->refreshLines(0);
        QCOMPARE(strays(), 0);
        QVERIFY(chart()->series().isEmpty());
        startLine(0, X);
        lastCall("fetchAnalysisData").answer(sweep({1, 2}));
        QCOMPARE(chart()->series().size(), 2);
        // QPointer turns null when the series is deleted, which shows that replacing a pair also
        // frees the old one. The check retries because the deletion may come with a later event.
        QPointer<LineSeries> first = driver()->lineSeries(0);
        driver()->timeUp();
        lastCall("fetchAnalysisData").answer(sweep({3, 4}));
        QVERIFY(driver()->lineSeries(0) != first.data());
        QTRY_VERIFY(first.isNull());
        QCOMPARE(strays(), 0);
    }

    void oneLiveDriver_data() {
        QTest::addColumn<bool>("keepFirst");
        QTest::newRow("first destroyed") << false;
        QTest::newRow("first still live") << true;
    }
    void oneLiveDriver() {
        QFETCH(bool, keepFirst);
        // Takes the first screen out of m_host so that makeHost() does not destroy it. startLine()
        // works without m_host, since it needs only the model, the bus and the remote.
        std::unique_ptr<Host> first = std::move(m_host);
        startLine(0, X);
        QVERIFY(first->driver()->timerActive());
        if (!keepFirst)
            first.reset();
        QVERIFY(makeHost());
        m_raised.clear();
        switchOn(1, Y);
        // One start per request, whichever driver serves it.
        QCOMPARE(m_raised.count("start:10.0.0.2:1:60"), 1);
        // With the first driver alive it goes on serving requests, and the second chart stays
        // without a title.
        QCOMPARE(title(), keepFirst ? QString() : QString("Connecting [2]:10.0.0.2"));
        if (keepFirst)
            QCOMPARE(first->chart()->chartTitle(), QString("Connecting [2]:10.0.0.2"));
    }

    // The home screen swaps its chart view while a line runs: the new view takes over the polling.
    void aReplacedViewHandsOverMonitoring() {
        startLine(0, X);
        lastCall("fetchAnalysisData").answer(sweep({1, 2}));
        QPointer<FrequencyChartBase> old = driver();
        // Changing the layout replaces the chart view and with it the driver. driver() searches
        // again on each call, so the checks below wait for the new one.
        m_host->root->setProperty("phone", true);
        QTRY_VERIFY(old.isNull());
        QTRY_VERIFY(driver() && driver()->timerActive());
        QCOMPARE(QString(driver()->objectName()), QString("FrequecyChartV"));
        // The new chart shows the two points of the old one before any new fetch.
        QCOMPARE(chart()->series().value(0)->pointCount(), size_t(2));
        driver()->timeUp();
        lastCall("fetchAnalysisData").answer(sweep({3, 4, 5}));
        QCOMPARE(chart()->series().value(0)->pointCount(), size_t(3));
    }

    // The hosting screen loads the remembered scale while it is built, after its chart view was made.
    void theStoredScaleIsInPlaceBeforeTheFirstLabels() {
        // Removes the screen from init() first, so the new driver is the only one.
        m_host.reset();
        QVERIFY(makeHost(false, -20));
        // init() had set 2, so -20 can only have come from the screen. The labels then run from
        // -20 + 2.5 to -20 - 2.5, with none left from the old centre.
        QCOMPARE(m->vCenter(), -20.0);
        QCOMPARE(chart()->vLabels().value(0)->property("text").toString(), QString("-17.50"));
        QCOMPARE(chart()->vLabels().value(10)->property("text").toString(), QString("-22.50"));
    }

    // The labels are written before the first layout when the page starts without a height.
    void labelsWrittenBeforeTheFirstLayoutArePlaced() {
        m_host.reset();
        QVERIFY(makeHost(true));
        // Confirms the premise: ready() saw eleven labels although the chart had not been laid out
        // yet.
        QVERIFY(!chart()->isCreationComplete());
        m_host->root->setProperty("pageHeight", -1);
        QTRY_VERIFY(chart()->isCreationComplete() && chart()->chartHi() > 0);
        const double h = chart()->chartHi();
        // The last label sits at the bottom edge and label 5 at half the height, both raised by 4.
        // Only the first check retries; once that label is placed the other is expected to be as
        // well.
        QTRY_COMPARE(chart()->vLabels().value(10)->y(), h - 4);
        QCOMPARE(chart()->vLabels().value(5)->y(), h / 2 - 4);
    }
};

QTEST_MAIN(TstFrequencyChart)
#include "tst_frequencychart.moc"
