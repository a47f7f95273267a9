// Ctrl + wheel and Shift + wheel on the chart of the real application, at a real X display: the
// pointer, the wheel and the modifier keys come from the X server (its test extension, driven with
// xdotool), through Qt's X11 platform, as a mouse gives them. Ctrl + wheel steps H. Unit and Shift +
// wheel V. Unit through their offered lists, the controls show the new values, and the line is
// re-profiled once for the changed horizontal setting; the plain wheel leaves the scale alone.
#include "RunningApp.h"
#include "SimServer.h"
#include "bus/EventBus.h"
#include "components/common/ChartPlotArea.h"
#include "components/elements/ModemItemInput.h"
#include "components/elements/SettingValueLists.h"
#include "events/getData/UpdateProfileEvent.h"
#include "model/SpectrumModel.h"
#include "views/HomeViewHelper.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstWheelAtDisplay : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    testsupport::RunningApp m_ui;
    SpectrumModel* m = nullptr;

    HomeViewHelper* home() const { return m_ui.home(); }
    QString shown(const char* control) const {
        return testsupport::RunningApp::part(home(), control)->property("valueText").toString();
    }
    // The X server's own input: fails the test when xdotool is missing or refuses.
    static void xdotool(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        QVERIFY2(tool.waitForFinished(10000), "xdotool (scripts/install-deps.sh installs it) did not run");
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                 qPrintable(QString::fromLocal8Bit(tool.readAllStandardError())));
    }
    // One notch of the wheel with `modifier` held ("" for none); button 4 turns it away from the user.
    void notch(const QString& modifier, int button) {
        QStringList arguments;
        if (!modifier.isEmpty())
            arguments << "keydown" << modifier;
        arguments << "click" << QString::number(button);
        if (!modifier.isEmpty())
            arguments << "keyup" << modifier;
        xdotool(arguments);
    }

private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 qPrintable("needs the X11 platform at a display, not " + QGuiApplication::platformName()));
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

    void modifiedWheelStepsTheScale() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        m_ui.start(QSize(1280, 800));
        m_ui.signIn(sim);
        if (QTest::currentTestFailed())
            return;
        m_ui.enterAddress(home()->modemA(), "10.1.2.3");
        m_ui.switchLine(home()->modemA(), true);
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(0) && m->lineDP(0)->size() > 1, 10000);
        const QString hBefore = shown("hUnitInput"), vBefore = shown("vUnitInput");
        QCOMPARE(m->hUnit(), 6.0);
        QCOMPARE(m->vUnit(), 0.5);

        // The pointer over the middle of the plot, where the window is on the screen.
        QQuickItem* plot = m_ui.window()->findChild<ChartPlotArea*>();
        QVERIFY(plot && plot->isVisible());
        const QPoint centre = m_ui.window()->mapToGlobal(
            plot->mapToScene(QPointF(plot->width() / 2, plot->height() / 2)).toPoint());
        xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
        if (QTest::currentTestFailed())
            return;
        // The profile updates the driver sends from here on.
        int updates = 0;
        bus::EventBus::instance().addEventListener(UpdateProfileEvent::EVENT_TYPE, this,
                                                   [&updates](const bus::EventPtr&) { ++updates; });

        // The plain wheel scrolls, it does not zoom.
        notch(QString(), 4);
        QTest::qWait(600);
        QCOMPARE(m->hUnit(), 6.0);
        QCOMPARE(m->vUnit(), 0.5);

        // Ctrl + wheel: H. Unit one step along its list, shown in its control; once the burst has
        // ended the line is re-profiled once.
        notch("ctrl", 4);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(m->hUnit() != 6.0);
        const double h = m->hUnit();
        QVERIFY2(SettingValueLists::offers(QStringLiteral("hUnit"), h), qPrintable(QString::number(h)));
        QTRY_VERIFY(shown("hUnitInput") != hBefore);
        QCOMPARE(m->vUnit(), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(updates, 1, 5000);
        QTest::qWait(600);
        QCOMPARE(updates, 1);

        // Shift + wheel, the other way: V. Unit one step, H. Unit as it was.
        notch("shift", 5);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(m->vUnit() != 0.5);
        QVERIFY2(SettingValueLists::offers(QStringLiteral("vUnit"), m->vUnit()),
                 qPrintable(QString::number(m->vUnit())));
        QTRY_VERIFY(shown("vUnitInput") != vBefore);
        QCOMPARE(m->hUnit(), h);
        QTest::qWait(600);
        QCOMPARE(updates, 1); // vertical settings are the client's own
    }
};

QTEST_MAIN(TstWheelAtDisplay)
#include "tst_wheelatdisplay.moc"
