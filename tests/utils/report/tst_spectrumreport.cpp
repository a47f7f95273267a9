// The report's page for a fixed state, read back from the PDF with pdftotext (poppler-utils): what it
// says, that it is one page, and that rows beyond the page are counted rather than drawn off it.
#include "SpectrumReport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

// The tests build a page with content() and write() in m_dir, a temporary directory removed with
// the test object, and read it back as text with pdfText(). They start from fixedState(), which
// returns a fresh input each time, so a change made in one test does not reach the next.
class TstSpectrumReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A uniform sweep of 0.05 MHz bins over [from, to]; the level rises by `tiltPerMHz`.
    static PointList sweep(double from, double to, double level, double tiltPerMHz) {
        PointList out;
        // Each frequency is computed from the index, so rounding does not add up from bin to bin,
        // and the 1e-9 keeps the last bin when the product lands a hair above `to`. From 573 to
        // 633 this gives 1201 points.
        for (int i = 0; from + i * 0.05 <= to + 1e-9; ++i) {
            const double f = from + i * 0.05;
            out.emplace_back(f, level + tiltPerMHz * (f - from), QStringLiteral("OK"));
        }
        return out;
    }

    static SpectrumReport::Input fixedState() {
        SpectrumReport::Input in;
        in.time = QDateTime(QDate(2026, 12, 31), QTime(0, 40, 12), QTimeZone::utc());
        in.host = QStringLiteral("analyser.example.net");
        in.lines[0] = {QStringLiteral("10.0.0.1"), SpectrumReport::LineState::Live, sweep(573, 633, 3.0, 0)};
        in.lines[1] = {QStringLiteral("10.0.0.2"), SpectrumReport::LineState::Held,
                       sweep(573, 633, 1.0, 0.1)};
        in.profile = SpectrumAnalysisProfile(573, 633, 6, 120);
        in.displayMode = QStringLiteral("max");
        in.averageSweeps = 4;
        in.hUnit = 6;
        in.centerFrequency = 603;
        in.vUnit = 0.5;
        in.vCenter = 2;
        in.chart = QImage(1000, 600, QImage::Format_RGB32);
        in.chart.fill(Qt::white);
        in.markerA = {true, QStringLiteral("585.25"), QStringLiteral("3.00"), QStringLiteral("2.23")};
        in.markerB = {true, QStringLiteral("621.50"), QStringLiteral("3.00"), QStringLiteral("5.85")};
        in.deltaFrequencyText = QStringLiteral("+36.25 MHz");
        in.deltaLineAText = QStringLiteral("+0.00");
        in.deltaLineBText = QStringLiteral("+3.62");
        in.limits.lower = 2.0;
        in.limits.maxTilt = 3.0;
        in.reference = sweep(573, 633, 2.5, 0);
        in.referenceName = QStringLiteral("node 4 handover");
        return in;
    }

    // Gives an empty string when pdftotext does not finish within 30 seconds or exits with an
    // error. An absence check would pass on that, so callers first look for text that must be
    // there.
    QString pdfText(const QString& path, QString* info = nullptr) {
        QProcess p;
        // The -layout option keeps the cells of a table row on one line of text, which the row
        // patterns in the tests rely on; the last argument sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QString();
        if (info) {
            QProcess i;
            // If pdfinfo fails, `info` holds no page count and the caller's "Pages:" check fails.
            i.start(QStringLiteral("pdfinfo"), {path});
            i.waitForFinished(30000);
            *info = QString::fromUtf8(i.readAllStandardOutput());
        }
        // The PDF's fonts set "fi" and "ff" as ligatures, which the extraction keeps; the spaces around
        // the minus of "B − A" are the layout's, which the extraction drops.
        return QString::fromUtf8(p.readAllStandardOutput())
            .normalized(QString::NormalizationForm_KC)
            .replace(QRegularExpression(QStringLiteral("B\\s*−\\s*A")), QStringLiteral("B − A"));
    }

