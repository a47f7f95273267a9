// The additions to the home screens in the real application against the simulated server, on each
// layout: the sweep ages beside the main read-out ("held" for a held line), the B − A read-out once
// both markers are placed, the channel view switched from the settings and remembered across starts,
// and the export of the traces (CSV) and of the chart (PNG) through the action-bar menu.
#include "RunningApp.h"
#include "SimServer.h"
#include "components/actionContent/ActionContentComp.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/charts/ChartImageExport.h"
#include "components/charts/FrequencyChartBase.h"
#include "components/charts/MeasureDisplay.h"
#include "components/charts/NoAnswerWatch.h"
#include "components/elements/ModemItemInput.h"
#include "components/popup/MyPopUpContainer.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "utils/ChartRecordPainter.h"
#include "utils/Constants.h"
#include "utils/NumberFormatUtils.h"
#include "views/HomeViewHelper.h"

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using storage::LocalStore;

// The tests share one model and one RunningApp: init() puts the model's units and display mode
// back before each test or row, and each test starts the application itself, with a simulated
// server of its own.
class TstHomeExtras : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Receives the exported files, apart from m_dir, which init() hands to resetState(). Its
    // subfolder "missing" is never created, and the failed export depends on that.
    QTemporaryDir m_exports;
    testsupport::RunningApp m_ui;
    // Borrowed from getInstance() in initTestCase() and not owned here.
    SpectrumModel* m = nullptr;

    QQuickWindow* window() const { return m_ui.window(); }
    QQuickItem* stack() const { return m_ui.stack(); }
    HomeViewHelper* home() const { return m_ui.home(); }
    static QQuickItem* part(QObject* o, const char* name) { return testsupport::RunningApp::part(o, name); }
    // Looked up at each call instead of being kept, because extrasOnScreen() replaces the home
    // screen near its end and a stored pointer would still mean the old one. Needs a signed-in
    // home screen, as do the helpers built on it.
    FrequencyChartBase* driver() const { return home()->findChild<FrequencyChartBase*>(); }
    QQuickItem* chart() const { return driver()->chart(); }
    // Gives null when the chart has no item of that name, so callers check the result before they
    // use it.
    QQuickItem* inChart(const char* name) const { return chart()->findChild<QQuickItem*>(name); }
    MeasureDisplay* display(const char* name) const {
        return chart()->property(name).value<MeasureDisplay*>();
    }
    // A missing item reads as empty text, so a comparison with an expected caption fails with a
    // message instead of crashing the run.
    QString textOf(QQuickItem* item) const { return item ? item->property("text").toString() : QString(); }
    QObject* dropDown() const { return m_ui.dropDown(); }
    QQuickItem* menuEntry(const char* name) const { return m_ui.menuEntry(name); }
    void tapAt(QQuickItem* item, double xFraction) { m_ui.tapAt(item, xFraction); }
    QQuickItem* markerButton(const QString& letter) const { return m_ui.markerButton(chart(), letter); }
    void openMenu() { m_ui.openMenu(); }
    void closeMenu() {
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!dropDown()->property("visible").toBool());
    }
    QQuickItem* channelSwitch() const { return home()->findChild<QQuickItem*>("channelSwitch"); }
    // The header value of a key in an exported CSV ("key,value").
    static QString headerValue(const QByteArray& csv, const QString& key) {
        for (const QByteArray& row : csv.split('\n')) {
            const QString line = QString::fromUtf8(row).trimmed();
            if (line.startsWith(key + ','))
                return line.section(',', 1, 1);
        }
        return QString();
    }

