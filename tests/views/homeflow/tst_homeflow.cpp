// A technician's session on each home screen, against the simulated server, as a user goes: sign in,
// lines on, a shared modem, hold, display modes, markers, the settings pages, an invalid address, a
// lost lock, and back to the sign-in screen for another server.
#include "Ambrelix.h"
#include "SimServer.h"
#include "bus/EventBus.h"
#include "commands/BaseCommand.h"
#include "components/actionContent/ActionContentComp.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/charts/FrequencyChartBase.h"
#include "components/elements/IconLabelCallout.h"
#include "components/elements/InputPopBox.h"
#include "components/elements/ModemItemInput.h"
#include "components/elements/SettingValueLists.h"
#include "components/popup/MyPopUpContainer.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "views/HomeViewHelper.h"
#include "views/LoginView.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using storage::LocalStore;

class TstHomeFlow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Ambrelix> m_app;
    QQuickWindow* m_window = nullptr;
    SpectrumModel* m = nullptr;
    bool m_phone = false;

    QQuickItem* stack() const { return m_window->findChild<QQuickItem*>("viewStack"); }
    QQuickItem* stackTop() const { return stack()->property("currentItem").value<QQuickItem*>(); }
    HomeViewHelper* home() const { return qobject_cast<HomeViewHelper*>(stackTop()); }
    ServerSettingCompV* form() const {
        QQuickItem* top = stackTop();
        return top ? top->findChild<ServerSettingCompV*>("serverSettings") : nullptr;
    }
    static QQuickItem* part(QObject* o, const char* name) { return o->property(name).value<QQuickItem*>(); }
    FrequencyChartBase* driver() const { return home()->findChild<FrequencyChartBase*>(); }
    QObject* chart() const { return driver()->property("chart").value<QObject*>(); }

    void tap(QQuickItem* item) {
        QVERIFY(item);
        QTRY_VERIFY(item->isVisible());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    void typeText(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }
    void typeInto(const char* field, const QString& text) {
        QQuickItem* f = form()->findChild<QQuickItem*>(field);
        QVERIFY(f);
        f->forceActiveFocus();
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window, Qt::Key_Delete);
        typeText(text);
        QCOMPARE(f->property("text").toString(), text);
    }
    void signIn(const simtest::SimServer& sim) {
        typeInto("hostInput", "127.0.0.1");
        typeInto("portInput", QString::number(sim.port()));
        typeInto("userName", simtest::SimServer::User);
        typeInto("pwd", sim.password());
        tap(form()->findChild<QQuickItem*>("okBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(home() && home()->controlsReady(), 15000);
        QCOMPARE(home()->objectName(),
                 m_phone ? QString("SpectrumAnalyzerHomeViewV") : QString("SpectrumAnalyzerHomeView"));
        QTRY_VERIFY(!stack()->property("busy").toBool());
    }
    // The phone shows settings and chart on two pages; the tablet shows both.
    void showPage(bool settings) {
        if (!m_phone)
            return;
        if ((home()->state() == "showSettings") == settings)
            return;
        tap(m_window->findChild<QQuickItem*>("switchGroup"));
        QCOMPARE(home()->state(), settings ? QString("showSettings") : QString("hideSettings"));
    }
    void enterAddress(ModemItemInput* line, const QString& address) {
        showPage(true);
        tap(part(line, "inputGroup"));
        QTRY_VERIFY(line->popBox());
        InputPopBox* box = line->popBox();
        QQuickItem* field = part(box, "ipInput");
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window, Qt::Key_Delete);
        typeText(address);
        tap(part(box, "okBtn"));
        QTRY_VERIFY(!line->popBox());
    }
    void switchLine(ModemItemInput* line, bool on) {
        showPage(true);
        if (line->isTurnOn() != on)
            tap(part(line, "checkBox"));
        QTRY_COMPARE(line->isTurnOn(), on);
    }
    QQuickItem* markerButton(const QString& letter) const {
        for (QQuickItem* item : chart()->findChildren<QQuickItem*>())
            if (item->property("label").toString() == letter && item->property("backgroundColor").isValid())
                return item;
        return nullptr;
    }
    void choose(IconLabelCallout* control, double value) {
        showPage(true);
        tap(part(control->property("look").value<QObject*>(), "valueDisplay"));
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
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
    }

    void init() {
        bus::EventBus::instance().reset();
        BaseCommand::resetRequestTables();
        QFile::remove(m_dir.filePath("settings.ini"));
        LocalStore::instance().setFileName(m_dir.filePath("settings.ini"));
        m->setIsLogin(false);
        m->setHUnit(6);
        m->setCenterFrequency(603);
        m->setVUnit(0.5);
        m->setVCenter(2);
        m->setDisplayMode("live");
    }

    void cleanup() {
        m_app.reset();
        m_window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void technicianSession_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet 1280 x 800") << QSize(1280, 800) << false;
        QTest::newRow("phone 412 x 860") << QSize(412, 860) << true;
    }
    void technicianSession() {
        QFETCH(QSize, size);
        QFETCH(bool, phone);
        m_phone = phone;
        simtest::SimServer sim;
        QVERIFY2(sim.start({"--lock-loss-after", "2"}), qPrintable(sim.errorString()));
        m_app = std::make_unique<Ambrelix>();
        QVERIFY(m_app->start());
        m_window = qobject_cast<QQuickWindow*>(m_app->engine().rootObjects().value(0));
        m_window->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_VERIFY(form() && form()->window());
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
        enterAddress(lineA, "10.1.2.3");
        switchLine(lineA, true);
        QTRY_VERIFY_WITH_TIMEOUT(pointsOf(0) > 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(driver()->lineSeries(0) != nullptr, 5000);

        // Line B on the same modem: its trace too, from the same requests as line A (every request
        // gets a fresh sweep, so two requests would never give equal traces).
        enterAddress(lineB, "10.1.2.3");
        switchLine(lineB, true);
        QTRY_VERIFY_WITH_TIMEOUT(pointsOf(1) > 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(sameSweep(), 5000);
        QVERIFY(m->lineDP(0) != m->lineDP(1));

        // Hold freezes line A's trace; released, it moves again.
        tap(part(lineA, "holdBtn"));
        QTRY_VERIFY(m->modemAOption()->isHold());
        const SharedPointList frozen = m->lineDP(0);
        QTest::qWait(2200);
        QCOMPARE(m->lineDP(0), frozen);
        tap(part(lineA, "holdBtn"));
        QTRY_VERIFY(!m->modemAOption()->isHold());
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(0) != frozen, 5000);

        // Max and min hold, then live again.
        showPage(false);
        QQuickItem* modes = part(home(), "holdingGroup");
        QVERIFY(modes);
        for (const auto& [choice, mode] :
             {std::pair{"maxChoice", "max"}, {"minChoice", "min"}, {"liveChoice", "live"}}) {
            QQuickItem* button = nullptr;
            for (QQuickItem* item : modes->findChildren<QQuickItem*>())
                if (item->objectName() == choice)
                    button = item;
            tap(button);
            QTRY_COMPARE(m->displayMode(), QString(mode));
        }

        // Markers A and B keep their read-outs on the chart.
        tap(markerButton("A"));
        QTRY_VERIFY(chart()->property("showLineA").toBool());
        tap(markerButton("B"));
        QTRY_VERIFY(chart()->property("showLineB").toBool());

        // The settings hidden and shown again (the phone's switch, the tablet's request).
        if (phone) {
            showPage(true);
            QCOMPARE(m_window->findChild<QQuickItem*>("switchLabel")->property("text").toString(),
                     QString("Chart"));
            showPage(false);
            QCOMPARE(m_window->findChild<QQuickItem*>("switchLabel")->property("text").toString(),
                     QString("Setting"));
        } else {
            QQuickItem* panel = home()->findChild<QQuickItem*>("settingsPanel");
            tap(chart()->property("pullDownBtn").value<QQuickItem*>());
            QTRY_COMPARE(home()->state(), QString("hideSettings"));
            QVERIFY(!panel->isVisible());
            // The chart takes the room, and its plot area comes back with the redraw.
            QTRY_VERIFY(chart()->property("chart").value<QQuickItem*>()->isVisible());
            QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
            tap(chart()->property("pullDownBtn").value<QQuickItem*>());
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
        switchLine(lineB, false);
        enterAddress(lineB, "1.2.3");
        QQuickItem* strip = home()->findChild<QQuickItem*>("promptDisp");
        QTRY_VERIFY(strip->isVisible());
        QCOMPARE(home()->prompt(), QString("Please enter a valid IP address."));
        QTRY_VERIFY_WITH_TIMEOUT(!strip->isVisible(), 4500);

        // A modem whose monitor loses its lock: an alert for line 2, which goes off; line A and the
        // timer go on.
        enterAddress(lineB, "10.255.0.7");
        switchLine(lineB, true);
        QTRY_VERIFY_WITH_TIMEOUT(!MyPopUpContainer::openPopUps().isEmpty(), 20000);
        MyPopUpContainer* alert = MyPopUpContainer::openPopUps().last();
        QCOMPARE(alert->titleText(), QString("Error for Line2"));
        QTRY_VERIFY(!m->modemBOption()->isTurnOn());
        QVERIFY(m->modemAOption()->isTurnOn());
        QVERIFY(driver()->timerActive());
        tap(alert->findChild<QQuickItem*>("okButton"));
        QTRY_VERIFY(MyPopUpContainer::openPopUps().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(0) != frozen && pointsOf(0) > 1, 5000);

        // Back to the sign-in screen, another server, and in again: lines off, the axis as chosen,
        // the refresh time 1000.
        simtest::SimServer other;
        QVERIFY2(other.start(), qPrintable(other.errorString()));
        m_window->findChild<ActionContentComp*>("actionContent")->serverConnectionClicked(stackTop());
        QTRY_VERIFY(form() && form()->window());
        QTRY_VERIFY(!stack()->property("busy").toBool());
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
