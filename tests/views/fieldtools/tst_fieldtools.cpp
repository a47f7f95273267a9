// A technician's walk through the field tools in the real application against the simulated server,
// on each layout: save line 1's trace as a reference from the button beside its input, change the
// modem, show the reference, read Δ ref beside marker A's read-out, set a lower limit and see the
// verdict; the menu offers the same "Save as reference".
#include "Ambrelix.h"
#include "RunningApp.h"
#include "SimServer.h"
#include "components/charts/FrequencyChartBase.h"
#include "components/charts/MeasureDisplay.h"
#include "components/elements/ModemItemInput.h"
#include "model/LevelLimits.h"
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"
#include "views/HomeViewHelper.h"

#include <QAccessible>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

class TstFieldTools : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_references;
    testsupport::RunningApp m_ui;
    SpectrumModel* m = nullptr;

    QQuickWindow* window() const { return m_ui.window(); }
    HomeViewHelper* home() const { return m_ui.home(); }
    static QQuickItem* part(QObject* o, const char* name) { return testsupport::RunningApp::part(o, name); }
    QQuickItem* chart() const { return home()->findChild<FrequencyChartBase*>()->chart(); }
    // The visible item of that name in the window (pop-ups included), else the first.
    QQuickItem* named(const char* name) const { return m_ui.shownItem(QString::fromLatin1(name)); }
    // The settings scroll: the item is brought into its visible part first.
    void tapInView(QQuickItem* item) {
        QVERIFY(item);
        testsupport::RunningApp::scrollIntoView(item);
        m_ui.tap(item);
    }
    // The "Save as reference" dialog that is open, if any.
    QObject* openSaveDialog() const {
        for (QObject* d : window()->findChildren<QObject*>("saveReferenceDialog"))
            if (d->property("opened").toBool())
                return d;
        return nullptr;
    }
    QQuickItem* markerButton(const QString& letter) const { return m_ui.markerButton(chart(), letter); }
    QQuickItem* buttonWithText(const QString& text) const {
        return testsupport::RunningApp::buttonWithText(window()->contentItem(), text);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
    }

    void init() {
        testsupport::RunningApp::resetState(m_dir);
        QDir(m_references.path()).removeRecursively();
        m->references()->setFolder(m_references.path());
        m->levelLimits()->clear();
        m->setHUnit(6);
        m->setCenterFrequency(603);
        m->setVUnit(0.5);
        m->setVCenter(2);
        m->setDisplayMode("live");
    }

    void cleanup() {
        m->levelLimits()->clear();
        m_ui.stop();
    }

    void walk_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet") << QSize(1280, 800) << false;
        QTest::newRow("phone") << QSize(412, 860) << true;
    }
    void walk() {
        QFETCH(QSize, size);
        QFETCH(bool, phone);
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        m_ui.setPhone(phone);
        m_ui.start(size);
        m_ui.signIn(sim);
        if (QTest::currentTestFailed())
            return;
        ModemItemInput* line1 = home()->modemA();
        m_ui.enterAddress(line1, "10.1.2.3");
        m_ui.switchLine(line1, true);
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(0) && m->lineDP(0)->size() > 100, 15000);

        // The buttons beside the line inputs and the settings panel's each have a name of their own
        // that says their line.
        QStringList names;
        for (int line = 0; line < 2; ++line) {
            ModemItemInput* input = line == 0 ? home()->modemA() : home()->modemB();
            for (QQuickItem* button :
                 {part(input, "saveReferenceBtn"), named(line == 0 ? "saveReference1" : "saveReference2")}) {
                QVERIFY(button);
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
                QVERIFY(a);
                const QString name = a->text(QAccessible::Name);
                QVERIFY2(name.contains(QStringLiteral("ine %1 ").arg(line + 1)) && name.contains("reference"),
                         qPrintable(name));
                names << name;
            }
        }
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), 4);

        // Saved from the button beside the line input, under the offered name.
        m_ui.showPage(true);
        m_ui.tap(part(line1, "saveReferenceBtn"));
        QTRY_VERIFY(openSaveDialog());
        QQuickItem* nameField = named("referenceName");
        QVERIFY(nameField && nameField->isVisible());
        const QString offered = nameField->property("text").toString();
        QVERIFY2(offered.startsWith("10.1.2.3 "), qPrintable(offered));
        QTRY_VERIFY(nameField->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(!openSaveDialog());
        QCOMPARE(m->references()->count(), 1);
        QTRY_COMPARE(home()->prompt(), QString("Saved as reference: %1").arg(offered));

        // Another modem on line 1, then the reference shown from the References panel.
        m_ui.enterAddress(line1, "10.253.0.1");
        QTRY_VERIFY_WITH_TIMEOUT(
            m->modemAOption()->ip() == "10.253.0.1" && m->lineDP(0) && m->lineDP(0)->size() > 100, 15000);
        QQuickItem* show = nullptr;
        QTRY_VERIFY((show = buttonWithText("Show")));
        tapInView(show);
        QTRY_VERIFY(m->references()->shown());
        QCOMPARE(m->references()->shown()->name, offered);

        // Marker A where the plot is tapped: Δ ref beside (tablet) or under (phone) its read-out,
        // which keeps its values.
        m_ui.showPage(false);
        auto* readoutA = chart()->property("dispA").value<MeasureDisplay*>();
        QVERIFY(readoutA);
        m_ui.tap(markerButton("A"));
        QTRY_VERIFY(readoutA->isVisible());
        QQuickItem* caption = named("markerADeltaRef");
        QVERIFY(caption);
        QTRY_VERIFY(caption->isVisible());
        const QString delta = caption->property("text").toString();
        QVERIFY2(
            QRegularExpression(QString::fromUtf8("^Δ ref 1: [+-]?\\d+\\.\\d\\d$")).match(delta).hasMatch(),
            qPrintable(delta));
        QVERIFY(!readoutA->lineAText().isEmpty());
        // Once laid out: clear of the read-out, inside the window.
        const auto besideReadout = [&] {
            const QRectF readoutBox = readoutA->mapRectToScene(readoutA->boundingRect());
            const QRectF captionBox = caption->mapRectToScene(caption->boundingRect());
            return !readoutBox.intersects(captionBox) &&
                   (phone ? captionBox.top() >= readoutBox.bottom()
                          : captionBox.left() >= readoutBox.right()) &&
                   QRectF(QPointF(0, 0), QSizeF(window()->size())).contains(captionBox);
        };
        QTRY_VERIFY(besideReadout());
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(caption);
        QVERIFY(a11y);
        QCOMPARE(a11y->text(QAccessible::Name), QString("Marker A %1").arg(delta));
        QTRY_VERIFY(named("mainDeltaRef") && named("mainDeltaRef")->isVisible());

        // A lower limit from the Limits panel: the verdict names what failed.
        m_ui.showPage(true);
        QQuickItem* lower = named("lowerLimit");
        tapInView(lower);
        QTRY_VERIFY(lower->hasActiveFocus());
        m_ui.typeText("10");
        tapInView(named("applyLimits"));
        QTRY_VERIFY(m->levelLimits()->active());
        m_ui.showPage(false);
        QQuickItem* verdict = named("verdictStrip");
        QVERIFY(verdict);
        QTRY_VERIFY(verdict->isVisible());
        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(verdict);
        QVERIFY(alert);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        const QString said = alert->text(QAccessible::Name);
        QVERIFY2(QRegularExpression("^Line 1: \\d+ channels? below 10\\.0 dBmV$").match(said).hasMatch(),
                 qPrintable(said));

        // The menu's entry opens the same dialog, for line 1.
        m_ui.tap(window()->findChild<QQuickItem*>("menuButton"));
        QQuickItem* entry = named("saveReferenceMenuBtn");
        QVERIFY(entry);
        QTRY_VERIFY(entry->isVisible());
        m_ui.tap(entry);
        QTRY_VERIFY(openSaveDialog());
        QVERIFY(named("referenceLine1")->property("checked").toBool());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!openSaveDialog());
        QCOMPARE(m->references()->count(), 1);
    }
};

QTEST_MAIN(TstFieldTools)
#include "tst_fieldtools.moc"
