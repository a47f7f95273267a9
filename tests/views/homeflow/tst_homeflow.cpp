// A technician's session on each home screen, against the simulated server, as a user goes: sign in,
// lines on, a shared modem, hold, display modes, markers, the settings pages, an invalid address, a
// lost lock, and back to the sign-in screen for another server.
#include "RunningApp.h"
#include "SimServer.h"
#include "components/actionContent/ActionContentComp.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/charts/FrequencyChartBase.h"
#include "components/elements/IconLabelCallout.h"
#include "components/elements/ModemItemInput.h"
#include "components/elements/SettingValueLists.h"
#include "components/popup/MyPopUpContainer.h"
#include "model/SpectrumModel.h"
#include "views/HomeViewHelper.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstHomeFlow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    testsupport::RunningApp m_ui;
    SpectrumModel* m = nullptr;

    QQuickWindow* window() const { return m_ui.window(); }
    HomeViewHelper* home() const { return m_ui.home(); }
    ServerSettingCompV* form() const { return m_ui.form(); }
    static QQuickItem* part(QObject* o, const char* name) { return testsupport::RunningApp::part(o, name); }
    FrequencyChartBase* driver() const { return home()->findChild<FrequencyChartBase*>(); }
    QObject* chart() const { return driver()->property("chart").value<QObject*>(); }

    void signIn(const simtest::SimServer& sim) {
        m_ui.signIn(sim);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(home()->objectName(),
                 m_ui.isPhone() ? QString("SpectrumAnalyzerHomeViewV") : QString("SpectrumAnalyzerHomeView"));
    }
    QQuickItem* markerButton(const QString& letter) const { return m_ui.markerButton(chart(), letter); }
    void choose(IconLabelCallout* control, double value) {
        m_ui.showPage(true);
        m_ui.tap(part(control->property("look").value<QObject*>(), "valueDisplay"));
        QTRY_VERIFY(control->calloutOpen());
        // The row's tap, as the list forwards it.
        control->chooseIndex(SettingValueLists::forField(control->dataField())
                                 .indexOf(LabelValueObject(SettingValueLists::textOf(value), value)));
        QTRY_VERIFY(!control->calloutOpen());
    }
    int pointsOf(int line) const { return int(m->lineDP(line)->size()); }
    bool sameSweep() const {
        const PointList& a = *m->lineDP(0);
        const PointList& b = *m->lineDP(1);
        if (a.size() < 2 || a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].frequency != b[i].frequency || a[i].amplitude != b[i].amplitude)
                return false;
        return true;
    }