private slots:
    void initTestCase() {
        // Set before the model is first fetched, so that standard paths asked for from then on lie
        // in Qt's test location and not among the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
    }

    void init() {
        testsupport::RunningApp::resetState(m_dir);
        // These two values fix the frequency range the CSV and report checks expect: 6 MHz per
        // division around 603 MHz is 573 to 633 MHz.
        m->setHUnit(6);
        m->setCenterFrequency(603);
        m->setVUnit(0.5);
        m->setVCenter(2);
        m->setDisplayMode("live");
    }

    void cleanup() {
        // The choosers set in extrasOnScreen() capture that function's path strings by reference,
        // so one left in place after the test would read strings that no longer exist. This also
        // runs when a check has ended the test early.
        ActionContentComp::chooseExportFile() = nullptr;
        m_ui.stop();
    }

    // The server stops answering: once a line has had no sweep for three periods and its fetches
    // fail, a banner over the plot says since when and how often it retries, and the line's trace is
    // veiled; a sweep takes both away. The watch's clock is the test's, the failures real.
    void serverGoneIsSaidSo() {
        m_ui.setPhone(false);
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        m_ui.start(QSize(1280, 800));
        m_ui.signIn(sim);
        // A failed check inside signIn() returns from signIn() alone, so the test has to ask
        // whether it failed and stop by itself.
        if (QTest::currentTestFailed())
            return;
        auto* watch = chart()->property("noAnswer").value<NoAnswerWatch*>();
        QVERIFY(watch);
        qint64 now = QDateTime(QDate(2026, 12, 31), QTime(14, 2, 11)).toMSecsSinceEpoch();
        // The lambda reads now by reference, so adding to now moves the watch's clock without
        // waiting. It is installed before the line is switched on, so that the first sweep is
        // already timed by it.
        watch->setClock([&now] { return now; });
        m_ui.enterAddress(home()->modemA(), "10.1.2.3");
        m_ui.switchLine(home()->modemA(), true);
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(0) && m->lineDP(0)->size() > 1, 10000);
        QQuickItem* banner = inChart("noAnswerBanner");
        QQuickItem* veilA = inChart("veilA");
        QVERIFY(banner && veilA);
        QVERIFY(!banner->isVisible());
        // The clock has not moved since it was installed, so this is the time of the latest sweep
        // however many have arrived.
        const qint64 lastSweep = now;

        sim.stop();
        // Waits for a fetch to fail for real before the clock is moved: the banner needs both the
        // failure and the elapsed time, and the next checks vary the time alone.
        QTRY_VERIFY_WITH_TIMEOUT(
            chart()->property("chartTitle").toString().startsWith("Receive data for [1]"), 10000);
        // Failed, but not yet three periods without a sweep.
        now += 2900;
        // Calling check() directly makes the watch judge at this exact clock value. 2900 ms is
        // still short of three periods of 1000 ms.
        watch->check();
        QVERIFY(!banner->isVisible());
        // 2900 + 200 = 3100 ms without a sweep, now past the 3000 ms limit.
        now += 200;
        watch->check();
        QVERIFY(banner->isVisible());
        QVERIFY(watch->lineASilent());
        QVERIFY(veilA->isVisible());
        QVERIFY(!inChart("veilB")->isVisible());
        // The time shown is that of the last sweep, 14:02:11, and not the moment the silence was
        // noticed, which is 14:02:14 on the test's clock.
        QCOMPARE(textOf(inChart("noAnswerText")),
                 QString::fromUtf8("No answer from the server since %1 \xE2\x80\x94 retrying every 1 s")
                     .arg(QDateTime::fromMSecsSinceEpoch(lastSweep).toString("HH:mm:ss")));
        // The standard status text stays beside it; the trace keeps its own opacity.
        QVERIFY(chart()->property("chartTitle").toString().startsWith("Receive data for [1]"));
        QCOMPARE(driver()->lineSeries(0)->opacity(), 1.0);
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(banner);
        QVERIFY(a11y);
        QCOMPARE(a11y->role(), QAccessible::AlertMessage);
        QCOMPARE(a11y->text(QAccessible::Name), textOf(inChart("noAnswerText")));

        // A sweep arrives: both go at once.
        m->setLineDP(0, std::make_shared<PointList>(PointList{{600, 1, "OK"}, {601, 1, "OK"}}));
        // A plain QVERIFY with no wait and no check() before it: setLineDP() itself has to take
        // the banner and the veil away. The server is still stopped, so the hand-made sweep of two
        // points is what clears them.
        QVERIFY(!banner->isVisible());
        QVERIFY(!veilA->isVisible());
    }

    void extrasOnScreen_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet 1024 x 700") << QSize(1024, 700) << false;
        QTest::newRow("tablet 1280 x 800") << QSize(1280, 800) << false;
        QTest::newRow("phone 412 x 860") << QSize(412, 860) << true;
    }
    // One long walk in which later steps use what earlier ones left: the exports need both lines
    // on, not held, and both markers placed. Items fetched along the way belong to the first home
    // screen and must not be used once it is replaced near the end.
    void extrasOnScreen() {
        QFETCH(QSize, size);
        QFETCH(bool, phone);
        m_ui.setPhone(phone);
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        m_ui.start(size);

        // The sign-in screen has no chart to export.
        openMenu();
        // The entries must exist first, so that the checks below speak of hidden entries and not
        // of absent ones.
        QVERIFY(menuEntry("exportCsvBtn") && menuEntry("exitBtn"));
        QVERIFY(!menuEntry("exportCsvBtn")->isVisible());
        QVERIFY(!menuEntry("exportPngBtn")->isVisible());
        QVERIFY(!menuEntry("reportBtn")->isVisible());
        closeMenu();

        m_ui.signIn(sim);
        if (QTest::currentTestFailed())
            return;

        // The channel view starts off, in a layer of its own beside the grid the redraw empties.
        QQuickItem* overlay = inChart("channelOverlay");
        QVERIFY(overlay);
        QVERIFY(!overlay->isVisible());
        QVERIFY(!home()->showChannels());
        // Nothing is stored yet, so the view is off by default and not by a remembered choice. The
        // end of the test looks for a stored false, which is a different state.
        QVERIFY(!LocalStore::instance().contains(Constants::SHOW_CHANNELS));
        QVERIFY(!part(chart(), "grid")->isAncestorOf(overlay));
        QVERIFY(part(chart(), "chart")->isAncestorOf(overlay));

        // Units are captions beside the values; the amplitude unit is the user's label, remembered.
        auto captions = [this] {
            // Reads the captions afresh at each call, in the order of the names below; index 3 is
            // therefore the vertical centre's unit.
            QStringList out;
            for (const char* name :
                 {"hUnitInput", "centerInput", "vUnitInput", "vCenterInput", "refreshItem"})
                out << part(home(), name)->property("labelText").toString();
            return out;
        };
        QQuickItem* axisUnit = inChart("amplitudeAxisUnit");
        QVERIFY(axisUnit);
        QCOMPARE(captions(), (QStringList{"MHz/div", "MHz", "dBmV/div", "dBmV", "ms"}));
        QCOMPARE(textOf(inChart("frequencyAxisUnit")), QString("MHz"));
        QCOMPARE(textOf(inChart("centerFrequency")), QString("603.00"));
        QCOMPARE(textOf(axisUnit), QString("dBmV"));
        QQuickItem* unitBox = home()->findChild<QQuickItem*>("amplitudeUnit");
        QVERIFY(unitBox);
        // The argument is an index into the unit choices: 2 shows as dBm, and 4 further down as
        // none.
        m->chooseAmplitudeUnit(2);
        QCOMPARE(unitBox->property("displayText").toString(), QString("dBm"));
        QCOMPARE(captions(), (QStringList{"MHz/div", "MHz", "dBm/div", "dBm", "ms"}));
        QCOMPARE(textOf(axisUnit), QString("dBm"));
        // The store holds the unit's label, not its index.
        QCOMPARE(LocalStore::instance().text("amplitudeUnit"), std::optional<QString>("dBm"));
        m->chooseAmplitudeUnit(4);
        QCOMPARE(unitBox->property("displayText").toString(), QString("none"));
        // With no unit chosen the caption is empty, and the unit on the axis is hidden altogether.
        QCOMPARE(captions()[3], QString());
        QVERIFY(!axisUnit->isVisible());
        m->chooseAmplitudeUnit(0);

        ModemItemInput* lineA = home()->modemA();
        ModemItemInput* lineB = home()->modemB();
        // The two lines get different addresses so that the export checks can tell which line a
        // value came from.
        m_ui.enterAddress(lineA, "10.1.2.3");
        m_ui.switchLine(lineA, true);
        m_ui.enterAddress(lineB, "10.1.2.4");
        m_ui.switchLine(lineB, true);
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(0) && m->lineDP(0)->size() > 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(1) && m->lineDP(1)->size() > 1, 10000);

        // Each line's age beside the main read-out; a held line says so instead.
        m_ui.showPage(false);
        MeasureDisplay* mainReadout = display("measureDisp");
        QQuickItem* ageA = mainReadout->findChild<QQuickItem*>("ageA");
        QQuickItem* ageB = mainReadout->findChild<QQuickItem*>("ageB");
        // Anchored at both ends, so "held" or an empty text does not pass as an age.
        const QRegularExpression age(QStringLiteral("^\\d+ s$"));
        QTRY_VERIFY(ageA && ageA->isVisible());
        QTRY_VERIFY2(age.match(textOf(ageA)).hasMatch(), qPrintable(textOf(ageA)));
        QTRY_VERIFY2(age.match(textOf(ageB)).hasMatch(), qPrintable(textOf(ageB)));
        QVERIFY(display("dispA")->findChild<QQuickItem*>("ageA")->isVisible() == false);
        // Each age is a caption of its own line's group, and says so to a screen reader.
        QVERIFY(mainReadout->findChild<QQuickItem*>("groupA")->isAncestorOf(ageA));
        QVERIFY(mainReadout->findChild<QQuickItem*>("groupB")->isAncestorOf(ageB));
        // The optional s accepts both "1 second" and "2 seconds".
        const QRegularExpression spokenB(QStringLiteral("^line 2: \\d+ seconds? old$"));
        QAccessibleInterface* ageBText = QAccessible::queryAccessibleInterface(ageB);
        QVERIFY(ageBText);
        QVERIFY2(spokenB.match(ageBText->text(QAccessible::Name)).hasMatch(),
                 qPrintable(ageBText->text(QAccessible::Name)));
        // showPage(true) brings up the page with the line inputs and settings, showPage(false) the
        // one with the chart. The test changes over before it taps on either.
        m_ui.showPage(true);
        m_ui.tap(part(lineA, "holdBtn"));
        QTRY_VERIFY(m->modemAOption()->isHold());
        m_ui.showPage(false);
        QTRY_COMPARE(textOf(ageA), QString("held"));
        QVERIFY2(age.match(textOf(ageB)).hasMatch(), qPrintable(textOf(ageB)));
        m_ui.showPage(true);
        m_ui.tap(part(lineA, "holdBtn"));
        QTRY_VERIFY(!m->modemAOption()->isHold());
        m_ui.showPage(false);
        QTRY_VERIFY2(age.match(textOf(ageA)).hasMatch(), qPrintable(textOf(ageA)));

        // B − A: nothing with one marker, the differences of the two read-outs with both.
        QQuickItem* delta = inChart("markerDelta");
        QVERIFY(delta);
        QQuickItem* plot = part(chart(), "chart");
        QVERIFY(!delta->isVisible());
        // The tap picks the place and the marker button then puts its marker there. Tapping at 0.3
        // for A and 0.7 for B leaves B to the right, which the frequency check below relies on.
        tapAt(plot, 0.3);
        m_ui.tap(markerButton("A"));
        QTRY_VERIFY(chart()->property("showLineA").toBool());
        QVERIFY(!delta->isVisible());
        tapAt(plot, 0.7);
        m_ui.tap(markerButton("B"));
        QTRY_VERIFY(chart()->property("showLineB").toBool());
        QTRY_VERIFY(delta->isVisible());
        MeasureDisplay* a = display("dispA");
        MeasureDisplay* b = display("dispB");
        QVERIFY2(b->frequency() > a->frequency(),
                 qPrintable(QString("A %1, B %2").arg(a->frequency()).arg(b->frequency())));
        // The expected text formats the difference of the values instead of subtracting the two
        // shown texts. For 600.004 and 610.006 the difference is 10.002, shown as 10.00, while the
        // rounded texts would give 10.01.
        QCOMPARE(textOf(delta->findChild<QQuickItem*>("deltaFrequency")),
                 NumberFormatUtils::twoDecimals(b->frequency() - a->frequency()));
        QCOMPARE(textOf(delta->findChild<QQuickItem*>("deltaFrequencyUnit")), QString("MHz"));
        // Nothing the chart writes is cut at its edges, and the read-outs, their groups and the status
        // line keep apart (text boxes, not pixels).
        chart()->setProperty("chartTitle", QString("Receive data for [1] failed."));
        // Gives the new status text time to be laid out before positions are read.
        QTest::qWait(50);
        // Boxes are compared in scene coordinates because the items have different parents.
        const QRectF chartBox = chart()->mapRectToScene(QRectF(0, 0, chart()->width(), chart()->height()));
        QList<QPair<QString, QRectF>> boxes;
        for (QQuickItem* item : chart()->findChildren<QQuickItem*>()) {
            // Having both text and contentWidth singles out the items that draw text themselves;
            // hidden and empty ones take no room that matters.
            if (!item->isVisible() || !item->property("text").isValid() ||
                !item->property("contentWidth").isValid() || item->property("text").toString().isEmpty())
                continue;
            // An item may be wider than its writing, so the box stops at the text plus one pixel:
            // a 200 pixel item with 80 pixels of text counts as 81.
            const QRectF box = item->mapRectToScene(QRectF(
                0, 0, std::min(item->width(), item->property("contentWidth").toReal() + 1), item->height()));
            QVERIFY2(box.left() >= chartBox.left() - 0.5 && box.right() <= chartBox.right() + 0.5,
                     qPrintable(QString("%1 at %2..%3 outside %4..%5")
                                    .arg(item->property("text").toString())
                                    .arg(box.left())
                                    .arg(box.right())
                                    .arg(chartBox.left())
                                    .arg(chartBox.right())));
            const QString name = item->objectName();
            // The edge check above covers each visible text, the overlap check below just these:
            // the status line, the read-outs' values and the ages.
            if (name == "statusLine" || name == "fDisplay" || name.startsWith("value") ||
                name.startsWith("age"))
                boxes << qMakePair(item->property("text").toString(), box);
        }
        // Takes each pair once. One box is shrunk by half a pixel on each side, so that rounding
        // is no overlap: a box ending at 100.3 shrinks to 99.8 and clears a neighbour starting at
        // 100.
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes[i].second.adjusted(0.5, 0.5, -0.5, -0.5).intersects(boxes[j].second),
                         qPrintable(boxes[i].first + " overlaps " + boxes[j].first));
        QVERIFY(textOf(inChart("statusLine")) == "Receive data for [1] failed.");
        QVERIFY(inChart("statusLine")->property("truncated").toBool() == false);
        QCOMPARE(textOf(inChart("readoutALetter")), QString("A"));
        QVERIFY(inChart("readoutBLetter")->isVisible());

        QCOMPARE(textOf(delta->findChild<QQuickItem*>("deltaLineA")),
                 NumberFormatUtils::twoDecimals(b->lineAValue() - a->lineAValue()));
        QCOMPARE(textOf(delta->findChild<QQuickItem*>("deltaLineB")),
                 NumberFormatUtils::twoDecimals(b->lineBValue() - a->lineBValue()));
        // The comparison above would also hold if both sides were empty, so the text is checked to
        // be there.
        QVERIFY(!textOf(delta->findChild<QQuickItem*>("deltaLineB")).isEmpty());
        // A line switched off leaves its difference empty; the markers stay, line A's difference
        // comes back with its next sweep.
        m_ui.switchLine(lineB, false);
        m_ui.showPage(false);
        QVERIFY(delta->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!textOf(delta->findChild<QQuickItem*>("deltaLineA")).isEmpty(), 5000);
        QCOMPARE(textOf(delta->findChild<QQuickItem*>("deltaLineB")), QString());
        m_ui.switchLine(lineB, true);
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(1) && m->lineDP(1)->size() > 1, 10000);

        // The channel view from the settings: a touch-sized switch, remembered at once.
        m_ui.showPage(true);
        QQuickItem* sw = channelSwitch();
        QVERIFY(sw);
        QVERIFY(sw->height() >= 44);
        QAccessibleInterface* swA11y = QAccessible::queryAccessibleInterface(sw);
        QVERIFY(swA11y);
        QCOMPARE(swA11y->text(QAccessible::Name), QString("Channel view"));
        QVERIFY(!sw->property("checked").toBool());
        m_ui.tap(sw);
        QTRY_VERIFY(home()->showChannels());
        QCOMPARE(LocalStore::instance().boolean(Constants::SHOW_CHANNELS), std::optional<bool>(true));
        m_ui.showPage(false);
        QTRY_VERIFY(overlay->isVisible());
        // The bands are filled in after the overlay shows, so they are waited for before their
        // tints are read.
        QTRY_VERIFY(!overlay->property("bands").toList().isEmpty());
        bool tinted = false;
        // One tinted band is enough, as the number depends on the levels the simulated server
        // sends.
        for (const QVariant& band : overlay->property("bands").toList())
            tinted = tinted || band.toMap().value("tinted").toBool();
        QVERIFY(tinted);
        // Its legend: each tint with its meaning, grey included, as the bands are coloured.
        QQuickItem* legend = overlay->findChild<QQuickItem*>("channelLegend");
        QVERIFY(legend && legend->isVisible());
        const QVariantList entries = overlay->property("legend").toList();
        QStringList labels;
        for (const QVariant& e : entries)
            labels << e.toMap().value("label").toString();
        QCOMPARE(labels, (QStringList{"Alert", "Warning", "OK", "No level"}));
        // The last entry is "No level", and its colour must be the grey itself.
        QCOMPARE(entries.last().toMap().value("color").value<QColor>(), QColor(0x99, 0x99, 0x99));
        QVERIFY(
            QAccessible::queryAccessibleInterface(legend)->text(QAccessible::Name).contains("worst level"));
        // The overlay lives through the chart's redraws.
        QTest::qWait(1500);
        QVERIFY(overlay->isVisible());

        // Export through the menu, the file named without a dialog.
        const QString csvPath = m_exports.filePath(QString("traces-%1.csv").arg(phone ? "phone" : "tablet"));
        const QString pngPath = m_exports.filePath(QString("chart-%1.png").arg(phone ? "phone" : "tablet"));
        // Stands in for the file dialog: the application passes the suffix it wants to save and
        // gets the path back. The paths are captured by reference, which is why cleanup() removes
        // the function.
        ActionContentComp::chooseExportFile() = [&](const QString& suffix) {
            return QUrl::fromLocalFile(suffix == "csv" ? csvPath : pngPath);
        };
        openMenu();
        m_ui.tap(menuEntry("exportCsvBtn"));
        QTRY_VERIFY(QFile::exists(csvPath));
        QTRY_VERIFY(!dropDown()->property("visible").toBool());
        QFile csvFile(csvPath);
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        const QByteArray csv = csvFile.readAll();
        QCOMPARE(headerValue(csv, "modemA"), QString("10.1.2.3"));
        QCOMPARE(headerValue(csv, "modemB"), QString("10.1.2.4"));
        // The profile the driver measures with: hUnit 6 around 603 MHz.
        QCOMPARE(headerValue(csv, "minimumFrequency"), QString("573"));
        QCOMPARE(headerValue(csv, "maximumFrequency"), QString("633"));
        QCOMPARE(headerValue(csv, "segmentFrequencySpan"), QString("6"));
        QCOMPARE(headerValue(csv, "binsPerSegment"), QString::number(FrequencyChartBase::bin));
        // The line ends on both sides are part of the match, so the column row must stand whole
        // and end in CR LF.
        QVERIFY(csv.contains(
            "\r\nindex,frequencyA,amplitudeA,alertLevelA,frequencyB,amplitudeB,alertLevelB\r\n"));
        QVERIFY(!headerValue(csv, "sweepTimeA").isEmpty() && !headerValue(csv, "exportTime").isEmpty());
        QVERIFY(csv.contains("\r\nmarker,frequencyA,amplitudeA,frequencyB,amplitudeB\r\n"));
        // Marker A's row: line A's own bin at or just below the read-out's frequency.
        const QString markerRow = QString::fromUtf8(csv).section("\r\nA,", 1, 1).section("\r\n", 0, 0);
        const double readoutA = display("dispA")->frequency();
        // The bin may not lie above the read-out and must be less than 0.5 MHz below it: for a
        // read-out of 591.20, a bin at 591.00 passes and one at 590.60 does not.
        QVERIFY2(markerRow.section(',', 0, 0).toDouble() <= readoutA &&
                     readoutA - markerRow.section(',', 0, 0).toDouble() < 0.5,
                 qPrintable(markerRow + " for " + QString::number(readoutA)));
        QTRY_COMPARE(home()->prompt(), QString("Saved to %1").arg(csvPath));
        QVERIFY(home()->showPrompt());

        openMenu();
        m_ui.tap(menuEntry("exportPngBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pngPath), 5000);
        QTRY_COMPARE(home()->prompt(), QString("Saved to %1").arg(pngPath));
        // The record drawn by code: its own size, both lines in its caption.
        const QImage png(pngPath);
        // The size is a constant of the painter and does not follow the window, so the same value
        // holds on each layout.
        QCOMPARE(png.size(), ChartRecordPainter::kSize);
        for (const QString& line :
             {QString("Line 1: modem 10.1.2.3, live"), QString("Line 2: modem 10.1.2.4, live"),
              "Marker A: " + display("dispA")->frequencyText() + " MHz"})
            QVERIFY2(png.text("Description").contains(line), qPrintable(png.text("Description")));

        // The one-page report, offered on every layout: what it says of this session, read back.
        const QString pdfPath = m_exports.filePath(QString("report-%1.pdf").arg(phone ? "phone" : "tablet"));
        // Replaces the earlier chooser. A request for another suffix would get an empty address
        // and not a usable path.
        ActionContentComp::chooseExportFile() = [&](const QString& suffix) {
            return QUrl::fromLocalFile(suffix == "pdf" ? pdfPath : QString());
        };
        openMenu();
        QVERIFY(menuEntry("reportBtn")->isVisible());
        m_ui.tap(menuEntry("reportBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pdfPath), 5000);
        QTRY_COMPARE(home()->prompt(), QString("Saved to %1").arg(pdfPath));
        QProcess pdftotext;
        pdftotext.start("pdftotext", {pdfPath, "-"});
        // Needs the pdftotext program on the machine; if it cannot be started the wait returns
        // false and the test fails here. The "-" argument sends the text to standard output.
        QVERIFY(pdftotext.waitForFinished(30000));
        // Compatibility normalisation splits ligatures a PDF font may use, such as a joined "fi",
        // into plain letters, so that the searches below find the words.
        const QString report =
            QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        for (const QString& s :
             {QString("Spectrum report"), QString("127.0.0.1"), QString("modem 10.1.2.3, live"),
              QString("modem 10.1.2.4, live"), QString("573–633 MHz"), QString("Channel levels")})
            QVERIFY2(report.contains(s), qPrintable(s + " missing in:\n" + report));
        // The server by its host alone.
        QVERIFY(!report.contains(sim.password()));
        QVERIFY(!report.contains(simtest::SimServer::User));

        // A file that cannot be written: an alert, nothing claimed saved.
        const QString missing = m_exports.filePath("missing/traces.csv");
        ActionContentComp::chooseExportFile() = [&](const QString&) { return QUrl::fromLocalFile(missing); };
        openMenu();
        m_ui.tap(menuEntry("exportCsvBtn"));
        QTRY_VERIFY(home()->popup() && home()->popup()->isOpen());
        QCOMPARE(home()->popup()->titleText(), QString("Not saved"));
        QVERIFY(!home()->popup()->containText().isEmpty());
        QVERIFY(!QFile::exists(missing));
        // The alert is closed here so that it is not still open when the home screen is replaced.
        home()->popup()->onClose();

        // A home screen built anew (as after the next sign-in) comes up with the channel view on.
        QPointer<HomeViewHelper> first = home();
        // Evaluated in the stack's own context, so that the name stack resolves. A null target
        // makes the stack view replace all its items and not just the top one.
        QQmlExpression replace(qmlContext(stack()), stack(),
                               QStringLiteral("stack.replace(null, \"%1\", { navigator: stack })")
                                   .arg(phone ? "qrc:/Ambrelix/views/SpectrumAnalyzerHomeViewV.qml"
                                              : "qrc:/Ambrelix/views/SpectrumAnalyzerHomeView.qml"));
        replace.evaluate();
        // A failed QML expression is reported through hasError() alone, so it is checked before
        // waiting for a screen that would not come.
        QVERIFY2(!replace.hasError(), qPrintable(replace.error().toString()));
        QTRY_VERIFY(home() && home() != first && home()->controlsReady());
        // The transition between the screens must be over before anything is read or tapped.
        QTRY_VERIFY(!stack()->property("busy").toBool());
        // Nothing was tapped on this new screen, so the setting can have come from what was
        // remembered. The switch and the overlay are looked up again, since the earlier pointers
        // belong to the old screen.
        QVERIFY(home()->showChannels());
        QVERIFY(channelSwitch()->property("checked").toBool());
        m_ui.showPage(false);
        QTRY_VERIFY(inChart("channelOverlay")->isVisible());
        // And off again, remembered as off.
        m_ui.showPage(true);
        m_ui.tap(channelSwitch());
        QTRY_VERIFY(!home()->showChannels());
        // A stored false, not a removed entry: the choice to switch off is remembered as well.
        QCOMPARE(LocalStore::instance().boolean(Constants::SHOW_CHANNELS), std::optional<bool>(false));
        m_ui.showPage(false);
        QVERIFY(!inChart("channelOverlay")->isVisible());
    }
};

// Creates the application object that the windows and the waiting checks need.
QTEST_MAIN(TstHomeExtras)
#include "tst_homeextras.moc"