private slots:
    void fixedStateReadsBack() {
        const QString path = m_dir.filePath("report.pdf");
        QString error;
        QVERIFY2(SpectrumReport::write(SpectrumReport::content(fixedState()), path, &error),
                 qPrintable(error));
        QString info;
        const QString text = pdfText(path, &info);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing (is poppler-utils installed?)");
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        // The local time depends on the zone of the machine running the test, so it comes from the
        // report's own helper, while the UTC text is a literal.
        const QString local = SpectrumReport::localTimeText(fixedState().time);
        // The tilt runs between the outermost channels wholly in view, as 570–576 and 630–636 are
        // cut by its edges. The middles of 576–582 and 624–630 lie 48 MHz apart, and 48 × 0.1
        // gives +4.8.
        const QStringList expected = {
            QStringLiteral("Spectrum report"),
            QStringLiteral("2026-12-31 00:40:12 UTC"),
            local,
            QStringLiteral("analyser.example.net"),
            QStringLiteral("modem 10.0.0.1, live"),
            QStringLiteral("modem 10.0.0.2, held"),
            QStringLiteral("573–633 MHz, segments of 6 MHz, 120 bins per segment"),
            QStringLiteral("Display mode"),
            QStringLiteral("4 sweeps"),
            QStringLiteral("H. Center 603 MHz, H. Unit 6 MHz per division"),
            QStringLiteral("V. Center 2, V. Unit 0.5 per division"),
            QStringLiteral("585.25"),
            QStringLiteral("621.50"),
            QStringLiteral("B − A"),
            QStringLiteral("+36.25 MHz"),
            QStringLiteral("+3.62"),
            QStringLiteral("Channel levels"),
            QStringLiteral("576–582"),
            QStringLiteral("624–630"),
            QStringLiteral("Tilt 2: +4.8 dB (576–582 → 624–630 MHz)"),
            QStringLiteral("Limits: lowest 2.0, tilt at most 3.0 dB"),
            QStringLiteral("Verdict: Line 2:"),
            QStringLiteral("Against the reference \"node 4 handover\""),
        };
        for (const QString& s : expected)
            QVERIFY2(text.contains(s), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(s, text)));
        // Line 1 at 3.0 in every channel, 0.5 over the reference's 2.5.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("588–594\\s+3\\.0\\s"))), qPrintable(text));
        // The same channel also has a row among the channel levels; the reference's 2.5 right
        // after the channel picks out the comparison row.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("588–594\\s+2\\.5\\s+\\+0\\.5"))),
                 qPrintable(text));
    }

    // Without limits there is no verdict; a line that is off brings no levels; no reference, no comparison.
    void onlyWhatIsShown() {
        SpectrumReport::Input in = fixedState();
        in.limits = {};
        in.lines[1].state = SpectrumReport::LineState::Off;
        in.reference.reset();
        in.deltaFrequencyText.clear();
        in.markerB.placed = false;
        const QString path = m_dir.filePath("plain.pdf");
        QVERIFY(SpectrumReport::write(SpectrumReport::content(in), path));
        const QString text = pdfText(path);
        QVERIFY(text.contains(QStringLiteral("modem 10.0.0.2, off")));
        QVERIFY(text.contains(QStringLiteral("not placed")));
        QVERIFY(!text.contains(QStringLiteral("Verdict")));
        QVERIFY(!text.contains(QStringLiteral("Limits")));
        QVERIFY(!text.contains(QStringLiteral("reference")));
        QVERIFY(!text.contains(QStringLiteral("B − A")));
        QVERIFY(!text.contains(QStringLiteral("Tilt 2")));
    }

    // The whole range at 100 MHz a division: 156 channels do not fit one page; the rest is counted.
    void longTableStaysOnOnePage() {
        SpectrumReport::Input in = fixedState();
        in.lines[0].points = sweep(54, 990, 3.0, 0);
        in.hUnit = 100;
        in.centerFrequency = 522;
        in.reference.reset();
        const QString path = m_dir.filePath("long.pdf");
        QVERIFY(SpectrumReport::write(SpectrumReport::content(in), path));
        QString info;
        const QString text = pdfText(path, &info);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        // The count is left open because the number of rows that fit depends on the page's layout
        // and fonts.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\d+ more rows not shown"))),
                 qPrintable(text));
    }

    void unwritableFile() {
        QString error;
        QVERIFY(!SpectrumReport::write(SpectrumReport::content(fixedState()),
                                       m_dir.filePath("no/such/dir/r.pdf"), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TstSpectrumReport)
#include "tst_spectrumreport.moc"