private slots:
    // Test mode keeps standard paths away from the user's own files. The model is a single
    // instance shared by both rows.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
    }

    void init() {
        testsupport::RunningApp::resetState(m_dir);
        m->setHUnit(6);
        m->setCenterFrequency(603);
        m->setVUnit(0.5);
        m->setVCenter(2);
        m->setDisplayMode("live");
    }

    void cleanup() { m_ui.stop(); }

    void technicianSession_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet 1280 x 800") << QSize(1280, 800) << false;
        QTest::newRow("phone 412 x 860") << QSize(412, 860) << true;
    }
    void technicianSession() {
        QFETCH(QSize, size);
        QFETCH(bool, phone);
        m_ui.setPhone(phone);
        simtest::SimServer sim;
        QVERIFY2(sim.start({"--lock-loss-after", "2"}), qPrintable(sim.errorString()));
        m_ui.start(size);
        signIn(sim);

        // A first start: the five settings show their defaults.
        QCOMPARE(home()->hUnitInput()->valueText(), QString("6"));
        QCOMPARE(home()->centerInput()->valueText(), QString("603"));
        QCOMPARE(home()->vUnitInput()->valueText(), QString("0.5"));
        QCOMPARE(home()->vCenterInput()->valueText(), QString("2"));
        QCOMPARE(home()->refreshItem()->valueText(), QString("1000"));

        // Line A on with an address: its trace arrives.
        ModemItemInput* lineA = home()->modemA();
        ModemItemInput* lineB = home()->modemB();
        m_ui.enterAddress(lineA, "10.1.2.3");
        m_ui.switchLine(lineA, true);
        QTRY_VERIFY_WITH_TIMEOUT(pointsOf(0) > 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(driver()->lineSeries(0) != nullptr, 5000);

        // Line B on the same modem: its trace too, from the same requests as line A (every request
        // gets a fresh sweep, so two requests would never give equal traces).
        m_ui.enterAddress(lineB, "10.1.2.3");
        m_ui.switchLine(lineB, true);
        QTRY_VERIFY_WITH_TIMEOUT(pointsOf(1) > 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(sameSweep(), 5000);
        QVERIFY(m->lineDP(0) != m->lineDP(1));

        // Hold freezes line A's trace; released, it moves again.
        m_ui.tap(part(lineA, "holdBtn"));
        QTRY_VERIFY(m->modemAOption()->isHold());
        const SharedPointList frozen = m->lineDP(0);
        QTest::qWait(2200);
        QCOMPARE(m->lineDP(0), frozen);
        m_ui.tap(part(lineA, "holdBtn"));
        QTRY_VERIFY(!m->modemAOption()->isHold());
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(0) != frozen, 5000);

        // Max and min hold, then live again.
        m_ui.showPage(false);
        QQuickItem* modes = part(home(), "holdingGroup");
        QVERIFY(modes);
        for (const auto& [choice, mode] :
             {std::pair{"maxChoice", "max"}, {"minChoice", "min"}, {"liveChoice", "live"}}) {
            QQuickItem* button = nullptr;
            for (QQuickItem* item : modes->findChildren<QQuickItem*>())
                if (item->objectName() == choice)
                    button = item;
            m_ui.tap(button);
            QTRY_COMPARE(m->displayMode(), QString(mode));
        }

        // Markers A and B keep their read-outs on the chart.
        m_ui.tap(markerButton("A"));
        QTRY_VERIFY(chart()->property("showLineA").toBool());
        m_ui.tap(markerButton("B"));
        QTRY_VERIFY(chart()->property("showLineB").toBool());

        // The settings hidden and shown again (the phone's switch, the tablet's request).
        if (phone) {
            m_ui.showPage(true);
            QCOMPARE(window()->findChild<QQuickItem*>("switchLabel")->property("text").toString(),
                     QString("Chart"));
            m_ui.showPage(false);
            QCOMPARE(window()->findChild<QQuickItem*>("switchLabel")->property("text").toString(),
                     QString("Setting"));
        } else {
            QQuickItem* panel = home()->findChild<QQuickItem*>("settingsPanel");
            m_ui.tap(chart()->property("pullDownBtn").value<QQuickItem*>());
            QTRY_COMPARE(home()->state(), QString("hideSettings"));
            QVERIFY(!panel->isVisible());
            // The chart takes the room, and its plot area comes back with the redraw.
            QTRY_VERIFY(chart()->property("chart").value<QQuickItem*>()->isVisible());
            QSignalSpy frames(window(), &QQuickWindow::frameSwapped);
            m_ui.tap(chart()->property("pullDownBtn").value<QQuickItem*>());
            QTRY_COMPARE(home()->state(), QString("showSettings"));
            QVERIFY(panel->isVisible());
            // The panel is back in the row once a frame has laid it out; a finger comes later.
            QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, 5000);
        }

        // Axis and refresh choices, for the next sign-in.
        choose(home()->hUnitInput(), 12);
        choose(home()->refreshItem(), 500);
        QCOMPARE(m->hUnit(), 12.0);
        QCOMPARE(m->refreshTime(), 500.0);

        // An invalid address: a prompt for three seconds, then gone.
        m_ui.switchLine(lineB, false);
        m_ui.enterAddress(lineB, "1.2.3");
        QQuickItem* strip = home()->findChild<QQuickItem*>("promptDisp");
        QTRY_VERIFY(strip->isVisible());
        QCOMPARE(home()->prompt(), QString("Please enter a valid IP address."));
        QTRY_VERIFY_WITH_TIMEOUT(!strip->isVisible(), 4500);

        // A modem whose monitor loses its lock: an alert for line 2, which goes off; line A and the
        // timer go on.
        m_ui.enterAddress(lineB, "10.255.0.7");
        m_ui.switchLine(lineB, true);
        QTRY_VERIFY_WITH_TIMEOUT(!MyPopUpContainer::openPopUps().isEmpty(), 20000);
        MyPopUpContainer* alert = MyPopUpContainer::openPopUps().last();
        QCOMPARE(alert->titleText(), QString("Error for Line2"));
        QTRY_VERIFY(!m->modemBOption()->isTurnOn());
        QVERIFY(m->modemAOption()->isTurnOn());
        QVERIFY(driver()->timerActive());
        m_ui.tap(alert->findChild<QQuickItem*>("okButton"));
        QTRY_VERIFY(MyPopUpContainer::openPopUps().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(0) != frozen && pointsOf(0) > 1, 5000);

        // Back to the sign-in screen, another server, and in again: lines off, the axis as chosen,
        // the refresh time 1000.
        simtest::SimServer other;
        QVERIFY2(other.start(), qPrintable(other.errorString()));
        window()->findChild<ActionContentComp*>("actionContent")->serverConnectionClicked(m_ui.stackTop());
        QTRY_VERIFY(form() && form()->window());
        QTRY_VERIFY(!m_ui.stack()->property("busy").toBool());
        QPointer<HomeViewHelper> first = home();
        signIn(other);
        QVERIFY(home() != nullptr);
        QTRY_VERIFY(!first);
        QVERIFY(!m->modemAOption()->isTurnOn() && !m->modemBOption()->isTurnOn());
        QCOMPARE(m->modemAOption()->ip(), QString(""));
        QCOMPARE(home()->modemA()->ip(), QString(""));
        QCOMPARE(m->hUnit(), 12.0);
        QCOMPARE(home()->hUnitInput()->valueText(), QString("12"));
        QCOMPARE(m->refreshTime(), 1000.0);
        QCOMPARE(home()->refreshItem()->valueText(), QString("1000"));
    }
};

QTEST_MAIN(TstHomeFlow)
#include "tst_homeflow.moc"
