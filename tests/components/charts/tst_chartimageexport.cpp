/*
 * Fills the shared SpectrumModel with a known sweep and two modem settings, saves it as a PNG
 * through ChartImageExport, and reads the file back to check it. The caption is verified through
 * the image's Description text, one line per entry, so no pixels need comparing. The model is a
 * process-wide singleton: initTestCase sets it up once, and a slot that adds a reference or limits
 * has to take them away again. The clock is fixed so that the time in the record can be checked
 * exactly.
 */
#include "ChartImageExport.h"
#include "ChartRecordPainter.h"
#include "FrequencyChartBase.h"
#include "model/LevelLimits.h"
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"

#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

// The PNG record of what the model shows, drawn by code at the record's own size: its caption read
// back from the file, a reference and limits joining it, and a file written whole or not at all.
class TstChartImageExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writesTheRecordOfTheModel();
    void referenceAndVerdictJoinIt();
    void refusesWhatCannotBeSaved();

private:
    // A file that cannot be read gives a null image and so a list with one empty string; the
    // callers' value(i) and contains() then fail as comparisons instead of running out of range.
    static QStringList descriptionOf(const QString& path) {
        return QImage(path, "PNG").text(QStringLiteral("Description")).split(QLatin1Char('\n'));
    }

    QTemporaryDir m_dir;
    FrequencyChartBase m_driver;
    ChartImageExport m_export;
};

void TstChartImageExport::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tst_chartimageexport"));
    SpectrumModel* model = SpectrumModel::getInstance();
    model->references()->setFolder(m_dir.filePath(QStringLiteral("references")));
    model->modemAOption()->setIp(QStringLiteral("10.0.0.1"));
    model->modemAOption()->setIsTurnOn(true);
    model->modemBOption()->setIp(QStringLiteral("10.0.0.2"));
    model->modemBOption()->setIsTurnOn(false);
    PointList sweep;
    for (int i = 0; i <= 1200; ++i)
        sweep.emplace_back(573 + i * 0.05, 3.0, QStringLiteral("OK"));
    model->setLineDP(0, std::make_shared<PointList>(sweep));
    // Both forms of the time in the record derive from this value: the caption's readable one and
    // the ISO text under Creation Time.
    m_export.setClock([] { return QDateTime(QDate(2026, 12, 31), QTime(0, 40, 12), QTimeZone::utc()); });
}

void TstChartImageExport::writesTheRecordOfTheModel() {
    const QString path = m_dir.filePath(QStringLiteral("chart.png"));
    QSignalSpy finished(&m_export, &ChartImageExport::finished);
    // The report comes before savePng returns: the spy is checked right after it, with no event
    // loop in between.
    QVERIFY2(m_export.savePng(&m_driver, QUrl::fromLocalFile(path)), qPrintable(m_export.lastError()));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toBool(), true);
    QCOMPARE(finished.first().at(1).toString(), path);

    const QImage image(path, "PNG");
    QCOMPARE(image.size(), ChartRecordPainter::kSize);
    const QStringList caption = descriptionOf(path);
    // The file must carry the same texts the painter makes from the exporter's current input; the
    // literal checks below then pin down the wording itself.
    QCOMPARE(caption, ChartRecordPainter::captionTexts(m_export.input(&m_driver)));
    QCOMPARE(caption.value(0), QString("Line 1: modem 10.0.0.1, live"));
    QCOMPARE(caption.value(1), QString("Line 2: modem 10.0.0.2, off"));
    // The profile the driver measures at the model's scale.
    QCOMPARE(caption.value(2), QString("Profile: 573–633 MHz, segments of 6 MHz, 120 bins per segment"));
    QCOMPARE(caption.value(3), QString("Display mode: live"));
    QVERIFY2(caption.value(4).endsWith("2026-12-31 00:40:12 UTC"), qPrintable(caption.value(4)));
    QCOMPARE(caption.value(5), QString("Marker A: not placed"));
    // Seven lines is the caption without a reference or limits, the count that the next slot
    // returns to.
    QCOMPARE(caption.size(), 7);
    QCOMPARE(image.text(QStringLiteral("Creation Time")), QString("2026-12-31T00:40:12Z"));
}

void TstChartImageExport::referenceAndVerdictJoinIt() {
    SpectrumModel* model = SpectrumModel::getInstance();
    ReferenceTrace trace;
    trace.name = QStringLiteral("before the repair");
    trace.modem = QStringLiteral("10.0.0.1");
    trace.time = QDateTime(QDate(2026, 12, 30), QTime(9, 0), QTimeZone::utc());
    // Two points at the ends of the sweep are enough for a flat reference at 2.0.
    trace.points = {{573, 2.0, QString()}, {633, 2.0, QString()}};
    const QString id = model->references()->save(trace, false);
    QVERIFY2(!id.isEmpty(), qPrintable(model->references()->lastError()));
    model->references()->setShownId(id);
    LimitsVerdict::Limits limits;
    limits.upper = 10.0;
    model->levelLimits()->setLimits(limits);

    const QString path = m_dir.filePath(QStringLiteral("with-reference.png"));
    QVERIFY2(m_export.savePng(&m_driver, QUrl::fromLocalFile(path)), qPrintable(m_export.lastError()));
    const QStringList caption = descriptionOf(path);
    QVERIFY2(caption.contains("Reference (dashed): before the repair"), qPrintable(caption.join('\n')));
    QVERIFY2(caption.contains("Verdict: Pass"), qPrintable(caption.join('\n')));

    // Undoes both additions and saves over the same path: the rewritten file must be back at seven
    // lines, with nothing left from the longer caption.
    model->references()->setShownId(QString());
    model->levelLimits()->clear();
    QVERIFY(m_export.savePng(&m_driver, QUrl::fromLocalFile(path)));
    QCOMPARE(descriptionOf(path).size(), 7);
}

void TstChartImageExport::refusesWhatCannotBeSaved() {
    QSignalSpy finished(&m_export, &ChartImageExport::finished);
    const QString path = m_dir.filePath(QStringLiteral("x.png"));
    // Three kinds of refusal: no driver, a URL that is not a local file, and a folder that does
    // not exist. Each must return false and also emit finished with false, hence the count of 3.
    QVERIFY(!m_export.savePng(nullptr, QUrl::fromLocalFile(path)));
    QVERIFY(!m_export.savePng(&m_driver, QUrl(QStringLiteral("https://example.invalid/x.png"))));
    const QString missing = m_dir.filePath(QStringLiteral("missing-folder/chart.png"));
    QVERIFY(!m_export.savePng(&m_driver, QUrl::fromLocalFile(missing)));
    QCOMPARE(finished.count(), 3);
    for (const auto& call : finished)
        QCOMPARE(call.at(0).toBool(), false);
    QVERIFY(!m_export.lastError().isEmpty());
    QVERIFY(!QFile::exists(path));
    // The missing folder must not be created for the sake of the file.
    QVERIFY(!QFile::exists(missing));
}

int main(int argc, char* argv[]) {
    // Constructed before the test object and so destroyed after it, which keeps the application
    // alive for the driver and exporter members.
    QGuiApplication app(argc, argv);
    TstChartImageExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chartimageexport.moc"
